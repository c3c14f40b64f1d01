#pragma once
// Area effects of explosions, traps, guns and kicks: alerts hostiles in range, shakes the
// cameras of players in range, and flashes or hurts players and the squad-mate in range,
// through walls or only in the open.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "game/player/PlayerMission.h"
#include "game/shared/SoundAlertReceiver.h"

namespace stackup {

class Collider;
class EnemyAI;

class SoundCamshakeRadius : public Behaviour<SoundCamshakeRadius>, public SoundAlertReceiver {
 public:
  // Finds the mission controller, whose masks the line tests use.
  void Awake() override;

  // Hostiles within `radius` look toward this object, then search.
  void SoundAlert(float radius) override;
  // Hostiles within `radius` of this object look toward `pos`, then search.
  void SoundAlertPosition(float radius, Vec3 pos);
  // Hostiles within `radius` of `origin` look at it for `timeLook` seconds.
  void SoundAlertOrigin(float radius, Vec3 origin, int timeLook);
  // Cameras of players within `radius` shake, weaker with distance (full within 1 m).
  void CamShake(float magnitude, float roughness, float fadeIn, float fadeOut, float radius);
  // Players and the squad-mate within `radius` are blinded for `time`; through walls only if asked.
  void PlayerFlash(float radius, float time, bool throughwall);
  // Players within `radius` get the flash that their own flash probe decides; never through walls.
  void PlayerFlash(float radius, float time);
  // Players and the squad-mate within `radius` take `damage`; through walls only if asked.
  void PlayerDamage(float damage, float radius, bool throughwall);

  MissionRef m;

 private:
  std::vector<Collider*> Around(const Vec3& centre, float radius, bool playersOnly) const;
  // Hostiles with a collider within `radius` of `centre`, once per such collider.
  std::vector<EnemyAI*> HostilesAround(const Vec3& centre, float radius) const;
  // Whether nothing opaque lies between this object (0.2 m up) and `to`.
  bool InTheOpen(const Vec3& to);
};

}  // namespace stackup
