// Lean, vault, kick, knife, handcuffing and the grappling rope of Player, in the order the
// frame runs them, and the two checks every 0.5 s (knife targets, surrendered hostiles).
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/CameraShaker.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/equipment/BoundaryWall.h"
#include "game/equipment/GrappleJiggle.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/Mine.h"
#include "game/equipment/WireTrap.h"
#include "game/equipment/PickUpColliders.h"
#include "game/equipment/Props.h"
#include "game/player/PlayerMission.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/AudioManager.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

namespace {

constexpr float kRopeRange = 25.0f;    // metres a rope reaches
// It divides dt, so it must not be zero: a frame of 0.02 s moves t_hook by 0.2, and five such
// frames cover the whole way.
constexpr float kHookFlight = 0.1f;    // seconds the hook takes out or back
constexpr float kShortestRope = 0.5f;  // climbing stops at this rope length

void Show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->SetActive(shown);
}

// A probe that is missing counts as clear. Without vaultLow no vault can start, while without
// vaultUp nothing blocks one.
bool Occupied(const Ref<DetectObstruction>& d) { return d && d->Obstruction; }

// A cut wire disarms the charge and the wire trap it belongs to (both above the wire).
void DisarmTrap(GameObject& wire) {
  if (Mine* mine = wire.GetComponentInParent<Mine>()) mine->Disable();
  if (WireTrap* trap = wire.GetComponentInParent<WireTrap>()) trap->Disable();
}

}  // namespace

// --- periodic checks -----------------------------------------------------------------------

void Player::SurrenderEnemyCheck() {
  if (!Occupied(KnifeDetect)) return;
  // Walking up to a hostile that has its hands up is enough: no key.
  const std::vector<Ref<GameObject>> inside = KnifeDetect->Object;
  for (const Ref<GameObject>& o : inside)
    if (GameObject* g = o.get())
      if (EnemyAI* ai = g->GetComponent<EnemyAI>(); ai && ai->IsSurrender && !ai->IsHandCuffed) ai->SurrenderHandCuff();
}

// Marks what the knife or kick could reach. Prompt, tint and pickup are cleared first, so a run
// that finds nothing, or stops for lack of physics or a camera, leaves no stale hint.
void Player::KnifeCheck() {
  hasPickup = false;
  curPickup = nullptr;
  PlayerMission* m = manager.get();
  GameObject* prompt = m ? m->KickPrompt() : nullptr;
  if (prompt) prompt->SetActive(false);
  GameObject* button = m ? m->KnifeButton() : nullptr;
  Image* tint = button ? button->GetComponent<Image>() : nullptr;
  if (tint) tint->color = Color::White();
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics || !cam) return;
  const Transform& view = cam->transform();
  const Vec3 from = view.position();
  if (const auto hit = physics->Raycast(from, view.forward(), 1.5f, m ? m->KnifeCheckMask() : kDefaultRaycastLayers)) {
    GameObject& o = hit->collider->gameObject();
    if (o.CompareTag("MineString") && tint) tint->color = Color{0, 1, 0, 1};
    PickUpColliders* pickup = o.GetComponent<PickUpColliders>();
    if (!pickup) pickup = o.GetComponentInParent<PickUpColliders>();
    if (pickup && pickup->KickCollider) {
      curPickup = pickup;
      hasPickup = true;
      if (prompt) prompt->SetActive(true);
      PickUpColliderUpdate();
    }
  }
  // The sphere sits 1 m ahead with a 1 m radius, so it spans from the eye to 2 m out and finds
  // wires the thin ray misses. KnifeHit uses the same sphere and line test, so the tint matches
  // what it can cut.
  for (Collider* c : physics->OverlapSphere(from + view.forward(), 1.0f, kDefaultRaycastLayers)) {
    if (!c->gameObject().CompareTag("MineString")) continue;
    if (!physics->Linecast(transform().position(), c->transform().position(), AllSolids) && tint)
      tint->color = Color{0, 1, 0, 1};
  }
}

