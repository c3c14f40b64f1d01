// The gadget keys of Player: throwables, charges, drone and minicam, shield, thermal vision,
// adrenaline, slow motion, ammo bag, and night vision.
#include "game/player/Player.h"

namespace stackup {

void Player::GadgetUpdate() {
  // Not built yet: the gadget keys come with the gadgets themselves (throwables, charges, drone).
}

void Player::NightVision() {
  if (PlayerMission* m = manager.get()) m->MapNightVisionOn();
}

}  // namespace stackup
