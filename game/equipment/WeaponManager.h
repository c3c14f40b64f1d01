#pragma once
// Switches the local player between the primary and the secondary gun. Every gun of the
// table hangs under the weapon rig; the stored loadout picks the two the player uses.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class FollowRotation;
class GameObject;
class Player;

class WeaponManager : public Behaviour<WeaponManager> {
 public:
  // Finds the player among the parents.
  void Awake() override;

  // Only gun `i` is out, drawn and frozen until the player brings it up; the avatar and the
  // weapon camera follow. An index that names no gun is logged and changes nothing.
  // `startingGun` marks the first draw of a mission and changes nothing.
  void SetWeapon(int i, bool startingGun);
  // Primary and secondary change places (stored "CurrentGun" / "CurrentSecondaryGun").
  void SwitchWeapon();
  // The stored gun of the slot, or the slot's first gun when the stored one is not of it.
  int StoredGun(bool secondary) const;

  std::vector<Ref<GameObject>> Weapons;  // editor: every gun, in the gun table's order
  int firstSecondary = 12;               // guns from here on are secondaries
  bool OnPistol = false;
  Ref<Player> p;

 private:
  Ref<FollowRotation> follow_;
};

}  // namespace stackup
