#include "game/equipment/GunScript.h"

namespace stackup {

const MethodTable& GunScript::Methods() const {
  static const MethodTable table{
      Method<&GunScript::GameStart>("GameStart"),
  };
  return table;
}

void GunScript::GameStart() { Activated = true; }

void GunScript::Holster() { Aiming = false; }

void GunScript::Unholster() {}

}  // namespace stackup
