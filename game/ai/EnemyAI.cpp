// EnemyAI: the registration table, the creation steps, the mission start, perception, alerts
// and the look states.
#include "game/ai/EnemyAI.h"

#include <limits>
#include <typeinfo>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/HostileKinds.h"
#include "game/ai/HostileNet.h"
#include "game/ai/NodeMovement.h"
#include "game/frontend/PrefKeys.h"
#include "game/shared/SoundManager.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& EnemyAI::Methods() const { return Table(); }

// Cached on this object and its components stamp: while both match, the stored list is returned as
// it is. A changed stamp rebuilds it in place, so a caller's reference shows the new contents and
// iterators into colliders do not survive the rebuild.
const EnemyAI::OwnColliders& EnemyAI::ownColliders() const {
  const GameObject& o = gameObject();
  OwnColliders& own = ownColliders_;
  if (own.object == &o && own.stamp == o.componentsStamp()) return own;
  own.object = &o;
  own.stamp = o.componentsStamp();
  // True for the EnemyAI that GetComponent finds on the object, so with several on one object the
  // others read false.
  own.first = o.GetComponent<EnemyAI>() == this;
  own.colliders.clear();
  // Every collider still on the object, as an overlap would find them until they are gone.
  const auto asCollider = world().componentIndex().CasterTo<Collider>();
  for (const auto& c : o.components())
    if (const Collider* collider = asCollider(*c)) own.colliders.push_back(collider);
  return own;
}

// Built once, on the first call, and shared by every instance. The strings are what Invoke,
// InvokeRepeating and Send look methods up by, so renaming an entry means changing those calls
// too.
const MethodTable& EnemyAI::Table() {
  static const MethodTable table{
      Remote<&EnemyAI::LookAtRPC>("LookAtRPC"),
      Remote<&EnemyAI::LookAroundRPC>("LookAroundRPC"),
      Remote<&EnemyAI::ShootAnimRPC>("ShootAnimRPC"),
      Remote<&EnemyAI::ReloadAnimRPC>("ReloadAnimRPC"),
      Remote<&EnemyAI::GunSoundRPC>("GunSoundRPC"),
      Remote<&EnemyAI::FlashedRPC>("FlashedRPC"),
      Remote<&EnemyAI::SurrenderRPC>("SurrenderRPC"),
      Remote<&EnemyAI::SurrenderHandCuffRPC>("SurrenderHandCuffRPC"),
      Method<&EnemyAI::LookAround>("LookAround"),
      Method<&EnemyAI::StopLookAt>("StopLookAt"),
      Method<&EnemyAI::StopLookAround>("StopLookAround"),
      Method<&EnemyAI::FinishReload>("FinishReload"),
      Method<&EnemyAI::FinishShoot>("FinishShoot"),
      Method<&EnemyAI::MeleeAttack>("MeleeAttack"),
      Method<&EnemyAI::CoverCheckFunc>("CoverCheckFunc"),
      Method<&EnemyAI::UnCover>("UnCover"),
      Method<&EnemyAI::UncoverDelay>("UncoverDelay"),
      Method<&EnemyAI::CanPatrolAgain>("CanPatrolAgain"),
      Method<&EnemyAI::StopFlashed>("StopFlashed"),
      Method<&EnemyAI::SurrenderReturn>("SurrenderReturn"),
      Method<&EnemyAI::StopSurrender>("StopSurrender"),
  };
  return table;
}

// --- helpers ---------------------------------------------------------------------------------------

void EnemyAI::Send(const char* method, net::RpcTarget target, std::span<const Arg> args) {
  SendRemote(*this, pv.get(), method, target, args);
}

// Object is read only while Obstruction holds, because a stale target may remain in it otherwise;
// null means nothing is held.
GameObject* EnemyAI::Held() const {
  const DetectObsParent* eyes = detectPlayer.get();
  return eyes && eyes->Obstruction ? eyes->Object.get() : nullptr;
}

void EnemyAI::SetBool(const char* name, bool value) {
  if (Animator* a = anim.get()) a->SetBool(name, value);
}

bool EnemyAI::InState(const char* state) const {
  const Animator* a = anim.get();
  return a && a->GetCurrentStateInfo(0).IsName(state);
}

// True on the host alone, and there only while the mission has its hostiles active; without a
// mission controller it is false.
bool EnemyAI::Decides() const {
  const HostileMission* m = manager.get();
  return m && m->HostilesActive() && IsHostPeer(world());
}

// --- creation ----------------------------------------------------------------------------------------

