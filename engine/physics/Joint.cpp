/*
 * Passes a joint component's life cycle and setting changes on to its World's physics, and answers
 * the measurements of spring and hinge joints. Setters store the value first and then notify
 * physics, which is skipped while the joint is unregistered.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"

namespace stackup {

namespace {

PhysicsWorld::Impl* Physics(const Component& c) {
  PhysicsWorld* p = c.world().Get<PhysicsWorld>();
  return p ? &p->internals() : nullptr;
}

}  // namespace

void Joint::OnEnable() {
  if (PhysicsWorld::Impl* m = Physics(*this)) m->AddJoint(*this);
}

void Joint::OnDisable() {
  if (PhysicsWorld::Impl* m = Physics(*this)) m->RemoveJoint(*this);
}

void Joint::OnDestroy() { OnDisable(); }

// The copied reference still names the source's connected body; the map translates it for the
// clone.
void Joint::OnCloned(const CloneMap& map) { connectedBody_ = map.MapAs(connectedBody_.get()); }

void Joint::SettingsChanged(bool newRestPose) {
  if (PhysicsWorld::Impl* m = Physics(*this); m && handle_.registered()) m->JointChanged(*this, newRestPose);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  // A different body makes the old relative pose meaningless, so a new rest pose is requested. The
  // anchor setters do the same.
  SettingsChanged(true);
}

void Joint::SetAnchor(const Vec3& a) {
  if (!a.IsFinite()) return;
  anchor_ = a;
  SettingsChanged(true);
}

void Joint::SetConnectedAnchor(const Vec3& a) {
  if (!a.IsFinite()) return;
  connectedAnchor_ = a;
  SettingsChanged(true);
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
  autoConfigure_ = on;
  SettingsChanged(true);
}

void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  SettingsChanged();
}

float SpringJoint::currentDistance() const {
  // Both ends come from the transforms, so this works even while the joint is not registered.
  const Vec3 a = transform().TransformPoint(anchor());
  const Rigidbody* b = connectedBody();
  const Vec3 c = b ? b->transform().TransformPoint(connectedAnchor()) : connectedAnchor();
  return Distance(a, c);
}

float HingeJoint::angle() const {
  PhysicsWorld::Impl* m = Physics(*this);
  const auto* r = m ? m->joints.Get(handle_.slot) : nullptr;
  // Reads 0 until the joint has been built in the backend and has a valid id there.
  return r && r->built && r->id.valid() ? m->scene.HingeAngle(r->id) : 0.0f;
}

}  // namespace stackup
