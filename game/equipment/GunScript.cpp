/*
 * Runs one gun of the local player frame by frame. DrawGun comes first: it does the one-time
 * set-up and freezes the guns through the shared flag, which GameStart or Unholster then sets
 * live. While live, Update runs down the timers, then takes the trigger, sight, aim and reload
 * steps in that order. A shot goes from Trigger through Fire to Shoot, followed by effects, recoil
 * and the hostile alert.
 */
#include "game/equipment/GunScript.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ai/EnemyAI.h"
#include "game/equipment/CanvasHolder.h"
#include "game/equipment/GunSoundManager.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/player/SoundCamshakeRadius.h"
#include "game/shared/AudioManager.h"
#include "game/shared/SimplePool.h"

namespace stackup {

// The names the gun's own timers reach it by.
const MethodTable& GunScript::Methods() const {
  static const MethodTable table{
      Method<&GunScript::GameStart>("GameStart"),
      Method<&GunScript::Reload>("Reload"),
      Method<&GunScript::ReloadFull>("ReloadFull"),
      Method<&GunScript::ShotgunReload>("ShotgunReload"),
      Method<&GunScript::ShotgunReloadFinish>("ShotgunReloadFinish"),
      Method<&GunScript::SniperOpen>("SniperOpen"),
  };
  return table;
}

namespace {

// Pool channels of the mission scene.
constexpr int kSoundChannel = 0;
constexpr int kFlashChannel = 1;
constexpr int kTracerChannel = 3;

constexpr int kPelletsPerShell = 9;
constexpr float kRestFieldOfView = 60.0f;  // the design's rest view the aimed blend starts from
constexpr float kAcogWeaponFieldOfView = 10.0f;

void Show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->SetActive(shown);
}

}  // namespace

// Kept per World rather than in a static, so two Worlds do not freeze each other's guns. It
// returns a reference, so DrawGun and GameStart can assign through it.
bool& GunScript::Activated() const { return world().Shared<ClassWide>().Activated; }

// --- set-up and drawing ----------------------------------------------------------------

void GunScript::SetupFirst() {
  // DrawGun tests this flag, so later draws skip the set-up and keep the spent rounds and
  // magazines instead of restoring them.
  HasSetup = true;
  // 1. body, player, locomotion, controller
  rb = gameObject().GetComponentInParent<Rigidbody>();
  player = gameObject().GetComponentInParent<Player>();
  rbfps = gameObject().GetComponentInParent<RigidbodyFirstPersonController>();
  manager = world().FindObjectOfType<Manager>();
  if (Player* p = player.get()) {
    if (!cam) cam = p->cam;
    if (!camshake) camshake = p->camshake;
  }
  if (!anim) anim = gameObject().GetComponentInChildren<Animator>(true);
  audioManager = world().FindObjectOfType<AudioManager>();
  canvasHolder = world().FindObjectOfType<CanvasHolder>();
  // 2. rounds
  currentammo = MagazineSize;
  default_magazines = magazines;
  // 3. rest pose and view
  inipos = transform().localPosition();
  // This and the position above are where AimBlend brings the gun back, so both must be read
  // before the first blend moves it.
  inirot = transform().localRotation();
  if (Camera* c = cam.get()) initialFOV = c->fieldOfView;
  soundEmit = gameObject().GetComponent<SoundCamshakeRadius>();
  // 4. first shot to the centre; the draw waits in its first pose (speed 0)
  a = b = 0.5f;
  fire_timer = 1000.0f;
  Play("draw");
  // 5. HUD
  if (GameObject* hud = world().FindWithTag("canvas_mag")) magazinesText = hud->GetComponent<Text>();
  crosshair = world().FindWithTag("canvas_crosshair");
  // 6. scope overlay of the sniper kinds
  if (IsSniper || IsSniperNormal)
    if (GameObject* hud = world().FindWithTag("canvas_scope")) ScopeCanvas = hud->GetComponent<Image>();
  if (IsSniper) return;
  // 7. no sight mount
  if (IsShotgun || IsSniperNormal || IsPistol) return;
  // 8. the chosen sight
  const PrefStore* store = world().Get<PrefStore>();
  // Both are set together so that Update sees no change and does not refresh the sights again.
  // Without a store the gun gets index 0, the iron sights.
  aimIndex = aimindexTemp = store ? static_cast<float>(store->GetInt("CurrentScope")) : 0.0f;
  UpdateSights();
}

