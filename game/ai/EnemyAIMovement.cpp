// EnemyAI's movement: move orders on the navigation mesh, the per-frame movement, turning and
// patrol steps, node choice with reservation, and patrol pauses.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "game/ai/DetectObsParent.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/NodeMovement.h"

namespace stackup {

// The goal snaps to navigation mesh found within the 3 by 3 by 3 search extents around `pos`. With
// no mesh world or no hit, the raw position goes to the agent unchanged. Without an agent the
// flags are still set, so the state machine runs on.
void EnemyAI::Move(Vec3 pos) {
  if (NavMeshAgent* a = agent.get()) {
    Vec3 goal = pos;
    if (NavWorld* nav = world().Get<NavWorld>())
      if (const NavPoint p = nav->SamplePosition(pos, Vec3{3, 3, 3}); p.found()) goal = p.position;
    a->SetDestination(goal);
    a->stoppingDistance = 0.2f;
  }
  Moving = true;
  // MovementUpdate accepts no arrival until this has run out, so a short remaining distance read
  // just after the order cannot end the move at once.
  moveTimer = 0.5f;
}

void EnemyAI::ChaseUpdate() {
  if (Chasing) Move(lastseenPlayerPos);
}

// Speed and the walk flag are cleared on every call and set again only while Moving holds, so
// clearing Moving anywhere is enough to stop the agent by the next call.
void EnemyAI::MovementUpdate() {
  NavMeshAgent* a = agent.get();
  SetBool("Walk", false);
  if (a) a->speed = 0.0f;
  if (Moving) {
    if (a) a->speed = walkspeed;
    SetBool("Walk", true);
    SetBool("Investigate", false);
  }
  // A lock without a chase cancels the move order; during a chase the hostile keeps walking
  // although it is locked on.
  const bool engaged = LockedOnPlayer && !Chasing;
  if (engaged) Moving = false;
  moveTimer -= world().time().deltaTime();
  const float remaining = a ? a->remainingDistance() : 0.0f;
  if (Moving && !IsReload && !engaged && remaining < 0.2f && moveTimer < 0.0f) {
    Moving = false;
    Patrolling = false;
  }
}

// Only the yaw of `direction` is used; the body keeps its own pitch and roll. Each call covers a
// fraction of the remaining turn: with rotate_speed 5 and a 0.02 s frame that is a tenth. A
// near-zero direction is dropped because it has no heading.
void EnemyAI::TurnToward(const Vec3& direction) {
  GameObject* body = GFXRotation ? GFXRotation.get() : &gameObject();
  if (direction.SqrMagnitude() < 1e-10f) return;
  Transform& t = body->transform();
  const Vec3 current = t.eulerAngles();
  const float yaw = Quat::LookRotation(direction).EulerAngles().y;
  const Quat goal = Quat::Euler(current.x, yaw, current.z);
  const float f = world().time().deltaTime() * rotate_speed;
  t.SetRotation(Quat::Lerp(t.rotation(), goal, f).Normalized());
}

void EnemyAI::Rotationupdate() {
  const Vec3 here = transform().position();
  if (Moving && !IsReload)
    if (const NavMeshAgent* a = agent.get()) {
      const Vec3 v = a->velocity();
      TurnToward(Vec3{v.x, 0.0f, v.z});
    }
  if (LockedOnPlayer && !Moving) TurnToward(lastseenPlayerPos - here);
  // A LookPos of exactly zero counts as unset.
  if (IsLookingAt && !IsHiding && !(LookPos == Vec3::Zero())) TurnToward(LookPos - here);
}

void EnemyAI::UpDownRotationUpdate() {
  GameObject* c = chest.get();
  GameObject* target = Held();
  if (!LockedOnPlayer || !c || !target) return;
  // The aim starts one unit above the hostile's origin, not at the chest bone itself.
  const Vec3 to = target->transform().position() - (transform().position() + Vec3::Up());
  if (to.SqrMagnitude() < 1e-10f) return;
  const Quat goal = Quat::LookRotation(to) * Quat::Euler(offsetRotation);
  Transform& t = c->transform();
  t.SetRotation(Quat::Lerp(t.rotation(), goal, world().time().deltaTime() * 10.0f).Normalized());
}

void EnemyAI::PatrolUpdate() {
  if (!Can_Patrol || LockedOnPlayer || IsLookingAround || IsLookingAt || Flashed || IsSurrender || TakingCover ||
      TakingCoverDelay)
    return;
  if (Moving) return;
  if (ChoosePatrolNode()) {
    if (NodeMovement* n = curNode.get()) Move(n->transform().position());
    Patrolling = true;
  }
}

// The first call hands out startingNode without testing whether it is occupied; later calls pick a
// neighbour through ChooseNode. Without a starting node patrol is switched off and no wake-up is
// scheduled.
bool EnemyAI::ChoosePatrolNode() {
  if (firstNode == 0) {
    firstNode = 1;
    NodeMovement* start = startingNode.get();
    if (!start) {
      Can_Patrol = false;
      return false;
    }
    curNode = start;
    start->NodeOccupied = true;
    prevNode = nullptr;
    return true;
  }
  return ChooseNode();
}

bool EnemyAI::ChooseNode() {
  NodeMovement* cur = curNode.get();
  if (!cur || cur->nodesCanGoTo.empty()) {
    Can_Patrol = false;
    return false;
  }
  Random& rng = world().random();
  NodeMovement* candidate =
      cur->nodesCanGoTo[static_cast<std::size_t>(rng.Range(0, static_cast<int>(cur->nodesCanGoTo.size())))].get();
  // At a dead end whose only link leads back, the first try pauses 1 to 3 s and forgets prevNode,
  // so the next try accepts that same node.
  if (prevNode && candidate == prevNode.get()) {
    // No straight turn back; after the pause it may.
    StopPatrol(rng.Range(1.0f, 3.0f));
    prevNode = nullptr;
    return false;
  }
  if (!candidate || (candidate->NodeOccupied && !candidate->CannotBeOccupied)) {
    StopPatrol(rng.Range(1.0f, 3.0f));
    return false;
  }
  // The reservation moves with the choice, before the walk begins: the old node is free and the
  // new one taken while the hostile is still between them.
  prevNode = cur;
  cur->NodeOccupied = false;
  curNode = candidate;
  candidate->NodeOccupied = true;
  return true;
}

void EnemyAI::StopPatrol(float time) {
  Can_Patrol = false;
  // A pending wake-up is dropped first; otherwise an earlier, shorter pause would end this one too
  // soon.
  CancelInvoke("CanPatrolAgain");
  Invoke("CanPatrolAgain", time);
}

void EnemyAI::CanPatrolAgain() { Can_Patrol = true; }

void EnemyAI::ReleaseNodes() {
  if (NodeMovement* p = prevNode.get()) p->NodeOccupied = false;
  if (NodeMovement* c = curNode.get()) c->NodeOccupied = true;
}

}  // namespace stackup
