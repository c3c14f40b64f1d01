#pragma once
// The local player, one per peer: reads the controls every frame, runs the action lock and
// the holster family, drives the own avatar's parameters, and owns health, downing and
// reviving. Locomotion and look are RigidbodyFirstPersonController's; the steps of movement
// actions, gadgets and ally orders are reached through the names below and filled in by
// their own files.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "game/player/HolsterPlan.h"
#include "game/player/PlayerMission.h"
#include "game/shared/PlayerMarker.h"

namespace stackup {

class AllyAI;
class Animator;
class AudioManager;
class Camera;
class CameraShaker;
class CapsuleCollider;
class DetectObstruction;
class Drone;
class GameObject;
class GrappleJiggle;
class GunScript;
class LineRenderer;
class Input;
class MiniCam;
class PickUpColliders;
class PlayerGFX;
class Rigidbody;
class RigidbodyFirstPersonController;
class SoundCamshakeRadius;
class SoundManager;
class SpringJoint;
class Text;
class WeaponManager;
namespace net {
class NetworkView;
}

class Player : public Behaviour<Player>, public PlayerMarker {
 public:
  const MethodTable& Methods() const override;
  // Set-up in the fixed order: timers, rig, body, rope anchor, HUD, registration, gun.
  void Start() override;
  // The frame of the local player, in its fixed order.
  void Update() override;
  // The gun in hand, for props that serve it (PlayerMarker).
  GunScript* CurrentGunScript() const override;
  // After every object has moved this frame: the grappling hook's line follows the hand.
  void LateUpdate() override;

  // --- holster family: each locks actions, holsters the gun script and reschedules ------
  // Gun away after 0.5 s, rig shown after 0.5 s, gun back after t + 0.5 s.
  void HolsterWeapon(float t);
  // Gun away after 0.5 s, rig unchanged, gun back after t + 0.5 s.
  void HolsterWeaponDelayed(float t);
  // Gun away now (this frame's timers), rig unchanged, gun back after t.
  void HolsterWeaponNoGadget(float t);
  // Rig shown now, gun away now, gun back after t.
  void HolsterWeaponNoDelay(float t);
  // Same schedule as HolsterWeaponNoDelay, for hand signs.
  void HolsterCommand(float t);
  // Gun away and rig shown after 0.5 s; the gun stays away until something brings it back.
  void HolsterInfinitely();
  // Gun away after 0.5 s, rig unchanged; the gun stays away.
  void HolsterInfinitely_NoGadget();
  // Rig shown and gun hidden at once; nothing scheduled.
  void HolsterNoTimer_Instant();
  // Apply one of the plans above (t is ignored by the plans without a return).
  void ApplyHolster(HolsterOp op, float t = 0.0f);
  // Hides the gun.
  void Holster();
  // Shows the gadget rig.
  void GadgetsActive();
  // Gun back and lock released; nothing while downed.
  void UnHolster();
  // Play `state` on layer 0 of `animator` after `delay`; only the last request is kept.
  void AnimationPlay(float delay, Animator& animator, std::string state);
  void AnimationPlayTimer();
  // Primary and secondary gun change places.
  void SwitchWeapon();
  // Find the squad-mate, make it follow this player and place it at `spawn`.
  void TeleportAI(GameObject& spawn);
  // Map-event hand animations.
  void CoverEyes();
  void HandFly();

  // --- health, damage and revive ------------------------------------------------------
  // Lose `damage` health (never below 0), shake, flash red, stop the body, leave drone views.
  void TakeDamage(int damage) override;
  bool Standing() const override { return !Downed; }
  // Leave the drone or minicam view; the gun comes back unless health is gone.
  void ForceGetOutDrone();
  // 500 damage and back to the last safe position.
  void DieOutOfBounds();
  // Blinded for `time` seconds if the flash probe sees the source.
  void GetFlashed(float time);
  void GetFlashedUnconditionally(float time);
  void StopFlash();
  // Half speed for `seconds`.
  void Slow(int seconds);
  void StopSlow();
  // Back up with 30 health, gun out, periodic checks rescheduled.
  void Revive();
  // Remote call "DownedRPC": the mission controller checks whether everyone is down.
  void DownedRPC();

