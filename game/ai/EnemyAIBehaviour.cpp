// EnemyAI's behaviour step: sight into lock-on, engagement and chasing, bursts, reloading,
// the melee strike and the cover cycle.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/HostileNet.h"

namespace stackup {

// The steps run in order of dependence: sight sets the lock, the lock drives fire and chase, the
// chase end precedes CoverUpdate because Chasing bars cover, and turning and walking come last, on
// the flags settled above.
void EnemyAI::Update() {
  SurrendUpdate();
  FootstepUpdate();
  // Only the host walks its copy; the others follow the host's pose, and an agent of theirs
  // would be pushed about by the crowd. A new host's agent starts where its copy stands.
  if (NavMeshAgent* a = agent.get())
    if (const bool host = IsHostPeer(world()); a->enabled() != host) a->SetEnabled(host);
  if (!Decides()) return;
  const float dt = world().time().deltaTime();
  Random& rng = world().random();

  // Sight check every detectUpdateRate seconds.
  seeRate_Timer -= dt;
  if (seeRate_Timer < 0.0f) {
    seeRate_Timer = detectUpdateRate;
    SeePlayerLineCast();
  }

  // Sight accumulation and lock-on.
  if (SeePlayer) {
    seeTime += dt;
    // Sight must last more than 0.1 seconds: at 0.03 a frame that is the fourth frame, at 0.12.
    if (seeTime > 0.1f && !LockedOnPlayer && !Flashed && !IsSurrender) {
      AccuracyError = default_AccuracyError;
      LockedOnPlayer = true;
      shootimer = LockOnTimer();
      Alerted = true;
      PlayerHasBeenSeenSelf = true;
      if (Can_Surrender) Surrender(rng.Range(-10, 10));
    }
  } else {
    seeTime = 0.0f;
  }

  // Engagement.
  GameObject* target = Held();
  const float d2 = target ? (target->transform().position() - transform().position()).SqrMagnitude() : 0.0f;
  if (LockedOnPlayer) {
    // Cover can itself hide the player, so the lock is kept while TakingCover holds.
    if (!SeePlayer && !TakingCover) {
      LockedOnPlayer = false;
      StopPatrol(rng.Range(7.0f, 10.0f));
    } else if (target) {
      if (d2 < ShootDistance * ShootDistance) {
        Patrolling = false;
        // The burst timer and the aim advance only within ShootDistance. With a decrease rate of
        // 2, an error of 5 is down to 3 after one second, unless Min_AccuracyError stops it
        // earlier.
        shootimer -= dt;
        AccuracyError = std::clamp(AccuracyError - dt * Error_DecreaseRate, Min_AccuracyError, 100.0f);
      } else if (CanChase && !Chasing && !InState("Shoot")) {
        Chasing = true;
      }
    }
  }

  // Fire. Lock and range are not tested again: a timer that ran out while the hostile was
  // held up by cover fires as soon as the delay ends.
  if (currentAmmo > 0 && shootimer < 0.0f && !TakingCoverDelay && !Chasing) {
    BurstShoot();
    // Shoot sends no sound for a shotgun, so the whole volley makes one here instead of one a
    // pellet.
    if (IsShotgun) Send("GunSoundRPC", net::RpcTarget::ToAll);
  }

  // Reload.
  if (currentAmmo <= 0 && !IsReload && !InState("Shoot") && !TakingCover) {
    IsReload = true;
    ReloadAnim();
    Invoke("FinishReload", ReloadTime);
  }

  // Alert pose and run blend.
  if (Alerted || Can_Patrol) {
    if (seen_t < 1.0f) seen_t += 3.0f * dt;
    if (Animator* a = anim.get()) a->SetFloat("IsAlerted", seen_t);
  }
  if (Animator* a = anim.get()) a->SetFloat("Run", Can_Run ? 1.0f : 0.0f);

  // Chase end: only a held target beyond ShootDistance − 1 keeps the chase going.
  target = Held();
  const float d2now = target ? (target->transform().position() - transform().position()).SqrMagnitude() : 0.0f;
  // A chase starts at ShootDistance and ends one unit inside it, at 30 and 29 with the default, so
  // a target at the edge does not switch it on and off each frame.
  const float keep = ShootDistance - 1.0f;
  if (!(LockedOnPlayer && target && d2now >= keep * keep)) Chasing = false;

  CoverUpdate();

  // Search end: something seen while searching is looked at.
  if (InState("Investigate") && seeTime > 0.0f) {
    if (GameObject* seen = Held()) LookAt(seen->transform().position(), 1);
    SetBool("Investigate", false);
  }

  Rotationupdate();
  PatrolUpdate();
  MovementUpdate();
}

// With fire_rate 1 the first burst comes after 0.2 to 1 seconds, sooner than the 1 to 2 that Shoot
// sets after each shot.
float EnemyAI::LockOnTimer() { return world().random().Range(0.2f, fire_rate); }

// --- bursts -----------------------------------------------------------------------------------------------

void EnemyAI::BurstShoot() { StartSequence(BurstSequence()); }

Sequence EnemyAI::BurstSequence() {
  IsShooting = true;
  if (GameObject* target = Held()) WarnLocation(target->transform().position(), 10.0f, false);
  const int count = shots;
  for (int i = 0; i < count; ++i) {
    Shoot();
    // A shotgun's pellets (no pause between them) leave together.
    if (time_between_shots > 0.0f) co_await Wait(time_between_shots);
  }
}

void EnemyAI::Shoot() {
  // Each shot pushes the end of IsShooting back, to half a second after the last one: shots at 0,
  // 0.1 and 0.2 clear it at 0.7. CoverUpdate waits for that, and the call still comes when
  // StopAllAction cuts the burst short.
  CancelInvoke("FinishShoot");
  Invoke("FinishShoot", 0.5f);
  if (!IsShotgun) Send("GunSoundRPC", net::RpcTarget::ToAll);
  Random& rng = world().random();
  shootimer = fire_rate + rng.Range(0.0f, fire_rate);
  currentAmmo -= 1;
  GameObject* m = muzzle.get();
  const Vec3 from = m ? m->transform().position() : transform().position() + Vec3{0, 1.4f, 0};
  Quat aim = Quat::Identity();
  if (GameObject* target = Held()) {
    const Vec3 to = target->transform().position() + Vec3{0, 0.7f, 0} - from;
    if (to.SqrMagnitude() > 1e-8f) aim = Quat::LookRotation(to);
  }
  // The muzzle gets the true aim and only the bullet gets the spread: with an AccuracyError of 2,
  // a pitch of 10 becomes 8 to 12.
  if (m) m->transform().SetRotation(aim);
  const Vec3 e = aim.EulerAngles();
  const float a = AccuracyError;
  const Quat spread =
      Quat::Euler(e.x + rng.Range(-a, a), e.y + rng.Range(-a, a), e.z + rng.Range(-a, a));
  ShootAnim();
  if (IsMelee) {
    Invoke("MeleeAttack", 0.33f);
    return;
  }
  NetSpawn(world(), bulletPrefab, from, spread);
}

void EnemyAI::ShootAnim() { Send("ShootAnimRPC", net::RpcTarget::ToAll); }
void EnemyAI::ReloadAnim() { Send("ReloadAnimRPC", net::RpcTarget::ToAll); }

void EnemyAI::ShootAnimRPC() {
  if (Animator* a = anim.get()) a->Play("Shoot", 0, 0.01f);
  // Every peer sees the shot's flash at the muzzle.
  if (GameObject* m = muzzle.get(); m && !IsMelee)
    if (ParticleSystem* flash = m->GetComponent<ParticleSystem>()) flash->Play();
}

void EnemyAI::ReloadAnimRPC() {
  if (Animator* a = anim.get()) a->Play("Reload", 0, 0.01f);
}

void EnemyAI::GunSoundRPC() {
  if (AudioSource* gun = gunSound.get()) gun->PlayOneShot(gun->clip);
}

void EnemyAI::FinishReload() {
  IsReload = false;
  currentAmmo = MagSize;
}

void EnemyAI::FinishShoot() { IsShooting = false; }

void EnemyAI::MeleeAttack() {
  const GameObject* m = muzzle.get();
  const Transform& t = m ? m->transform() : transform();
  NetSpawn(world(), meleePrefab, t.position() - t.forward(), t.rotation());
}

void EnemyAI::StopAllAction() {
  Patrolling = false;
  LockedOnPlayer = false;
  Moving = false;
  IsReload = false;
  // Update fires on a timer below zero without testing the lock, so a timer left negative here
  // could start a new burst at once.
  shootimer = 0.5f;
  StopAllSequences();  // the burst in progress
  StopLookAround();
}

void EnemyAI::TakeDamage() { IsHiding = false; }

// --- cover ------------------------------------------------------------------------------------------------

void EnemyAI::CoverCheckFunc() {
  const HostileMission* m = manager.get();
  // TakeCoverAll is worked out in CoverUpdate, and an early return leaves HasCover at its last
  // value.
  if (!m || !m->HostilesActive() || !TakeCoverAll) return;
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  const GameObject* box = detectCover.get();
  if (!physics || !box) return;
  const Transform& t = box->transform();
  HasCover = physics->CheckBox(t.position(), t.lossyScale() * 0.5f, t.rotation(), m->OpaqueMask());
}

void EnemyAI::CoverUpdate() {
  TakeCoverAll = CanTakeCover || CanTakeCoverLeft || CanTakeCoverRight;
  if (!Alerted || !HasCover || !TakeCoverAll || Patrolling || Chasing || Moving) {
    // Held at 1 while anything rules cover out, so the hostile must stay put by its cover for a
    // full second before it hides.
    TakeCoverTimer = 1.0f;
  } else {
    TakeCoverTimer -= world().time().deltaTime();
    if (TakeCoverTimer <= 0.0f && !TakingCover && !IsShooting && !Flashed && !IsSurrender) {
      // With TakeCoverTime 2 this is 2 to 4 seconds. UnCover puts the same length on the timer, so
      // 3 seconds in cover are followed by 3 in the open, unless the reset above intervenes.
      temp_TakeCoverTime = TakeCoverTime + world().random().Range(0.0f, TakeCoverTime);
      TakingCover = true;
      TakingCoverDelay = true;
      Invoke("UnCover", temp_TakeCoverTime);
    }
  }
  SetBool("TakeCoverRight", false);
  SetBool("TakeCoverLeft", false);
  SetBool("TakeCover", false);
  if (TakingCover) {
    TakeCoverAnimation();
    // Time in cover takes the place of a reload: the hostile comes out with a full magazine.
    IsReload = false;
    currentAmmo = MagSize;
  }
  if (IsHiding && !PlayerHasBeenSeenSelf && !Flashed && !IsSurrender && !IsHidingStand) TakeCoverAnimation();
}

void EnemyAI::TakeCoverAnimation() {
  if (CanTakeCover || (IsHiding && !CanTakeCoverLeft && !CanTakeCoverRight)) SetBool("TakeCover", true);
  if (CanTakeCoverLeft) SetBool("TakeCoverLeft", true);
  if (CanTakeCoverRight) SetBool("TakeCoverRight", true);
}

void EnemyAI::UnCover() {
  TakingCover = false;
  TakeCoverTimer = temp_TakeCoverTime;
  // TakingCoverDelay outlasts TakingCover by half a second, which holds fire while the hostile
  // leaves the pose.
  Invoke("UncoverDelay", 0.5f);
}

void EnemyAI::UncoverDelay() { TakingCoverDelay = false; }

}  // namespace stackup
