#pragma once
// Glues the body to the connected body (or the world) in their rest pose.
#include "engine/physics/Joint.h"

namespace stackup {

class FixedJoint : public Joint {
 public:
  JointKind kind() const override { return JointKind::Fixed; }
  std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<FixedJoint>(*this); }
};

}  // namespace stackup
