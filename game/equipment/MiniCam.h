#pragma once
// The thrown minicam.
#include "engine/core/Component.h"

namespace stackup {

class MiniCam : public Behaviour<MiniCam> {
 public:
  void DestroyMinicam() {}  // waits for the reconnaissance gadgets work

  bool isactive = false;  // the owner is in the minicam view
};

}  // namespace stackup
