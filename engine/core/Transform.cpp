/*
 * Keeps each local pose as the source and derives the world pose from it on demand. The setters
 * change a local value, raise the version and flag the subtree as stale, and a later read makes
 * Refresh work the pose out from the parent's. World-space setters go the other way, turning the
 * wanted pose into a local one through the parent's cached pose. A current transform always has
 * current ancestors, so one flag tells whether the cache can be used.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace stackup {
namespace {

// An axis scaled to zero has no inverse, so it gives 0 instead of infinity or NaN: (6, 4, 5) over
// (2, 0, 1) is (3, 0, 5).
Vec3 SafeDivide(const Vec3& v, const Vec3& s) {
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// A parent that neither turns nor scales (the pools, the scene roots): its children's world
// pose is their local pose moved, with the same values the general formulas give.
bool Unturned(const Quat& q, const Vec3& s) {
  // The comparison is exact, so a nearly unturned parent still takes the general formulas.
  return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f && s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
}

}  // namespace

void Transform::MarkDirty() {
  dirty_ = true;
  ++version_;
  // Goes down even through transforms already stale, so that every descendant's version moves too.
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::Refresh() const {
  if (!dirty_) return;
  if (parent_) {
    if (parent_->dirty_) parent_->Refresh();
    const Vec3& pp = parent_->worldPosition_;
    const Quat& pr = parent_->worldRotation_;
    const Vec3& ps = parent_->worldScale_;
    if (Unturned(pr, ps)) {
      worldPosition_ = pp + localPosition_;
      worldRotation_ = localRotation_.Normalized();
      worldScale_ = localScale_;
    } else {
      // Scale first, then turn, then move: under an unturned parent at x = 10 with scale 2, local
      // x = 1 lands at 12.
      worldPosition_ = pp + pr * Scale(ps, localPosition_);
      worldRotation_ = (pr * localRotation_).Normalized();
      worldScale_ = Scale(ps, localScale_);
    }
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = q.Normalized();
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

// Undoes Refresh's turn and scale in reverse order. It reads the parent's cache directly, so the
// caller must have refreshed the parent.
Vec3 Transform::IntoTurnedParent(const Vec3& offset) const {
  return SafeDivide(parent_->worldRotation_.Inverse() * offset, parent_->worldScale_);
}

void Transform::SetPosition(const Vec3& p) {
  // A pose that was current stays current: the world position is the one asked for, and the
  // next read need not work it out again (a tracer moves itself every frame).
  const bool current = !dirty_;
  if (parent_) {
    if (parent_->dirty_) parent_->Refresh();
    const Vec3 offset = p - parent_->worldPosition_;
    localPosition_ = Unturned(parent_->worldRotation_, parent_->worldScale_) ? offset : IntoTurnedParent(offset);
  } else {
    localPosition_ = p;
  }
  // A stale pose may also have an old rotation and scale, so storing the position alone would not
  // make it current.
  if (!current) return MarkDirty();
  worldPosition_ = p;
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
  const bool current = !dirty_;
  if (parent_ && parent_->dirty_) parent_->Refresh();
  // Parent times local must give q: under a parent turned 90 degrees, a wanted 120 about the same
  // axis is stored as 30.
  localRotation_ = parent_ && !Unturned(parent_->worldRotation_, parent_->worldScale_)
                       ? (parent_->worldRotation_.Inverse() * q).Normalized()
                       : q.Normalized();
  if (!current) return MarkDirty();
  worldRotation_ = q.Normalized();
  ++version_;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return position() + rotation() * Scale(lossyScale(), p);
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return SafeDivide(rotation().Inverse() * (p - position()), lossyScale());
}

Vec3 Transform::TransformVector(const Vec3& v) const { return rotation() * Scale(lossyScale(), v); }

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
  return SafeDivide(rotation().Inverse() * v, lossyScale());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}

void Transform::Translate(const Vec3& delta, Space relativeTo) {
  // Self turns delta but does not scale it, so 2 units forward is 2 world units at any scale.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDeg, Space relativeTo) {
  const Quat r = Quat::Euler(eulerDeg);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float angleDeg) {
  const Quat r = Quat::AngleAxis(angleDeg, axis);
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  // A loop in the parent chain would make MarkDirty and root() run forever; starting at the new
  // parent also refuses parenting to itself.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return false;
  // Read before relinking, since a stale pose must still be worked out from the old parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = SafeDivide(parent_->rotation().Inverse() * (wp - parent_->position()), parent_->lossyScale());
      localRotation_ = (parent_->rotation().Inverse() * wr).Normalized();
      localScale_ = SafeDivide(ws, parent_->lossyScale());
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  MarkDirty();
  owner_->OnParentChanged();
  return true;
}

// Takes the first child with each name and never backtracks: with two children "a", "a/b" fails if
// only the second has a "b". An empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->owner_->name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Counts a transform as a child of itself, since the walk starts here.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

std::size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<std::size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

}  // namespace stackup
