/*
 * Keeps a Bullet scene in step with the engine's colliders, rigidbodies and joints. Components
 * register records in slot maps, and a record's slot index is the tag its scene object carries, so
 * contact reports lead back to the component. Each step pushes changed transforms into the scene,
 * builds waiting joints, applies spring impulses, simulates, writes body poses back and only then
 * sends trigger and collision events. Transform version numbers decide what needs pushing, so code
 * here that writes or consumes a pose also records the version. Colliders are also sorted into a
 * still and a moving bounding-box tree for queries, rebuilt when their dirty flags are set.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"

namespace stackup {

namespace {

// Contacts nearer than this count as touching (Bullet keeps points a little apart too).
constexpr float kContactSlop = 0.01f;

// A fresh record in a free slot; its handle is what the component holds.
template <class T>
SlotHandle Allocate(SlotMap<T>& records) {
  return records.Insert(T{});
}

// Positions match within about a millionth of a unit, since 1e-12 is compared with the squared
// distance. The inner abs accepts q and -q as the same rotation: a dot product of -1 becomes 1 and
// the difference is 0.
bool SamePose(const bullet::Pose& a, const bullet::Pose& b) {
  return (a.position - b.position).SqrMagnitude() < 1e-12f && std::abs(std::abs(a.rotation.Dot(b.rotation)) - 1.0f) < 1e-7f;
}

bool FinitePose(const Transform& t) {
  return t.position().IsFinite() && t.rotation().IsFinite() && t.lossyScale().IsFinite();
}

// A root has depth 0 and its direct child 1. WriteBack sorts by this so that parents are written
// before their children.
int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

}  // namespace

// --- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

// All layers meet until IgnoreLayerCollision clears bits. The filter's two arguments are collider
// slot indices, not layers; LayersMeet looks the layers up from the records.
PhysicsWorld::Impl::Impl(World& w) : world(w) {
  collides.fill(0xFFFFFFFFu);
  scene.SetGravity(gravity);
  scene.SetContactFilter([this](std::uint32_t a, std::uint32_t b) { return LayersMeet(static_cast<int>(a), static_cast<int>(b)); });
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

// A non-finite vector is refused whole, so the stored copy that gravity() returns and the scene's
// own value stay equal.
void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!g.IsFinite()) {
    impl_->world.log().Warn("Physics.SetGravity: the value is not finite; gravity unchanged");
    return;
  }
  impl_->gravity = g;
  impl_->scene.SetGravity(g);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    impl_->world.log().Warn("Physics.IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                            std::to_string(b));
    return;
  }
  // Both rows are written because LayersMeet reads just one of them, in whichever order the scene
  // names the pair. Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5; with equal layers
  // the same bit is simply written twice.
  auto set = [&](int x, int y) {
    if (ignore) impl_->collides[static_cast<std::size_t>(x)] &= ~(1u << y);
    else impl_->collides[static_cast<std::size_t>(x)] |= 1u << y;
  };
  set(a, b);
  set(b, a);
}

// Layers outside 0..31 answer false, without the warning the setter gives, and never reach the
// shift or the array.
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->collides[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->liveColliders; }
std::size_t PhysicsWorld::bodyCount() const { return impl_->liveBodies; }

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& m = *impl_;
  // Written as a negation so that NaN is turned away along with zero and negative steps; infinity
  // needs the second test.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  m.lastStep = dt;
  m.SyncAll();
  m.EnsureJoints();
  m.ApplySprings(dt);
  // Collision events report the speed of approach, and the solver changes velocities during the
  // step, so they are saved here, after the spring impulses and before Step.
  m.bodies.ForEach([&](SlotHandle, Impl::BodyRec& b) {
    if (b.live) b.velocityBefore = m.scene.LinearVelocity(b.id);
  });
  m.scene.Step(dt);
  // A map loads thousands of colliders at once; Bullet's trees are built one insert at a time
  // and search poorly until rebuilt.
  if (m.addedSinceOptimize >= 64 && m.addedSinceOptimize * 4 >= m.liveColliders) {
    // Reached with at least 64 additions that make up a quarter or more of the live colliders: 64
    // new among 256 triggers it, 64 among 257 does not.
    m.scene.OptimizeBroadphase();
    m.addedSinceOptimize = 0;
  }
  // Poses go back to the transforms before events are sent, so handlers see where objects ended
  // up. The step count rises before SettleScenery, which measures stillness with it.
  m.WriteBack();
  ++m.stepCount;
  m.SettleScenery();
  m.DispatchEvents();
}

// --- registration ------------------------------------------------------------------------------

bool PhysicsWorld::Impl::LayersMeet(int a, int b) const {
  // The layer is read from the object at the time of the call, not from the record's cached layer,
  // so a change takes effect without registering the collider again.
  const int la = colliders[static_cast<std::size_t>(a)].object_->layer();
  const int lb = colliders[static_cast<std::size_t>(b)].object_->layer();
  return (collides[static_cast<std::size_t>(la)] >> lb) & 1u;
}

// Walks from the object itself towards the root and returns the slot of the nearest registered
// Rigidbody, or -1. Unregistered ones are passed over, so the result depends on when bodies are
// added and removed.
int PhysicsWorld::Impl::FindBody(const Transform& t) const {
  for (const Transform* x = &t; x; x = x->parent())
    if (const Rigidbody* rb = x->gameObject().GetComponent<Rigidbody>(); rb && rb->handle_.registered())
      return rb->handle_.index();
  return -1;
}

// Colliders without a body and those on kinematic bodies both answer false; DispatchEvents uses
// this to drop solid contacts in which neither side is dynamic.
bool PhysicsWorld::Impl::Dynamic(int c) const {
  const int b = colliders[static_cast<std::size_t>(c)].body;
  return b >= 0 && !bodies[static_cast<std::size_t>(b)].rb->isKinematic();
}

// Scale is left out: a pose is only position and rotation, and scale is part of the built shape.
bullet::Pose PhysicsWorld::Impl::ObjectPose(const Transform& t) const { return {t.position(), t.rotation()}; }

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  if (c.handle_.registered()) return;
  // The order number is given once and survives later registrations, unlike the slot. Event pairs
  // are keyed by it, which keeps their order steady when a collider is rebuilt.
  if (c.handle_.order == 0) c.handle_.order = nextOrder++;
  const int body = FindBody(c.transform());
  ColliderGeometry geometry = c.geometry();
  std::string problem;
  auto shape = BuildColliderShape(geometry, c.transform(), body >= 0, problem);
  // On failure no record exists and the handle stays unregistered, so callers that re-add a
  // collider must check the handle afterwards.
  if (!shape) {
    world.log().Warn("Physics: the collider on '" + c.gameObject().name() + "' is left out: " + problem);
    return;
  }
  if (shape->hullOfMesh)
    world.log().Info("Physics: the non-convex mesh collider on '" + c.gameObject().name() +
                     "' moves with a Rigidbody and collides as its convex hull");
  const SlotHandle h = Allocate(colliders);
  const int i = static_cast<int>(h.index);
  ColliderRec& r = colliders[h.index];
  r.collider = &c;
  r.object_ = &c.gameObject();
  r.transform = &c.transform();
  r.order = c.handle_.order;
  r.geometry = std::move(geometry);
  r.shape = std::move(*shape);
  r.shape.exact.Bounds(r.mn, r.mx);
  r.version = r.transform->version();
  r.trigger = c.isTrigger();
  r.body = body;
  r.movedAt = stepCount;
  // The record and its handle are completed before AttachCollider, which may rebuild the whole
  // body and reads the shape, pose and material from here.
  r.live = true;
  movingDirty = true;  // new colliders start with the moving ones
  c.handle_.slot = h;
  ++liveColliders;
  ++addedSinceOptimize;
  AttachCollider(i);
  fresh.push_back(i);
}

// A solid collider with a body gets no scene object of its own: it joins the body's child list and
// the body is rebuilt. Triggers and scenery get separate objects, and a body's trigger is also
// listed on the body so that RefreshAttached can carry it along.
void PhysicsWorld::Impl::AttachCollider(int i) {
  ColliderRec& r = colliders[static_cast<std::size_t>(i)];
  if (r.body >= 0 && !r.trigger) {
    BodyRec& b = bodies[static_cast<std::size_t>(r.body)];
    b.children.push_back(i);
    RebuildBody(r.body);
    return;
  }
  bullet::ObjectSpec desc;
  desc.shape = r.shape.desc;
  desc.pose = r.shape.pose;
  desc.trigger = r.trigger;
  desc.tag = static_cast<std::uint32_t>(i);
  desc.material = {r.collider->friction(), r.collider->bounciness()};
  if (r.body >= 0) {
    BodyRec& b = bodies[static_cast<std::size_t>(r.body)];
    desc.ownerBody = b.id;
    b.triggers.push_back(i);
  }
  r.object = scene.AddObject(desc);
}

// Takes the collider out of the scene and out of its body's lists but leaves its record, including
// r.body, as it was; the caller then erases or reassigns it. The body is rebuilt only if a solid
// child left, since triggers are not part of its shape.
void PhysicsWorld::Impl::DetachCollider(int i, bool rebuildBody) {
  ColliderRec& r = colliders[static_cast<std::size_t>(i)];
  if (r.object.valid()) {
    scene.RemoveObject(r.object);
    r.object = {};
  }
  if (r.body >= 0) {
    BodyRec& b = bodies[static_cast<std::size_t>(r.body)];
    auto drop = [i](std::vector<int>& v) { v.erase(std::remove(v.begin(), v.end(), i), v.end()); };
    const bool wasChild = std::find(b.children.begin(), b.children.end(), i) != b.children.end();
    drop(b.children);
    drop(b.triggers);
    if (wasChild && rebuildBody) RebuildBody(r.body);
  }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  if (!c.handle_.registered()) return;
  const int i = c.handle_.index();
  // Detaching, purging and leaving the tree all need the record or its handle, so they come before
  // Erase. Because the pairs are purged here, no exit event follows for this collider.
  DetachCollider(i, true);
  PurgePairs(c.handle_.slot);
  LeaveTree(colliders[c.handle_.slot.index]);
  colliders.Erase(c.handle_.slot);
  c.handle_.slot = {};
  --liveColliders;
}

void PhysicsWorld::Impl::ReAddCollider(Collider& c) {
  if (!c.handle_.registered()) return;
  // Pairs stay: a collider whose shape changed is still the same collider, under its new
  // handle.
  const SlotHandle old = c.handle_.slot;
  DetachCollider(c.handle_.index(), true);
  LeaveTree(colliders[old.index]);
  colliders.Erase(old);
  // AddCollider returns at once for a registered collider, so the handle is cleared first. It may
  // then fail to build the shape, in which case the old pairs have nothing left to refer to and
  // are purged.
  c.handle_.slot = {};
  --liveColliders;
  AddCollider(c);
  if (c.handle_.registered())
    RenamePairs(old, c.handle_.slot);
  else
    PurgePairs(old);
}

// Rebuilds the shape in place after the collider gained, lost or changed its body, because a
// non-convex mesh becomes a hull when it moves with a body. The slot and pairs are untouched, and
// the hull message appears only when the shape turns into one.
void PhysicsWorld::Impl::RefreshShape(int i) {
  ColliderRec& c = colliders[static_cast<std::size_t>(i)];
  std::string problem;
  auto s = BuildColliderShape(c.geometry, *c.transform, c.body >= 0, problem);
  if (!s) return;  // it was built once from the same geometry; keep that
  if (s->hullOfMesh && !c.shape.hullOfMesh)
    world.log().Info("Physics: the non-convex mesh collider on '" + c.collider->gameObject().name() +
                     "' moves with a Rigidbody and collides as its convex hull");
  c.shape = std::move(*s);
  c.shape.exact.Bounds(c.mn, c.mx);
  c.version = c.transform->version();
}

bullet::BodySpec PhysicsWorld::Impl::BodySpecOf(int b) const {
  const Rigidbody& rb = *bodies[static_cast<std::size_t>(b)].rb;
  bullet::BodySpec s;
  s.mass = rb.mass();
  s.kinematic = rb.isKinematic();
  s.useGravity = rb.useGravity();
  s.drag = rb.drag();
  s.angularDrag = rb.angularDrag();
  // Bits 2, 4 and 8 freeze movement along x, y and z; 16, 32 and 64 freeze rotation about them.
  // Constraints of 84 (4 + 16 + 64) give a linear factor of (1, 0, 1) and an angular factor of (0,
  // 1, 0).
  const auto c = static_cast<std::uint32_t>(rb.constraints());
  s.linearFactor = {c & 2u ? 0.f : 1.f, c & 4u ? 0.f : 1.f, c & 8u ? 0.f : 1.f};
  s.angularFactor = {c & 16u ? 0.f : 1.f, c & 32u ? 0.f : 1.f, c & 64u ? 0.f : 1.f};
  s.tag = static_cast<std::uint32_t>(b);
  return s;
}

// Converts each solid collider's world pose into the body's space and also stores it in
// r.relative, which SyncCollider later compares against. With an unrotated body at (5, 0, 0), a
// shape at (5, 2, 0) gets the relative position (0, 2, 0).
std::vector<bullet::BodyChild> PhysicsWorld::Impl::ChildrenOf(int b) {
  BodyRec& body = bodies[static_cast<std::size_t>(b)];
  const bullet::Pose bp = ObjectPose(*body.transform);
  const Quat inv = bp.rotation.Inverse();
  std::vector<bullet::BodyChild> out;
  for (int i : body.children) {
    ColliderRec& r = colliders[static_cast<std::size_t>(i)];
    r.relative = {inv * (r.shape.pose.position - bp.position), (inv * r.shape.pose.rotation).Normalized()};
    bullet::BodyChild child;
    child.shape = r.shape.desc;
    child.shape.local = r.relative;
    // The tag is the collider's slot, not the body's, so a contact on a compound body still names
    // the collider that was hit.
    child.tag = static_cast<std::uint32_t>(i);
    child.volume = r.shape.volume;
    child.material = {r.collider->friction(), r.collider->bounciness()};
    out.push_back(std::move(child));
  }
  return out;
}

void PhysicsWorld::Impl::RebuildBody(int b) {
  BodyRec& body = bodies[static_cast<std::size_t>(b)];
  if (!body.id.valid()) return;  // still being built
  // Joints on the body are released before it is rebuilt. They keep their frames, and EnsureJoints
  // builds them again before the next simulation.
  DropJointsOf(b);
  const auto children = ChildrenOf(b);
  scene.RebuildBody(body.id, BodySpecOf(b), children, ObjectPose(*body.transform));
  // The current transform has just been handed over, so recording its version keeps PushBodies
  // from sending it again as a move.
  body.version = body.transform->version();
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  if (rb.handle_.registered()) return;
  const SlotHandle h = Allocate(bodies);
  const int b = static_cast<int>(h.index);
  {
    BodyRec& r = bodies[static_cast<std::size_t>(b)];
    r.rb = &rb;
    r.transform = &rb.transform();
    r.live = true;
  }
  // The handle must be set before the walk below, since FindBody recognises only registered
  // bodies.
  rb.handle_.slot = h;
  ++liveBodies;
  // Colliders below that now belong to this body (not to a nearer one) move over to it.
  std::vector<Transform*> walk{&rb.transform()};
  // The walk goes through the whole subtree. A collider is taken only if FindBody names this body,
  // so those under a nearer registered Rigidbody stay where they are.
  std::vector<int> moving;
  for (std::size_t k = 0; k < walk.size(); ++k) {
    for (const auto& comp : walk[k]->gameObject().components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->handle_.registered())
        if (FindBody(c->transform()) == b) moving.push_back(c->handle_.index());
    for (Transform* ch : walk[k]->children()) walk.push_back(ch);
  }
  // Runs while each record still names its former body, because DetachCollider uses r.body to find
  // the lists to clean.
  for (int i : moving) DetachCollider(i, true);
  BodyRec& r = bodies[static_cast<std::size_t>(b)];
  for (int i : moving) {
    ColliderRec& c = colliders[static_cast<std::size_t>(i)];
    c.body = b;
    LeaveTree(c);
    RefreshShape(i);
    // Solid children are listed directly, as there is no body in the scene yet to rebuild.
    // Triggers wait until r.id exists, since AttachCollider copies it into the object as owner.
    if (!c.trigger) r.children.push_back(i);
  }
  std::vector<bullet::BodyChild> children = ChildrenOf(b);
  r.id = scene.AddBody(BodySpecOf(b), children, ObjectPose(*r.transform));
  r.version = r.transform->version();
  for (int i : moving)
    if (colliders[static_cast<std::size_t>(i)].trigger) AttachCollider(i);
  // These are the component's stored velocities, which RemoveBody fills for a non-kinematic body,
  // so switching such a body off and on again keeps its motion.
  if (rb.velocity_.SqrMagnitude() > 0) scene.SetLinearVelocity(r.id, rb.velocity_);
  if (rb.angularVelocity_.SqrMagnitude() > 0) scene.SetAngularVelocity(r.id, rb.angularVelocity_);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
  if (!rb.handle_.registered()) return;
  const int b = rb.handle_.index();
  BodyRec& r = bodies[static_cast<std::size_t>(b)];
  // The scene's velocities are lost with the body, so they are saved on the component first, where
  // AddBody picks them up.
  if (!rb.isKinematic()) {
    rb.velocity_ = scene.LinearVelocity(r.id);
    rb.angularVelocity_ = scene.AngularVelocity(r.id);
  }
  DropJointsOf(b);
  // Clearing framesSet makes the joint measure its rest pose afresh when the body returns, from
  // wherever both ends are by then. It applies to joints not currently built as well.
  joints.ForEach([&](SlotHandle, JointRec& j) {
    if (j.live && (j.body == b || j.connected == b)) j.framesSet = false;
  });
  // Copied because the body's record, lists included, is erased before the colliders are placed
  // again.
  std::vector<int> leaving = r.children;
  leaving.insert(leaving.end(), r.triggers.begin(), r.triggers.end());
  for (int i : leaving) {
    ColliderRec& c = colliders[static_cast<std::size_t>(i)];
    if (c.object.valid()) scene.RemoveObject(c.object), c.object = {};
  }
  scene.RemoveBody(r.id);
  bodies.Erase(rb.handle_.slot);
  rb.handle_.slot = {};
  --liveBodies;
  // Its colliders become scenery or join a body further up.
  for (int i : leaving) {
    ColliderRec& c = colliders[static_cast<std::size_t>(i)];
    // The handle was cleared above, so this search passes the removed body by and finds the next
    // registered one up, or -1 for scenery.
    c.body = FindBody(*c.transform);
    movingDirty = true;  // once part of a body, it counts as moving from now on
    RefreshShape(i);
    AttachCollider(i);
  }
}

// Mass, drag, constraints and the like are changed on the existing body, so its shape and joints
// need no rebuilding.
void PhysicsWorld::Impl::BodySettingsChanged(Rigidbody& rb) {
  if (!rb.handle_.registered()) return;
  const int b = rb.handle_.index();
  scene.SetBodySpec(bodies[static_cast<std::size_t>(b)].id, BodySpecOf(b));
}

// --- joints ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::AddJoint(Joint& j) {
  // Only a record is made here. The scene's joint is built by EnsureJoints, so a joint may be
  // registered before the bodies it connects.
  if (j.handle_.registered()) return;
  const SlotHandle h = Allocate(joints);
  joints[h.index].joint = &j;
  joints[h.index].live = true;
  j.handle_.slot = h;
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
  if (!j.handle_.registered()) return;
  JointRec& r = joints[j.handle_.slot.index];
  if (r.id.valid()) scene.RemoveJoint(r.id);
  joints.Erase(j.handle_.slot);
  j.handle_.slot = {};
}

// The joint is released now and rebuilt before the next simulation. With newRestPose false the
// stored frames are used again, so it still holds the original relative pose even if the bodies
// have since drifted; with true they are measured from the current poses.
void PhysicsWorld::Impl::JointChanged(Joint& j, bool newRestPose) {
  if (!j.handle_.registered()) return;
  JointRec& r = joints[j.handle_.slot.index];
  if (r.id.valid()) scene.RemoveJoint(r.id);
  r.id = {};
  r.built = false;
  if (newRestPose) r.framesSet = false;
}

// Releases the built joints at either end of body b but leaves framesSet alone, so rebuilding a
// body does not shift the rest pose of its joints.
void PhysicsWorld::Impl::DropJointsOf(int b) {
  joints.ForEach([&](SlotHandle, JointRec& j) {
    if (j.live && j.built && (j.body == b || j.connected == b)) {
      if (j.id.valid()) scene.RemoveJoint(j.id);
      j.id = {};
      j.built = false;
    }
  });
}

// Joints still waiting for a body stay unbuilt and are tried again on each step.
void PhysicsWorld::Impl::EnsureJoints() {
  for (std::uint32_t i = 0; i < joints.capacity(); ++i)
    if (joints[i].live && !joints[i].built) BuildJoint(static_cast<int>(i));
}

// Builds one joint once its bodies are registered. The anchor and axes are turned into one frame
// per body the first time only; after that the stored frames are reused until framesSet is
// cleared.
void PhysicsWorld::Impl::BuildJoint(int ji) {
  JointRec& r = joints[static_cast<std::size_t>(ji)];
  Joint& j = *r.joint;
  const Rigidbody* own = j.gameObject().GetComponent<Rigidbody>();
  if (!own || !own->handle_.registered()) {
    if (!r.warned) world.log().Warn("Physics: the joint on '" + j.gameObject().name() + "' waits for an active Rigidbody on its object");
    r.warned = true;
    return;
  }
  Rigidbody* other = j.connectedBody();
  if (other && !other->handle_.registered()) return;  // holds once the connected body is active
  // DropJointsOf and ApplySprings find the bodies through these slots; -1 means the joint is tied
  // to the world.
  r.body = own->handle_.index();
  r.connected = other ? other->handle_.index() : -1;
  const Transform& ta = own->transform();
  const bullet::Pose pa = ObjectPose(ta);
  const Quat ia = pa.rotation.Inverse();

  if (!r.framesSet) {
    const Vec3 p = ta.TransformPoint(j.anchor());
    // The connected anchor is set to the same world point as the joint's own anchor, so the joint
    // starts without strain. With no connected body it is a world position, otherwise a point in
    // that body's local space.
    if (j.autoConfigureConnectedAnchor()) j.connectedAnchor_ = other ? other->transform().InverseTransformPoint(p) : p;
    const Vec3 pb = other ? other->transform().TransformPoint(j.connectedAnchor()) : j.connectedAnchor();
    Quat frame = pa.rotation;  // fixed joints keep the whole relative pose
    if (auto* h = dynamic_cast<HingeJoint*>(&j)) {
      Vec3 axis = ta.TransformDirection(h->axis()).Normalized();
      if (axis.SqrMagnitude() == 0) axis = ta.right();
      // The hinge axis becomes the frame's forward direction. The up hint must not be parallel to
      // it: for an axis of (0, 1, 0) Up would be, so Right is used from 0.9 upwards.
      frame = Quat::LookRotation(axis, std::abs(axis.y) < 0.9f ? Vec3::Up() : Vec3::Right());
    } else if (auto* cj = dynamic_cast<CharacterJoint*>(&j)) {
      Vec3 x = ta.TransformDirection(cj->axis()).Normalized();
      if (x.SqrMagnitude() == 0) x = ta.right();
      // The swing axis is made perpendicular to the twist axis by removing the part along it. If
      // the two are parallel nothing remains, and a world axis that is well off the twist axis
      // takes its place.
      Vec3 y = ProjectOnPlane(ta.TransformDirection(cj->swingAxis()), x).Normalized();
      if (y.SqrMagnitude() == 0) y = ProjectOnPlane(std::abs(x.y) < 0.9f ? Vec3::Up() : Vec3::Right(), x).Normalized();
      // With x cross y as forward and y as up, the frame's right direction is the twist axis.
      frame = Quat::LookRotation(Cross(x, y), y);
    }
    r.frameA = {ia * (p - pa.position), (ia * frame).Normalized()};
    if (other) {
      const bullet::Pose pbPose = ObjectPose(other->transform());
      const Quat ib = pbPose.rotation.Inverse();
      r.frameB = {ib * (pb - pbPose.position), (ib * frame).Normalized()};
    } else {
      // Without a connected body the second frame stays in world space.
      r.frameB = {pb, frame};
    }
    r.framesSet = true;
  }

  bullet::JointFrames f;
  f.bodyA = bodies[static_cast<std::size_t>(r.body)].id;
  f.bodyB = r.connected >= 0 ? bodies[static_cast<std::size_t>(r.connected)].id : Impl::Id{};
  f.inA = r.frameA;
  f.inB = r.frameB;
  f.collide = j.enableCollision();
  switch (j.kind()) {
    case JointKind::Spring:
      // No scene joint exists for a spring, but it is still marked built below; ApplySprings skips
      // joints that are not.
      r.id = {};  // applied as impulses each step
      break;
    case JointKind::Hinge: {
      const auto& h = static_cast<const HingeJoint&>(j);
      r.id = scene.AddHinge(f, h.useLimits(), h.limits().min, h.limits().max);
      break;
    }
    case JointKind::Character: {
      const auto& c = static_cast<const CharacterJoint&>(j);
      r.id = scene.AddConeTwist(f, c.lowTwistLimit(), c.highTwistLimit(), c.swing1Limit(), c.swing2Limit());
      break;
    }
    case JointKind::Fixed:
      r.id = scene.AddFixed(f);
      break;
  }
  r.built = true;
}

void PhysicsWorld::Impl::ApplySprings(float dt) {
  for (std::uint32_t i = 0; i < joints.capacity(); ++i) {
    JointRec& r = joints[i];
    if (!r.live || !r.built || r.joint->kind() != JointKind::Spring) continue;
    const auto& s = static_cast<const SpringJoint&>(*r.joint);
    const BodyRec& a = bodies[static_cast<std::size_t>(r.body)];
    const BodyRec* b = r.connected >= 0 ? &bodies[static_cast<std::size_t>(r.connected)] : nullptr;
    const Vec3 pa = a.transform->TransformPoint(s.anchor());
    const Vec3 pb = b ? b->transform->TransformPoint(s.connectedAnchor()) : s.connectedAnchor();
    const Vec3 delta = pa - pb;
    const float d = delta.Magnitude();
    // Between lo and hi the spring is slack and neither stiffness nor damping acts. With limits of
    // 1 and 3, a length of 4 gives an excess of 1, 0.5 gives -0.5 and 2 gives nothing. Limits
    // entered the wrong way round are sorted here.
    const float lo = std::max(0.0f, std::min(s.minDistance(), s.maxDistance()));
    const float hi = std::max(s.minDistance(), s.maxDistance());
    float excess;
    if (d > hi) excess = d - hi;
    else if (d < lo) excess = d - lo;
    else continue;
    if (d < 1e-6f) continue;  // no direction to push along
    const Vec3 n = delta / d;
    const double k = std::max(0.0f, s.spring()), c = std::max(0.0f, s.damper());
    // This sum is the inverse of the effective mass along n, with both bodies contributing. Zero
    // means that no impulse can move either end, so the spring is skipped.
    const double denom = scene.ImpulseDenominator(a.id, pa, n) + (b ? scene.ImpulseDenominator(b->id, pb, n) : 0.0);
    if (denom <= 0) continue;
    Vec3 rel = scene.PointVelocity(a.id, pa);
    if (b) rel -= scene.PointVelocity(b->id, pb);
    const double v = Dot(rel, n);
    // Implicit Euler of m x'' = -k x - c x' along n: stable for any stiffness.
    const double h = dt;
    // With k = 100, no damping, h = 0.02, denom = 1, excess 1 and no relative speed, this is -2 /
    // 1.04, about -1.92. The minus sign pulls the first body back along n, and the growing
    // denominator keeps stiff springs from overshooting.
    const double impulse = -(h * k * excess + v * (h * c + h * h * k)) / (1.0 + (h * c + h * h * k) * denom);
    const Vec3 j = n * static_cast<float>(impulse);
    scene.AddImpulseAtPoint(a.id, j, pa);
    // The connected body receives the opposite impulse, so the spring adds no momentum to the
    // pair.
    if (b) scene.AddImpulseAtPoint(b->id, -j, pb);
  }
}

// --- transform sync ------------------------------------------------------------------------------

void PhysicsWorld::Impl::SyncCollider(int i) {
  ColliderRec& r = colliders[static_cast<std::size_t>(i)];
  const std::uint32_t v = r.transform->version();
  if (v == r.version) return;
  // Recorded before the checks, so a bad transform is looked at once and not again until it next
  // changes.
  r.version = v;
  // A non-finite pose would poison Bullet's broadphase and the query trees: stay where it was.
  if (!FinitePose(*r.transform)) {
    if (!r.poseWarned)
      world.log().Warn("Physics: the collider on '" + r.object_->name() + "' has a non-finite transform; it stays where it was");
    r.poseWarned = true;
    return;
  }
  r.poseWarned = false;
  const int body = FindBody(*r.transform);
  if (body != r.body || !(r.transform->lossyScale() == r.shape.scale)) {
    ReAddCollider(*r.collider);  // new parent body or new scale: build afresh
    // The record behind r has been erased by now, so nothing after the re-add may use it.
    return;
  }
  PlaceColliderShape(r.shape, r.geometry, *r.transform);
  r.shape.exact.Bounds(r.mn, r.mx);
  r.movedAt = stepCount;
  LeaveTree(r);
  if (r.object.valid()) {
    scene.SetObjectPose(r.object, r.shape.pose);
  } else if (r.body >= 0) {
    const BodyRec& b = bodies[static_cast<std::size_t>(r.body)];
    const bullet::Pose bp = ObjectPose(*b.transform);
    const Quat inv = bp.rotation.Inverse();
    const bullet::Pose rel{inv * (r.shape.pose.position - bp.position), (inv * r.shape.pose.rotation).Normalized()};
    // When a body moves as a whole its colliders' transforms change too, but their relative poses
    // do not, and PushBodies does the moving. Only a shift against the body, such as a child slid
    // sideways, needs the costlier rebuild.
    if (!SamePose(rel, r.relative)) RebuildBody(r.body);  // moved within its body
  }
}

void PhysicsWorld::Impl::PushBodies() {
  for (std::uint32_t i = 0; i < bodies.capacity(); ++i) {
    BodyRec& b = bodies[i];
    if (!b.live) continue;
    Rigidbody& rb = *b.rb;
    // A requested move takes precedence over the transform, and whichever half was not requested
    // is filled in from it. WriteBack clears the requests when it writes the result.
    if (rb.movePosition_ || rb.moveRotation_) {
      const bullet::Pose target{rb.movePosition_.value_or(b.transform->position()),
                                rb.moveRotation_.value_or(b.transform->rotation())};
      if (rb.isKinematic()) scene.MoveKinematic(b.id, target);
      else scene.TeleportBody(b.id, target);
      continue;  // the transform follows after the step
    }
    const std::uint32_t v = b.transform->version();
    if (v == b.version) continue;
    b.version = v;
    if (!FinitePose(*b.transform)) {
      if (!b.poseWarned)
        world.log().Warn("Physics: the Rigidbody on '" + rb.gameObject().name() + "' has a non-finite transform; it stays where it was");
      b.poseWarned = true;
      continue;
    }
    b.poseWarned = false;
    const bullet::Pose p = ObjectPose(*b.transform);
    if (rb.isKinematic()) {
      // The distance is taken from the body's pose in the scene and compared squared: 0.9 units
      // gives 0.81 and is swept, 1.5 gives 2.25 and is a teleport. Rotation plays no part in the
      // choice.
      const bullet::Pose now = scene.BodyPose(b.id);
      // Short moves sweep and push; long ones are teleports.
      if ((now.position - p.position).SqrMagnitude() < 1.0f) scene.MoveKinematic(b.id, p);
      else scene.TeleportBody(b.id, p);
    } else {
      scene.TeleportBody(b.id, p);
    }
  }
}

// Colliders go first, as a change of owner or of place within a body rebuilds that body with its
// current transform, which PushBodies then need not send. The loop runs by index because
// SyncCollider may erase and insert records.
void PhysicsWorld::Impl::SyncAll() {
  for (std::uint32_t i = 0; i < colliders.capacity(); ++i)
    if (colliders[i].live) SyncCollider(static_cast<int>(i));
  PushBodies();
  fresh.clear();
}

void PhysicsWorld::Impl::SettleScenery() {
  // Scenery still for this many steps counts as settled; it moves over in batches, so the
  // still tree is rebuilt seldom and the moving one stays small.
  constexpr std::uint64_t kSettleSteps = 10;
  std::size_t moving = 0, settled = 0;
  for (std::uint32_t i = 0; i < colliders.capacity(); ++i) {
    const ColliderRec& r = colliders[i];
    if (!r.live || r.still) continue;
    ++moving;
    if (r.body < 0 && stepCount - r.movedAt >= kSettleSteps) ++settled;
  }
  // A batch goes over once it has 32 colliders or makes up a quarter of the moving ones: 10 of 30
  // go, 10 of 50 wait. Colliders on bodies count towards the moving total but never settle.
  if (settled == 0 || (settled < 32 && settled * 4 < moving)) return;
  colliders.ForEach([&](SlotHandle, ColliderRec& r) {
    if (r.live && !r.still && r.body < 0 && stepCount - r.movedAt >= kSettleSteps) r.still = true;
  });
  // Both trees change, one gaining the settled colliders and the other losing them.
  stillDirty = movingDirty = true;
}

void PhysicsWorld::Impl::EnsureTrees() {
  // What moves is split by layer first: hostiles, their hit boxes and loose props crowd the
  // same rooms, and most searches want only some of them.
  auto rebuild = [&](geom::AabbTree& tree, bool still) {
    std::vector<geom::AabbTree::Item> items;
    for (std::uint32_t i = 0; i < colliders.capacity(); ++i) {
      ColliderRec& r = colliders[i];
      if (!r.live || r.still != still) continue;
      r.layer = r.object_->layer();
      items.push_back({r.mn, r.mx, static_cast<std::uint32_t>(i), 1u << r.layer});
    }
    // Must come before the list is moved into the tree, as it compares the items with those of the
    // last build and keeps a copy.
    if (!still) NoteMovingChanges(items);
    // The still tree stands for many frames: it is cut for quick searches. The moving one is
    // built again whenever anything in it moves, as often as every frame: it is cut quickly.
    tree.Build(std::move(items), !still, still ? geom::AabbTree::Cut::Surface : geom::AabbTree::Cut::Median);
  };
  // The trees sort by layer too: an object that changed layer must be found under its new one.
  if (world.layerChanges() != layerChangesSeen) {
    layerChangesSeen = world.layerChanges();
    stillDirty = movingDirty = true;
  }
  // The still tree is also rebuilt when more than a quarter of its size is counted as dead: 26 of
  // 100 is enough, 25 is not.
  if (stillDirty || stillDead * 4 > stillTree.size()) {
    rebuild(stillTree, true);
    stillDead = 0;
    ++stillRevision;
  }
  if (movingDirty) rebuild(movingTree, false);
  stillDirty = movingDirty = false;
}

// Works out which layers differ from the last build of the moving tree and stamps them with this
// build's number. Both lists must ascend by id, which the slot loop in EnsureTrees provides. Going
// from ids 1 and 3 to 1 and 4, it sees 3 go and 4 come, and compares the boxes and layers of 1.
void PhysicsWorld::Impl::NoteMovingChanges(const std::vector<geom::AabbTree::Item>& items) {
  // Both lists are by slot: one pass pairs them up.
  std::uint32_t changed = 0;
  std::size_t a = 0, b = 0;
  while (a < movingItems.size() || b < items.size()) {
    if (b == items.size() || (a < movingItems.size() && movingItems[a].id < items[b].id)) {
      changed |= movingItems[a++].layers;  // went
    } else if (a == movingItems.size() || items[b].id < movingItems[a].id) {
      changed |= items[b++].layers;  // came
    } else {
      const auto& was = movingItems[a++];
      const auto& is = items[b++];
      const bool same = was.mn.x == is.mn.x && was.mn.y == is.mn.y && was.mn.z == is.mn.z && was.mx.x == is.mx.x &&
                        was.mx.y == is.mx.y && was.mx.z == is.mx.z && was.layers == is.layers;
      // Both masks are added, so a collider that switched layer marks the one it left as well as
      // the one it joined.
      if (!same) changed |= was.layers | is.layers;
    }
  }
  ++movingBuilds;
  // Each round handles the lowest set bit and then clears it: a mask of 40 stamps layers 3 and 5.
  for (std::uint32_t bits = changed; bits != 0; bits &= bits - 1)
    movingLayerChanged[static_cast<std::size_t>(__builtin_ctz(bits))] = movingBuilds;
  movingItems = items;
}

void PhysicsWorld::Impl::SyncFresh() {
  if (fresh.empty()) return;
  // A copy, because SyncCollider may re-add a collider and so append to fresh during the loop. The
  // list itself is emptied only by SyncAll, so colliders moved again before the next step are
  // still caught.
  const std::vector<int> list = fresh;
  for (int i : list)
    if (colliders[static_cast<std::size_t>(i)].live) SyncCollider(i);
}

// Brings the colliders of a body that was just written back to their new places. Recording the
// versions stops the next SyncCollider from taking this for a move by the game. Only triggers have
// scene objects to shift; solid children moved with the body.
void PhysicsWorld::Impl::RefreshAttached(int bi) {
  BodyRec& b = bodies[static_cast<std::size_t>(bi)];
  for (int i : b.children) {
    ColliderRec& r = colliders[static_cast<std::size_t>(i)];
    PlaceColliderShape(r.shape, r.geometry, *r.transform);
    r.shape.exact.Bounds(r.mn, r.mx);
    r.version = r.transform->version();
  }
  for (int i : b.triggers) {
    ColliderRec& r = colliders[static_cast<std::size_t>(i)];
    PlaceColliderShape(r.shape, r.geometry, *r.transform);
    r.shape.exact.Bounds(r.mn, r.mx);
    r.version = r.transform->version();
    if (r.object.valid()) scene.SetObjectPose(r.object, r.shape.pose);
  }
}

void PhysicsWorld::Impl::WriteBack() {
  // Parents first: writing a parent moves its children, which are then written exactly.
  std::vector<std::pair<int, int>> order;
  for (std::uint32_t i = 0; i < bodies.capacity(); ++i) {
    const BodyRec& b = bodies[i];
    if (!b.live) continue;
    const Rigidbody& rb = *b.rb;
    // A kinematic body is written only after a move request, since otherwise its transform is what
    // drives it. Sleeping dynamic bodies have not moved and cost nothing here.
    const bool moved = rb.isKinematic() ? (rb.movePosition_ || rb.moveRotation_) : !scene.IsSleeping(b.id);
    if (moved) order.emplace_back(Depth(*b.transform), static_cast<int>(i));
  }
  std::sort(order.begin(), order.end());
  for (auto [depth, i] : order) {
    BodyRec& b = bodies[static_cast<std::size_t>(i)];
    Rigidbody& rb = *b.rb;
    const bullet::Pose p = scene.BodyPose(b.id);
    rb.movePosition_.reset();
    rb.moveRotation_.reset();
    b.transform->SetPositionAndRotation(p.position, p.rotation);
    // Without this, PushBodies would see the simulation's own result as an outside change and
    // teleport the body on the next step.
    b.version = b.transform->version();
    RefreshAttached(i);
    movingDirty = true;
  }
  // Children of moved bodies that are bodies themselves were moved by their parents' writes.
  for (auto [depth, i] : order) {
    BodyRec& b = bodies[static_cast<std::size_t>(i)];
    b.version = b.transform->version();
  }
}

// --- events --------------------------------------------------------------------------------------

bool PhysicsWorld::Impl::ValidCollider(SlotHandle c) const {
  const ColliderRec* r = colliders.Get(c);
  return r && r->live;
}

// Removing in place keeps the remaining pairs sorted, as the set operations in DispatchEvents
// need. A purged pair cannot show up as leaving later.
void PhysicsWorld::Impl::PurgePairs(SlotHandle c) {
  triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(),
                                    [&](const TriggerPair& p) { return p.trigger == c || p.other == c; }),
                     triggerPairs.end());
  contactPairs.erase(std::remove_if(contactPairs.begin(), contactPairs.end(),
                                    [&](const ContactKey& p) { return p.a == c || p.b == c; }),
                     contactPairs.end());
}

// Carries ongoing contacts over to the collider's new handle, so a rebuilt collider that is still
// touching does not cause a second enter event. The order numbers in the keys stay the same.
void PhysicsWorld::Impl::RenamePairs(SlotHandle from, SlotHandle to) {
  for (TriggerPair& p : triggerPairs) {
    if (p.trigger == from) p.trigger = to;
    if (p.other == from) p.other = to;
  }
  for (ContactKey& p : contactPairs) {
    if (p.a == from) p.a = to;
    if (p.b == from) p.b = to;
  }
}

namespace {

// Every active and enabled component of the collider's object and of its body's object.
template <class Fn>
void Tell(Collider& self, Fn&& fn) {
  GameObject* objects[2] = {&self.gameObject(), nullptr};
  // The body's object is added only when it is a different one, so components sharing an object
  // with the collider are told once.
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
  for (GameObject* go : objects) {
    if (!go) continue;
    // Handlers may add, remove or disable components, so the list is copied into references first,
    // and each one is checked for existence and for being enabled when its turn comes.
    std::vector<Ref<Component>> comps;
    comps.reserve(go->components().size());
    for (const auto& c : go->components()) comps.emplace_back(c.get());
    for (auto& r : comps)
      if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*c);
  }
}

}  // namespace

// Gathers the current pairs from the scene, compares them with those of the previous step, stores
// them, and then calls the handlers. All scene reading is finished before the first handler runs,
// since handlers may change the scene.
void PhysicsWorld::Impl::DispatchEvents() {
  std::vector<TriggerPair> inside;
  std::vector<ContactPair> touching;
  scene.ForEachContact([&](const bullet::ContactReport& rep) {
    // Backend objects are tagged with their collider's slot index; those in the scene are live.
    if (!colliders.InUse(rep.tagA) || !colliders.InUse(rep.tagB)) return;
    const SlotHandle a = colliders.HandleAt(rep.tagA), b = colliders.HandleAt(rep.tagB);
    const ColliderRec& ra = colliders[a.index];
    const ColliderRec& rb = colliders[b.index];
    if (!ra.live || !rb.live) return;
    // A trigger and a solid collider form a trigger pair, and only with real contact or overlap: a
    // gap of 0.005 counts as touching between solids but not here. Two triggers together fall
    // through to the next test and are dropped.
    if (ra.trigger != rb.trigger) {
      if (rep.distance > 0) return;
      const SlotHandle t = ra.trigger ? a : b, o = ra.trigger ? b : a;
      inside.push_back({std::min(ra.order, rb.order), std::max(ra.order, rb.order), t, o});
      return;
    }
    if (ra.trigger || rep.distance > kContactSlop ||
        !(Dynamic(static_cast<int>(a.index)) || Dynamic(static_cast<int>(b.index))))
      return;
    // The lower order number always comes first, whichever way round the scene reports the pair.
    // Orders 7 and 3 give the key (3, 7) and the report is turned to match, its normal included,
    // so it still points from b toward a.
    ContactPair p{{std::min(ra.order, rb.order), std::max(ra.order, rb.order), a, b}, {rep}};
    if (ra.order > rb.order) {
      std::swap(p.key.a, p.key.b);
      bullet::ContactReport& q = p.points[0];
      std::swap(q.tagA, q.tagB);
      std::swap(q.pointA, q.pointB);
      q.normalOnB = -q.normalOnB;
    }
    touching.push_back(std::move(p));
  });
  std::sort(inside.begin(), inside.end());
  // The scene may report several points for one pair; a trigger event needs just one entry.
  inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
  // Sorting brings the points of a pair together for merging, and the stable sort keeps them in
  // the order they were reported.
  std::stable_sort(touching.begin(), touching.end());
  std::vector<ContactPair> merged;
  for (auto& p : touching) {
    if (!merged.empty() && merged.back().key == p.key)
      merged.back().points.push_back(p.points[0]);
    else
      merged.push_back(std::move(p));
  }

  std::vector<TriggerPair> leaves, enters;
  // Both lists are sorted, as set_difference requires. If A and B overlapped before and B and C do
  // now, A leaves and C enters.
  std::set_difference(triggerPairs.begin(), triggerPairs.end(), inside.begin(), inside.end(), std::back_inserter(leaves));
  std::set_difference(inside.begin(), inside.end(), triggerPairs.begin(), triggerPairs.end(), std::back_inserter(enters));
  std::vector<const ContactPair*> newContacts;
  std::vector<ContactKey> nowTouching;
  for (const auto& p : merged) {
    nowTouching.push_back(p.key);
    if (!std::binary_search(contactPairs.begin(), contactPairs.end(), nowTouching.back())) newContacts.push_back(&p);
  }
  // Stored before any handler runs, so a collider removed by a handler is purged from the new
  // lists. The leaves, enters and contacts walked below are separate, and their handles are
  // checked before use.
  triggerPairs = std::move(inside);
  contactPairs = std::move(nowTouching);

  auto trigger = [&](const TriggerPair& p, bool enter) {
    // The first side tells the trigger's components about the other collider, the second the
    // reverse. Validity is tested again for the second because the first side's handlers may have
    // removed either.
    for (int side = 0; side < 2; ++side) {
      // An earlier event may have removed either collider and given its slot to another.
      if (!ValidCollider(p.trigger) || !ValidCollider(p.other)) return;
      Collider& self = *colliders[(side == 0 ? p.trigger : p.other).index].collider;
      Collider& other = *colliders[(side == 0 ? p.other : p.trigger).index].collider;
      Tell(self, [&](Component& c) {
        if (enter) c.OnTriggerEnter(other);
        else c.OnTriggerExit(other);
      });
    }
  };
  // A pair that ended because one collider went away was purged then: no leave event.
  for (const auto& p : leaves) trigger(p, false);
  for (const auto& p : enters) trigger(p, true);

  for (const ContactPair* p : newContacts) {
    for (int side = 0; side < 2; ++side) {
      if (!ValidCollider(p->key.a) || !ValidCollider(p->key.b)) break;
      const int self = static_cast<int>((side == 0 ? p->key.a : p->key.b).index);
      const int other = static_cast<int>((side == 0 ? p->key.b : p->key.a).index);
      Collider& sc = *colliders[static_cast<std::size_t>(self)].collider;
      Collider& oc = *colliders[static_cast<std::size_t>(other)].collider;
      Collision col;
      col.collider = &oc;
      col.rigidbody = oc.attachedRigidbody();
      col.gameObject = &oc.gameObject();
      const int sb = colliders[static_cast<std::size_t>(self)].body, ob2 = colliders[static_cast<std::size_t>(other)].body;
      const Vec3 vs = sb >= 0 ? bodies[static_cast<std::size_t>(sb)].velocityBefore : Vec3{};
      const Vec3 vo = ob2 >= 0 ? bodies[static_cast<std::size_t>(ob2)].velocityBefore : Vec3{};
      // This is the other's velocity as seen from self, taken before the step. Moving at (0, 0, 5)
      // into scenery gives (0, 0, -5), because a collider without a body counts as still.
      col.relativeVelocity = vo - vs;
      // The stored points are seen from a. For the second side the surfaces are exchanged and the
      // normal reversed, so in both cases it points toward the collider being told.
      for (const auto& q : p->points) {
        ContactPoint cp;
        cp.point = side == 0 ? q.pointB : q.pointA;  // on the other collider's surface
        // q.normalOnB points from b toward a.
        cp.normal = side == 0 ? q.normalOnB : -q.normalOnB;
        cp.separation = q.distance;
        cp.thisCollider = &sc;
        cp.otherCollider = &oc;
        col.contacts.push_back(cp);
      }
      Tell(sc, [&](Component& c) { c.OnCollisionEnter(col); });
    }
  }
}

}  // namespace stackup