void Player::PickUpColliderUpdate() {
  if (!hasPickup) return;
  PickUpColliders* target = curPickup.get();
  GameObject* prompt = manager ? manager->KickPrompt() : nullptr;
  if (!target || !prompt || !cam) return;
  prompt->transform().SetPosition(cam->WorldToScreenPoint(target->transform().position()));
}

// --- vault -----------------------------------------------------------------------------------

void Player::StartVault() {
  // Two timers start in this method: vault_cd (0.5 s) gates both kinds of vault, vaultcooldown (1
  // s) only the one made while not on the rope.
  vault_cd = 0.5f;
  if (AudioManager* a = audioManager.get()) a->Play("woosh");
  if (Animator* a = LeanCamera.get()) a->CrossFadeInFixedTime("Vault", 0.1f, 0);
  if (Animator* a = LeanWeapon.get()) a->CrossFadeInFixedTime("Vault", 0.1f, 0);
  if (GunScript* gun = currentGunScript.get()) gun->CancelReloadAnimation();
  Vaulting = true;
  // Both ends are stored as world positions now, so the path stays fixed even if vaultposref moves
  // along with the player. Without vaultposref start and end coincide and the player stays put.
  currentposref = vaultposref ? vaultposref->transform().position() : transform().position();
  playerpos = transform().position();
  t_vault = 0.0f;
  vaultcooldown = 1.0f;
  if (PlayerGFX* avatar = playerGFX.get()) avatar->Vault();
}

// Starts a vault when its conditions hold, then moves the player along a straight line until
// t_vault passes 1. Since the movement follows the start, the first step is taken in the same
// frame.
void Player::VaultUpdate() {
  const float dt = world().time().deltaTime();
  vault_cd -= dt;
  const float speed = rb ? rb->velocity().Magnitude() : 0.0f;
  // Pushing forward while under 2 m/s suggests that something holds the player back. One frame
  // that breaks a condition puts the timer back to 0, so the 0.2 s asked below must be unbroken.
  if (input.y > 0.8f && speed < 2.0f && !Aiming()) vaulInputTimer += dt;
  else vaulInputTimer = 0.0f;
  vaultcooldown -= dt;
  const bool gunOut = currentGun && currentGun->activeSelf();
  const bool obstacle = Occupied(vaultLow);
  if (!OnRappel && vaulInputTimer > 0.2f && vaultcooldown < 0.0f && !Vaulting && obstacle && !Occupied(vaultUp) &&
      gunOut && vault_cd < 0.0f) {
    // From -1 the timer needs 1.2 s of steady pushing to pass 0.2 again; letting go resets it to 0
    // and shortens the wait.
    vaulInputTimer = -1.0f;
    StartVault();
  } else if (!Occupied(rappel_up_detect) && obstacle && OnRappel && input.y > 0.8f && !Vaulting && gunOut && !Aiming() &&
             vault_cd < 0.0f) {
    StartVault();  // over the top of the wall the rope hangs from
  }
  if (!Vaulting) return;
  // With vault_time 0.5 and dt 0.02 each frame adds 0.04. A vault_time of zero or less reaches the
  // end in one step instead of dividing by zero.
  t_vault += vault_time > 0.0f ? dt / vault_time : 1.0f;
  transform().SetPosition(playerpos + (currentposref - playerpos) * mathf::Clamp01(t_vault));
  if (t_vault > 1.0f) {
    Vaulting = false;
    t_vault = 0.0f;
  }
}

// --- kick and lean ---------------------------------------------------------------------------

