/*
 * Moves two rope grips into a character's hands and draws the rope through them. Update moves the
 * grips and LateUpdate draws afterwards, so the line uses this frame's positions. Both share t,
 * the progress of the grab.
 */
#include "game/equipment/HeliROpe.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/LineRenderer.h"

namespace stackup {

void HeliROpe::Start() {
  if (RopeHandR) RopeHandRInitial = RopeHandR->transform().localPosition();
  if (RopeHandL) RopeHandLInitial = RopeHandL->transform().localPosition();
}

void HeliROpe::Update() {
  if (!Active || !OnHand) return;
  // At 5 per second, t reaches 1 after 0.2 seconds.
  t += 5.0f * world().time().deltaTime();
  const float f = mathf::Clamp01(t);
  auto pull = [f](const Ref<GameObject>& grip, const Ref<GameObject>& hand) {
    if (!grip || !hand) return;
    Transform& g = grip->transform();
    // Starts from the grip's current place each frame, so the pull is quicker than a straight
    // blend and ends exactly on the hand at f = 1.
    g.SetPosition(Lerp(g.position(), hand->transform().position(), f));
  };
  pull(RopeHandR, handRight);
  pull(RopeHandL, handLeft);
}

void HeliROpe::Draw(bool hands) {
  LineRenderer* line = rend.get();
  if (!line || !startingPoint || !endPoint) return;
  const GameObject* right = hands ? handRight.get() : RopeHandR.get();
  const GameObject* left = hands ? handLeft.get() : RopeHandL.get();
  if (!right || !left) return;
  line->SetEnabled(true);
  line->SetPositionCount(4);
  line->SetPosition(0, startingPoint->transform().position());
  line->SetPosition(1, right->transform().position());
  line->SetPosition(2, left->transform().position());
  line->SetPosition(3, endPoint->transform().position());
}

void HeliROpe::LateUpdate() {
  if (!Active) {
    if (LineRenderer* line = rend.get()) line->SetEnabled(false);
    t = 0.0f;
    return;
  }
  if (OnHand) {
    // Once the grab is complete, the line runs through the hands themselves.
    Draw(t >= 1.0f);
    return;
  }
  t = 0.0f;
  Draw(false);
  if (RopeHandR) RopeHandR->transform().SetLocalPosition(RopeHandRInitial);
  if (RopeHandL) RopeHandL->transform().SetLocalPosition(RopeHandLInitial);
}

}  // namespace stackup
