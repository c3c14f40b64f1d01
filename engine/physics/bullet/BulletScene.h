#pragma once
// The Bullet side of one PhysicsWorld: collision objects, rigid bodies, joints, stepping,
// contact reports. Only our own types cross this header;
// Bullet itself stays in BulletScene.cpp. Ids are small integers owned by this scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/SlotMap.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup::bullet {

struct Pose {
  Vec3 position;
  Quat rotation;
};

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Hull, Mesh };

struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  Vec3 halfExtents;                     // box
  float radius = 0;                     // sphere, capsule
  float halfHeight = 0;                 // capsule: half length of the inner segment
  int axis = 1;                         // capsule axis
  std::vector<Vec3> vertices;           // hull points or mesh vertices, in the shape frame
  std::vector<std::uint32_t> indices;   // mesh triangles
  Pose local;                           // shape frame relative to its object (or body object)
};

struct Material {
  float friction = 0.6f;
  float bounciness = 0.0f;
};

// A lone collision object: a static collider or a trigger volume.
struct ObjectSpec {
  ShapeDesc shape;
  Pose pose;                       // object pose (the shape's local pose applies on top)
  bool trigger = false;
  std::uint32_t tag = 0;           // reported back in contacts and candidate searches
  SlotHandle ownerBody;            // a trigger never reports the body it rides on
  Material material;
};

struct BodyChild {
  ShapeDesc shape;
  std::uint32_t tag = 0;
  double volume = 1;               // share of the body's mass
  Material material;
};

struct BodySpec {
  float mass = 1;
  bool kinematic = false;
  bool useGravity = true;
  Vec3 linearFactor{1, 1, 1};      // 0 on frozen world axes
  Vec3 angularFactor{1, 1, 1};
  float drag = 0;                  // velocity loses drag*dt of itself per step
  float angularDrag = 0.05f;
  std::uint32_t tag = 0;
};

// Joint frames in each body's object frame (the second one in world space when it has no
// body). The frames coincide in the rest pose the joint holds or measures from.
struct JointFrames {
  SlotHandle bodyA;  // none: the world
  SlotHandle bodyB;
  Pose inA, inB;
  bool collide = false;
};

struct ContactReport {
  std::uint32_t tagA, tagB;
  Vec3 pointA, pointB;   // on each shape
  Vec3 normalOnB;        // from B toward A
  float distance;        // negative when penetrating
};

struct StockRayHit {
  std::uint32_t tag;
  bool isBody;
  Vec3 point, normal;
  float distance;
};

class BulletScene {
 public:
  // Objects, bodies and joints are named by slot handles: a handle to something removed is
  // stale, and every call with one does nothing (or answers a default) instead of reaching
  // whatever took its slot.
  using Id = SlotHandle;

  BulletScene();
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  void SetGravity(const Vec3& g);
  // Contacts between two tagged shapes are kept only where this says yes.
  void SetContactFilter(std::function<bool(std::uint32_t, std::uint32_t)> filter);

  // --- static colliders and triggers ---------------------------------------------------------
  Id AddObject(const ObjectSpec& desc);
  void SetObjectPose(Id id, const Pose& pose);
  void RemoveObject(Id id);

  // --- rigid bodies ----------------------------------------------------------------------------
  Id AddBody(const BodySpec& desc, std::span<const BodyChild> children, const Pose& objectPose);
  // New shapes and mass; velocity and sleep state carry over. Joints on it must be re-added.
  void RebuildBody(Id id, const BodySpec& desc, std::span<const BodyChild> children, const Pose& objectPose);
  // Mass, drag, gravity and frozen axes (a change of kinematic needs RebuildBody).
  void SetBodySpec(Id id, const BodySpec& desc);
  void RemoveBody(Id id);
  Pose BodyPose(Id id) const;
  // Jump to the pose with no velocity of its own.
  void TeleportBody(Id id, const Pose& pose);
  // Kinematic: reach the pose at the end of the next step, pushing what is in the way.
  void MoveKinematic(Id id, const Pose& pose);
  Vec3 LinearVelocity(Id id) const;
  Vec3 AngularVelocity(Id id) const;
  void SetLinearVelocity(Id id, const Vec3& v);
  void SetAngularVelocity(Id id, const Vec3& w);
  // Force and torque act over the next step, then are cleared; impulses act at once.
  void AddForce(Id id, const Vec3& f);
  void AddImpulse(Id id, const Vec3& j);
  void AddForceAtPoint(Id id, const Vec3& f, const Vec3& point);
  void AddImpulseAtPoint(Id id, const Vec3& j, const Vec3& point);
  void AddTorque(Id id, const Vec3& t);
  void AddAngularImpulse(Id id, const Vec3& l);
  // World inertia tensor times v.
  Vec3 InertiaTimes(Id id, const Vec3& v) const;
  Vec3 CenterOfMass(Id id) const;
  Vec3 PointVelocity(Id id, const Vec3& point) const;
  // 1 / effective mass for an impulse along unit n at the point (0 for kinematic bodies).
  double ImpulseDenominator(Id id, const Vec3& point, const Vec3& n) const;
  void Sleep(Id id);
  void WakeUp(Id id);
  bool IsSleeping(Id id) const;

  // --- joints ------------------------------------------------------------------------------------
  // Hinge about the frames' z axis, limited to [minDeg, maxDeg] when useLimits.
  Id AddHinge(const JointFrames& frames, bool useLimits, float minDeg, float maxDeg);
  // Degrees A has turned against B about the hinge axis (Quat::AngleAxis sense).
  float HingeAngle(Id id) const;
  // Twist about the frames' x axis in [lowTwist, highTwist]; swing about y up to swingY and
  // about z up to swingZ (degrees).
  Id AddConeTwist(const JointFrames& frames, float lowTwist, float highTwist, float swingY, float swingZ);
  Id AddFixed(const JointFrames& frames);
  void RemoveJoint(Id id);

  // --- stepping and reports ----------------------------------------------------------------------
  // One simulation step of exactly dt seconds.
  void Step(float dt);
  // Rebuild the broadphase trees from scratch (after many objects came or went at once).
  void OptimizeBroadphase();
  // Every contact point of the last step (touching or near), tagged per shape.
  void ForEachContact(const std::function<void(const ContactReport&)>& fn) const;

  // --- comparison ---------------------------------------------------------------------------
  // Bullet's own closest-hit ray test (btCollisionWorld::rayTest), for comparison.
  std::optional<StockRayHit> StockRaycast(const Vec3& from, const Vec3& to) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace stackup::bullet
