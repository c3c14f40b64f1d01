/*
 * Registers its own object with the world on waking.
 */
#include "game/player/DontDestroyPlayer.h"

#include "engine/core/World.h"

namespace stackup {

void DontDestroyPlayer::Awake() { world().DontDestroyOnLoad(gameObject()); }

}  // namespace stackup
