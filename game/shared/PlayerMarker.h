#pragma once
// The local player's mark: `Player` derives it, so shared code can recognise a player among
// an object's parents (detection volumes, one-shot triggers) without depending on the player
// library.
namespace stackup {

class PlayerMarker {
 public:
  virtual ~PlayerMarker() = default;
};

}  // namespace stackup
