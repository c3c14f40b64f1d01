#include "apps/stackup/Autopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/shared/DetectObstruction.h"

namespace stackup {

Vec2 StickToward(const Vec3& from, const Vec3& to, const Vec3& forward, const Vec3& right) {
  const Vec2 stick{Dot(to - from, right), Dot(to - from, forward)};
  const float length = stick.Magnitude();
  // Inside a few centimetres the body is there; pushing on would only jitter it.
  if (length < 0.05f) return {};
  return stick * (1.0f / length);
}

void Autopilot::BeforeFrame(World& world) {
  Manager* manager = nullptr;
  for (Manager* m : world.FindObjectsOfType<Manager>())
    if (!m->Menu) manager = m;
  if (manager && manager->gameStart) {
    if (startedAt_ < 0) {
      startedAt_ = world.time().time();
      keys_.ReleaseAll();
    }
    return;
  }
  Player* player = manager ? manager->player.get() : nullptr;
  const DetectObstruction* zone = manager ? manager->detectPlayerStartRoom.get() : nullptr;
  if (!player || !zone) return;
  const Transform& body = player->transform();
  const Vec2 stick = StickToward(body.position(), zone->transform().position(), body.forward(), body.right());
  keys_.SetAxis(Axis::Horizontal, stick.x);
  keys_.SetAxis(Axis::Vertical, stick.y);
}

}  // namespace stackup
