#pragma once
// Internal state of a PhysicsWorld, shared by its .cpp files and by the physics
// components. Not for game code.
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/SlotMap.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/BulletScene.h"
#include "engine/physics/geom/AabbTree.h"

namespace stackup {

class Transform;
class GameObject;

struct PhysicsWorld::Impl {
  using Id = bullet::BulletScene::Id;

  struct ColliderRec {
    // What queries read first, together.
    geom::DVec3 mn, mx;      // world bounds of the exact shape
    const GameObject* object_ = nullptr;
    std::uint64_t order = 0;
    int layer = 0;           // its object's layer when the trees were last built (they are
                             // rebuilt after any layer change), so a search need not visit it
    bool trigger = false;
    bool live = false;
    bool still = false;      // in the tree of still scenery (else in the moving one)
    std::uint64_t movedAt = 0;  // physics step of its last move (or of its arrival)
    ColliderShape shape;
    Collider* collider = nullptr;
    const Transform* transform = nullptr;
    ColliderGeometry geometry;
    std::uint32_t version = 0;
    int body = -1;           // attached body record
    Id object;               // own backend object (scenery or trigger)
    bullet::Pose relative;   // compound child: pose in the body's object frame
    bool poseWarned = false; // its transform went non-finite and that was logged
  };
  struct BodyRec {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;
    Id id;                      // none while being built
    std::vector<int> children;  // colliders in the compound
    std::vector<int> triggers;  // trigger colliders riding along
    std::uint32_t version = 0;
    Vec3 velocityBefore;        // at the start of the step, for contact reports
    bool poseWarned = false;    // its transform went non-finite and that was logged
    bool live = false;
  };
  struct JointRec {
    Joint* joint = nullptr;
    Id id;                    // backend constraint, none while not built (springs never are)
    int body = -1, connected = -1;
    bullet::Pose frameA, frameB;
    bool framesSet = false;
    bool built = false;
    bool warned = false;
    bool live = false;
  };
  // Pairs name their colliders by handle; the colliders' creation orders (ascending) sort
  // them, which is the order events go out in.
  using PairKey = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>;
  static std::uint64_t Packed(SlotHandle h) { return std::uint64_t{h.index} << 32 | h.generation; }
  struct TriggerPair {
    std::uint64_t lo, hi;       // creation orders, ascending
    SlotHandle trigger, other;  // collider records
    PairKey Key() const { return {lo, hi, Packed(trigger), Packed(other)}; }
    bool operator<(const TriggerPair& o) const { return Key() < o.Key(); }
    bool operator==(const TriggerPair& o) const { return Key() == o.Key(); }
  };
  struct ContactKey {
    std::uint64_t lo, hi;  // creation orders, ascending
    SlotHandle a, b;       // a has order lo
    PairKey Key() const { return {lo, hi, Packed(a), Packed(b)}; }
    bool operator<(const ContactKey& o) const { return Key() < o.Key(); }
    bool operator==(const ContactKey& o) const { return Key() == o.Key(); }
  };
  struct ContactPair {
    ContactKey key;
    std::vector<bullet::ContactReport> points;  // tagA is key.a
    bool operator<(const ContactPair& o) const { return key < o.key; }
  };

  explicit Impl(World& w);

  // --- registration ----------------------------------------------------------------------------
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ReAddCollider(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodySettingsChanged(Rigidbody& rb);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void JointChanged(Joint& j, bool newRestPose);

  int FindBody(const Transform& t) const;
  void AttachCollider(int c);
  void RefreshShape(int c);
  void DetachCollider(int c, bool rebuildBody);
  void RebuildBody(int b);
  void DropJointsOf(int b);
  bullet::BodySpec BodySpecOf(int b) const;
  std::vector<bullet::BodyChild> ChildrenOf(int b);
  bullet::Pose ObjectPose(const Transform& t) const;
  bool Dynamic(int c) const;

  // Rebuild the query trees that changed since the last query.
  void EnsureTrees();
  // After a rebuild of the moving tree from `items` (by slot): which layers' moving colliders
  // came, went or moved since the build before.
  void NoteMovingChanges(const std::vector<geom::AabbTree::Item>& items);
  // Whether no moving collider of `layers` came, went or moved since build number `build`.
  bool MovingUnchangedSince(std::uint64_t build, std::uint32_t layers) const {
    for (std::uint32_t bits = layers; bits != 0; bits &= bits - 1)
      if (movingLayerChanged[static_cast<std::size_t>(__builtin_ctz(bits))] > build) return false;
    return true;
  }
  // Scenery that has not moved for a while joins the still tree.
  void SettleScenery();
  // A collider leaves its tree (or moves within the moving one).
  void LeaveTree(ColliderRec& r) {
    if (r.still) ++stillDead;
    movingDirty = true;
    r.still = false;
  }

  // --- step --------------------------------------------------------------------------------------
  void SyncCollider(int c);
  void SyncAll();
  void SyncFresh();
  void PushBodies();
  void EnsureJoints();
  void BuildJoint(int j);
  void ApplySprings(float dt);
  void WriteBack();
  void RefreshAttached(int b);
  void DispatchEvents();
  void PurgePairs(SlotHandle c);
  void RenamePairs(SlotHandle from, SlotHandle to);
  // Whether the handle still names a live collider (false once its record is gone, even when
  // the slot holds another collider now).
  bool ValidCollider(SlotHandle c) const;
  bool LayersMeet(int a, int b) const;

  World& world;
  bullet::BulletScene scene;
  std::array<std::uint32_t, 32> collides;  // bit b of collides[a]: layers a and b meet
  Vec3 gravity{0, -9.81f, 0};
  std::uint64_t nextOrder = 1;

  // Records by slot: the component's handle names its record; a free slot reads as a record
  // that is not live. Records link to each other by slot index, and every link is dropped when
  // its record goes. Pairs hold handles, so one whose collider went is never taken for the
  // collider that took the slot next.
  SlotMap<ColliderRec> colliders;
  SlotMap<BodyRec> bodies;
  SlotMap<JointRec> joints;
  std::vector<int> fresh;  // colliders enabled since the last sync
  // Query candidates: still scenery, and everything that moves (bodies, moved scenery).
  geom::AabbTree stillTree, movingTree;
  bool stillDirty = false, movingDirty = false;
  std::size_t stillDead = 0;     // leaves of the still tree whose collider left it
  std::uint64_t stillRevision = 1;  // counts rebuilds of the still tree (ray probes compare it)
  // The moving tree's items as of its last build, by slot; its builds, counted; and for each
  // layer the build at which its moving colliders last changed. A ray probe keeps what it
  // gathered of what moves while the layers it searches stay as they were: hostiles walking
  // about do not make a tracer search again for props.
  std::vector<geom::AabbTree::Item> movingItems;
  std::uint64_t movingBuilds = 0;
  std::array<std::uint64_t, 32> movingLayerChanged{};
  std::uint64_t layerChangesSeen = 0;  // the World's layer changes the trees were built after
  std::uint64_t stepCount = 0;
  std::size_t liveColliders = 0, liveBodies = 0;
  std::size_t addedSinceOptimize = 0;  // colliders registered since the broadphase was rebuilt

  std::vector<TriggerPair> triggerPairs;   // inside as of the last step, sorted
  std::vector<ContactKey> contactPairs;    // touching as of the last step, sorted
  float lastStep = 0.02f;
};

}  // namespace stackup
