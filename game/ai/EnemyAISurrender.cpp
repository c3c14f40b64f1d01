// EnemyAI's stun, surrender and handcuffing. Every change goes through a call to all peers,
// so every copy keeps the same flags.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/ai/HostileNet.h"

namespace stackup {

void EnemyAI::GetFlashed(float flashtime) {
  if (IsHandCuffed || IsSurrender) return;
  Send("FlashedRPC", net::RpcTarget::ToAll, {flashtime});
}

void EnemyAI::FlashedRPC(float flashtime) {
  Flashed = true;
  // A second stun does not move the first one's end.
  Invoke("StopFlashed", flashtime);
  UnCover();
  if (Animator* a = anim.get()) {
    a->CrossFade("Flashed", 0.1f);
    a->SetBool("IsFlashed", true);
  }
  StopAllAction();
}

void EnemyAI::StopFlashed() {
  Flashed = false;
  SetBool("IsFlashed", false);
  surrenderLikelihood = 0.3f;
  if (!IsMelee) LookAround();
  Invoke("SurrenderReturn", 2.0f);
}

void EnemyAI::SurrenderReturn() { surrenderLikelihood = 0.1f; }

void EnemyAI::Surrender(int time) {
  const float u = world().random().Range(0.0f, 1.0f);
  if (u > surrenderLikelihood || HasSurrendered) return;
  Send("SurrenderRPC", net::RpcTarget::ToAll, {time});
}

void EnemyAI::SurrenderRPC(int time) {
  StopAllAction();
  IsSurrender = true;
  HasSurrendered = true;
  SetBool("Surrender", true);
  if (time > 0) Invoke("StopSurrender", static_cast<float>(time));
}

void EnemyAI::StopSurrender() {
  SetBool("Surrender", false);
  IsSurrender = false;
  // The search stops all action, which would cut the pause to 0.5 s; the pause of 1 to 2 s
  // is drawn after it so the hostile does not open fire the moment its hands come down.
  if (IsHostPeer(world())) LookAround();
  shootimer = world().random().Range(1.0f, 2.0f);
}

void EnemyAI::SurrenderHandCuff() { Send("SurrenderHandCuffRPC", net::RpcTarget::ToAll); }

void EnemyAI::SurrenderHandCuffRPC() {
  // Two players cuffing the same hostile at once must not count it twice.
  if (IsHandCuffed) return;
  SetBool("Surrender", false);
  SetBool("SurrenderHandCuff", true);
  CancelInvoke("StopSurrender");
  IsSurrender = true;
  IsHandCuffed = true;
  if (HostileMission* m = manager.get()) m->HostileNeutralised();
  if (EnemyHealth* h = hp.get()) h->handCuffed = true;
  for (const auto* group : {&ShotgunObjects, &SMGObjects})
    for (const Ref<GameObject>& o : *group)
      if (GameObject* g = o.get()) g->SetActive(false);
}

void EnemyAI::SurrendUpdate() {
  if (InState("Surrender_Handcuff")) SetBool("SurrenderHandCuff", false);
}

}  // namespace stackup
