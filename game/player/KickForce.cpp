/*
 * Finds the colliders a kick reaches, throws their rigid bodies outward and opens shut doors.
 * Doors are gathered during the loop and toggled after it, so the overlap results are walked
 * before any door moves.
 */
#include "game/player/KickForce.h"

#include <algorithm>
#include <vector>

#include "content/src/MapKinds.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/equipment/Furniture.h"
#include "game/equipment/Props.h"
#include "game/player/SoundCamshakeRadius.h"

namespace stackup {

int ApplyKickForce(World& world, const KickForceInput& in) {
  PhysicsWorld* physics = world.Get<PhysicsWorld>();
  if (!physics) return 0;
  // With a unit forward the sphere reaches 1.8 m ahead of the avatar and 0.6 m behind it.
  const Vec3 centre = in.position + in.forward * 0.6f;
  int struck = 0;
  // Each door is listed once even if several of its colliders are hit, as a second Toggle would
  // undo the first.
  std::vector<Furniture*> doors;
  for (Collider* c : physics->OverlapSphere(centre, 1.2f, in.layerMask)) {
    GameObject& o = c->gameObject();
    if (o.CompareTag("Player")) continue;
    // A shut tap-to-open door is kicked open (on every peer, so the doors stay alike).
    if (Furniture* piece = o.GetComponentInParent<Furniture>())
      if (!piece->open && IsKindOf(kDoorKinds, piece->className) && std::find(doors.begin(), doors.end(), piece) == doors.end()) doors.push_back(piece);
    Rigidbody* body = o.GetComponentInParent<Rigidbody>();
    if (!body) continue;
    if (Props* prop = body->gameObject().GetComponent<Props>()) prop->KnockBack();
    if (in.owner && in.alert) in.alert->SoundAlertOrigin(8.0f, body->position(), 4);
    if (struck++ == 0 && in.firstBody) in.firstBody();
    // The direction runs from the avatar, not the sphere's centre, and is flattened. A collider 3
    // m right and 4 m ahead gets 12 m/s right, 16 ahead and 5 up; one straight above gets only the
    // upward part.
    Vec3 away = c->transform().position() - in.position;
    away.y = 0.0f;
    away = away.SqrMagnitude() > 0.0f ? away.Normalized() : Vec3{};
    body->SetVelocity(away * 20.0f + Vec3::Up() * 5.0f);
  }
  for (Furniture* piece : doors) piece->Toggle();
  return struck;
}

}  // namespace stackup