void Player::KickAndLeanUpdate() {
  const float dt = world().time().deltaTime();
  const Input* in = input_();
  kick_cd -= dt;
  if (in && in->GetKeyDown(KeyCode::C) && !IsAction && kick_cd < 0.0f) {
    kick_cd = 1.2f;
    Kicking = true;
    if (rbfps) rbfps->canrotate = false;
    // Keeps the knife and the rope from starting until StopKick clears it after 0.95 s. The 1.2 s
    // cooldown outlasts that by 0.25 s.
    IsAction = true;
    Invoke("StopKick", 0.95f);
    if (Animator* a = LeanCamera.get()) a->CrossFadeInFixedTime("Kick", 0.1f, 0);
    if (Animator* a = LeanWeapon.get()) a->CrossFadeInFixedTime("KickGun", 0.1f, 0);
    if (PlayerGFX* avatar = playerGFX.get()) avatar->KickAnim();
    if (GunScript* gun = currentGunScript.get()) gun->CancelReloadAnimation();
    lean_left = lean_right = false;
  }
  if (Kicking && rbfps) rbfps->CamGoBack(5.0f);

  if (in && in->GetKeyDown(KeyCode::E)) {
    lean_left = false;
    lean_right = !lean_right;
    if (CameraShaker* s = camshake.get()) s->ShakeOnce(0.1f, 1.0f, 0.0f, 0.3f);
  }
  if (in && in->GetKeyDown(KeyCode::Q)) {
    lean_right = false;
    lean_left = !lean_left;
    if (CameraShaker* s = camshake.get()) s->ShakeOnce(0.1f, 1.0f, 0.0f, 0.3f);
  }
  const float lean = lean_left ? -1.0f : (lean_right ? 1.0f : 0.0f);
  if (Animator* a = LeanCamera.get()) a->SetFloat("Lean", lean, 0.2f, dt);
  if (Animator* a = LeanWeapon.get()) a->SetFloat("Lean", lean, 0.1f, dt);
}

void Player::StopKick() {
  IsAction = false;
  if (rbfps) rbfps->canrotate = true;
  Kicking = false;
}

// --- rope ------------------------------------------------------------------------------------

void Player::PlaceHook() {
  GameObject* hook = HookPrefab.get();
  if (!hook || !HookLaunchPos) return;
  const Vec3 launch = HookLaunchPos->transform().position();
  // t_hook is the share of the way flown: 0 is at the launch point, 0.5 halfway, 1 at the wall.
  // The launch point is read anew each call, so the near end follows the player.
  hook->transform().SetPosition(launch + (rappelhitpoint - launch) * t_hook);
}

// The anchor object and the joint's connected anchor must stay at one point: sidestepping reads
// the object's position to work out where the joint goes next.
void Player::MoveAnchor(const Vec3& to) {
  if (GameObject* anchor = springObject.get()) anchor->transform().SetPosition(to);
  if (SpringJoint* joint = hookspring.get()) joint->SetConnectedAnchor(to);
}

void Player::FireRope() {
  const Input* in = input_();
  const bool lockClear = !IsAction;
  const bool gunOut = currentGun && currentGun->activeSelf();
  if (!in || !in->GetKeyDown(KeyCode::B) || !gunOut || !rbfps || !rbfps->canrotate || !Grounded() || t_hook > 0.0f ||
      !lockClear)
    return;
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics || !cam) return;
  const Transform& view = cam->transform();
  const auto hit = physics->Raycast(view.position(), view.forward(), kRopeRange, AllSolids);
  // Only a wall holds a rope, and never the map's outer wall; anything else gives no sign.
  if (!hit || !hit->collider->gameObject().CompareTag("Wall") || hit->collider->gameObject().GetComponent<BoundaryWall>())
    return;
  rbfps->canrotate = false;
  HolsterWeapon(1.3f);
  if (Animator* a = GadgetsAnim.get()) AnimationPlay(0.5f, *a, "Rappel");
  Invoke("ShootHook", 0.83f);
  // RopeFrame takes over from the next frame, but the hook stays at t_hook 0 until ShootHook
  // activates it 0.83 s later; with the 0.1 s flight it reaches the wall about 0.93 s after the
  // key.
  IsRappelling = true;
  rappelhitpoint = hit->point;
  t_hook = 0.0f;
  if (PlayerGFX* avatar = playerGFX.get()) avatar->ShootGrapple();
}

