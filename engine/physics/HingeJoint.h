#pragma once
// Lets the body turn only about `axis` (local) through the anchor, within [min, max]
// degrees of its rest pose when useLimits is set (a door).
#include "engine/physics/Joint.h"

namespace stackup {

struct JointLimits {
  float min = 0;  // degrees
  float max = 0;
};

class HingeJoint : public Joint {
 public:
  JointKind kind() const override { return JointKind::Hinge; }

  const Vec3& axis() const { return axis_; }
  void SetAxis(const Vec3& a) { axis_ = a; SettingsChanged(true); }
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on) { useLimits_ = on; SettingsChanged(); }
  const JointLimits& limits() const { return limits_; }
  void SetLimits(const JointLimits& l) { limits_ = l; SettingsChanged(); }
  // Degrees turned from the rest pose, positive as Quat::AngleAxis(+angle, axis) turns.
  float angle() const;

  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<HingeJoint>(*this); }

 private:
  Vec3 axis_{1, 0, 0};
  bool useLimits_ = false;
  JointLimits limits_;
};

}  // namespace stackup