  // --- locomotion bookkeeping at the end of the frame ---------------------------------
  // Drag, last safe position and fall damage.
  void UpdateDrag();

  // --- steps of movement actions, gadgets and orders (their own files) ----------------
  void SurrenderEnemyCheck();
  void KnifeCheck();
  void PickUpColliderUpdate();
  void VaultUpdate();
  void KickAndLeanUpdate();
  void RappelUpdate();
  void ShowHookLineWhileOut();  // the line shows while the hook is out of the hand
  void KnifeUpdate();
  // Movement-action calls reached by name.
  void KnifeHit();         // 0.2 s into a stab
  void ShootHook();        // 0.83 s after the rope is fired
  void StopHook();         // the rope lets go
  void RappelJump();       // the push-off's first 0.5 s are over
  void StopKick();         // the kick is over
  void UpdateHookLine();   // after the frame: the line's two ends
  void GadgetUpdate();
  void AllyCommandUpdate();
  void NightVision();

  // --- state read by other components ------------------------------------------------
  float currentSpeed = 4.0f;  // editor: walking speed handed to the controller
  float default_speed = 0.0f;
  Vec2 input;                 // "Horizontal", "Vertical" of this frame
  bool IsAction = false;
  bool noGunAction = false;
  bool lean_left = false, lean_right = false;
  bool Kicking = false;
  float kick_cd = 0.0f;
  bool Vaulting = false;
  bool Slowed = false;
  bool Downed = false;
  bool CommandOpen = false;
  float stepTimer = 0.5f;
  bool hasPickup = false;
  Ref<PickUpColliders> curPickup;
  Ref<Animator> anim2;
  std::string anim_name;
  std::uint32_t AllSolids = 0;

  // Health and revive.
  int health = 100;
  int Revives = 1;
  bool Reviving = false;
  float reviveTimer = 0.0f;
  Ref<DetectObstruction> detectRevive;
  Ref<DetectObstruction> flash_detect;

  // Locomotion editor values and bookkeeping.
  float gravityForce = 1.0f;
  float dragAir = 0.5f;
  float dragGround = 12.0f;
  Vec3 lastGroundedPos;
  float lastGrounded_timer = 0.0f;
  float fallDamageTimer = 0.0f;

  // Vault (editor values from content/player/movement.json).
  Ref<DetectObstruction> vaultLow, vaultUp, rappel_up_detect;
  float vault_time = 0.5f;
  float vault_cd = 0.0f, vaultcooldown = 0.0f;
  float vaulInputTimer = 0.0f;
  Ref<GameObject> vaultposref;
  Vec3 currentposref, playerpos;
  float t_vault = 0.0f;
  // Knife and handcuffing.
  Ref<DetectObstruction> KnifeDetect;

  // Rope.
  float RappelSpeed = 1.5f, RappelSpeedHorizontal = 0.02f, RappelJumpSpeed = 600.0f;
  bool OnRappel = false;
  bool IsRappelling = false;
  bool RappelWalking = false;
  bool StartRappelJump = false;
  bool RappelJumping = false;
  bool HasLeftGroundToRappel = false;
  Vec3 rappelhitpoint;
  float t_hook = 0.0f;
  bool hasHit2 = false;
  Vec3 hit2Point, hit2Normal;  // last wall hit while on the rope
  Vec3 Rappel_Horizontal_Direction;
  Vec3 RappelJumpNormal;
  Ref<GameObject> HookLaunchPos;
  Ref<GameObject> hookstart;
  Ref<LineRenderer> hookrend;
  Ref<DetectObstruction> Rappel_ForwardDetect;
  Ref<DetectObstruction> Rappel_ForwardDetectGFX;
  Ref<DetectObstruction> Rappel_GroundDetect;
  Ref<DetectObstruction> springObjDetection;
  Ref<GameObject> springObject;
  Ref<GameObject> HookPrefab;
  Ref<SpringJoint> hookspring;
  float initialspring = 0.0f, initialdamp = 0.0f;
  Ref<GrappleJiggle> jiggle;

