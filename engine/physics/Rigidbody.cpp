/*
 * Keeps a body's settings and velocities in the component and passes them on to the physics
 * backend while one holds the body. Setting changes are stored first and then announced through
 * SettingsChanged, so they last even without a PhysicsWorld. Velocities and forces go through
 * BackendOf, which looks the handle up again on each call; when that fails, the stored values
 * answer and forces are dropped. Kinematic bodies report zero velocity and take no forces. Poses
 * are read from the transform and, apart from MovePosition and MoveRotation targets, written
 * straight to it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace stackup {

namespace {

struct Backend {
  PhysicsWorld::Impl* m;
  bullet::BulletScene::Id id;
  explicit operator bool() const { return m != nullptr; }
};

// A missing PhysicsWorld and a stale handle both give a Backend that tests false. Callers use the
// result at once and keep no copy, since the id goes stale when the body is removed.
Backend BackendOf(const Rigidbody& rb, const detail::PhysicsHandle& h) {
  PhysicsWorld* p = rb.world().Get<PhysicsWorld>();
  const auto* r = p ? p->internals().bodies.Get(h.slot) : nullptr;
  if (!r) return {nullptr, {}};
  return {&p->internals(), r->id};
}

bool Usable(const Rigidbody& rb, const Vec3& v, const char* what) {
  if (v.IsFinite()) return true;
  rb.world().log().Warn(std::string("Rigidbody.") + what + " on '" + rb.gameObject().name() +
                        "': the value is not finite; ignored");
  return false;
}

}  // namespace

PhysicsWorld* Rigidbody::physics() const { return world().Get<PhysicsWorld>(); }

void Rigidbody::OnEnable() {
  if (PhysicsWorld* p = physics()) p->internals().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* p = physics()) p->internals().RemoveBody(*this);
}

void Rigidbody::OnDestroy() { OnDisable(); }

void Rigidbody::SettingsChanged() {
  if (PhysicsWorld* p = physics()) p->internals().BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float m) {
  // The finite test has to come first: std::max(m, 1e-7f) returns its first argument when the
  // comparison fails, so a NaN would pass straight through. SetMass(0) stores 1e-7, which keeps
  // the mass above zero.
  mass_ = std::isfinite(m) ? std::max(m, 1e-7f) : 1e-7f;
  SettingsChanged();
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::isfinite(d) ? std::max(d, 0.0f) : 0.0f;
  SettingsChanged();
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::isfinite(d) ? std::max(d, 0.0f) : 0.0f;
  SettingsChanged();
}

void Rigidbody::SetUseGravity(bool g) {
  if (useGravity_ == g) return;
  useGravity_ = g;
  SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool k) {
  if (isKinematic_ == k) return;
  // Read the velocities while isKinematic_ is still false, because the getters return zero once it
  // is set. The stored copies then hold the last simulated motion.
  if (k) {
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
  }
  isKinematic_ = k;
  SettingsChanged();
  if (!k) {
    // A body let go keeps moving as it was told to before (usually not at all).
    if (Backend b = BackendOf(*this, handle_)) b.m->scene.WakeUp(b.id);
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c & RigidbodyConstraints::FreezeAll;
  SettingsChanged();
}

bool Rigidbody::freezeRotation() const {
  // Comparing with the whole mask, not with zero, makes a partly frozen body answer false:
  // FreezeRotationX alone gives 16, while FreezeRotation is 112.
  return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  SetConstraints(freeze ? constraints_ | RigidbodyConstraints::FreezeRotation
                        : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

Vec3 Rigidbody::velocity() const {
  if (Backend b = BackendOf(*this, handle_); b && !isKinematic_) return b.m->scene.LinearVelocity(b.id);
  return isKinematic_ ? Vec3{} : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!Usable(*this, v, "velocity")) return;
  velocity_ = v;
  if (Backend b = BackendOf(*this, handle_)) b.m->scene.SetLinearVelocity(b.id, v);
}

Vec3 Rigidbody::angularVelocity() const {
  if (Backend b = BackendOf(*this, handle_); b && !isKinematic_) return b.m->scene.AngularVelocity(b.id);
  return isKinematic_ ? Vec3{} : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!Usable(*this, w, "angularVelocity")) return;
  angularVelocity_ = w;
  if (Backend b = BackendOf(*this, handle_)) b.m->scene.SetAngularVelocity(b.id, w);
}

Vec3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::SetPosition(const Vec3& p) {
  if (Usable(*this, p, "position")) transform().SetPosition(p);
}
Quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetRotation(const Quat& q) {
  if (q.IsFinite()) transform().SetRotation(q);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (Backend b = BackendOf(*this, handle_)) return b.m->scene.CenterOfMass(b.id);
  return transform().position();
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
  if (Backend b = BackendOf(*this, handle_); b && !isKinematic_) return b.m->scene.PointVelocity(b.id, worldPoint);
  return velocity() + Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::MovePosition(const Vec3& p) {
  if (!Usable(*this, p, "MovePosition")) return;
  // A simulated body only gets a target stored here, and a second call before it is used replaces
  // the first. Without a backend there is no step to pick the target up, so the transform is set
  // directly.
  if (BackendOf(*this, handle_)) movePosition_ = p;
  else transform().SetPosition(p);
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (!q.IsFinite()) return;
  if (BackendOf(*this, handle_)) moveRotation_ = q.Normalized();
  else transform().SetRotation(q);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  Backend b = BackendOf(*this, handle_);
  if (!b || isKinematic_ || !Usable(*this, force, "AddForce")) return;
  auto& s = b.m->scene;
  switch (mode) {
    case ForceMode::Force: s.AddForce(b.id, force); break;
    // Multiplying by the mass cancels the division made when the force is integrated: 3 m/s^2 on a
    // 2 kg body becomes 6 N, which accelerates it by 3 again. VelocityChange does the same with an
    // impulse.
    case ForceMode::Acceleration: s.AddForce(b.id, force * mass_); break;
    case ForceMode::Impulse: s.AddImpulse(b.id, force); break;
    case ForceMode::VelocityChange: s.AddImpulse(b.id, force * mass_); break;
  }
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
  AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  Backend b = BackendOf(*this, handle_);
  if (!b || isKinematic_ || !Usable(*this, torque, "AddTorque")) return;
  auto& s = b.m->scene;
  switch (mode) {
    case ForceMode::Force: s.AddTorque(b.id, torque); break;
    case ForceMode::Acceleration: s.AddTorque(b.id, s.InertiaTimes(b.id, torque)); break;
    case ForceMode::Impulse: s.AddAngularImpulse(b.id, torque); break;
    case ForceMode::VelocityChange: s.AddAngularImpulse(b.id, s.InertiaTimes(b.id, torque)); break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  Backend b = BackendOf(*this, handle_);
  if (!b || isKinematic_ || !Usable(*this, force, "AddForceAtPosition") || !Usable(*this, worldPoint, "AddForceAtPosition"))
    return;
  auto& s = b.m->scene;
  switch (mode) {
    case ForceMode::Force: s.AddForceAtPoint(b.id, force, worldPoint); break;
    case ForceMode::Acceleration: s.AddForceAtPoint(b.id, force * mass_, worldPoint); break;
    case ForceMode::Impulse: s.AddImpulseAtPoint(b.id, force, worldPoint); break;
    case ForceMode::VelocityChange: s.AddImpulseAtPoint(b.id, force * mass_, worldPoint); break;
  }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  Backend b = BackendOf(*this, handle_);
  if (!b || isKinematic_) return;
  if (!std::isfinite(explosionForce) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) || !position.IsFinite()) {
    world().log().Warn("Rigidbody.AddExplosionForce on '" + gameObject().name() + "': a value is not finite; ignored");
    return;
  }
  // Distance and direction are both measured from this lowered centre: with position.y 0 and
  // upwardsModifier 2 it lies at y -2, so the push tilts upwards and a body near the edge of the
  // radius may drop out of range.
  const Vec3 centre = position - Vec3::Up() * upwardsModifier;
  // The body's point nearest the explosion takes the push (so it also turns).
  Vec3 at = worldCenterOfMass();
  float best = std::numeric_limits<float>::max();
  // Keeps the closest of the colliders' points. With no colliders `at` stays the centre of mass,
  // so the push does not turn the body. The slot index is valid because BackendOf has just found
  // the handle.
  for (int c : b.m->bodies[handle_.slot.index].children) {
    const Collider* col = b.m->colliders[static_cast<std::size_t>(c)].collider;
    const Vec3 p = col->ClosestPoint(centre);
    if (const float d = (p - centre).SqrMagnitude(); d < best) best = d, at = p;
  }
  const float dist = Distance(at, centre);
  if (radius > 0 && dist > radius) return;
  // A radius of 10 and a distance of 4 give 0.6, so an explosionForce of 100 pushes with 60. A
  // radius of zero or less skips both the cut-off and the fade.
  const float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
  Vec3 dir = (at - centre).Normalized();
  // The nearest point can coincide with the centre and leave no direction. Then the push goes
  // towards the centre of mass, and straight up if that coincides too.
  if (dir.SqrMagnitude() == 0) dir = (worldCenterOfMass() - centre).Normalized();
  if (dir.SqrMagnitude() == 0) dir = Vec3::Up();
  AddForceAtPosition(dir * (explosionForce * falloff), at, mode);
}

void Rigidbody::Sleep() {
  if (Backend b = BackendOf(*this, handle_)) b.m->scene.Sleep(b.id);
}

void Rigidbody::WakeUp() {
  if (Backend b = BackendOf(*this, handle_)) b.m->scene.WakeUp(b.id);
}

bool Rigidbody::IsSleeping() const {
  if (Backend b = BackendOf(*this, handle_)) return b.m->scene.IsSleeping(b.id);
  return false;
}

}  // namespace stackup
