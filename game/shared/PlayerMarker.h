#pragma once
// The local player's mark: `Player` derives it, so shared code can recognise a player among
// an object's parents (detection volumes, one-shot triggers) without depending on the player
// library.
namespace stackup {

class PlayerMarker {
 public:
  virtual ~PlayerMarker() = default;
  // Hostile bullets hurt the local player through this (the player's own TakeDamage).
  virtual void TakeDamage(int damage) {}
  // Standing (not downed): hostiles look for and hold only standing bodies.
  virtual bool Standing() const { return true; }
};

}  // namespace stackup