void Player::ShootHook() {
  if (AudioManager* a = audioManager.get()) a->Play("swish");
  if (GameObject* hook = HookPrefab.get()) {
    hook->SetActive(true);
    if (HookLaunchPos) hook->transform().SetPosition(HookLaunchPos->transform().position());
    if (cam) hook->transform().SetRotation(cam->transform().rotation());
  }
  if (CameraShaker* s = camshake.get()) s->ShakeOnce(2.0f, 5.0f, 0.0f, 1.0f);
  if (GrappleJiggle* j = jiggle.get()) j->HookLaunch();
  if (PlayerGFX* avatar = playerGFX.get()) avatar->HookStart(rappelhitpoint);
}

// Lets go of the rope from any stage. t_hook is left alone so that RappelUpdate can wind it back
// to 0, and clearing OnRappel keeps the joint slack from then on.
void Player::StopHook() {
  IsRappelling = false;
  OnRappel = false;
  Show(HookPrefab, false);
  HasLeftGroundToRappel = false;
  if (PlayerGFX* avatar = playerGFX.get()) avatar->HookEnd();
}

// Ends the first 0.5 s of a push-off. Until then RopeFrame neither pulls the player back nor
// treats the wall still in reach as a landing, which would cancel the jump in the frame it began.
void Player::RappelJump() { StartRappelJump = false; }

