#pragma once
// A player's networked avatar: the third-person body with its animator (graph
// "PlayerAvatar", the pistol pose "PlayerAvatarPistol"), the weapon models, the hit collider
// on "PlayerBody" (27), the revive volume on "DownedBody" (28) tagged "DownedPlayer", the
// riot-shield collider, the rope line, the name label and the order marker; position,
// rotation and animator parameters are synchronised through its view.
#include <string_view>

#include "game/player/AvatarValues.h"
#include "game/player/PlayerValues.h"

namespace stackup {

class GameObject;
class World;

inline constexpr std::string_view kAvatarTemplate = "Players/PlayerAvatar";
// The body takes the player's capsule from `player`; everything else from `avatar`.
GameObject& BuildPlayerAvatar(World& world, const PlayerValues& player, const AvatarValues& avatar);
void RegisterAvatarTemplate(World& world, const PlayerValues& player, const AvatarValues& avatar);

}  // namespace stackup