void GunScript::DrawGun() {
  if (!HasSetup) SetupFirst();
  if (Animator* an = anim.get()) an->SetSpeed(0.0f);
  Activated() = false;
  if (Player* p = player.get()) {
    p->currentGun = &gameObject();
    p->currentGunScript = this;
  }
  a = b = 0.5f;
  fire_timer = -0.5f;
  if (CanvasHolder* dots = canvasHolder.get()) dots->DisableDot();
}

void GunScript::Unholster() {
  if (Animator* an = anim.get()) an->SetSpeed(1.0f);
  Play("draw2");
  Activated() = true;
}

void GunScript::GameStart() {
  if (Animator* an = anim.get()) an->SetSpeed(1.0f);
  Play("draw");
  Activated() = true;
}

// View and blend jump to rest in one step instead of through AimBlend. The shared flag stays as it
// is, so while "holster" plays it is the state check in Trigger that blocks a shot.
void GunScript::Holster() {
  Aiming = false;
  if (CanvasHolder* dots = canvasHolder.get()) dots->DisableDot();
  if (Camera* c = cam.get()) c->fieldOfView = initialFOV;
  if (Camera* c = camWeapon.get()) c->fieldOfView = initialFOV;
  t = 0.0f;
  Play("holster");
  CancelReload();
}

void GunScript::RefillAmmo() { magazines = default_magazines; }

// Hides the four mounts first, so at most one is left showing. An index outside 0 to 3 shows none
// and keeps the previous ADS_FOV.
void GunScript::UpdateSights() {
  Show(ironSights, false);
  Show(scopeACOG_GO, false);
  Show(ScopeRDS_GO, false);
  Show(ScopeHOLO_GO, false);
  if (aimIndex == 0.0f) {
    Show(ironSights, true);
    ADS_FOV = 50.0f;
  } else if (aimIndex == 1.0f) {
    Show(scopeACOG_GO, true);
    ADS_FOV = 30.0f;
  } else if (aimIndex == 2.0f) {
    Show(ScopeRDS_GO, true);
    ADS_FOV = 43.0f;
  } else if (aimIndex == 3.0f) {
    Show(ScopeHOLO_GO, true);
    ADS_FOV = 37.0f;
  }
}

// --- the frame ---------------------------------------------------------------------------

void GunScript::Update() {
  // 1, 2: walk animation and the spare-magazine count, even while the guns are frozen.
  WalkAnimation();
  if (Text* text = magazinesText.get()) text->text = std::to_string(magazines);
  // 3
  if (!Activated()) return;
  // 4: timers and recoil run down
  const float dt = world().time().deltaTime();
  if (Animator* an = anim.get()) an->SetSpeed(1.0f);
  if (Rigidbody* body = rb.get()) {
    newVel = body->velocity();
    // Only ground speed widens the spread; a jump or fall does not.
    newVel.y = 0.0f;
  }
  fire_timer -= dt;
  if (horizontalRecoil > 0.0f) horizontalRecoil -= dt * Recoil_Horizontal_Refresh_Time;
  // With the header's defaults a shot adds 0.004 and 0.08 a second runs off, so it is gone after
  // 0.05 s. Recoil climbs over a burst only where the build-up exceeds the refresh rate times the
  // shot interval.
  if (verticalRecoil > 0.0f) verticalRecoil -= dt * Recoil_Vertical_Refresh_Time;
  // 5
  Trigger();
  // 6
  SoundAlert_timer -= dt;
  // True for about 0.2 s after a shot: with FireRate 0.1 the timer starts at 0.1 and the test
  // holds until it reaches -0.1.
  IsShooting = fire_timer > FireRate - 0.2f;
  // 7
  if (aimIndex != aimindexTemp) {
    UpdateSights();
    aimindexTemp = aimIndex;
  }
  // 8 to 11
  Reticle();
  // The toggle comes before the blend so a press moves the gun in the same frame. Reticle above
  // still works with the t of the last frame.
  AimToggle();
  AimBlend();
  ReloadInput();
}

