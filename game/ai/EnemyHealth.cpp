/*
 * Takes damage on one peer, repeats it on the others and turns zero health into a death. GetDamage
 * and GetDamageRPC both go through Apply and then UpdateHealth, so each peer reaches the death by
 * its own count. The Dead flag lets that sequence run once per copy.
 */
#include "game/ai/EnemyHealth.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyRagdoll.h"
#include "game/ai/HostileNet.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& EnemyHealth::Methods() const {
  static const MethodTable table{
      Remote<&EnemyHealth::GetDamageRPC>("GetDamageRPC"),
      Method<&EnemyHealth::BodyGone>("BodyGone"),
  };
  return table;
}

void EnemyHealth::OnEnable() {
  if (!cc) cc = gameObject().GetComponentInParent<CapsuleCollider>();
  if (!pv) pv = gameObject().GetComponentInParent<net::NetworkView>();
  if (!manager) manager = HostileMissionRef::Find(world());
}

void EnemyHealth::Apply(float DMG) {
  Health -= DMG;
  if (EnemyAI* ai = enemyAI.get()) ai->TakeDamage();
}

void EnemyHealth::GetDamage(float DMG) {
  const Arg args[] = {DMG};
  SendRemote(*this, pv.get(), "GetDamageRPC", net::RpcTarget::ToOthersBuffered, args);
  // Read before the damage lands, so shots into an already dead body do not count as another
  // killed surrender.
  const bool wasAlive = !Dead;
  Apply(DMG);
  // Only the peer that dealt the blow books a surrendered hostile killed.
  if (wasAlive && Health <= 0.0f && !Invincible)
    if (const EnemyAI* ai = enemyAI.get(); ai && ai->IsSurrender)
      if (HostileMission* m = manager.get()) m->SurrenderedHostileKilled();
  UpdateHealth();
}

void EnemyHealth::GetDamageRPC(float DMG) {
  Apply(DMG);
  UpdateHealth();
}

void EnemyHealth::UpdateHealth() {
  if (Health > 0.0f || Dead || Invincible) return;
  // A cuffed hostile was already reported neutralised in EnemyAI::SurrenderHandCuffRPC; reporting
  // it again would count it twice.
  if (!handCuffed)
    if (HostileMission* m = manager.get()) m->HostileNeutralised();
  Dead = true;
  if (Animator* a = anim.get()) a->SetEnabled(false);
  EnemyAI* ai = enemyAI.get();
  if (ai) {
    ai->Die();
    ai->SetEnabled(false);
  }
  if (CapsuleCollider* capsule = cc.get()) capsule->SetEnabled(false);
  // With DisableRBs off, the live object stays active and no ragdoll appears.
  if (!DisableRBs) return;
  GameObject* ragdoll = RagdollPrefab.empty()
                            ? nullptr
                            : world().Instantiate(RagdollPrefab, transform().position(), transform().rotation(),
                                                  ParentObject ? &ParentObject->transform() : nullptr);
  if (EnemyRagdoll* r = ragdoll ? ragdoll->GetComponent<EnemyRagdoll>() : nullptr; r && ai) {
    // The order is a contract: the index of the set flag becomes charIndex, which selects the
    // weapon in EnemyRagdoll::Guns.
    const bool kinds[4] = {ai->IsShotgun, ai->IsSMG, ai->IsMelee, ai->IsShielder};
    for (int i = 0; i < 4; ++i)
      if (kinds[i]) r->Die(ragdollCollider, i, ai->MaskIndex, gameObject(), ai->IsHandCuffed);
  }
  gameObject().SetActive(false);
}

void EnemyHealth::BodyGone() {
  if (!IsHostPeer(world())) return;
  if (Transform* parent = transform().parent()) NetDestroy(world(), parent->gameObject());
}

}  // namespace stackup
