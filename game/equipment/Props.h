#pragma once
// A loose prop of the map.
#include "engine/core/Component.h"

namespace stackup {

class Props : public Behaviour<Props> {
 public:
  void KnockBack() {}  // waits for the props work
};

}  // namespace stackup
