/*
 * Overrides the movement, stun and surrender steps of the base controller and writes the transform
 * itself. Move stores a goal and MovementUpdate walks toward it until within 0.2 on the ground
 * plane; a chase keeps replacing the goal with a point near the last sighting. A surrender goes
 * out as a remote call, is rolled in SurrenderBackupRPC and ends in StopSurrender, through a timer
 * or the end of a stun. Handcuffing cancels that timer and makes the surrender final.
 */
#include "game/ai/EnemyAIBackup.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/HostileNet.h"

namespace stackup {

const MethodTable& EnemyAIBackup::Methods() const {
  // EnemyAI's table, with the surrender call taking its time as a float.
  static const MethodTable table = [] {
    std::vector<MethodEntry> entries;
    // The base entry of the same name is left out before the new one is added, so the name leads
    // to one handler. Surrender casts its time to float to match it.
    for (const MethodEntry& e : Table().entries())
      if (!(e.kind == MethodKind::Remote && e.name == "SurrenderRPC")) entries.push_back(e);
    entries.push_back(Remote<&EnemyAIBackup::SurrenderBackupRPC>("SurrenderRPC"));
    return MethodTable(std::move(entries));
  }();
  return table;
}

void EnemyAIBackup::SetupEnemy() {
  EnemyAI::SetupEnemy();
  if (IsSMG || IsShotgun) {
    Can_Surrender = true;
    // The roll draws from 0 to 1 and fails only above this value, so at 1 it cannot fail.
    surrenderLikelihood = 1.0f;
  }
}

void EnemyAIBackup::FootstepUpdate() {
  if (IsHostPeer(world())) EnemyAI::FootstepUpdate();
}

void EnemyAIBackup::Move(Vec3 pos) {
  MovePos = pos;
  Moving = true;
  moveTimer = 0.5f;
}

void EnemyAIBackup::ChaseUpdate() {
  if (!Chasing || (LockedOnPlayer && !Chasing) || Flashed || IsSurrender) return;
  Random& rng = world().random();
  Move(lastseenPlayerPos + Vec3{rng.Range(-1.0f, 1.0f), 0.0f, rng.Range(-1.0f, 1.0f)});
}

void EnemyAIBackup::MovementUpdate() {
  SetBool("Walk", Moving);
  if (Moving) SetBool("Investigate", false);
  if (LockedOnPlayer && !Chasing) Moving = false;
  moveTimer -= world().time().deltaTime();
  GameObject* dir = directionObject ? directionObject.get() : &gameObject();
  if (Moving) {
    Vec3 to = MovePos - transform().position();
    // Height is dropped, so a goal on another level counts as reached once the body stands under
    // or over it.
    to.y = 0.0f;
    if (to.SqrMagnitude() < 0.2f * 0.2f) {
      Moving = false;
      Patrolling = false;
    } else {
      dir->transform().SetForward(to);
      transform().SetPosition(transform().position() + dir->transform().forward() * (walkspeed * world().time().deltaTime()));
    }
  }
  if (Chasing) {
    IsHiding = false;
    const HostileMission* m = manager.get();
    PhysicsWorld* physics = world().Get<PhysicsWorld>();
    if (m && physics &&
        physics->Raycast(dir->transform().position() + Vec3{0, 0.2f, 0}, dir->transform().forward(), 1.0f,
                         m->OpaqueMask())) {
      Chasing = false;
      Moving = false;
    }
  } else if (Rigidbody* body = rb.get()) {
    body->SetIsKinematic(true);
  }
}

void EnemyAIBackup::Rotationupdate() {
  const Vec3 here = transform().position();
  if (LockedOnPlayer && !Moving) TurnToward(lastseenPlayerPos - here);
  if (IsLookingAt && !IsHiding) TurnToward(MovePos - here);
}

void EnemyAIBackup::GetFlashed(float flashtime) {
  if (IsHandCuffed) return;
  Send("FlashedRPC", net::RpcTarget::ToAll, {flashtime});
}

void EnemyAIBackup::StopFlashed() {
  EnemyAI::StopFlashed();
  if (IsSurrender && !IsHandCuffed) StopSurrender();
}

void EnemyAIBackup::Surrender(int time) { Send("SurrenderRPC", net::RpcTarget::ToAll, {static_cast<float>(time)}); }

void EnemyAIBackup::SurrenderBackupRPC(float time) {
  const float u = world().random().Range(0.0f, 1.0f);
  if (u > surrenderLikelihood || HasSurrendered) return;
  StopAllAction();
  IsSurrender = true;
  HasSurrendered = true;
  if (Animator* a = anim.get()) a->CrossFadeInFixedTime("Surrender", 0.3f);
  // A negative time, such as -4, schedules no end: the surrender then lasts until a stun ends, or
  // for good once cuffed.
  if (time >= 0.0f) Invoke("StopSurrender", time);
}

void EnemyAIBackup::StopSurrender() {
  if (Animator* a = anim.get()) a->CrossFadeInFixedTime("Idle", 0.3f);
  IsSurrender = false;
  LookAroundRPC();  // every peer searches on its own
  shootimer = world().random().Range(1.0f, 2.0f);
}

void EnemyAIBackup::SurrenderHandCuffRPC() {
  if (IsHandCuffed) return;
  if (Animator* a = anim.get()) a->Play("Surrender_Handcuff", 0, 0.01f);
  // Left pending, this call would stand a cuffed hostile up again.
  CancelInvoke("StopSurrender");
  IsSurrender = true;
  IsHandCuffed = true;
  if (HostileMission* m = manager.get()) m->HostileNeutralised();
  if (EnemyHealth* h = hp.get()) {
    h->handCuffed = true;
    h->Dead = true;
  }
}

}  // namespace stackup
