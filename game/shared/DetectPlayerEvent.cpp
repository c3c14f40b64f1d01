/*
 * Latches when the entering object has both the "Player" tag and a PlayerMarker on itself, not on
 * a parent. Only the first enable clears Triggered, so re-enabling keeps a latched one.
 */
#include "game/shared/DetectPlayerEvent.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/shared/PlayerMarker.h"

namespace stackup {

void DetectPlayerEvent::OnEnable() {
  if (initialised_) return;
  initialised_ = true;
  Triggered = false;
}

void DetectPlayerEvent::ColliderEntered(GameObject& g) {
  if (g.CompareTag("Player") && g.GetComponent<PlayerMarker>()) Triggered = true;
}

void DetectPlayerEvent::OnTriggerEnter(Collider& other) { ColliderEntered(other.gameObject()); }

}  // namespace stackup
