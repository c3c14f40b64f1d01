/*
 * Polls the detector every frame and spends the bag on the object at the front of its list, if
 * that is this peer's player.
 */
#include "game/equipment/AmmoBag.h"

#include "engine/core/GameObject.h"
#include "game/equipment/GunScript.h"
#include "game/shared/PlayerMarker.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

void AmmoBag::Update() {
  if (IsTaken || !PlayerDetect || !PlayerDetect->Obstruction || PlayerDetect->Object.empty()) return;
  GameObject* first = PlayerDetect->Object.front().get();
  PlayerMarker* player = first ? PlayerMarkerOf(*first) : nullptr;
  if (!player) return;  // another player's avatar: their own peer serves them
  if (GunScript* gun = player->CurrentGunScript()) gun->RefillAmmo();
  // Reached without a gun in hand too, so the bag is then spent with no refill.
  IsTaken = true;
}

}  // namespace stackup