  // Gadget state that health and speed read.
  bool IsDroning = false;
  bool IsUsingMinicam = false;
  Ref<Drone> Currentdrone;
  Ref<MiniCam> CurrentMinicam;
  bool adrenaline_speed = false;
  bool ShieldOn = false;
  bool HoldingThrowable = false;

  // Gadget counts (the class loadout overwrites them at set-up) and ability keys.
  float ShieldHp = 100.0f;
  int GrenadeAmount = 2;
  int NoiseMakerAmount = 2;
  int Breach_Amount = 2;
  int AdrenalineHealth_Amount = 2;
  int adrenaline_slowmo_amount = 2;
  int FlashAmount = 3;
  int EMPAmount = 3;
  int WallBreach_Amount = 3;
  float DroneAmount = 0.0f;
  float MinicamAmount = 0.0f;
  float ThermalVisionAmount = 0.0f;
  int ammoBag_amount = 0;
  KeyCode Grenade_Key = KeyCode::None;
  KeyCode Flashbang_Key = KeyCode::None;
  KeyCode EMP_Key = KeyCode::None;
  KeyCode NoiseMaker_Key = KeyCode::None;
  KeyCode Breach_Key = KeyCode::None;
  KeyCode WallBreach_Key = KeyCode::None;
  KeyCode Drone_Key = KeyCode::None;
  KeyCode MiniCam_Key = KeyCode::None;
  KeyCode AdrenalineHealth_Key = KeyCode::None;
  KeyCode AdrenalineSlowmo_Key = KeyCode::None;
  KeyCode RiotShield_Key = KeyCode::None;
  KeyCode ThermalVision_Key = KeyCode::None;
  KeyCode AmmoBag_Key = KeyCode::None;

  // --- references (template or set-up) -----------------------------------------------
  Ref<Camera> cam;
  Ref<Rigidbody> rb;
  Ref<RigidbodyFirstPersonController> rbfps;
  Ref<CapsuleCollider> cc;
  Ref<GameObject> currentGun;
  Ref<GunScript> currentGunScript;
  Ref<WeaponManager> wep;
  Ref<GameObject> Gadgets;
  Ref<Animator> GadgetsAnim;
  std::vector<Ref<GameObject>> GadgetsInAnimation;
  Ref<Animator> LeanCamera;
  Ref<Animator> LeanWeapon;
  Ref<Animator> canvasAnims;
  Ref<Text> hpText;
  Ref<GameObject> KnifeGO;
  Ref<Animator> KnifeAnim;
  Ref<GameObject> GFX;
  Ref<Animator> GFXAnim;
  Ref<GameObject> thirdperson_GFX;
  Ref<GameObject> CamRotation;
  Ref<PlayerGFX> playerGFX;
  Ref<net::NetworkView> pv;
  MissionRef manager;
  Ref<AudioManager> audioManager;
  Ref<SoundManager> footstepAudio;
  Ref<CameraShaker> camshake;
  Ref<CameraShaker> camshake_damage;
  Ref<SoundCamshakeRadius> soundCamshake;
  Ref<AllyAI> Ally;

 private:
  void Reschedule(std::string_view method, float delay);
  bool Aiming() const;
  bool Grounded() const;
  Input* input_() const;
  // Steps of the frame kept in Player.cpp: look, sound, body and the switch and revive keys.
  void CameraShakeInfluence();
  void Footsteps();
  void AvatarParameters();
  void RappelPose();
  void InAirParameter();
  void ReadInputAndHud();
  void DownedCheck();
  void BodyAndSpeed();
  void WeaponSwitchUpdate();
  void ReviveUpdate();
  // Rope steps of RappelUpdate.
  void FireRope();
  void RopeFrame(float dt);
  void PlaceHook();
  void MoveAnchor(const Vec3& to);
  void StartVault();
  Vec3 camshakeDefaultPos_{0.15f, 0.15f, 0.15f};  // the main shaker's own influence
  float chestLook_ = 0.5f;  // this frame's chest value before the rope pose adds to it
};

}  // namespace stackup
