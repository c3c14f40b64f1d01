#pragma once
// The guns and their effects as built objects: every gun of the table under the player's
// weapon rig (with the weapon camera that draws them), the pooled effect templates, the
// scene's effect pool and the gun's HUD pieces.
#include <string_view>

#include "game/equipment/GunTable.h"

namespace stackup {

class GameObject;
class World;
class WeaponManager;

// Templates of the pool's channels and the blood effect.
inline constexpr std::string_view kGunSoundTemplate = "Effects/GunSound";
inline constexpr std::string_view kMuzzleFlashTemplate = "Effects/MuzzleFlash";
inline constexpr std::string_view kImpactTemplate = "Effects/Impact";
inline constexpr std::string_view kTracerTemplate = "Effects/BulletTracer";
inline constexpr std::string_view kBloodTemplate = "Effects/BloodImpact";

// Register the effect templates above; `table` gives the tracer's layers.
void RegisterGunEffectTemplates(World& world, const GunTable& table);

// Every gun of `table` under `weaponRig` (inactive; WeaponManager draws one) and the weapon
// camera under `camera`, following each gun's camera bone. Fills `weapons`.
void BuildGuns(World& world, GameObject& camera, GameObject& weaponRig, const GunTable& table, WeaponManager& weapons);

// The scene's effect pool, channels 0..3: gun sounds, muzzle flashes, impacts, tracers.
GameObject& BuildEffectPool(World& world, GameObject& parent);

// The gun's HUD: spare-magazine text ("canvas_mag"), crosshair ("canvas_crosshair"), scope
// overlay ("canvas_scope") and the sight reticles.
void BuildGunHud(World& world, GameObject& hud);

}  // namespace stackup