// The order matters because later steps read flags that earlier ones set: after StopHook in steps
// 2 to 4, IsRappelling and OnRappel are false, so attaching is skipped and the rope stays slack.
// Ground and wall are sampled once for the whole frame.
void Player::RopeFrame(float dt) {
  const Input* in = input_();
  const bool pressedB = in && in->GetKeyDown(KeyCode::B);
  const bool grounded = Grounded();
  const bool wall = Occupied(Rappel_ForwardDetect);
  Rigidbody* body = rb.get();
  SpringJoint* joint = hookspring.get();
  // 1. the hook flies to the wall in 0.1 s
  if (HookPrefab && HookPrefab->activeSelf()) {
    t_hook = mathf::Clamp01(t_hook + dt / kHookFlight);
    PlaceHook();
  }
  // 2. landed after the climb
  if (!grounded) HasLeftGroundToRappel = true;
  else if (t_hook >= 1.0f && HasLeftGroundToRappel && !RappelJumping) StopHook();
  // 3. let go on the ground
  if (grounded && pressedB && !IsAction) StopHook();
  // 4. a push-off that ends on the ground
  if (Occupied(Rappel_GroundDetect) && RappelJumping) {
    RappelJumping = false;
    StopHook();
  }
  // 5. swinging back toward the wall
  if (!wall && RappelJumping && !StartRappelJump && body) body->AddForce(RappelJumpNormal * RappelJumpSpeed * dt);
  // 6. push off the wall
  if (pressedB && !grounded && wall && body) {
    // The velocity is set, not added, so a push-off leaves at 10 m/s whatever the swing was. B
    // lets go on the ground and pushes off in the air, and grounded keeps the two apart.
    body->SetVelocity(transform().forward() * -10.0f);
    StartRappelJump = RappelJumping = true;
    Invoke("RappelJump", 0.5f);
  }
  // 7. back on the wall
  if (!StartRappelJump && wall) StartRappelJump = RappelJumping = false;
  // 8. attaching once the player hangs below the hook; only once the hook holds the wall, or
  // the rope would tie to the hook still in the hand (a player standing at the wall would
  // meet the other conditions the frame the rope is fired)
  if (IsRappelling && !OnRappel && t_hook >= 1.0f && transform().position().y < rappelhitpoint.y && (wall || !grounded)) {
    OnRappel = true;
    const Vec3 hook = HookPrefab ? HookPrefab->transform().position() : rappelhitpoint;
    // The anchor sits 1 m above the hook, and the rope takes the distance at this moment as its
    // length, so attaching causes no jerk. A player 5 m straight below the hook gets a rope of 6
    // m.
    MoveAnchor(hook + Vec3::Up());
    if (joint) joint->SetMaxDistance((transform().position() - (hook + Vec3::Up())).Magnitude());
  }
  if (!OnRappel || !joint) return;
  // 9. a rope of fixed length that climbing shortens and descending pays out
  joint->SetSpring(initialspring);
  joint->SetDamper(initialdamp);
  // Equal limits make the length rigid. Climbing and descending change just the maximum, and the
  // minimum follows in the next frame.
  joint->SetMinDistance(joint->maxDistance());
  const bool kinematic = body && body->isKinematic();
  // A kinematic body does not answer to the joint, so its rope length must not run away from where
  // the player is.
  if (input.y > 0.5f && joint->maxDistance() > kShortestRope && !kinematic) {
    joint->SetMaxDistance(joint->maxDistance() - dt * RappelSpeed);
    if (wall) RappelWalking = true;
  }
  if (input.y < -0.5f && !grounded && !kinematic) {
    joint->SetMaxDistance(joint->maxDistance() + dt * RappelSpeed);
    if (wall) RappelWalking = true;
  }
  // 10. sideways along the wall, only where the probe still finds wall
  if (!wall) return;
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics) return;
  if (const auto hit = physics->Raycast(transform().position(), transform().forward(), 1.0f, AllSolids)) {
    hasHit2 = true;
    hit2Point = hit->point;
    hit2Normal = hit->normal;
    // A wall with normal (0, 0, -1) gives (1, 0, 0) here, so positive input.x slides toward +x.
    // The negated normal points into the wall and drives the swing back in step 5.
    Rappel_Horizontal_Direction = Cross(hit->normal, Vec3::Up());
    RappelJumpNormal = -hit->normal;
  }
  auto sidestep = [&](float sign) {
    GameObject* anchor = springObject.get();
    DetectObstruction* probe = springObjDetection.get();
    if (!anchor || !probe) return;
    const Vec3 dir = Rappel_Horizontal_Direction * sign;
    const Vec3 unit = dir.SqrMagnitude() > 0.0f ? dir.Normalized() : Vec3{};
    // Taking off the 1 m of the anchor gives the hook's height; the check is then made 0.5 m
    // further along the wall in the direction of travel.
    const Vec3 at = anchor->transform().position() - Vec3::Up() + unit * 0.5f;
    probe->transform().SetPosition(at);
    // Asked at once: the probe's trigger would only answer after the next physics step, and
    // a frame late the rope would already hang past the wall's edge.
    const BoxCollider* box = probe->gameObject().GetComponent<BoxCollider>();
    const Vec3 half = box ? box->size() * 0.5f : Vec3{0.1f, 0.1f, 0.1f};
    bool surface = false;
    for (Collider* c : physics->OverlapBox(at, half, Quat::Identity(), AllSolids))
      if (probe->ObjectTagName.empty() || c->gameObject().CompareTag(probe->ObjectTagName)) surface = true;
    if (!surface) return;
    // The factor 60 makes RappelSpeedHorizontal a distance per 1/60 s: at dt 1/60 the step equals
    // it, at 1/30 it is double.
    const Vec3 step = dir * RappelSpeedHorizontal * dt * 60.0f;
    MoveAnchor(anchor->transform().position() + step);
    transform().SetPosition(transform().position() + step);
    RappelWalking = true;
  };
  if (input.x > 0.5f) sidestep(1.0f);
  if (input.x < -0.5f) sidestep(-1.0f);
}

// The joint goes slack at the start of each frame and RopeFrame tightens it only while the player
// hangs. FireRope and RopeFrame never share a frame, so the key press that fires the rope does not
// also let it go.
void Player::RappelUpdate() {
  const float dt = world().time().deltaTime();
  if (SpringJoint* joint = hookspring.get()) {
    joint->SetSpring(0.0f);
    joint->SetDamper(0.0f);
  }
  RappelWalking = false;
  if (!IsRappelling) {
    FireRope();
  } else {
    RopeFrame(dt);
  }
  if (!IsRappelling) {
    // The hook flies back in 0.1 s.
    t_hook = mathf::Clamp01(t_hook - dt / kHookFlight);
    PlaceHook();
  }
}

