#pragma once
// A hostile's eyes: two view boxes and line-of-sight tests. A target once acquired stays held
// while the direct line to it stays clear and it stands (body layer "PlayerBody", or the local
// player's own body while it is not downed), even after it leaves both boxes; a downed or
// hidden target is dropped at the next check.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "game/ai/HostileMission.h"

namespace stackup {

class EnemyAI;
class GameObject;

class DetectObsParent : public Behaviour<DetectObsParent> {
 public:
  // Finds the mission controller and the EnemyAI among the parents.
  void OnEnable() override;

  // Refresh the held target; true when something is seen.
  bool BoxCast();

  // Template values: the two view boxes (world pose and scale) and the bodies looked for.
  Ref<GameObject> box1;
  Ref<GameObject> box2;
  std::uint32_t playerLayer = 0;

  bool Obstruction = false;
  Ref<GameObject> Object;  // meaningful only while Obstruction holds
  float offsetPlayer = 0.7f;
  HostileMissionRef manager;
  Ref<EnemyAI> enemyAI;

  // The layer of a standing player's or squad-mate's body collider.
  static constexpr int kStandingBodyLayer = 27;

 private:
  bool Clear(const Vec3& eye, const GameObject& target) const;
  // A standing player's or squad-mate's body: layer 27, or a player that is not downed.
  static bool StandingBody(const GameObject& o);
  bool SearchBox(const GameObject* box, const Vec3& eye);
  Vec3 Eye() const;
  std::uint32_t Opaque() const;
};

}  // namespace stackup
