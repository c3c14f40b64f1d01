#pragma once
// A straight line from this object to another (a cable, a wire): set once when created.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
class LineRenderer;

class Line : public Behaviour<Line> {
 public:
  void Start() override;

  Ref<LineRenderer> linerend1;
  Ref<GameObject> linerend2;  // the far end
};

}  // namespace stackup
