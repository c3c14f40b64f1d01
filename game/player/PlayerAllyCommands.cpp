// The order keys of Player: the command box and the six hand-sign orders.
#include "game/player/Player.h"

namespace stackup {

void Player::AllyCommandUpdate() {}

}  // namespace stackup
