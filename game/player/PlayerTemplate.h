#pragma once
// The local player's template: the body with its capsule, the controller, the detection
// volumes, the camera rig with the lean and weapon animators, the gadget rig, the two camera
// shakers and the footstep player; and the HUD pieces the player finds by tag.
#include <string_view>

#include "game/player/PlayerValues.h"

namespace stackup {

class GameObject;
class World;

inline constexpr std::string_view kPlayerTemplate = "Players/LocalPlayer";
inline constexpr std::string_view kPlayerHudTemplate = "Players/PlayerHud";

// Build the player's object tree in `world` with `values` and return its root. Animator graphs
// come from the World's AnimatorSystem when one is installed ("PlayerLeanCamera",
// "PlayerLeanWeapon", "PlayerGadgets").
GameObject& BuildPlayer(World& world, const PlayerValues& values);
// The health text (tag "canvas_hp") and the HUD effects animator (tag "canvas_anim",
// graph "PlayerHud") under one root.
GameObject& BuildPlayerHud(World& world);
// Register both builders under their resource paths.
void RegisterPlayerTemplates(World& world, const PlayerValues& values);

}  // namespace stackup
