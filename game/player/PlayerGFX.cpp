#include "game/player/PlayerGFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/player/KickForce.h"
#include "game/player/Player.h"
#include "game/player/PlayerMission.h"
#include "game/player/SoundCamshakeRadius.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& PlayerGFX::Methods() const {
  static const MethodTable table{
      Method<&PlayerGFX::ForceKick>("ForceKick"),
      Method<&PlayerGFX::StopKick>("StopKick"),
      Remote<&PlayerGFX::KickAnimRPC>("KickAnimRPC"),
      Remote<&PlayerGFX::DoorBangSoundRPC>("DoorBangSoundRPC"),
      Remote<&PlayerGFX::DownedRPC>("DownedRPC"),
      Remote<&PlayerGFX::ReviveRPC>("ReviveRPC"),
      Remote<&PlayerGFX::GetReviveRPC>("GetReviveRPC"),
  };
  return table;
}

void PlayerGFX::WeaponSwitchAnim() {}

void PlayerGFX::GFXOFF() {}

void PlayerGFX::DownedGFX() {
  if (auto* view = gameObject().GetComponent<net::NetworkView>()) view->RPC("DownedRPC", net::RpcTarget::ToAll);
}

void PlayerGFX::ReviveGFX() {
  if (auto* view = gameObject().GetComponent<net::NetworkView>()) view->RPC("ReviveRPC", net::RpcTarget::ToAll);
}

void PlayerGFX::GetRevived() {
  if (auto* view = gameObject().GetComponent<net::NetworkView>()) view->RPC("GetReviveRPC", view->ownerActor());
}

void PlayerGFX::KickAnim() {
  kickSoundPlayed = false;
  Kicking = true;
  if (auto* view = gameObject().GetComponent<net::NetworkView>()) view->RPC("KickAnimRPC", net::RpcTarget::ToAll);
  else KickAnimRPC();
  Invoke("StopKick", 0.5f);
}

void PlayerGFX::StopKick() { Kicking = false; }

void PlayerGFX::KickAnimRPC() { Invoke("ForceKick", 0.25f); }

void PlayerGFX::ForceKick() {
  const auto* view = gameObject().GetComponent<net::NetworkView>();
  const bool owner = !view || view->isMine();
  const MissionRef mission = MissionRef::Find(world());
  KickForceInput in;
  in.position = transform().position();
  in.forward = transform().forward();
  // Loose props are kicked too, though the opaque mask leaves them out for the ground estimate.
  const int props = world().layers().NameToLayer("Props");
  in.layerMask = (mission ? mission->OpaqueMask() : 0u) | (props >= 0 ? 1u << props : 0u);
  in.owner = owner;
  if (Player* p = player.get()) in.alert = p->soundCamshake.get();
  in.firstBody = [this, owner] {
    if (owner && !kickSoundPlayed) DoorBangSound();
    kickSoundPlayed = true;
  };
  ApplyKickForce(world(), in);
}

void PlayerGFX::DoorBangSound() {
  if (auto* view = gameObject().GetComponent<net::NetworkView>()) view->RPC("DoorBangSoundRPC", net::RpcTarget::ToAll);
}

void PlayerGFX::DoorBangSoundRPC() {}

void PlayerGFX::Vault() {}

void PlayerGFX::KnifeAnimationGFX() {}

void PlayerGFX::ShootGrapple() {}

void PlayerGFX::HookStart(Vec3) {}

void PlayerGFX::HookEnd() {}

void PlayerGFX::DownedRPC() { Downed = true; }

void PlayerGFX::ReviveRPC() { Downed = false; }

void PlayerGFX::GetReviveRPC() {
  if (Player* p = player.get()) p->Revive();
}

}  // namespace stackup
