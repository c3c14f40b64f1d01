#include "game/ai/EnemyDecoy.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "game/player/SoundCamshakeRadius.h"

namespace stackup {

void EnemyDecoy::OnEnable() {
  rotation = 0.0f;
  if (!alert) alert = gameObject().GetComponent<SoundCamshakeRadius>();
}

void EnemyDecoy::GetShotFrom(Vec3 shotFrom) {
  Shot = true;
  if (SoundCamshakeRadius* a = alert.get()) a->SoundAlertPosition(kAlertRadius, shotFrom);
}

void EnemyDecoy::Update() {
  if (!Shot) return;
  t = std::min(1.0f, t + 3.0f * world().time().deltaTime());
  rotation = 90.0f * t;
  transform().SetLocalRotation(Quat::Euler(rotation, 0.0f, 0.0f));
}

}  // namespace stackup