void Player::ShowHookLineWhileOut() {
  if (LineRenderer* line = hookrend.get()) {
    const bool shown = t_hook > 0.1f;
    if (line->enabled() != shown) line->SetEnabled(shown);
  }
}

// Draws from hookstart to the hook, whose transform PlaceHook keeps moving even after StopHook has
// hidden it, so the line is seen to retract.
void Player::UpdateHookLine() {
  LineRenderer* line = hookrend.get();
  if (!line || !line->enabled() || !hookstart || !HookPrefab) return;
  line->SetPositionCount(2);
  line->SetPosition(0, hookstart->transform().position());
  line->SetPosition(1, HookPrefab->transform().position());
}

// --- knife -----------------------------------------------------------------------------------

void Player::KnifeUpdate() {
  const Input* in = input_();
  if (!in || !in->GetKeyDown(KeyCode::V)) return;
  const bool gunOut = currentGun && currentGun->activeSelf();
  if (!gunOut || IsAction || Aiming()) return;
  HolsterWeaponNoGadget(0.6f);
  Show(KnifeGO, true);
  if (Animator* a = KnifeAnim.get()) a->Play(world().random().Range(0, 2) == 0 ? "knife" : "knife2", 0, 0.01f);
  Invoke("KnifeHit", 0.2f);
  if (PlayerGFX* avatar = playerGFX.get()) avatar->KnifeAnimationGFX();
}

void Player::KnifeHit() {
  // 1. every hostile in reach
  if (KnifeDetect) {
    // Copied, since a hostile that dies may leave the probe's list during the loop. This step
    // needs neither camera nor physics, so it comes before the check for them.
    const std::vector<Ref<GameObject>> inside = KnifeDetect->Object;
    for (const Ref<GameObject>& o : inside)
      if (GameObject* g = o.get())
        if (EnemyHealth* health = g->GetComponent<EnemyHealth>()) health->GetDamage(150.0f);
  }
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics || !cam) return;
  const Transform& view = cam->transform();
  const Vec3 eye = view.position();
  const Vec3 ahead = view.forward();
  // 2. a tripwire right in front
  if (const auto hit = physics->Raycast(eye, ahead, 1.0f))
    if (hit->collider->gameObject().CompareTag("MineString")) DisarmTrap(hit->collider->gameObject());
  // 3. bodies of the dead are shoved, wires within reach and in sight are cut
  for (Collider* c : physics->OverlapSphere(eye + ahead, 1.0f, kDefaultRaycastLayers)) {
    GameObject& o = c->gameObject();
    if (o.CompareTag("EnemyDeathCollider")) {
      if (Rigidbody* body = c->attachedRigidbody()) {
        const Vec3 away = (c->transform().position() - transform().position());
        // Setting the velocity replaces earlier motion: a body straight along +x gets (5, 2, 0).
        // With no offset there is no direction to normalize, and it just goes up.
        body->SetVelocity(Vec3::Up() * 2.0f + (away.SqrMagnitude() > 0.0f ? away.Normalized() : Vec3{}) * 5.0f);
      }
    } else if (o.CompareTag("MineString") && !physics->Linecast(transform().position(), c->transform().position(), AllSolids)) {
      DisarmTrap(o);
    }
  }
  // 4. a prop in front is knocked over
  if (const auto hit = physics->Raycast(eye, ahead, 2.0f, AllSolids)) {
    GameObject& o = hit->collider->gameObject();
    if (Props* prop = o.GetComponent<Props>()) prop->KnockBack();
    if (Rigidbody* body = o.GetComponent<Rigidbody>()) {
      // A kinematic body ignores forces, so it must be made dynamic before the push.
      body->SetIsKinematic(false);
      body->AddForce(Vec3::Up() * 100.0f + transform().forward() * 100.0f);
    }
  }
}

}  // namespace stackup
