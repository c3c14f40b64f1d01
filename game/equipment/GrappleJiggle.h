#pragma once
// The grapple rope's wave: fired, the rope leaves in a sine wave whose frequency decays to
// 0, when it is drawn straight. Drawn after every frame while its line renderer is on.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
class LineRenderer;

// A curve by its keys, linear in between and held outside them.
struct AmplitudeKey {
  float time = 0.0f;
  float value = 0.0f;
};
float EvaluateCurve(const std::vector<AmplitudeKey>& keys, float t);

class GrappleJiggle : public Behaviour<GrappleJiggle> {
 public:
  void LateUpdate() override;

  // The hook left the hand: the wave starts at CurvePeriod.
  void HookLaunch();

  Ref<GameObject> Hookstart;
  Ref<GameObject> Hook;
  Ref<LineRenderer> rend;
  // Over the rope from the start (0) to the hook (1): how far the wave swings there.
  std::vector<AmplitudeKey> AmplitudeCurve{{0.0f, 0.0f}, {1.0f, 1.0f}};
  float Amplitude = 0.15f;          // metres
  float Division_Distance = 0.25f;  // metres between the line's points
  float CurvePeriod = 40.0f;        // wave frequency at launch
  float PeriodDecreaseRate = 60.0f; // frequency lost per second
  float curveperiodtemp = 0.0f;
};

}  // namespace stackup
