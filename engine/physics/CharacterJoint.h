#pragma once
// Ball joint with limits, for ragdoll limbs: twist about `axis` in [lowTwistLimit,
// highTwistLimit] degrees, swing about `swingAxis` up to swing1Limit and about
// axis x swingAxis up to swing2Limit.
#include "engine/physics/Joint.h"

namespace stackup {

class CharacterJoint : public Joint {
 public:
  JointKind kind() const override { return JointKind::Character; }

  const Vec3& axis() const { return axis_; }
  void SetAxis(const Vec3& a) { axis_ = a; SettingsChanged(true); }
  const Vec3& swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const Vec3& a) { swingAxis_ = a; SettingsChanged(true); }
  float lowTwistLimit() const { return lowTwist_; }
  void SetLowTwistLimit(float d) { lowTwist_ = d; SettingsChanged(); }
  float highTwistLimit() const { return highTwist_; }
  void SetHighTwistLimit(float d) { highTwist_ = d; SettingsChanged(); }
  float swing1Limit() const { return swing1_; }
  void SetSwing1Limit(float d) { swing1_ = d; SettingsChanged(); }
  float swing2Limit() const { return swing2_; }
  void SetSwing2Limit(float d) { swing2_ = d; SettingsChanged(); }

  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<CharacterJoint>(*this); }

 private:
  Vec3 axis_{1, 0, 0};
  Vec3 swingAxis_{0, 1, 0};
  float lowTwist_ = -20.0f;
  float highTwist_ = 70.0f;
  float swing1_ = 40.0f;
  float swing2_ = 40.0f;
};

}  // namespace stackup
