#pragma once
// Every player's networked avatar, on every peer. So far the mirrored downed flag the host
// counts, the rope holder, and the announcements the local player makes through it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
class Player;
class PlayerHolder;

class PlayerGFX : public Behaviour<PlayerGFX> {
 public:
  const MethodTable& Methods() const override;

  // The switch animation on the other peers.
  void WeaponSwitchAnim();
  // The gun now in hand, its fire rate and its sound, for the other peers' copies.
  void WeaponSwitch(bool OnPrimary, float fireRate, int gunSoundIndex);
  // The magazine reload on the other peers.
  void Reload();
  // The tablet pose ends.
  void GFXOFF();
  // The fall and the revive, shown on every peer.
  void DownedGFX();
  void ReviveGFX();
  // Called on another player's avatar: its owner's Player runs Revive.
  void GetRevived();

  // Remote calls.
  void DownedRPC();
  void ReviveRPC();
  void GetReviveRPC();

  bool Downed = false;
  Ref<Player> player;              // live only on the owner
  Ref<PlayerHolder> playerHolder;  // holder of the rope anchor and hook
};

}  // namespace stackup
