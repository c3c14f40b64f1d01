#pragma once
// A rope hanging from a helicopter, drawn as a 4-point line through two grip points. While a
// character holds it (Active and OnHand, set by the scene's own animation), the grips slide
// into the character's hands; let go, they return to where they hang.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace stackup {

class GameObject;
class LineRenderer;

class HeliROpe : public Behaviour<HeliROpe> {
 public:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  bool Active = false;
  bool OnHand = false;
  Ref<LineRenderer> rend;
  Ref<GameObject> startingPoint, endPoint;
  Ref<GameObject> handRight, handLeft;
  Ref<GameObject> RopeHandR, RopeHandL;
  Vec3 RopeHandRInitial, RopeHandLInitial;  // the grips' local positions at rest
  float t = 0.0f;

 private:
  void Draw(bool hands);
};

}  // namespace stackup
