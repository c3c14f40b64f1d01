/*
 * Draws the rope as a sine wave that settles into a straight line. HookLaunch loads the wave's
 * frequency factor, LateUpdate lowers it over time, and at zero the rope becomes two points. The
 * amplitude curve shapes the wave along the rope's length.
 */
#include "game/equipment/GrappleJiggle.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/LineRenderer.h"

namespace stackup {

// Linear interpolation between keys, which must be in rising time order; outside them the end
// values hold. Keys (0, 0) and (1, 2) give 0.5 at t = 0.25.
float EvaluateCurve(const std::vector<AmplitudeKey>& keys, float t) {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const AmplitudeKey& a = keys[i - 1];
      const AmplitudeKey& b = keys[i];
      const float span = b.time - a.time;
      return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
    }
  }
  return keys.back().value;
}

void GrappleJiggle::HookLaunch() { curveperiodtemp = CurvePeriod; }

void GrappleJiggle::LateUpdate() {
  LineRenderer* line = rend.get();
  GameObject* start = Hookstart.get();
  GameObject* hook = Hook.get();
  if (!line || !line->enabled() || !start || !hook) return;
  const Vec3 from = start->transform().position();
  const Vec3 to = hook->transform().position();
  if (curveperiodtemp == 0.0f) {
    line->SetPositionCount(2);
    line->SetPosition(0, from);
    line->SetPosition(1, to);
    return;
  }
  const Vec3 v = to - from;
  const float length = v.Magnitude();
  // Halves round to even, as the rope has always counted its points.
  const int n = Division_Distance > 0.0f ? static_cast<int>(std::nearbyint(length / Division_Distance)) : 0;
  const Vec3 u = length > 0.0f ? v / length : Vec3::Forward();
  if (length > 0.0f) start->transform().SetForward(u);
  line->SetPositionCount(n);
  // The clamp lands on exactly zero, which the equality test above relies on to switch to the
  // straight line.
  curveperiodtemp = mathf::Clamp(curveperiodtemp - PeriodDecreaseRate * world().time().deltaTime(), 0.0f, 1000.0f);
  // A rope no longer than half a division rounds to zero points; leaving here also keeps a zero
  // length out of the division below.
  if (n <= 0) return;
  const Vec3 up = start->transform().up();
  for (int i = 1; i < n - 1; ++i) {
    const float along = static_cast<float>(i) * Division_Distance;
    // With a spacing of 0.5 and a factor of 4, point 3 lies 1.5 along the rope and takes sin(6).
    const float wave = Amplitude * EvaluateCurve(AmplitudeCurve, along / length) * std::sin(along * curveperiodtemp);
    line->SetPosition(i, from + u * along + up * wave);
  }
  // The ends are pinned because the even spacing need not add up to the length. With a single
  // point the second write wins, leaving it at the hook.
  line->SetPosition(0, from);
  line->SetPosition(n - 1, to);
}

}  // namespace stackup
