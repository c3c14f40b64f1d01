#pragma once
// Shakes its object (a camera or the rig under it) by smooth noise: each shake has a
// magnitude, a roughness (how fast the noise moves), a fade-in and a fade-out, and moves
// the object's local position by the noise × its position influence (metres) and its local
// rotation by the noise × its rotation influence (degrees). Shakes add up. Between shakes
// the object rests at the local pose it had when the shaker woke (or SetRestPose).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace stackup {

using ShakeHandle = std::uint32_t;  // 0 is never a live shake

class CameraShaker : public Behaviour<CameraShaker> {
 public:
  // Influences used by shakes that do not give their own; game code may change them.
  Vec3 defaultPosInfluence{0.15f, 0.15f, 0.15f};
  Vec3 defaultRotInfluence{1.0f, 1.0f, 1.0f};

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  // Shake once: rise over fadeIn seconds, then die away over fadeOut seconds, with the
  // shaker's current default influences.
  ShakeHandle ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut);
  ShakeHandle ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut, const Vec3& posInfluence,
                        const Vec3& rotInfluence);
  // Shake until StartFadeOut: rise over fadeIn seconds and hold.
  ShakeHandle StartShake(float magnitude, float roughness, float fadeIn);
  // Let a shake die away over `fadeOut` seconds (0: at once). Unknown handles: nothing.
  void StartFadeOut(ShakeHandle shake, float fadeOut);
  // Whether the shake is still moving the object.
  bool IsShaking(ShakeHandle shake) const;
  // Shakes still running.
  std::size_t ShakeInstances() const { return shakes_.size(); }

  // This frame's offsets from the rest pose (metres, Euler degrees).
  const Vec3& positionOffset() const { return posOffset_; }
  const Vec3& rotationOffset() const { return rotOffset_; }
  // The local pose to shake around and return to.
  void SetRestPose(const Vec3& localPosition, const Vec3& localEulerAngles);

 private:
  enum class Phase : std::uint8_t { FadingIn, Holding, FadingOut };
  struct Shake {
    ShakeHandle id;
    float magnitude, roughness;
    Vec3 posInfluence, rotInfluence;
    float fadeIn, fadeOut;
    float fade = 0.0f;  // 0..1 envelope
    float tick;         // position along the noise
    bool once;
    Phase phase = Phase::FadingIn;
  };
  ShakeHandle Add(float magnitude, float roughness, float fadeIn, float fadeOut, const Vec3& pos, const Vec3& rot,
                  bool once);
  void Step(Shake& s, float dt);
  void ApplyPose();

  std::vector<Shake> shakes_;
  ShakeHandle lastId_ = 0;
  Vec3 restPosition_;
  Vec3 restEuler_;
  Vec3 posOffset_, rotOffset_;
  bool moved_ = false;  // the object is off its rest pose
};

}  // namespace stackup
