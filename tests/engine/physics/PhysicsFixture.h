/*
 * Gives each physics test its own World and the shapes to put in it. The builders share one path:
 * Object creates and poses a game object, then a collider is added, and Ball adds a Rigidbody too.
 * A test places its shapes, calls Steps to run the simulation, then reads transforms, the log or
 * queries.
 */
#pragma once
// A World with physics installed and one-line builders for the shapes the tests use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace stackup::test {

class PhysicsTest : public ::testing::Test {
 public:
  PhysicsTest() : physics(world.Install(std::make_unique<PhysicsWorld>(world))) {}

  GameObject& Object(const std::string& name, const Vec3& pos = {}, const Quat& rot = {}, int layer = 0) {
    GameObject& go = world.CreateObject(name);
    // The pose is set before the builders add a collider, so the collider starts out in its final
    // place.
    go.transform().SetPositionAndRotation(pos, rot);
    go.SetLayer(layer);
    return go;
  }
  BoxCollider& Box(const std::string& name, const Vec3& pos, const Vec3& size, const Quat& rot = {}, int layer = 0) {
    return Object(name, pos, rot, layer).AddComponent<BoxCollider>(Vec3{}, size);
  }
  SphereCollider& Sphere(const std::string& name, const Vec3& pos, float r, int layer = 0) {
    return Object(name, pos, {}, layer).AddComponent<SphereCollider>(Vec3{}, r);
  }
  // The axis is 0 for x, 1 for y and 2 for z, and h is the full height with both round ends.
  CapsuleCollider& Capsule(const std::string& name, const Vec3& pos, float r, float h, int axis = 1,
                           const Quat& rot = {}) {
    return Object(name, pos, rot).AddComponent<CapsuleCollider>(Vec3{}, r, h, axis);
  }
  // A dynamic sphere body.
  Rigidbody& Ball(const std::string& name, const Vec3& pos, float r = 0.25f, float mass = 1.0f) {
    GameObject& go = Object(name, pos);
    go.AddComponent<SphereCollider>(Vec3{}, r);
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.SetMass(mass);
    return rb;
  }
  // Run whole physics steps at the current fixed step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(world.time().fixedDeltaTime());
  }

  // Must stay declared before physics: members are initialised in this order, and the constructor
  // installs physics into the world.
  World world;
  PhysicsWorld& physics;
};

// Unit cube mesh (8 vertices, 12 outward triangles), centred on the origin.
inline std::shared_ptr<const CollisionMesh> CubeMesh(float half = 0.5f) {
  auto m = std::make_shared<CollisionMesh>();
  for (int i = 0; i < 8; ++i)
    m->vertices.push_back({(i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half});
  // Corners go round each face in order, so the diagonal from the first to the third splits it
  // into two triangles.
  const std::uint32_t quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& q : quads) {
    // Wind each face so it faces away from the centre.
    const Vec3 a = m->vertices[q[0]], b = m->vertices[q[1]], c = m->vertices[q[2]];
    // Since a and c are opposite corners, a + c points from the origin through the face's centre.
    // For the first face that is (-1, 0, 0) while the normal points to +x, so the product is
    // negative and the winding is flipped.
    const bool outward = Dot(Cross(b - a, c - a), a + c) > 0;
    if (outward) m->indices.insert(m->indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    else m->indices.insert(m->indices.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
  }
  return m;
}

}  // namespace stackup::test
