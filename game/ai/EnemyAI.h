#pragma once
// A hostile: its state record, its set-up and perception (EnemyAI.cpp), the behaviour step
// with bursts and cover (EnemyAIBehaviour.cpp), movement and patrol (EnemyAIMovement.cpp), and
// stun, surrender and handcuffing (EnemyAISurrender.cpp).
//
// Every peer holds a copy of each hostile. The creation steps, footsteps and the handcuff
// reset run everywhere; perception and decisions run only on the host while the mission has
// started. What every peer must see travels as the remote calls in Methods(); position,
// rotation and animator parameters reach the others through the view's state sync.
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "game/ai/HostileMission.h"
#include "game/shared/DeathState.h"
#include "net/protocol/Protocol.h"

namespace stackup {

class Animator;
class AudioSource;
class Collider;
class DetectObsParent;
class EnemyHealth;
struct HostileKindTable;
class GameObject;
class NavMeshAgent;
class NodeMovement;
class SoundManager;
namespace net {
class NetworkView;
}

// `Dead` (from DeathState) is set when it dies, so detection volumes that collect hostiles by
// their tagged root drop it.
class EnemyAI : public Behaviour<EnemyAI>, public DeathState {
 public:
  const MethodTable& Methods() const override;
  // The creation steps (every peer).
  void Awake() override;
  // The behaviour step.
  void Update() override;
  // The patrol start search (the node markers are in the physics from the first frame).
  void Start() override;

  // --- set-up and perception ---------------------------------------------------------------
  virtual void SetupEnemy();
  // Mission start, every peer, for every hostile present: the map index 0..7.
  virtual void UpdateLevel(int index);
  void Setmask();
  // The sight check (host, every detectUpdateRate seconds).
  void SeePlayerLineCast();
  // Hostiles within `distance` with a clear head-to-head line look at `loc`.
  void WarnLocation(Vec3 loc, float distance, bool LookAround);
  // Ask the host to make this hostile look at `pos` for `time` seconds.
  void LookAt(Vec3 pos, int time);
  // LookAt, then a search after `LookTime` seconds.
  void LookAt_LookAround(Vec3 pos, int LookTime);
  // Start the search on every peer.
  void LookAround();
  void StopLookAt();
  void StopLookAround();
  // Nothing opaque between 1.7 above the hostile and `pos`.
  bool LineCast(Vec3 pos);
  // The element nearest the hostile (first of equals), or nullptr for an empty list.
  GameObject* GetClosestEnemy(const std::vector<GameObject*>& enemies);
  // Footstep timer (every peer, every frame).
  virtual void FootstepUpdate();

  // --- behaviour ---------------------------------------------------------------------------
  void BurstShoot();
  void Shoot();
  void ShootAnim();
  void ReloadAnim();
  void FinishReload();
  void FinishShoot();
  void MeleeAttack();
  void CoverUpdate();
  void CoverCheckFunc();
  void TakeCoverAnimation();
  void UnCover();
  void UncoverDelay();
  void StopAllAction();
  // A hit ends the hiding pose.
  void TakeDamage();

  // --- movement and patrol -----------------------------------------------------------------
  virtual void Move(Vec3 pos);
  virtual void MovementUpdate();
  virtual void Rotationupdate();
  void PatrolUpdate();
  virtual void ChaseUpdate();
  bool ChoosePatrolNode();
  bool ChooseNode();
  void StopPatrol(float time);
  void CanPatrolAgain();
  void UpDownRotationUpdate();
  // Death: the node it came from is freed, the one it headed for stays reserved.
  void ReleaseNodes();

  // --- stun, surrender, handcuffing --------------------------------------------------------
  virtual void GetFlashed(float flashtime);
  virtual void StopFlashed();
  void SurrenderReturn();
  virtual void Surrender(int time);
  virtual void StopSurrender();
  void SurrenderHandCuff();
  void SurrendUpdate();

  // --- death ---------------------------------------------------------------------------------
  void Die();

  // --- remote calls --------------------------------------------------------------------------
  void LookAtRPC(Vec3 pos, int time);
  void LookAroundRPC();
  void ShootAnimRPC();
  void ReloadAnimRPC();
  void GunSoundRPC();
  void FlashedRPC(float flashtime);
  void SurrenderRPC(int time);
  virtual void SurrenderHandCuffRPC();

  // Whether this peer takes the decisions now (host, mission started).
  bool Decides() const;

  // --- parts and references (template values) ----------------------------------------------
  Ref<EnemyHealth> hp;
  Ref<AudioSource> gunSound;
  std::vector<std::string> sounds;  // 1 SMG shot, 2 melee swing, 3 shielder shot
  HostileMissionRef manager;
  Ref<GameObject> head;
  Ref<SoundManager> footstep;
  Ref<GameObject> GFXRotation;
  Ref<Animator> anim;
  Ref<NavMeshAgent> agent;
  Ref<GameObject> muzzle;
  std::string bulletPrefab = "EnemyBullet";  // resource name of the hostile bullet
  std::string meleePrefab = "meleePrefab";
  Ref<GameObject> chest;
  Vec3 offsetRotation;
  Ref<DetectObsParent> detectPlayer;
  Ref<GameObject> detectCover, detectCoverForward, detectCoverLeft, detectCoverRight;
  std::vector<Ref<GameObject>> Masks;
  Ref<NodeMovement> startingNode;
  Ref<net::NetworkView> pv;
  // The kind table set-up applies (the template's copy of the content table; none: built in).
  std::shared_ptr<const HostileKindTable> kinds;