void GunScript::WalkAnimation() {
  Animator* an = anim.get();
  if (!an) return;
  an->SetBool("Walk", false);
  const float speed = rb ? rb->velocity().Magnitude() : 0.0f;
  const bool grounded = rbfps && rbfps->m_IsGrounded;
  const bool ropeWalk = player && player->RappelWalking;
  if ((speed / speeddivision > 0.2f && grounded) || ropeWalk) an->SetBool("Walk", true);
}

void GunScript::Trigger() {
  // The timer is reset by a shot, not carried over, so held fire lands on whole frames: at 0.03 s
  // a frame and FireRate 0.1 it drops below 0 on the fourth frame, one shot every 0.12 s.
  if (fire_timer >= 0.0f) return;
  const Input* in = world().Get<Input>();
  if (!in || !in->GetButton(Button::Fire1)) return;
  if (currentammo <= 0.0f) return;
  if (player && player->noGunAction) return;
  if (Reloading && !IsShotgun) return;
  if (AnimatorIn({"holster", "draw", "draw2"})) return;
  Fire();
}

void GunScript::Fire() {
  CancelReload();         // 1
  fire_timer = FireRate;  // 2
  currentammo -= 1.0f;
  if (IsSniper) Aiming = false;  // 3: the bolt comes back out of the aim
  CameraShaker* shaker = camshake.get();
  if (!IsShotgun) {  // 4
    if (Aiming) {
      // Replaces the spread that NextSpread rolled after an earlier hip shot, so a shot on this
      // branch goes to the centre of the view.
      a = b = 0.5f;
      if (shaker) shaker->ShakeOnce(Shake * 0.5f, Frequency * 0.5f, 0.0f, Length);
      if (PlayShootAnimation) Play("fire_aim");
    } else {
      Play("fire");
      if (shaker) shaker->ShakeOnce(Shake, Frequency, 0.0f, Length);
    }
    Shoot();
  } else {  // 5
    if (shaker) shaker->ShakeOnce(Shake, Frequency, 0.0f, Length);
    if (!Aiming) Play("fire");
    CancelReload();
    for (int i = 0; i < kPelletsPerShell; ++i) Shoot();
  }
  MuzzleFlash();   // 6
  PlayGunSound();  // 7
  ApplyRecoil();   // 8
  HostileAlert();  // 9
}

void GunScript::Shoot() {
  if (IsShotgun) {
    // Each pellet its own spread; aimed, half the hip spread.
    const float v = newVel.Magnitude();
    const float hip = Aiming ? hipfire_error * 0.5f : hipfire_error;
    // The errors are limits to either side, drawn separately for a and b. With 0.02 and 0.002 at
    // speed 5 the hip offset is at most 0.03, so a lies in 0.47 to 0.53; aimed it is at most 0.02,
    // because only the hip part is halved.
    a = 0.5f + Spread(hip) + v * Spread(move_error);
    b = 0.5f + Spread(hip) + v * Spread(move_error);
  }
  // The ray goes first: it turns muzzlePos towards the hit, and the tracer and the later muzzle
  // flash copy that rotation.
  ShootRaycast(true, Vec3{}, Vec3{});
  ShootPrefabPool();
  // The other kinds roll the spread for their next shot now, so movement counts with the speed at
  // this shot, and the first shot after a draw is centred.
  if (!IsShotgun) NextSpread();
}

float GunScript::Spread(float x) { return world().random().Range(-x, x); }

void GunScript::NextSpread() {
  if (Aiming) {
    a = b = 0.5f;
    return;
  }
  const float v = newVel.Magnitude();
  a = 0.5f + Spread(hipfire_error) + v * Spread(move_error);
  b = 0.5f + Spread(hipfire_error) + v * Spread(move_error);
}

