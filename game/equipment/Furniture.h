#pragma once
// Tap-to-open furniture: doors, drawers, windows, blinds, flip tables, ovens and the rest of
// the 26 classes of content/tables/furniture.json share this one behaviour. While the pointer
// is over the object and `Player` is nearer than the class's reach, a tap toggles it: the
// closing or opening state plays on its animator and `open` flips. Each peer's copy answers
// only its own taps.
//
// Touch controls have no free pointer in the first-person view: the pointer is the centre of
// the main camera's view (where the player looks), and a tap is the primary pointer button.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class Animator;
class Camera;
class Collider;
class Transform;
struct FurnitureClass;

class Furniture : public Behaviour<Furniture> {
 public:
  void Update() override;

  // Toggle as a tap does, without the pointer and reach checks (kicks use it on doors).
  void Toggle();
  // Whether the pointer (the view's centre) rests on this object's colliders this frame.
  bool PointerOver();

  // The class's row: name, states, reach, log lines (the table outlives the map).
  std::string className;
  std::string openingState, closingState, openingLog, closingLog;
  float reach = 15.0f;
  bool hoverLog = false;
  // The animator of the moving part (the class's animator field names that part).
  Ref<Animator> animator;
  bool open = false;
  // Where the distance of a tap is measured from; unset, taps are ignored.
  Ref<GameObject> Player;
  // Take the local player as `Player` once one exists (map pieces; the editor's choice).
  bool findLocalPlayer = false;

  // Fill the class's fields from its row.
  void ApplyClass(const FurnitureClass& row);

 private:
  Ref<Camera> camera_;
};

}  // namespace stackup
