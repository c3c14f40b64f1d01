#include "game/player/PlayerGFX.h"

#include "engine/core/GameObject.h"
#include "game/player/Player.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& PlayerGFX::Methods() const {
  static const MethodTable table{
      Remote<&PlayerGFX::DownedRPC>("DownedRPC"),
      Remote<&PlayerGFX::ReviveRPC>("ReviveRPC"),
      Remote<&PlayerGFX::GetReviveRPC>("GetReviveRPC"),
  };
  return table;
}

void PlayerGFX::WeaponSwitchAnim() {}

void PlayerGFX::WeaponSwitch(bool OnPrimary, float fireRate, int gunSoundIndex) {}  // waits for the avatar work

void PlayerGFX::Reload() {}  // waits for the avatar work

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

void PlayerGFX::DownedRPC() { Downed = true; }

void PlayerGFX::ReviveRPC() { Downed = false; }

void PlayerGFX::GetReviveRPC() {
  if (Player* p = player.get()) p->Revive();
}

}  // namespace stackup