void EnemyAI::Awake() {
  if (!manager) manager = HostileMissionRef::Find(world());
  // Must precede the copies below: it settles MagSize, fire_rate and AccuracyError from the kind
  // and from night mode, so default_AccuracyError already includes the night doubling.
  SetupEnemy();
  currentAmmo = MagSize;
  shootimer = fire_rate;
  default_AccuracyError = AccuracyError;
  if (!pv) pv = gameObject().GetComponent<net::NetworkView>();
  if (const HostileMission* m = manager.get()) OpaqueMask = m->OpaqueMask();
  Setmask();
  Random& rng = world().random();
  TakeCoverTimer = rng.Range(0.0f, UncoverTime);
  // Adds a random share of itself, so hostiles do not leave cover together: a time of 4 ends up
  // between 4 and 8. The copy on the next line is taken after this, and so keeps the drawn value.
  TakeCoverTime += rng.Range(0.0f, TakeCoverTime);
  temp_TakeCoverTime = TakeCoverTime;
  // First check after 5 seconds, then one every 2 seconds, found by name in the method table.
  InvokeRepeating("CoverCheckFunc", 5.0f, 2.0f);
}

void EnemyAI::Start() {
  // The node markers' colliders are in the physics once the scene is awake, so the start
  // search waits for the first frame.
  if (!Can_Patrol) return;
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  const int layer = world().layers().NameToLayer("NodeMovement");
  if (!physics || layer < 0) return;
  // Looks within 2 units of the hostile; where several markers overlap, the last one returned
  // becomes the starting node.
  for (Collider* c : physics->OverlapSphere(transform().position(), 2.0f, 1u << layer))
    if (NodeMovement* node = c->gameObject().GetComponentInParent<NodeMovement>()) startingNode = node;
}

// Hides all kind groups, then applies the setup of each flagged kind in array order, so with two
// flags set the later kind's values win. Night scaling, the cover detector and the agent's speed
// follow, as they depend on the values chosen before.
void EnemyAI::SetupEnemy() {
  auto show = [](const std::vector<Ref<GameObject>>& group, bool shown) {
    for (const Ref<GameObject>& o : group)
      if (GameObject* g = o.get()) g->SetActive(shown);
  };
  show(ShotgunObjects, false);
  show(SMGObjects, false);
  show(MeleeObjects, false);
  show(ShielderObjects, false);
  const HostileKindTable& table = kinds ? *kinds : HostileKindTable::Defaults();
  AnimatorSystem* graphs = world().Get<AnimatorSystem>();
  auto controller = [&](const std::string& name) {
    if (Animator* a = anim.get(); a && graphs)
      if (auto c = graphs->Controller(name)) a->SetRuntimeAnimatorController(c);
  };
  // The starting graph for a hostile with no kind flag; a flagged kind picks its own in the loop.
  controller(SMGAnimator);
  Random& rng = world().random();
  // flags and groups are parallel arrays indexed like table.setup, so all three must keep the same
  // kind order.
  const bool flags[kHostileKindCount] = {IsShotgun, IsSMG, IsMelee, IsShielder};
  const std::vector<Ref<GameObject>>* groups[kHostileKindCount] = {&ShotgunObjects, &SMGObjects, &MeleeObjects,
                                                                   &ShielderObjects};
  for (int k = 0; k < kHostileKindCount; ++k) {
    if (!flags[k]) continue;
    const KindSetup& s = table.setup[static_cast<std::size_t>(k)];
    show(*groups[k], true);
    if (s.animator == "MeleeAnimator") controller(MeleeAnimator);
    else if (s.animator == "ShielderAnimator") controller(ShielderAnimator);
    else controller(SMGAnimator);
    // A negative clip index, or one past the end of sounds, leaves the gun's clip as it was.
    if (s.shotClip >= 0 && static_cast<std::size_t>(s.shotClip) < sounds.size())
      if (AudioSource* gun = gunSound.get()) gun->clip = sounds[static_cast<std::size_t>(s.shotClip)];
    // A setting the kind leaves empty keeps the value the hostile already has.
    auto set = [](const auto& from, auto& to) {
      if (from) to = *from;
    };
    set(s.AccuracyError, AccuracyError);
    set(s.Min_AccuracyError, Min_AccuracyError);
    set(s.Error_DecreaseRate, Error_DecreaseRate);
    if (s.shots) shots = rng.Range(s.shots->min, s.shots->max);
    if (s.fire_rate) fire_rate = static_cast<float>(rng.Range(s.fire_rate->min, s.fire_rate->max));
    set(s.ReloadTime, ReloadTime);
    set(s.time_between_shots, time_between_shots);
    set(s.MagSize, MagSize);
    set(s.ShootDistance, ShootDistance);
    set(s.currentAmmo, currentAmmo);
    set(s.Can_Run, Can_Run);
    set(s.walkspeed, walkspeed);
    // Comes after Can_Run and walkspeed are applied, so a kind that can run moves at its run speed
    // instead of its walk speed.
    if (s.runSpeed && Can_Run) walkspeed = *s.runSpeed;
    set(s.CanTakeCover, CanTakeCover);
    set(s.CanTakeCoverLeft, CanTakeCoverLeft);
    set(s.CanTakeCoverRight, CanTakeCoverRight);
    set(s.UncoverTime, UncoverTime);
    set(s.TakeCoverTime, TakeCoverTime);
  }
  SeeDistance = 40.0f;
  if (const PrefStore* store = world().Get<PrefStore>(); store && Read(*store, pref::NightMode) == 1) {
    // Night: they see half as far, aim worse, but fire more often and stay in cover longer.
    SeeDistance = 20.0f;
    // These scale whatever the kind setup left: a fire_rate of 2 becomes 1. A setting the kind
    // does not supply would be scaled again by a second SetupEnemy.
    AccuracyError *= 2.0f;
    fire_rate *= 0.5f;
    TakeCoverTime *= 2.0f;
  }
  // When several flags are set, right wins over left and left over forward.
  if (CanTakeCover) detectCover = detectCoverForward;
  if (CanTakeCoverLeft) detectCover = detectCoverLeft;
  if (CanTakeCoverRight) detectCover = detectCoverRight;
  // Surrender stays off until UpdateLevel turns it on for this map.
  Can_Surrender = false;
  surrenderLikelihood = 0.0f;
  if (NavMeshAgent* a = agent.get()) a->speed = walkspeed;
}