  // --- kind ----------------------------------------------------------------------------------
  bool IsShotgun = false, IsSMG = false, IsShielder = false, IsMelee = false;
  std::vector<Ref<GameObject>> ShotgunObjects, SMGObjects, MeleeObjects, ShielderObjects;
  std::string SMGAnimator = "EnemySMG", MeleeAnimator = "EnemyMelee", ShielderAnimator = "EnemyShielder";

  // --- capabilities (template; a placement may override them) ------------------------------
  bool Can_Run = false;
  bool CanChase = false;
  bool Can_Patrol = false;
  bool CanTakeCover = false;
  bool CanTakeCoverLeft = false;
  bool CanTakeCoverRight = false;
  bool IsHiding = false;
  bool IsHidingStand = false;
  bool Can_Surrender = false;

  // --- weapon and aim --------------------------------------------------------------------------
  float ShootDistance = 30.0f;
  float AccuracyError = 0.0f;
  float Min_AccuracyError = 0.0f;
  float default_AccuracyError = 0.0f;
  float Error_DecreaseRate = 0.0f;
  float fire_rate = 1.0f;
  float shootimer = 0.0f;
  int shots = 1;
  float time_between_shots = 0.1f;
  int MagSize = 20;
  int currentAmmo = 0;
  float ReloadTime = 3.0f;
  float walkspeed = 2.0f;
  float rotate_speed = 5.0f;

  // --- perception --------------------------------------------------------------------------------
  float detectUpdateRate = 0.5f;
  float seeRate_Timer = 0.0f;
  bool SeePlayer = false;
  float seeTime = 0.0f;
  float SeeDistance = 40.0f;
  Vec3 lastseenPlayerPos;
  std::uint32_t OpaqueMask = 0;

  // --- behaviour state -----------------------------------------------------------------------------
  bool Alerted = false;
  bool PlayerHasBeenSeenSelf = false;
  float seen_t = 0.0f;
  bool LockedOnPlayer = false;
  bool Moving = false;
  bool Patrolling = false;
  bool Chasing = false;
  bool IsReload = false;
  bool IsShooting = false;
  Vec3 LookPos;
  bool IsLookingAt = false;
  bool IsLookingAround = false;
  bool Flashed = false;
  bool IsSurrender = false;
  bool HasSurrendered = false;
  bool IsHandCuffed = false;
  float surrenderLikelihood = 0.0f;
  bool TakingCover = false;
  bool TakingCoverDelay = false;
  bool HasCover = false;
  bool TakeCoverAll = false;
  float UncoverTime = 2.0f;
  float TakeCoverTime = 2.0f;
  float temp_TakeCoverTime = 0.0f;
  float TakeCoverTimer = 0.0f;
  Ref<NodeMovement> prevNode;
  Ref<NodeMovement> curNode;
  int firstNode = 0;
  float moveTimer = 0.0f;
  float step_timer = 0.0f;
  int MaskIndex = 0;

  // What a noise asks of every hostile (a gun makes one twice a second): whether this is its
  // object's first controller, and the colliders on its object. Worked out again only when the
  // object's components changed.
  struct OwnColliders {
    std::uint64_t stamp = 0;  // the object's components stamp they were worked out at
    const GameObject* object = nullptr;
    bool first = false;
    std::vector<const Collider*> colliders;
  };
  const OwnColliders& ownColliders() const;

 protected:
  // The names of EnemyAI's timed calls and remote calls (a subclass builds on them).
  static const MethodTable& Table();
  // The burst timer at lock-on: a draw between 0.2 and the pause between bursts.
  virtual float LockOnTimer();
  // Whether `other` takes alerts from this hostile (EnemyAI hostiles only).
  virtual bool Hears(const EnemyAI& other) const;

  // Send a remote call on the hostile's view (or run it here when there is no network).
  void Send(const char* method, net::RpcTarget target, std::span<const Arg> args = {});
  void Send(const char* method, net::RpcTarget target, std::initializer_list<Arg> args) {
    Send(method, target, std::span<const Arg>(args.begin(), args.size()));
  }
  // The held target of the eyes, or nullptr.
  GameObject* Held() const;
  // Animator helpers that tolerate a hostile without one.
  void SetBool(const char* name, bool value);
  bool InState(const char* state) const;
  void TurnToward(const Vec3& direction);
  Sequence BurstSequence();

 private:
  mutable OwnColliders ownColliders_;
};

}  // namespace stackup
