#include "game/equipment/AmmoBag.h"

#include "engine/core/GameObject.h"
#include "game/equipment/GunScript.h"
#include "game/player/Player.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

void AmmoBag::Update() {
  if (IsTaken || !PlayerDetect || !PlayerDetect->Obstruction || PlayerDetect->Object.empty()) return;
  GameObject* first = PlayerDetect->Object.front().get();
  Player* player = first ? first->GetComponent<Player>() : nullptr;
  if (!player) return;  // another player's avatar: their own peer serves them
  if (GunScript* gun = player->currentGunScript.get()) gun->RefillAmmo();
  IsTaken = true;
}

}  // namespace stackup
