#pragma once
// The local player's mark: `Player` derives it, so shared code can recognise a player among
// an object's parents (detection volumes, one-shot triggers) without depending on the player
// library, and props can reach the gun in its hands.
#include "engine/core/GameObject.h"

namespace stackup {

class GunScript;

class PlayerMarker {
 public:
  virtual ~PlayerMarker() = default;
  // The gun in the player's hands, or nullptr.
  virtual GunScript* CurrentGunScript() const { return nullptr; }
  // Hostile bullets hurt the local player through this (the player's own TakeDamage).
  virtual void TakeDamage(int damage) {}
  // Standing (not downed): hostiles look for and hold only standing bodies.
  virtual bool Standing() const { return true; }
};

// The local player's mark on `o` itself, or nullptr: another player's avatar has none, or
// only a switched-off one.
inline PlayerMarker* PlayerMarkerOf(const GameObject& o) {
  for (PlayerMarker* m : o.GetComponents<PlayerMarker>())
    if (const auto* c = dynamic_cast<const Component*>(m); c && c->isActiveAndEnabled()) return m;
  return nullptr;
}

}  // namespace stackup
