#pragma once
// A wall or pane that breaks into pieces.
#include "engine/core/Component.h"

namespace stackup {

class BreakableWall : public Behaviour<BreakableWall> {
 public:
  void FragmentNow() {}  // waits for the explosives work

  bool IsGlass = false;  // a pane: shots shatter it and fly on
};

}  // namespace stackup
