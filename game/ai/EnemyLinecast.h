#pragma once
// A marker a hostile's template may carry; it has no behaviour of its own.
#include "engine/core/Component.h"

namespace stackup {

class EnemyLinecast : public Behaviour<EnemyLinecast> {};

}  // namespace stackup
