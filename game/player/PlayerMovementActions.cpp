// Lean, vault, kick, knife, handcuffing and the grappling rope of Player, in the order the
// frame runs them.
#include "game/player/Player.h"

namespace stackup {

void Player::SurrenderEnemyCheck() {}

void Player::KnifeCheck() {}

void Player::PickUpColliderUpdate() {}

void Player::VaultUpdate() {}

void Player::KickAndLeanUpdate() {}

void Player::RappelUpdate() {}

void Player::HookLineUpdate() {}

void Player::KnifeUpdate() {}

}  // namespace stackup
