// The body's drag, the last safe position and fall damage at the end of Player's frame.
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Player.h"
#include "game/player/PlayerRules.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

void Player::UpdateDrag() {
  const float dt = world().time().deltaTime();
  const bool grounded = Grounded();
  Rigidbody* body = rb.get();
  if (body) {
    const bool wall = Rappel_ForwardDetect && Rappel_ForwardDetect->Obstruction;
    const float drag = PlayerDrag(grounded, OnRappel, wall, dragGround, dragAir);
    if (drag != body->drag()) body->SetDrag(drag);
  }

  lastGrounded_timer -= dt;
  if (lastGrounded_timer < 0.0f && grounded) {
    lastGroundedPos = body ? body->position() : transform().position();
    lastGrounded_timer = 2.0f;
  }

  fallDamageTimer += dt;
  if (fallDamageTimer > 0.8f && grounded) TakeDamage(FallDamage(fallDamageTimer));
  // Only a free fall with free look counts.
  const bool lookLocked = rbfps && !rbfps->canrotate;
  if (grounded || IsRappelling || Vaulting || lookLocked) fallDamageTimer = 0.0f;
}

}  // namespace stackup
