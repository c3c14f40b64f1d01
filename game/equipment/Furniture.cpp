/*
 * Decides whether a tap lands on this piece, running the ray from the camera last, after the tap,
 * player and distance checks have passed. Toggle then flips `open` and plays the matching state.
 * The player and camera are looked up when needed and kept.
 */
#include "game/equipment/Furniture.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/equipment/FurnitureTable.h"
#include "game/shared/PlayerMarker.h"

namespace stackup {

namespace {
constexpr float kPointerRange = 100.0f;  // beyond any reach; the reach test is separate
}

// The row's animator field and graph are not copied, so `animator` has to be set separately;
// without one, Toggle still logs and flips `open`.
void Furniture::ApplyClass(const FurnitureClass& row) {
  className = row.className;
  openingState = row.openingState;
  closingState = row.closingState;
  openingLog = row.openingLog;
  closingLog = row.closingLog;
  reach = row.reach;
  hoverLog = row.hoverLog;
}

bool Furniture::PointerOver() {
  // A camera that is gone or inactive is dropped and looked up again by tag.
  if (!camera_ || !camera_->gameObject().activeInHierarchy()) {
    camera_ = nullptr;
    if (GameObject* o = world().FindWithTag("MainCamera")) camera_ = o->GetComponent<Camera>();
  }
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!camera_ || !physics) return false;
  const Transform& view = camera_->transform();
  const auto hit = physics->Raycast(view.position(), view.forward(), kPointerRange);
  // The collider hit may sit on a child part, so the test goes up the hierarchy.
  return hit && hit->collider && hit->collider->transform().IsChildOf(transform());
}

void Furniture::Toggle() {
  if (open) {
    world().log().Info(closingLog);
    if (Animator* a = animator.get()) a->Play(closingState, 0, 0.0f);
    open = false;
  } else {
    world().log().Info(openingLog);
    if (Animator* a = animator.get()) a->Play(openingState, 0, 0.0f);
    open = true;
  }
}

void Furniture::Update() {
  const Input* in = world().Get<Input>();
  const bool tapped = in && in->GetKeyDown(KeyCode::Mouse0);
  // With hover logging on, the checks below run every frame, not just on taps.
  if (!tapped && !hoverLog) return;
  // Looked up on a tap, not every frame: a map holds dozens of pieces.
  if (!Player && findLocalPlayer)
    if (PlayerMarker* p = world().FindObjectOfType<PlayerMarker>())
      if (auto* c = dynamic_cast<Component*>(p)) Player = &c->gameObject();
  GameObject* from = Player.get();
  if (!from) return;
  const float distance = (from->transform().position() - transform().position()).Magnitude();
  // The negated comparison also rejects a NaN distance. With a reach of 15, a player at exactly 15
  // is refused and one at 14.9 goes on to the ray.
  if (!(distance < reach) || !PointerOver()) return;
  if (hoverLog) world().log().Info("object name");
  if (tapped) Toggle();
}

}  // namespace stackup
