/*
 * Connects a collider component to the record its World's physics keeps for it. Enabling and
 * disabling add and remove that record, and changes made while it is registered are passed on, so
 * an unregistered collider just stores its new values. The geometric questions use the record's
 * shape placed at the current transform, or build a temporary shape when there is no record.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace stackup {

namespace {

PhysicsWorld::Impl* Physics(const Component& c) {
  PhysicsWorld* p = c.world().Get<PhysicsWorld>();
  return p ? &p->internals() : nullptr;
}

// The collider's exact shape where its transform is now; false when it cannot be built.
bool ShapeNow(const Collider& c, const detail::PhysicsHandle& h, geom::ExactShape& out) {
  PhysicsWorld::Impl* m = Physics(c);
  if (const auto* r = m ? m->colliders.Get(h.slot) : nullptr) {
    // Work on a copy: the transform's current pose goes into out, and the record keeps its own.
    out = r->shape.exact;
    PlaceExactShape(out, r->geometry, c.transform());
    return true;
  }
  std::string problem;
  auto s = BuildColliderShape(c.geometry(), c.transform(), false, problem);
  if (!s) return false;
  out = std::move(s->exact);
  return true;
}

}  // namespace

void Collider::OnEnable() {
  if (PhysicsWorld::Impl* m = Physics(*this)) m->AddCollider(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld::Impl* m = Physics(*this)) m->RemoveCollider(*this);
}

void Collider::OnDestroy() { OnDisable(); }

void Collider::ShapeChanged() {
  if (PhysicsWorld::Impl* m = Physics(*this); m && handle_.registered()) m->ReAddCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  // A collider that turns into a trigger (or back) starts over: no leave events for it.
  if (PhysicsWorld::Impl* m = Physics(*this); m && handle_.registered()) {
    m->RemoveCollider(*this);
    m->AddCollider(*this);
  }
}

void Collider::SetFriction(float f) {
  // NaN or infinity keeps the old friction; a negative value becomes 0, and there is no upper
  // limit.
  friction_ = std::isfinite(f) ? std::max(0.0f, f) : friction_;
  ShapeChanged();
}

void Collider::SetBounciness(float b) {
  bounciness_ = std::isfinite(b) ? std::clamp(b, 0.0f, 1.0f) : bounciness_;
  ShapeChanged();
}

Bounds Collider::bounds() const {
  geom::ExactShape s;
  // With no usable shape, such as a mesh collider without a mesh, the box still sits at the
  // object's position.
  if (!ShapeNow(*this, handle_, s)) return {transform().position(), {}};
  geom::DVec3 mn, mx;
  s.Bounds(mn, mx);
  return Bounds::FromMinMax(mn.ToVec3(), mx.ToVec3());
}

Rigidbody* Collider::attachedRigidbody() const {
  PhysicsWorld::Impl* m = Physics(*this);
  if (const auto* r = m ? m->colliders.Get(handle_.slot) : nullptr) {
    const int b = r->body;
    return b >= 0 ? m->bodies[static_cast<std::size_t>(b)].rb : nullptr;
  }
  // Without a record there is no body index to follow, so the object hierarchy is searched
  // instead.
  return gameObject().GetComponentInParent<Rigidbody>();
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
  geom::ExactShape s;
  if (!point.IsFinite() || !ShapeNow(*this, handle_, s)) return point;
  return s.ClosestPoint(geom::DVec3(point)).ToVec3();
}

}  // namespace stackup
