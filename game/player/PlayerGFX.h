#pragma once
// Every player's networked avatar, on every peer. So far the mirrored downed flag the host
// counts, the rope holder, and the announcements the local player makes through it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace stackup {

class GameObject;
class Player;
class PlayerHolder;

class PlayerGFX : public Behaviour<PlayerGFX> {
 public:
  const MethodTable& Methods() const override;

  // The switch animation on the other peers.
  void WeaponSwitchAnim();
  // The tablet pose ends.
  void GFXOFF();
  // The fall and the revive, shown on every peer.
  void DownedGFX();
  void ReviveGFX();
  // Called on another player's avatar: its owner's Player runs Revive.
  void GetRevived();

  // Movement actions shown on every peer. Stand-ins: the avatar work fills in the poses and
  // sounds; the kick already runs its effect on every peer (ForceKick after 0.25 s).
  void KickAnim();
  void Vault();
  void KnifeAnimationGFX();
  void ShootGrapple();
  void HookStart(Vec3 point);
  void HookEnd();
  void StopKick();
  // The kick's effect on this peer's world (KickForce.h).
  void ForceKick();
  void DoorBangSound();

  // Remote calls.
  void KickAnimRPC();
  void DoorBangSoundRPC();
  void DownedRPC();
  void ReviveRPC();
  void GetReviveRPC();

  bool Downed = false;
  bool Kicking = false;
  bool kickSoundPlayed = false;
  Ref<Player> player;              // live only on the owner
  Ref<PlayerHolder> playerHolder;  // holder of the rope anchor and hook
};

}  // namespace stackup
