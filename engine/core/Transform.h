#pragma once
// Position, rotation and scale of a GameObject relative to its parent, with the world pose
// cached and recomputed only after something above it changed.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup {

class GameObject;

enum class Space : std::uint8_t { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // --- local pose (relative to the parent) -------------------------------------------
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(const Vec3& p);
  // Normalised on the way in.
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }

  // --- world pose ------------------------------------------------------------------------
  // Inline: most are asked of a pose that is already worked out.
  Vec3 position() const {
    if (dirty_) Refresh();
    return worldPosition_;
  }
  Quat rotation() const {
    if (dirty_) Refresh();
    return worldRotation_;
  }
  // Product of the scales up the chain (rotation ignored, as is usual for game code).
  Vec3 lossyScale() const {
    if (dirty_) Refresh();
    return worldScale_;
  }
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  // Turn so forward is `f` (world).
  void SetForward(const Vec3& f) { SetRotation(Quat::LookRotation(f, Vec3::Up())); }

  // Local point -> world point (with scale) and back.
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  // Local direction -> world direction (rotation only) and back.
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return rotation().Inverse() * d; }
  // Local vector -> world vector (rotation and scale) and back.
  Vec3 TransformVector(const Vec3& v) const;
  Vec3 InverseTransformVector(const Vec3& v) const;

  // Rotate so forward points at `target` with up as close to `worldUp` as possible.
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::Up());
  void Translate(const Vec3& delta, Space relativeTo = Space::Self);
  // Rotate by Euler degrees, about local axes (Self) or world axes (World).
  void Rotate(const Vec3& eulerDeg, Space relativeTo = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float angleDeg);

  // --- hierarchy -------------------------------------------------------------------------
  Transform* parent() const { return parent_; }
  // Reparent; with worldPositionStays the world pose is kept, else the local pose is.
  // Refuses (returns false) to make an object its own ancestor.
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t childCount() const { return children_.size(); }
  Transform& GetChild(std::size_t i) const { return *children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name, or a path "a/b/c" of names below this one; nullptr if none.
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  std::size_t GetSiblingIndex() const;

  // Changes whenever the world pose of this transform changes (for caches such as physics).
  std::uint32_t version() const { return version_; }

 private:
  friend class World;
  void MarkDirty();
  void Refresh() const;
  // An offset from the parent's world position in the parent's frame, when the parent is
  // turned or scaled (kept out of the setters' common path).
  [[gnu::noinline]] Vec3 IntoTurnedParent(const Vec3& offset) const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};

  mutable bool dirty_ = true;
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1, 1, 1};
  std::uint32_t version_ = 0;
};

}  // namespace stackup
