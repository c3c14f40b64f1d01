/*
 * Shows one gun of the rig at a time and tells the avatar and the weapon camera which one it is.
 * SwitchWeapon flips the slot, StoredGun turns the stored choice into an index, and SetWeapon
 * checks that index and brings the gun out.
 */
#include "game/equipment/WeaponManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/equipment/FollowRotation.h"
#include "game/equipment/GunScript.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"

namespace stackup {

void WeaponManager::Awake() { p = gameObject().GetComponentInParent<Player>(); }

void WeaponManager::SetWeapon(int i, bool startingGun) {
  if (Weapons.empty()) return;  // a rig without guns
  if (i < 0 || static_cast<std::size_t>(i) >= Weapons.size() || !Weapons[static_cast<std::size_t>(i)]) {
    world().log().Warn("WeaponManager: no gun " + std::to_string(i) + " of " + std::to_string(Weapons.size()));
    return;
  }
  // The index is checked before this loop, so a bad one leaves the current gun out instead of
  // hiding them all.
  for (const Ref<GameObject>& w : Weapons)
    if (GameObject* o = w.get()) o->SetActive(false);
  GameObject& gun = *Weapons[static_cast<std::size_t>(i)];
  gun.SetActive(true);
  GunScript* script = gun.GetComponent<GunScript>();
  if (script) script->DrawGun();
  if (Player* player = p.get())
    if (PlayerGFX* avatar = player->playerGFX.get(); avatar && script)
      avatar->WeaponSwitch(!OnPistol, script->FireRate, script->GunSoundIndex);
  // Looked up on first use and kept; an empty reference is searched for again at the next switch.
  if (!follow_) follow_ = world().FindObjectOfType<FollowRotation>();
  if (FollowRotation* f = follow_.get()) f->SwitchCam(i);
}

int WeaponManager::StoredGun(bool secondary) const {
  const PrefStore* store = world().Get<PrefStore>();
  const int stored = store ? store->GetInt(secondary ? "CurrentSecondaryGun" : "CurrentGun") : 0;
  const int count = static_cast<int>(Weapons.size());
  // With firstSecondary 12 and 20 guns, primaries are 0 to 11 and secondaries 12 to 19, so a
  // stored primary of 14 falls back to 0.
  const bool ofSlot = secondary ? stored >= firstSecondary && stored < count : stored >= 0 && stored < firstSecondary;
  if (ofSlot || Weapons.empty()) return stored;
  // A stored number from another build or a damaged store: the slot's first gun, told once.
  const int fallback = secondary ? firstSecondary : 0;
  world().log().Warn(std::string("WeaponManager: stored ") + (secondary ? "CurrentSecondaryGun " : "CurrentGun ") +
                     std::to_string(stored) + " is no gun of that slot; using " + std::to_string(fallback));
  return fallback;
}

void WeaponManager::SwitchWeapon() {
  // Flipped before SetWeapon, which reads OnPistol to tell the avatar the slot.
  OnPistol = !OnPistol;
  SetWeapon(StoredGun(OnPistol), false);
}

}  // namespace stackup
