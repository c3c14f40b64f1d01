#pragma once
// Base of the joints between the Rigidbody on this object and a connected body (or a fixed
// point in the world when there is none). A joint holds while it is active and enabled and
// its object has a Rigidbody; the pose in which it first holds is its rest pose.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsHandle.h"

namespace stackup {

class Rigidbody;

enum class JointKind : std::uint8_t { Spring, Hinge, Character, Fixed };

class Joint : public Behaviour<Joint> {
 public:
  virtual JointKind kind() const = 0;

  // nullptr: the joint holds on to the world.
  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody* body);
  // Point the joint acts at, in this object's local frame.
  const Vec3& anchor() const { return anchor_; }
  void SetAnchor(const Vec3& a);
  // The matching point in the connected body's local frame (world space without a body).
  const Vec3& connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vec3& a);
  // When set, the connected anchor is placed where the anchor is as the joint first holds.
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  // Whether the two joined bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCloned(const CloneMap& map) override;

 protected:
  // Subclasses call this after a change of their settings; with newRestPose the joint takes
  // the bodies' poses at its next step as its rest pose again.
  void SettingsChanged(bool newRestPose = false);

  detail::PhysicsHandle handle_;

 private:
  friend class PhysicsWorld;
  Ref<Rigidbody> connectedBody_;
  Vec3 anchor_;
  Vec3 connectedAnchor_;
  bool autoConfigure_ = true;
  bool enableCollision_ = false;
};

}  // namespace stackup
