#pragma once
// A second hostile controller, kept beside EnemyAI and sharing all of its code but these
// differences: it walks straight at its goal without the navigation mesh (a wall ahead ends
// a chase), its footsteps play on the host only, its first burst comes after half the pause,
// gunmen may always surrender (every peer rolls for itself when the call arrives), a surrender
// ends with a search on every peer, cuffing leaves the weapons shown and marks it dead, and a
// stun reaches it even when it has surrendered (and its end ends the surrender). Nothing else
// addresses it: damage, stuns and alerts of other components go to EnemyAI hostiles only, so no
// template carries it and it takes no part in a mission.
#include <memory>

#include "engine/core/Ref.h"
#include "game/ai/EnemyAI.h"

namespace stackup {

class Rigidbody;

class EnemyAIBackup : public EnemyAI {
 public:
  const MethodTable& Methods() const override;
  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<EnemyAIBackup>(*this); }

  void SetupEnemy() override;
  // No per-map rule.
  void UpdateLevel(int index) override {}
  void FootstepUpdate() override;
  void Move(Vec3 pos) override;
  void ChaseUpdate() override;
  void MovementUpdate() override;
  void Rotationupdate() override;
  void GetFlashed(float flashtime) override;
  void StopFlashed() override;
  void Surrender(int time) override;
  void StopSurrender() override;
  void SurrenderHandCuffRPC() override;
  // Remote: the roll and, when it succeeds, the surrender (time >= 0 schedules its end).
  void SurrenderBackupRPC(float time);

  Vec3 MovePos;
  Ref<GameObject> directionObject;  // turned toward MovePos; the body walks along its forward
  Ref<Rigidbody> rb;

 protected:
  float LockOnTimer() override { return fire_rate * 0.5f; }
};

}  // namespace stackup
