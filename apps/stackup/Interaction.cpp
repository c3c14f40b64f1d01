#include "apps/stackup/Interaction.h"

#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/equipment/Furniture.h"

namespace stackup {

namespace {

// Between two taps the finger lifts; faster than this a person does not tap.
constexpr double kTapGap = 0.25;

}  // namespace

bool Interaction::Tap(ScriptedInputSource& keys, Vec2 at, double now) {
  if (now - lastTap_ < kTapGap) return false;
  lastTap_ = now;
  keys.SetPointer(at);
  keys.SetKey(KeyCode::Mouse0, true);
  return true;
}

bool Interaction::TapElement(ScriptedInputSource& keys, const GameObject& element, double now) {
  const RectTransform* rt = element.GetComponent<RectTransform>();
  if (!rt) return false;
  return Tap(keys, rt->screenRect().center(), now);
}

bool Interaction::TapAhead(ScriptedInputSource& keys, PhysicsWorld* physics, const Camera& cam, std::uint32_t tappable,
                           float reach, double now) {
  if (!physics) return false;
  const Transform& view = cam.transform();
  const auto hit = physics->Raycast(view.position(), view.forward(), reach, tappable);
  if (!hit || !hit->collider) return false;
  // An open door is seen to be open: a tap would only shut it again.
  if (const Furniture* piece = hit->collider->gameObject().GetComponentInParent<Furniture>(); piece && piece->open)
    return false;
  const Vec3 middle = cam.ViewportToScreenPoint({0.5f, 0.5f, 1.0f});
  return Tap(keys, {middle.x, middle.y}, now);
}

}  // namespace stackup
