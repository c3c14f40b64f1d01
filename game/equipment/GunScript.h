#pragma once
// A gun in the local player's hands: the set-up from the chosen loadout, drawing and putting
// away, firing with fire rate, spread and recoil, aiming with the chosen sight or scope, the
// scope view of the sniper kinds, magazine and round-by-round reloads, the gun sounds and
// the pooled muzzle effects. What a shot does in the world is ShootRaycast's
// (GunScriptShot.cpp); the reloads live in GunScriptReload.cpp.
//
// Every gun of the player exists at once as a child of the weapon rig; the one in hand is
// active. `Activated` is shared by all guns of a World: while it is false no gun reacts to
// fire, aim or reload input.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup {

class Animator;
class AudioManager;
class Camera;
class CameraShaker;
class CanvasHolder;
class GameObject;
class Image;
class Manager;
class Player;
class Renderer;
class Rigidbody;
class RigidbodyFirstPersonController;
class SoundCamshakeRadius;
class Text;

class GunScript : public Behaviour<GunScript> {
 public:
  const MethodTable& Methods() const override;
  void Update() override;

  // Makes this the player's current gun, frozen until Unholster or GameStart.
  void DrawGun();
  // Brought back after an action: "draw2", guns live.
  void Unholster();
  // Start-of-mission draw: "draw", guns live.
  void GameStart();
  // Put away for an action: aim off, views back, "holster", reload cancelled.
  void Holster();
  // Drop a pending magazine reload and its sounds.
  void CancelReload();
  // As CancelReload, and the hands go back to "idle" (a vault takes them).
  void CancelReloadAnimation();
  // Spare magazines back to what the gun came with; rounds in the gun unchanged.
  void RefillAmmo();
  // Show the attachment of `aimIndex` and take its field of view.
  void UpdateSights();
  // One shot or one pellet.
  void Shoot();
  // Resolve a shot: the first ray from the camera through (a, b), or the continuation from
  // `start` along `direction` behind a pass-through.
  void ShootRaycast(bool firstRay, Vec3 start, Vec3 direction);

  // Timed steps, by name.
  void Reload();
  void ReloadFull();
  void ShotgunReload();
  void ShotgunReloadFinish();
  void SniperOpen();
  void SniperClose();

  // The flag all guns of this World share.
  bool& Activated() const;

  // --- kind flags (editor) ---------------------------------------------------------------
  bool IsShotgun = false;
  bool IsSniper = false;
  bool IsSniperNormal = false;
  bool IsPistol = false;

  // --- ammunition --------------------------------------------------------------------------
  float MagazineSize = 30;
  float currentammo = 0;
  int magazines = 4;
  int default_magazines = 0;

  // --- timing ------------------------------------------------------------------------------
  float FireRate = 0.1f;
  float fire_timer = 0.0f;  // a shot may fire when below 0
  float ReloadDuration = 2.0f;
  float ReloadFullDuration = 2.6f;
  float ADStime = 0.25f;

  // --- spread ------------------------------------------------------------------------------
  float hipfire_error = 0.02f;
  float move_error = 0.002f;
  float a = 0.5f, b = 0.5f;  // viewport point of the next shot
  Vec3 newVel;

  // --- recoil ------------------------------------------------------------------------------
  float Recoil_Vertical_Max = 0.02f;
  float Recoil_Vertical_Buildup = 0.004f;
  float Recoil_Vertical_Refresh_Time = 0.08f;
  float Recoil_Horizontal_Max = 0.01f;
  float Recoil_Horizontal_Buildup = 0.002f;
  float Recoil_Horizontal_Refresh_Time = 0.05f;
  float verticalRecoil = 0.0f;
  float horizontalRecoil = 0.0f;

  // --- camera shake per shot -------------------------------------------------------------
  float Shake = 1.0f;
  float Frequency = 4.0f;
  float Length = 1.0f;
  bool PlayShootAnimation = true;

  // --- aiming and sights -----------------------------------------------------------------
  bool Aiming = false;
  float t = 0.0f;  // aim blend 0..1
  Vec3 ADSpos, ADSposACOG;
  Vec3 inipos;
  Quat inirot;
  float initialFOV = 60.0f;
  float ADS_FOV = 50.0f;
  float aimIndex = 0.0f, aimindexTemp = 0.0f;
  Ref<GameObject> ironSights, scopeACOG_GO, ScopeRDS_GO, ScopeHOLO_GO;
  std::vector<Ref<Renderer>> rend, rend2;
  Ref<Image> ScopeCanvas;

  // --- sound -------------------------------------------------------------------------------
  int GunSoundIndex = 0;
  std::string ReloadSound, ReloadNoAmmoLeftSound;
  float soundRange = 2.0f;
  float SoundAlert_timer = 0.0f;

  // --- shot resolution -------------------------------------------------------------------
  float GunDamage = 30.0f;
  std::uint32_t enemylayer = 0;
  std::string BloodImpact;  // template of the blood effect drawn at each body hit
  float numberPenetrated = 0.0f;

  // --- state -------------------------------------------------------------------------------
  bool IsShooting = false;
  bool Reloading = false;
  bool reloadBullet = false, reload_first = false;
  bool HasSetup = false;

  // --- references --------------------------------------------------------------------------
  Ref<Camera> cam, camWeapon;
  Ref<CameraShaker> camshake;
  Ref<CanvasHolder> canvasHolder;
  Ref<Text> magazinesText;
  Ref<GameObject> crosshair;
  Ref<GameObject> muzzlePos;
  Ref<Player> player;
  Ref<Animator> anim;
  Ref<Rigidbody> rb;
  Ref<RigidbodyFirstPersonController> rbfps;
  Ref<Manager> manager;
  Ref<SoundCamshakeRadius> soundEmit;
  Ref<AudioManager> audioManager;
  float speeddivision = 4.0f;

  // The state all guns of a World share.
  struct ClassWide {
    bool Activated = false;
  };

 private:
  void SetupFirst();
  // Frame steps.
  void WalkAnimation();
  void Trigger();
  void Fire();
  void PlayGunSound();
  void MuzzleFlash();
  void ShootPrefabPool();
  void ApplyRecoil();
  void HostileAlert();
  void Reticle();
  void AimToggle();
  void AimBlend();
  void ReloadInput();
  void MagazineReloadInput();
  void RoundByRoundReload();
  // A uniform draw in -x..x.
  float Spread(float x);
  void NextSpread();
  bool HasSightMount() const { return !IsShotgun && !IsSniper && !IsSniperNormal && !IsPistol; }
  bool AnimatorIn(std::initializer_list<std::string_view> states) const;
  void PlaySound(const std::string& name);
  void StopSound(const std::string& name);
  void Play(std::string_view state);
};

}  // namespace stackup
