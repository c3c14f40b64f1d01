#pragma once
// A marker a melee hostile's template may carry; it has no behaviour of its own.
#include "engine/core/Component.h"

namespace stackup {

class EnemyAIMelee : public Behaviour<EnemyAIMelee> {};

}  // namespace stackup
