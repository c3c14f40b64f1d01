#pragma once
// A body the physics moves: mass, velocities, forces, drag, gravity, kinematic flag, frozen
// axes, sleep. It simulates while active and enabled; its object's colliders and those of
// its children (down to the next Rigidbody) form its shape. Without an installed
// PhysicsWorld the settings are kept and nothing moves.
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsHandle.h"

namespace stackup {

class PhysicsWorld;

// How AddForce and AddTorque read their vector.
enum class ForceMode : std::uint8_t {
  Force,           // newtons, over the next physics step
  Acceleration,    // m/s^2 regardless of mass, over the next physics step
  Impulse,         // newton-seconds, at once
  VelocityChange,  // m/s regardless of mass, at once
};

enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}

class Rigidbody : public Behaviour<Rigidbody> {
 public:
  // Kilograms; values below 1e-7 (or not finite) are raised to 1e-7.
  float mass() const { return mass_; }
  void SetMass(float m);
  // Each physics step the velocity loses drag x step of itself (angular likewise).
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  // Kinematic bodies ignore forces and move only where their transform (or MovePosition)
  // puts them, pushing dynamic bodies out of the way.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  // All three rotation axes frozen.
  bool freezeRotation() const;
  void SetFreezeRotation(bool freeze);

  // Metres per second of the centre of mass.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  // Radians per second, world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  // The object's pose; setting it moves the body there at the next step (a teleport).
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 worldCenterOfMass() const;
  // Velocity of a world point carried by the body.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  // Move there during the next step: kinematic bodies sweep and push, dynamic ones jump.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  // Forces added before a step add up and act in it (several frames' worth if the frame rate
  // is higher than the physics rate), then are cleared. Ignored while kinematic or inactive.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // A push away from `position`, fading linearly to nothing at `radius` (radius 0: no fade),
  // applied at the body's point nearest the explosion. upwardsModifier lowers the apparent
  // centre of the explosion so bodies are thrown up as well as out.
  void AddExplosionForce(float explosionForce, const Vec3& position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics() const;
  void SettingsChanged();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vec3 velocity_;         // kept while not simulated
  Vec3 angularVelocity_;
  std::optional<Vec3> movePosition_;
  std::optional<Quat> moveRotation_;
  detail::PhysicsHandle handle_;
};

}  // namespace stackup
