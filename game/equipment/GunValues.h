#pragma once
// One gun's editor values as the gun table (content/tables/guns.json) gives them; the gun
// template copies them onto its GunScript. Meanings and units are those of GunScript.
#include <cstdint>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "game/equipment/GunObject.h"

namespace stackup {

// The kind decides the kind flags of GunScript; a rifle has none of them.
enum class GunKind : std::uint8_t { Rifle, Smg, Shotgun, Sniper, SniperNormal, Pistol };

// The shop record, then the editor values.
struct GunValues : GunObject {
  GunKind kind = GunKind::Rifle;
  // Ammunition and timing.
  float MagazineSize = 30;
  int magazines = 4;
  float FireRate = 0.1f;
  float ReloadDuration = 2.0f;
  float ReloadFullDuration = 2.6f;
  float ADStime = 0.25f;
  // Spread, in fractions of the screen.
  float hipfire_error = 0.02f;
  float move_error = 0.002f;
  // Recoil on the look targets' quaternion components.
  float Recoil_Vertical_Max = 0.02f;
  float Recoil_Vertical_Buildup = 0.004f;
  float Recoil_Vertical_Refresh_Time = 0.08f;
  float Recoil_Horizontal_Max = 0.01f;
  float Recoil_Horizontal_Buildup = 0.002f;
  float Recoil_Horizontal_Refresh_Time = 0.05f;
  // Camera shake per shot.
  float Shake = 1.0f;
  float Frequency = 4.0f;
  float Length = 0.3f;
  bool PlayShootAnimation = true;
  // Aiming.
  Vec3 ADSpos{0, -0.08f, 0.12f};
  Vec3 ADSposACOG{0, -0.1f, 0.1f};
  float ADS_FOV = 50;
  float aimIndex = 0;  // the sight of a gun without a sight mount
  // Sound.
  int GunSoundIndex = 0;
  std::string ReloadSound = "Reload";
  std::string ReloadNoAmmoLeftSound = "ReloadEmpty";
  float soundRange = 2;
  // Shot.
  float GunDamage = 30;
  float speeddivision = 4;
  // Look in the first-person view: the colours the kind's model parts are painted in.
  Color metalColor{0.14f, 0.14f, 0.15f, 1};
  Color furnitureColor{0.2f, 0.19f, 0.18f, 1};

  bool IsShotgun() const { return kind == GunKind::Shotgun; }
  bool IsSniper() const { return kind == GunKind::Sniper; }
  bool IsSniperNormal() const { return kind == GunKind::SniperNormal; }
  bool IsPistol() const { return kind == GunKind::Pistol; }
  bool operator==(const GunValues&) const = default;
  bool HasSightMount() const { return kind == GunKind::Rifle || kind == GunKind::Smg; }
};

}  // namespace stackup
