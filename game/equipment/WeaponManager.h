#pragma once
// Switches the player between the primary and the secondary gun.
#include "engine/core/Component.h"

namespace stackup {

class WeaponManager : public Behaviour<WeaponManager> {
 public:
  // Draw the gun of `index`; `starting` marks the first draw of a mission.
  void SetWeapon(int index, bool starting) {
    current = index;
    startingGun = starting;
  }
  // Primary and secondary change places.
  void SwitchWeapon() { OnPistol = !OnPistol; }

  int current = 0;
  bool startingGun = false;
  bool OnPistol = false;  // the secondary gun is out
};

}  // namespace stackup