void GunScript::MuzzleFlash() {
  GameObject* flash = SimplePool::GiveObj(world(), kFlashChannel);
  if (!flash) return;
  const Transform& muzzle = muzzlePos ? muzzlePos->transform() : transform();
  flash->transform().SetPositionAndRotation(muzzle.position(), muzzle.rotation());
  flash->SetActive(true);
}

void GunScript::PlayGunSound() {
  GameObject* emitter = SimplePool::GiveObj(world(), kSoundChannel);
  if (!emitter) return;
  emitter->transform().SetPositionAndRotation(transform().position(), Quat::Identity());
  if (GunSoundManager* sound = emitter->GetComponent<GunSoundManager>()) sound->soundIndex = GunSoundIndex;
  emitter->SetActive(true);
}

void GunScript::ShootPrefabPool() {
  GameObject* tracer = SimplePool::GiveObj(world(), kTracerChannel);
  if (!tracer) return;
  const Transform& muzzle = muzzlePos ? muzzlePos->transform() : transform();
  tracer->transform().SetPositionAndRotation(muzzle.position() - 0.5f * muzzle.forward(), muzzle.rotation());
  tracer->SetActive(true);
}

void GunScript::ApplyRecoil() {
  RigidbodyFirstPersonController* look = rbfps.get();
  // The maximum is tested before the build-up, so the value may pass it by one build-up.
  if (verticalRecoil < Recoil_Vertical_Max) verticalRecoil += Recoil_Vertical_Buildup;
  if (look) look->mouseLook.m_CameraTargetRot.x -= verticalRecoil;
  if (horizontalRecoil < Recoil_Horizontal_Max) horizontalRecoil += Recoil_Horizontal_Buildup;
  // Sideways recoil is a random kick up to the current value either way, while the vertical part
  // pushes one way. The run-down in Update only shrinks later kicks; it does not turn the view
  // back.
  const float kick = world().random().Range(-horizontalRecoil, horizontalRecoil);
  if (look) look->mouseLook.m_CharTargetRot.y += kick;
}

void GunScript::HostileAlert() {
  // However fast the gun fires, hostiles are told at most twice a second.
  if (SoundAlert_timer >= 0.0f) return;
  SoundAlert_timer = 0.5f;
  if (SoundCamshakeRadius* emit = soundEmit.get()) emit->SoundAlert(soundRange);
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  Camera* c = cam.get();
  if (!physics || !c || !manager) return;
  const Transform& view = c->transform();
  for (const RaycastHit& hit :
       physics->SphereCastAll(view.position(), 2.0f, view.forward(), 100.0f, manager->EnemyMainLayer)) {
    GameObject& o = hit.collider->gameObject();
    if (!o.CompareTag("enemy")) continue;
    if (EnemyAI* ai = o.GetComponentInParent<EnemyAI>()) ai->LookAt(transform().position(), 1);
  }
}

void GunScript::Reticle() {
  if (HasSightMount()) {
    if (Animator* an = anim.get()) an->SetFloat("Sights", aimIndex);
    if (CanvasHolder* dots = canvasHolder.get()) {
      if (t >= 0.7f) dots->EnableDot(static_cast<int>(aimIndex));
      if (t < 0.7f) dots->DisableDot();
    }
  }
  if (IsSniper || IsSniperNormal) {
    // The first renderer of rend2 doubles as the flag for an open scope view, so guns with that
    // view need a valid entry there. Testing it each live frame closes the view however the aim
    // ended: by button, shot or reload.
    Renderer* first = rend2.empty() ? nullptr : rend2.front().get();
    if (!Aiming && first && !first->enabled()) SniperClose();
  }
}

void GunScript::AimToggle() {
  const Input* in = world().Get<Input>();
  if (!in || !in->GetButtonDown(Button::Fire2)) return;
  if (Reloading || (player && player->noGunAction)) return;
  Aiming = !Aiming;
  // A SniperOpen still waiting is left to run; Reticle then finds the aim off and closes the view
  // again.
  if (!Aiming) return;  // turning the aim off cancels nothing
  Play("Aim");
  if (IsSniper || IsSniperNormal) {
    // Off and on again quickly would otherwise leave two openings waiting. The view opens halfway
    // through the latest raise, after 0.125 s for ADStime 0.25.
    CancelInvoke("SniperOpen");
    Invoke("SniperOpen", ADStime * 0.5f);
  }
}

