/*
 * Sums the running shakes into one offset from a stored rest pose. Shakes enter the list through
 * Add; each frame Update advances them with Step, adds up their noise, drops the finished ones and
 * lets ApplyPose write the result. The pose is set as rest plus offset, not added to the current
 * transform, so no error builds up over time.
 */
#include "engine/fx/CameraShaker.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/PerlinNoise.h"
#include "engine/math/Quat.h"

namespace stackup {

void CameraShaker::Awake() { SetRestPose(transform().localPosition(), transform().localEulerAngles()); }

// Only stores the pose: an idle object stays where it is until a shake makes Update call
// ApplyPose.
void CameraShaker::SetRestPose(const Vec3& localPosition, const Vec3& localEulerAngles) {
  restPosition_ = localPosition;
  restEuler_ = localEulerAngles;
}

ShakeHandle CameraShaker::Add(float magnitude, float roughness, float fadeIn, float fadeOut, const Vec3& pos,
                              const Vec3& rot, bool once) {
  // Ids count up from 1. The random starting tick keeps shakes begun together from moving in step.
  Shake s{++lastId_, magnitude, std::max(0.0f, roughness), pos, rot, std::max(0.0f, fadeIn), std::max(0.0f, fadeOut),
          0.0f,      world().random().Range(-100.0f, 100.0f), once};
  // Without a fade-in the shake starts at full strength and skips FadingIn, so Step never divides
  // by a zero fadeIn.
  if (s.fadeIn <= 0.0f) {
    s.fade = 1.0f;
    s.phase = once ? Phase::FadingOut : Phase::Holding;
  }
  shakes_.push_back(s);
  return s.id;
}

ShakeHandle CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) {
  return ShakeOnce(magnitude, roughness, fadeIn, fadeOut, defaultPosInfluence, defaultRotInfluence);
}

ShakeHandle CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut,
                                    const Vec3& posInfluence, const Vec3& rotInfluence) {
  return Add(magnitude, roughness, fadeIn, fadeOut, posInfluence, rotInfluence, true);
}

ShakeHandle CameraShaker::StartShake(float magnitude, float roughness, float fadeIn) {
  return Add(magnitude, roughness, fadeIn, 0.0f, defaultPosInfluence, defaultRotInfluence, false);
}

void CameraShaker::StartFadeOut(ShakeHandle shake, float fadeOut) {
  for (auto& s : shakes_)
    if (s.id == shake) {
      // The fade falls from its present value at 1/fadeOut per second: a shake at 0.5 given a
      // fadeOut of 2 ends after 1 second.
      s.fadeOut = std::max(0.0f, fadeOut);
      s.phase = Phase::FadingOut;
    }
}

bool CameraShaker::IsShaking(ShakeHandle shake) const {
  return std::any_of(shakes_.begin(), shakes_.end(), [&](const Shake& s) { return s.id == shake; });
}

void CameraShaker::Step(Shake& s, float dt) {
  switch (s.phase) {
    case Phase::FadingIn:
      s.fade = std::min(1.0f, s.fade + dt / s.fadeIn);
      if (s.fade >= 1.0f) s.phase = s.once ? Phase::FadingOut : Phase::Holding;
      break;
    case Phase::Holding:
      break;
    case Phase::FadingOut:
      s.fade = s.fadeOut > 0.0f ? std::max(0.0f, s.fade - dt / s.fadeOut) : 0.0f;
      break;
  }
  s.tick += dt * s.roughness;
}

void CameraShaker::Update() {
  if (shakes_.empty() && !moved_) return;
  const float dt = world().time().deltaTime();
  posOffset_ = {};
  rotOffset_ = {};
  for (auto& s : shakes_) {
    Step(s, dt);
    // Three decorrelated tracks of the same noise field, one per axis.
    const Vec3 n{PerlinNoise(s.tick, 0.0f), PerlinNoise(0.0f, s.tick), PerlinNoise(s.tick, s.tick + 17.3f)};
    // Noise 0.4, magnitude 2 and fade 0.5 give 0.4; a position influence of 0.15 turns that into
    // 0.06 metres.
    const Vec3 amount = n * (s.magnitude * s.fade);
    posOffset_ += Scale(amount, s.posInfluence);
    rotOffset_ += Scale(amount, s.rotInfluence);
  }
  // A finished shake was just summed with fade 0, so removing it causes no jump.
  std::erase_if(shakes_, [](const Shake& s) { return s.phase == Phase::FadingOut && s.fade <= 0.0f; });
  ApplyPose();
}

void CameraShaker::ApplyPose() {
  transform().SetLocalPosition(restPosition_ + posOffset_);
  transform().SetLocalRotation(Quat::Euler(restEuler_ + rotOffset_));
  // Turns false with the last shake, after which Update leaves the transform alone.
  moved_ = !shakes_.empty();
}

void CameraShaker::OnDisable() {
  // A disabled shaker leaves the object at rest.
  shakes_.clear();
  posOffset_ = {};
  rotOffset_ = {};
  if (moved_) ApplyPose();
}

}  // namespace stackup
