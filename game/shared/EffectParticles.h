#pragma once
// The particles of the game's effects, so a shot reads on screen: a flash at the muzzle,
// sparks and dust where a bullet meets a wall, red mist where it meets a body, and the
// sparkle of an adrenaline revive, for the guns, the avatars and the hostiles. Each adds its particle systems to an effect's object.
namespace stackup {

class GameObject;
class ParticleSystem;

// Hot, fast, gone in three frames (the flash object lives 0.05 s).
ParticleSystem& AddMuzzleFlashParticles(GameObject& flash);
// Sparks flying off the surface (along the object's forward axis, the surface normal) and a
// slower puff of dust that hangs a little.
void AddImpactParticles(GameObject& impact);
// A spray of red mist along the normal that drifts down and fades.
void AddBloodParticles(GameObject& blood);
// Green motes rising round the revived player while the effect is on.
void AddAdrenalineParticles(GameObject& adrenaline);

}  // namespace stackup
