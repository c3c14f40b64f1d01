#pragma once
// The single-player squad-mate. So far only what the mission start uses to place it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace stackup {

class GameObject;

class AllyAI : public Behaviour<AllyAI> {
 public:
  // Place the squad-mate at `point`.
  void Teleport(Vec3 point);
  // Back up after being downed.
  void Revive();
  // Blinded for `time` seconds.
  void GetFlashed(float time);
  // Hit by a hostile bullet or a blast from `from`.
  void TakeDamage(int damage, Vec3 from);

  Ref<GameObject> player;  // the player it follows
  Ref<GameObject> head;    // eye point
  int AllyHealth = 100;
  bool IsDownedOrFlashed = false;
};

}  // namespace stackup