// Gives SMG and shotgun hostiles a 0.15 surrender likelihood; the other kinds keep what SetupEnemy
// set. The map check comes last so that it can overrule the kind.
void EnemyAI::UpdateLevel(int index) {
  if (IsSMG || IsShotgun) {
    surrenderLikelihood = 0.15f;
    Can_Surrender = true;
  }
  // Nobody surrenders on the plane or at the crash site (maps 3 and 5).
  if (const HostileMission* m = manager.get(); m && !m->SurrenderAllowed(index)) Can_Surrender = false;
}

void EnemyAI::Setmask() {
  if (Masks.empty()) return;
  // The index relies on integer Range leaving out its upper end: three masks give 0, 1 or 2.
  MaskIndex = world().random().Range(0, static_cast<int>(Masks.size()));
  if (GameObject* m = Masks[static_cast<std::size_t>(MaskIndex)].get()) m->SetActive(true);
}

// --- perception ----------------------------------------------------------------------------------------

void EnemyAI::SeePlayerLineCast() {
  // Sight is decided afresh on every call, while lastseenPlayerPos keeps the last position seen
  // after the target is lost.
  SeePlayer = false;
  if (Animator* a = anim.get()) a->SetCullingMode(AnimatorCullingMode::CullCompletely);
  // Refreshes the held target first, since Held below reads the result of this check.
  if (DetectObsParent* eyes = detectPlayer.get()) eyes->BoxCast();
  if (GameObject* target = Held(); target && !Flashed && !IsSurrender) {
    const Vec3 at = target->transform().position();
    // Compares squared lengths to spare a square root: at SeeDistance 40 the target must be closer
    // than 1600 squared.
    if ((at - transform().position()).SqrMagnitude() < SeeDistance * SeeDistance) {
      if (Animator* a = anim.get()) a->SetCullingMode(AnimatorCullingMode::CullUpdateTransforms);
      SeePlayer = true;
      lastseenPlayerPos = at;
    }
  }
  // Runs whether or not a target was seen, after SeePlayer has its new value.
  ChaseUpdate();
}

void EnemyAI::FootstepUpdate() {
  const Animator* a = anim.get();
  const bool walking = a && a->GetBool("Walk");
  if (!walking) {
    // Standing still rewinds the timer, so the first step sounds half a second after walking
    // starts, or a quarter when chasing.
    step_timer = Chasing ? 0.25f : 0.5f;
    return;
  }
  step_timer -= world().time().deltaTime();
  if (step_timer >= 0.0f) return;
  step_timer = Chasing ? 0.25f : world().random().Range(0.4f, 0.6f);
  if (SoundManager* steps = footstep.get()) steps->PlaySound();
}

