#pragma once
// The game's physics layers by name. Maps name layers; the World's layer table gets these
// names when a mission starts, so "Wall" means the same bit in every World.
#include <array>
#include <string_view>

namespace stackup {

class LayerTable;

struct GameLayer {
  int index;
  std::string_view name;
};

// 9 holds walls (merged wall meshes go there) and 14 loose props (shots fling the bodies on
// it); content/physics/layers.json names the same numbers, which a content test checks.
inline constexpr std::array<GameLayer, 19> kGameLayers{{
    {0, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
    {5, "UI"},
    {8, "Floor"},         // walkable static surfaces: floors, slabs, steps
    {9, "Wall"},          // opaque static walls, ceilings, railings
    {10, "Glass"},        // see-through solids (sight passes, movement does not)
    {11, "Player"},       // player bodies and avatars
    {12, "EnemyMainCol"}, // one capsule per hostile, for neighbour searches
    {13, "EnemyCollider"},  // hostiles' body and head hit boxes
    {14, "Props"},          // loose physics props and furniture
    {15, "NodeMovement"},   // patrol node markers
    {16, "Door"},           // door leaves
    {17, "Trigger"},        // detection volumes
    {18, "Gadget"},         // thrown and placed gadgets, traps
    {19, "Ragdoll"},
    {27, "PlayerBody"},     // avatar hit collider of a standing player
    {28, "DownedBody"},     // the same collider while the player is down
}};

// Layer index of a game layer name, or -1.
int GameLayerIndex(std::string_view name);
// Names every game layer in `table`.
void ApplyGameLayers(LayerTable& table);

}  // namespace stackup
