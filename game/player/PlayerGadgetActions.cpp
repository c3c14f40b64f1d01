// The gadget keys of Player: throwables, charges, drone and minicam, shield, thermal vision,
// adrenaline, slow motion, ammo bag, and night vision.
#include "game/player/Player.h"

namespace stackup {

void Player::GadgetUpdate() {}

void Player::NightVision() {
  if (PlayerMission* m = manager.get()) m->MapNightVisionOn();
}

}  // namespace stackup
