#pragma once
// Turns the loose props below it into fixed scenery when DisableProps is set (a map that
// wants its furniture to stay put).
#include "engine/core/Component.h"

namespace stackup {

class PropsDisabler : public Behaviour<PropsDisabler> {
 public:
  void Awake() override;

  bool DisableProps = false;
};

}  // namespace stackup
