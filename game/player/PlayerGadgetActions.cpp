// The gadget keys of Player: throwables, charges, drone and minicam, shield, thermal vision,
// adrenaline, slow motion, ammo bag, and night vision.
#include "game/mission/LevelHolder.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"

namespace stackup {

void Player::GadgetUpdate() {}

void Player::NightVision() {
  if (Manager* m = manager.get())
    if (LevelHolder* h = m->levelholder.get()) h->NightVisionOn();
}

}  // namespace stackup