void GunScript::AimBlend() {
  const float dt = world().time().deltaTime();
  Animator* an = anim.get();
  if (an) an->SetBool("Aim", false);
  Show(crosshair, true);
  Camera* main = cam.get();
  Camera* weapon = camWeapon.get();
  const bool acog = aimIndex == 1.0f;
  if (Aiming) {
    Show(crosshair, false);
    if (an) an->SetBool("Aim", true);
    // t is linear and takes ADStime seconds from 0 to 1, so ADStime must be above 0. Halfway, with
    // ADS_FOV 50, the main view stands at 55.
    t = mathf::Clamp01(t + dt / ADStime);
    transform().SetLocalPosition(Lerp(inipos, acog ? ADSposACOG : ADSpos, t));
    if (main) main->fieldOfView = mathf::Lerp(kRestFieldOfView, ADS_FOV, t);
    if (weapon) weapon->fieldOfView = mathf::Lerp(kRestFieldOfView, acog ? kAcogWeaponFieldOfView : ADS_FOV, t);
    return;
  }
  // The way back closes on the rest values from wherever the gun is, by a growing fraction.
  t = mathf::Clamp01(t - dt / ADStime);
  // The fraction applies to the distance still left: a tenth of it at t 0.9, half at 0.5, and the
  // whole at 0, so the gun lands exactly on its pose. At rest the pose is rewritten each live
  // frame, which overrules anything else that moves this transform.
  const float s = mathf::Clamp01(1.0f - t);
  transform().SetLocalPosition(Lerp(transform().localPosition(), inipos, s));
  transform().SetLocalRotation(Quat::Lerp(transform().localRotation(), inirot, 1.0f - t));
  if (main) main->fieldOfView = mathf::Lerp(main->fieldOfView, initialFOV, 1.0f - t);
  if (weapon) {
    // The ACOG weapon view blends between two fixed ends, 35 at halfway. The other sights start
    // from the main view, which must therefore be updated first.
    if (acog)
      weapon->fieldOfView = mathf::Lerp(kAcogWeaponFieldOfView, kRestFieldOfView, 1.0f - t);
    else
      weapon->fieldOfView = mathf::Lerp(main ? main->fieldOfView : weapon->fieldOfView, initialFOV, 1.0f - t);
  }
}

// --- scope view ----------------------------------------------------------------------------

void GunScript::SniperOpen() {
  for (const Ref<Renderer>& r : rend)
    if (Renderer* x = r.get()) x->SetEnabled(false);
  for (const Ref<Renderer>& r : rend2)
    if (Renderer* x = r.get()) x->SetEnabled(false);
  if (Image* overlay = ScopeCanvas.get()) overlay->color = Color{0, 0, 0, 1};
}

void GunScript::SniperClose() {
  for (const Ref<Renderer>& r : rend)
    if (Renderer* x = r.get()) x->SetEnabled(true);
  for (const Ref<Renderer>& r : rend2)
    if (Renderer* x = r.get()) x->SetEnabled(true);
  if (Image* overlay = ScopeCanvas.get()) overlay->color = Color{0, 0, 0, 0};
}

// --- helpers -------------------------------------------------------------------------------

bool GunScript::AnimatorIn(std::initializer_list<std::string_view> states) const {
  const Animator* an = anim.get();
  if (!an) return false;
  const AnimatorStateInfo info = an->GetCurrentStateInfo(0);
  for (std::string_view s : states)
    if (info.IsName(s)) return true;
  return false;
}

void GunScript::Play(std::string_view state) {
  if (Animator* an = anim.get()) an->Play(state, 0, 0.01f);
}

void GunScript::PlaySound(const std::string& name) {
  if (AudioManager* audio = audioManager.get(); audio && !name.empty()) audio->Play(name);
}

void GunScript::StopSound(const std::string& name) {
  if (AudioManager* audio = audioManager.get(); audio && !name.empty()) audio->Stop(name);
}

}  // namespace stackup
