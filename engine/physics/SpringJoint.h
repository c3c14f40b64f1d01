#pragma once
// Keeps the anchors between minDistance and maxDistance with a spring (N/m) and damper
// (N s/m) that act only outside that range. With min == max it is a springy rope of fixed
// length. The spring is integrated implicitly, so any stiffness is stable.
#include "engine/physics/Joint.h"

namespace stackup {

class SpringJoint : public Joint {
 public:
  JointKind kind() const override { return JointKind::Spring; }

  float spring() const { return spring_; }
  void SetSpring(float s) { spring_ = s; }
  float damper() const { return damper_; }
  void SetDamper(float d) { damper_ = d; }
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float d) { minDistance_ = d; }
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d) { maxDistance_ = d; }
  // Distance between the anchors now.
  float currentDistance() const;

  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<SpringJoint>(*this); }

 private:
  float spring_ = 10.0f;
  float damper_ = 0.2f;
  float minDistance_ = 0.0f;
  float maxDistance_ = 0.0f;
};

}  // namespace stackup
