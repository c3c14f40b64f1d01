// The order keys of Player: the command box and the six hand-sign orders.
#include "game/player/Player.h"

namespace stackup {

void Player::AllyCommandUpdate() {
  // Not built yet: the command box and the hand-sign orders come with the squad-mate's orders.
}

}  // namespace stackup
