#pragma once
// A hostile's hit points and its single damage entry. Damage is applied on the peer where the
// hit happened and replicated to the others (buffered, so late joiners replay it); at 0 health
// every peer runs the death: its own kill counter, the neighbours' alert, the ragdoll.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ai/HostileMission.h"
#include "game/shared/DeathState.h"

namespace stackup {

class Animator;
class CapsuleCollider;
class EnemyAI;
class GameObject;
namespace net {
class NetworkView;
}

// `Dead` (from DeathState) is set once, at death; detection volumes that collect hostiles read it.
class EnemyHealth : public Behaviour<EnemyHealth>, public DeathState {
 public:
  const MethodTable& Methods() const override;
  // Finds the capsule, the network view and the mission controller.
  void OnEnable() override;

  // A hit of DMG on this peer: sent to the others (buffered), applied here, death test.
  void GetDamage(float DMG);
  // Death test, after every damage (every peer).
  void UpdateHealth();
  // Host: networked destroy of the hostile's networked root (the parent of this object).
  void BodyGone();
  // Remote: another peer's hit.
  void GetDamageRPC(float DMG);

  // --- template values -------------------------------------------------------------------
  float Health = 100.0f;
  bool Invincible = false;
  bool DisableRBs = true;  // death spawns a ragdoll and hides the live body
  std::vector<Ref<GameObject>> ragdollCollider;  // live bones, in the ragdoll's order
  Ref<Animator> anim;
  std::string RagdollPrefab;  // template path of the ragdoll
  Ref<GameObject> ParentObject;
  Ref<EnemyAI> enemyAI;

  // --- state -------------------------------------------------------------------------------
  bool handCuffed = false;
  Ref<CapsuleCollider> cc;
  Ref<net::NetworkView> pv;
  HostileMissionRef manager;

 private:
  // Lowers health and ends the hiding pose (both the local hit and the remote one).
  void Apply(float DMG);
};

}  // namespace stackup