// Alerts each hostile in range whose collider sits on the same object as its EnemyAI, provided no
// opaque geometry cuts the line between the two heads. An object without a head uses its own
// position.
void EnemyAI::WarnLocation(Vec3 loc, float distance, bool LookAround) {
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  const int layer = world().layers().NameToLayer("EnemyMainCol");
  if (!physics || layer < 0) return;
  const std::uint32_t opaque = manager ? manager->OpaqueMask() : OpaqueMask;
  const Vec3 eye = head ? head->transform().position() : transform().position();
  for (Collider* c : physics->OverlapSphere(transform().position(), distance, 1u << layer)) {
    EnemyAI* other = c->gameObject().GetComponent<EnemyAI>();
    if (!other || !Hears(*other)) continue;
    const Vec3 theirs = other->head ? other->head->transform().position() : other->transform().position();
    if (physics->Linecast(eye, theirs, opaque)) continue;
    if (LookAround) other->LookAt_LookAround(loc, 1);
    else other->LookAt(loc, 1);
  }
}

// typeid compares the exact dynamic type, so an object of a derived class is refused where a
// dynamic_cast would accept it.
bool EnemyAI::Hears(const EnemyAI& other) const {
  // The backup controller is never addressed by others: alerts go to this class alone.
  return typeid(other) == typeid(EnemyAI);
}

// Changes nothing here: the request goes to the host, where LookAtRPC decides whether it is taken
// up.
void EnemyAI::LookAt(Vec3 pos, int time) { Send("LookAtRPC", net::RpcTarget::ToHost, {pos, time}); }

// The look around is scheduled on the calling peer and sent to all when due: with LookTime 1 it
// follows the look request by one second.
void EnemyAI::LookAt_LookAround(Vec3 pos, int LookTime) {
  LookAt(pos, LookTime);
  Invoke("LookAround", static_cast<float>(LookTime));
}

void EnemyAI::LookAround() { Send("LookAroundRPC", net::RpcTarget::ToAll); }

void EnemyAI::LookAtRPC(Vec3 pos, int time) {
  // Refused before StopAllAction, so an alert cannot interrupt hiding, a locked target, a flash or
  // a surrender.
  if (IsHiding || LockedOnPlayer || Flashed || IsSurrender) return;
  StopAllAction();
  LookPos = pos;
  IsLookingAt = true;
  // An earlier pending StopLookAt stays: it may end this look early.
  Invoke("StopLookAt", static_cast<float>(time));
  Alerted = true;
}

void EnemyAI::LookAroundRPC() {
  // Each receiving peer tests its own flags; IsLookingAround keeps a repeated alert from
  // restarting the animation.
  if (Flashed || IsSurrender || LockedOnPlayer || IsLookingAround || IsHiding || IsMelee) return;
  StopAllAction();
  if (Animator* a = anim.get()) {
    // The fade enters the state at once, and the bool stays set until StopLookAround clears it 3
    // seconds later.
    a->CrossFadeInFixedTime("Investigate", 0.2f, 0, 0.01f);
    a->SetBool("Investigate", true);
  }
  IsLookingAround = true;
  Invoke("StopLookAround", 3.0f);
}

void EnemyAI::StopLookAround() {
  IsLookingAround = false;
  SetBool("Investigate", false);
}

void EnemyAI::StopLookAt() { IsLookingAt = false; }

// True means the line is clear, also when there is no physics. It starts 1.7 above the object's
// position.
bool EnemyAI::LineCast(Vec3 pos) {
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  return !physics || !physics->Linecast(transform().position() + Vec3{0, 1.7f, 0}, pos, OpaqueMask);
}

// Null entries are skipped, a tie keeps the earlier entry, and an empty list gives null.
GameObject* EnemyAI::GetClosestEnemy(const std::vector<GameObject*>& enemies) {
  GameObject* best = nullptr;
  float bestD = std::numeric_limits<float>::infinity();
  const Vec3 here = transform().position();
  for (GameObject* e : enemies) {
    if (!e) continue;
    const float d = (e->transform().position() - here).SqrMagnitude();
    if (d < bestD) {
      bestD = d;
      best = e;
    }
  }
  return best;
}

// --- death ----------------------------------------------------------------------------------------------

void EnemyAI::Die() {
  Dead = true;
  // With a target held, others within 10 units are told to look at it; otherwise they look towards
  // the body and then search around.
  if (GameObject* target = Held()) WarnLocation(target->transform().position(), 10.0f, false);
  else WarnLocation(transform().position() + Vec3{0, 1.5f, 0}, 10.0f, true);
  ReleaseNodes();
}

}  // namespace stackup
