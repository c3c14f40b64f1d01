#pragma once
// The parts of the local player's template that the movement actions use: vault, rope and
// knife probes, the vault end point, the hook, its line and wave, the rope's anchor and
// spring, and the knife model.
namespace stackup {

class GameObject;
class Player;
class World;
struct MovementValues;

// `root` is the player's body object, `camera` its camera object.
void AddMovementRig(World& world, GameObject& root, GameObject& camera, Player& player, const MovementValues& v);

}  // namespace stackup
