/*
 * Wraps a Bullet world behind slot handles. Objects (statics and triggers), bodies and joints live
 * in three slot maps that own the Bullet instances, while the world only points at them, so a
 * record has to leave the world before it is erased. Bullet's user indices lead from its objects
 * back to the records: kind, slot index and tag. Step runs one Bullet step with ApplyDrag and
 * FilterContacts hooked in, and ForEachContact then reads the contacts left. Callers speak of the
 * object's pose, but Bullet holds a body at its centre of mass, so `principal` converts between
 * the two.
 */
#include "engine/physics/bullet/BulletScene.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>

namespace stackup::bullet {

namespace {

enum ObjectKind : int { kStatic = 0, kTrigger = 1, kBody = 2 };
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation).normalized(), ToBt(p.position)); }
Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

// A Bullet shape with whatever it points into.
struct OwnedShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  // Bullet's triangle array keeps pointers into these two vectors. Moving an OwnedShape keeps them
  // valid, as a moved vector hands over its buffer; copying or growing the vectors would not.
  std::vector<float> vertices;
  std::vector<int> indices;
};

// Turns a description into a Bullet shape, raising box extents and radii below 1e-4 to that value.
// s.local is not applied here: AddObject multiplies it into the pose and BuildShapes into the
// compound.
OwnedShape MakeShape(const ShapeDesc& s) {
  OwnedShape out;
  switch (s.type) {
    case ShapeType::Box: {
      const Vec3 he{std::max(s.halfExtents.x, 1e-4f), std::max(s.halfExtents.y, 1e-4f), std::max(s.halfExtents.z, 1e-4f)};
      auto box = std::make_unique<btBoxShape>(ToBt(he));
      // Bullet keeps the margin inside the box; keep it small against thin boards.
      box->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
      out.shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      out.shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f));
      break;
    case ShapeType::Capsule: {
      // h is the length between the centres of the two caps, which is what Bullet's capsules
      // expect: radius 0.25 and halfHeight 0.5 give h = 1 and 1.5 from end to end. With no length
      // left a sphere replaces it, and an axis other than 0 or 2 means y.
      const float r = std::max(s.radius, 1e-4f), h = 2 * std::max(s.halfHeight, 0.0f);
      if (h <= 0) out.shape = std::make_unique<btSphereShape>(r);
      else if (s.axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (s.axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else out.shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case ShapeType::Hull: {
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vec3& v : s.vertices) hull->addPoint(ToBt(v), false);
      hull->recalcLocalAabb();
      hull->setMargin(0.005f);
      hull->initializePolyhedralFeatures();
      out.shape = std::move(hull);
      break;
    }
    case ShapeType::Mesh: {
      for (const Vec3& v : s.vertices) out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z});
      for (std::uint32_t i : s.indices) out.indices.push_back(static_cast<int>(i));
      out.arrays = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(out.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(s.vertices.size()), out.vertices.data(), static_cast<int>(3 * sizeof(float)));
      out.shape = std::make_unique<btBvhTriangleMeshShape>(out.arrays.get(), true);
      break;
    }
  }
  return out;
}

// Smallest half size of a shape, for continuous collision thresholds.
float MinHalfSize(const btCollisionShape& shape) {
  btVector3 mn, mx;
  shape.getAabb(btTransform::getIdentity(), mn, mx);
  const btVector3 e = (mx - mn) * 0.5f;
  return std::max(0.0f, std::min({e.x(), e.y(), e.z()}));
}

}  // namespace

struct BulletScene::Impl {
  struct ObjectRec {
    std::unique_ptr<btCollisionObject> object;
    OwnedShape shape;
    btTransform local = btTransform::getIdentity();
    Material material;
    SlotHandle ownerBody;
  };
  struct BodyRec {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<OwnedShape> children;
    std::vector<std::uint32_t> childTags;
    std::vector<Material> childMaterials;
    btTransform principal = btTransform::getIdentity();  // centre of mass frame in the object frame
    btVector3 unitInertia{0.1f, 0.1f, 0.1f};             // inertia per kilogram
    BodySpec desc;
  };
  struct JointRec {
    std::unique_ptr<btTypedConstraint> constraint;
    SlotHandle a, b;
    bool inWorld = false;
  };

  class Dispatcher : public btCollisionDispatcher {
   public:
    Dispatcher(btCollisionConfiguration* c, Impl* impl) : btCollisionDispatcher(c), impl_(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      // PairFilter decides when a pair forms; this asks again each time the pair is processed. The
      // base check then skips pairs with neither side active and bodies whose joint forbids them
      // to collide.
      if (!impl_->PairAllowed(a, b)) return false;
      return btCollisionDispatcher::needsCollision(a, b);
    }

   private:
    Impl* impl_;
  };

  class PairFilter : public btOverlapFilterCallback {
   public:
    explicit PairFilter(Impl* impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl_->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

   private:
    Impl* impl_;
  };

  class World : public btDiscreteDynamicsWorld {
   public:
    World(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c, Impl* impl)
        : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {}
    // Drop the contacts the layer rules forbid before the solver sees them, and give the
    // rest the average of the two materials.
    void performDiscreteCollisionDetection() override {
      btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
      impl_->FilterContacts();
    }
    // Drag is applied here, exactly as 1 - drag*dt per step, after this step's forces and
    // before the motion is predicted. Bullet's own damping works as (1 - d)^dt, which a float
    // cannot express once drag passes about 14 at a 0.02 s step: it would stop the body dead.
    void predictUnconstraintMotion(btScalar timeStep) override {
      impl_->ApplyDrag(timeStep);
      btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
    }
    bool IsPredictive(const btPersistentManifold* m) const {
      return m_predictiveManifolds.findLinearSearch(const_cast<btPersistentManifold*>(m)) < m_predictiveManifolds.size();
    }

   private:
    Impl* impl_;
  };

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config, this};
  PairFilter pairFilter{this};
  // The fixed end of joints that connect a body to the world (our own, not Bullet's shared one).
  btRigidBody anchor{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, nullptr)};
  btVector3 gravity{0, -9.81f, 0};
  std::function<bool(std::uint32_t, std::uint32_t)> contactFilter;

  SlotMap<ObjectRec> objects;
  SlotMap<BodyRec> bodies;
  SlotMap<JointRec> joints;

  // Integrate this step's forces into each dragged body's velocity, then keep 1 - drag*dt of
  // it; the forces are spent, so Bullet's own integration adds nothing on top.
  void ApplyDrag(btScalar dt) {
    bodies.ForEach([&](SlotHandle, BodyRec& b) {
      // A body with neither drag is left to Bullet's own integration. One with only angular drag
      // still takes the whole path, with keep = 1, because clearForces below wipes force and
      // torque together.
      if (b.desc.kinematic || (b.desc.drag <= 0 && b.desc.angularDrag <= 0)) return;
      btRigidBody& body = *b.body;
      if (!body.isActive() || body.getInvMass() == 0) return;
      // Drag 2 at a 0.02 s step keeps 0.96 of the velocity, 10 m/s becoming 9.6. From drag 50
      // upwards the product reaches 1 and the clamp stops the body instead of reversing it.
      const btScalar keep = std::max<btScalar>(0, 1 - b.desc.drag * dt);
      const btScalar keepAngular = std::max<btScalar>(0, 1 - b.desc.angularDrag * dt);
      body.setLinearVelocity((body.getLinearVelocity() + body.getTotalForce() * (body.getInvMass() * dt)) * keep);
      body.setAngularVelocity((body.getAngularVelocity() + body.getInvInertiaTensorWorld() * body.getTotalTorque() * dt) *
                              keepAngular);
      body.clearForces();
    });
  }

  Impl() {
    world.setGravity(gravity);
    world.setForceUpdateAllAabbs(false);  // statics are updated by hand when they move
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  }

  ~Impl() {
    // The slot maps are declared after `world` and so are destroyed before it. Everything is taken
    // out first, or the world would be torn down holding pointers to freed objects. Joints go
    // first because removing one still touches the bodies at its ends.
    joints.ForEach([&](SlotHandle, JointRec& j) {
      if (j.inWorld) world.removeConstraint(j.constraint.get());
    });
    bodies.ForEach([&](SlotHandle, BodyRec& b) { world.removeRigidBody(b.body.get()); });
    objects.ForEach([&](SlotHandle, ObjectRec& o) { world.removeCollisionObject(o.object.get()); });
  }

  static bool IsTrigger(const btCollisionObject* o) { return o->getUserIndex() == kTrigger; }
  static bool IsDynamic(const btCollisionObject* o) { return o->getUserIndex() == kBody && !o->isStaticOrKinematicObject(); }

  // Which pairs may meet at all: triggers meet non-triggers (except the body they ride on);
  // dynamic bodies meet everything; statics and kinematics do not meet each other.
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const bool ta = IsTrigger(a), tb = IsTrigger(b);
    if (ta && tb) return false;
    if (ta || tb) {
      const btCollisionObject* trig = ta ? a : b;
      const btCollisionObject* other = ta ? b : a;
      // A trigger's record names the body it rides on, if there is one; that pair is refused, or
      // the trigger would keep reporting its own body.
      const ObjectRec& rec = objects[static_cast<std::uint32_t>(trig->getUserIndex2())];
      return !(other->getUserIndex() == kBody && rec.ownerBody.valid() &&
               static_cast<std::uint32_t>(other->getUserIndex2()) == rec.ownerBody.index);
    }
    return IsDynamic(a) || IsDynamic(b);
  }

  // Tag and material of the shape behind a contact; false when the body has no such child.
  bool ShapeOf(const btCollisionObject* o, int index, std::uint32_t& tag, Material& m) const {
    // Statics and triggers have a single shape, so the index is ignored. For a body, Bullet's
    // index is the child's place in the compound, which is why childTags and childMaterials must
    // keep the order of `children`; a value such as -1 gives false.
    if (o->getUserIndex() != kBody) {
      const ObjectRec& r = objects[static_cast<std::uint32_t>(o->getUserIndex2())];
      tag = static_cast<std::uint32_t>(o->getUserIndex3());
      m = r.material;
      return true;
    }
    const BodyRec& b = bodies[static_cast<std::uint32_t>(o->getUserIndex2())];
    if (index < 0 || static_cast<std::size_t>(index) >= b.childTags.size()) return false;
    tag = b.childTags[static_cast<std::size_t>(index)];
    m = b.childMaterials[static_cast<std::size_t>(index)];
    return true;
  }

  // Some child of a body (or the object itself) may touch the other side.
  bool AnyAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    auto tagsOf = [&](const btCollisionObject* o) {
      std::vector<std::uint32_t> t;
      if (o->getUserIndex() != kBody) t.push_back(static_cast<std::uint32_t>(o->getUserIndex3()));
      else t = bodies[static_cast<std::uint32_t>(o->getUserIndex2())].childTags;
      return t;
    };
    // Tries the pairings until one passes: child tags 3 and 5 against a static tagged 9 test (3,
    // 9), then (5, 9). A body without children has no tags, so nothing is allowed for it.
    for (std::uint32_t x : tagsOf(a))
      for (std::uint32_t y : tagsOf(b))
        if (contactFilter(x, y)) return true;
    return false;
  }

  void FilterContacts() {
    // Without a filter nothing here runs, so Bullet's own mix of the objects' friction and bounce
    // stays in the contacts.
    if (!contactFilter) return;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      // Counts down because removeContactPoint moves the last point into the freed place; counting
      // up, that point would be skipped.
      for (int j = m->getNumContacts() - 1; j >= 0; --j) {
        btManifoldPoint& p = m->getContactPoint(j);
        std::uint32_t tagA, tagB;
        Material ma, mb;
        const bool ka = ShapeOf(a, p.m_index0, tagA, ma), kb = ShapeOf(b, p.m_index1, tagB, mb);
        bool allowed;
        if (ka && kb) {
          allowed = contactFilter(tagA, tagB);
        } else {
          // Predictive (swept) contacts do not say which child they came from.
          allowed = AnyAllowed(a, b);
          const auto bodyAt = [&](const btCollisionObject* o) -> const BodyRec& {
            return bodies[static_cast<std::uint32_t>(o->getUserIndex2())];
          };
          if (!ka) ma = a->getUserIndex() == kBody && !bodyAt(a).childMaterials.empty()
                            ? bodyAt(a).childMaterials[0] : Material{};
          if (!kb) mb = b->getUserIndex() == kBody && !bodyAt(b).childMaterials.empty()
                            ? bodyAt(b).childMaterials[0] : Material{};
        }
        if (!allowed) {
          m->removeContactPoint(j);
          continue;
        }
        p.m_combinedFriction = 0.5f * (ma.friction + mb.friction);
        p.m_combinedRestitution = 0.5f * (ma.bounciness + mb.bounciness);
      }
    }
  }

  // Bodies resting on something that moves or goes away must not stay asleep in the air.
  void WakeTouching(const btCollisionObject* o) {
    // Works from the manifolds of the last step, so it has to run before the object is moved or
    // removed. A manifold can outlive its contacts while the boxes still overlap, so a body that
    // is merely close may be woken too.
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
      if (other && other->getUserIndex() == kBody) const_cast<btCollisionObject*>(other)->activate(true);
    }
  }

  // The body of `id`, or nullptr for a stale handle.
  BodyRec* Body(Id id) { return bodies.Get(id); }
  const BodyRec* Body(Id id) const { return bodies.Get(id); }

  // Writes mass, inertia, the kinematic flag, the freeze factors and gravity from `desc`.
  // setMassProps comes before setGravity, since Bullet turns the acceleration into a force with
  // the current mass. It can be repeated without harm, which AddBody relies on: the world needs
  // the kinematic flag when the body is added, and gravity has to be written again afterwards.
  void ApplyMass(BodyRec& b) {
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags();
    if (b.desc.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      // `flags` was read before setMassProps, which marks a body of mass zero as static. Writing
      // the earlier flags back leaves it kinematic only.
      body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(DISABLE_DEACTIVATION);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      const float mass = std::max(b.desc.mass, 1e-6f);
      body.setMassProps(mass, b.unitInertia * mass);
      body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      // setActivationState refuses to leave DISABLE_DEACTIVATION, so only the forcing call lets a
      // former kinematic body fall asleep again.
      if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
      body.setDeactivationTime(0);
    }
    body.updateInertiaTensor();
    body.setLinearFactor(ToBt(b.desc.linearFactor));
    body.setAngularFactor(ToBt(b.desc.angularFactor));
    int bflags = body.getFlags();
    if (b.desc.useGravity) {
      body.setFlags(bflags & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(gravity);
    } else {
      // The flag matters beyond this call: without it addRigidBody and world.setGravity would give
      // the body the world's gravity again.
      body.setFlags(bflags | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  // Builds the compound about the body's centre of mass, as Bullet places a body's origin there. A
  // first compound in the object frame yields the principal frame, and the children are then added
  // again relative to it: one box at x = 1 gives a principal origin of x = 1, and the box itself
  // ends up at 0. An existing body still points at the old shape, so RebuildBody must set the new
  // one afterwards.
  void BuildShapes(BodyRec& b, std::span<const BodyChild> children) {
    b.children.clear();
    b.childTags.clear();
    b.childMaterials.clear();
    b.compound.reset();
    b.empty.reset();
    if (children.empty()) {
      // The empty shape lets a body without colliders exist and move without touching anything,
      // and the fixed inertia lets it turn.
      b.empty = std::make_unique<btEmptyShape>();
      b.principal = btTransform::getIdentity();
      b.unitInertia = btVector3(0.1f, 0.1f, 0.1f);
      return;
    }
    btCompoundShape raw(false);
    std::vector<btScalar> masses;
    double total = 0;
    for (const BodyChild& c : children) total += std::max(c.volume, 0.0);
    for (const BodyChild& c : children) {
      b.children.push_back(MakeShape(c.shape));
      raw.addChildShape(ToBt(c.shape.local), b.children.back().shape.get());
      // Volume shares act as masses that add up to one kilogram, so the inertia comes out per
      // kilogram. Volumes 3 and 1 give 0.75 and 0.25; if the total is zero, two children get 0.5
      // each.
      masses.push_back(static_cast<btScalar>(total > 0 ? std::max(c.volume, 0.0) / total : 1.0 / children.size()));
      b.childTags.push_back(c.tag);
      b.childMaterials.push_back(c.material);
    }
    btVector3 inertia;
    raw.calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], btScalar(1e-6));
    b.unitInertia = inertia;
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    const btTransform inv = b.principal.inverse();
    for (std::size_t i = 0; i < children.size(); ++i)
      b.compound->addChildShape(inv * ToBt(children[i].shape.local), b.children[i].shape.get());
  }

  btCollisionShape* ShapeOfBody(BodyRec& b) {
    return b.compound ? static_cast<btCollisionShape*>(b.compound.get()) : b.empty.get();
  }

  void ConfigureCcd(BodyRec& b) {
    if (b.desc.kinematic || !b.compound) {
      b.body->setCcdMotionThreshold(0);
      return;
    }
    // A half size of 0.5 sweeps a sphere of radius 0.45 once a step moves the body more than 0.5,
    // which at a 0.02 s step is 25 m/s. The threshold of zero above turns the sweep off.
    const float half = MinHalfSize(*b.compound);
    b.body->setCcdMotionThreshold(std::max(half, 0.01f));
    b.body->setCcdSweptSphereRadius(std::max(half * 0.9f, 0.005f));
  }

  // Takes a body's constraints out of the world but keeps their records, so the joint ids still
  // work with RemoveJoint. The frames were computed from the old `principal` and the constraints
  // refer to the body, so they must not act after a rebuild or removal. No method puts them back;
  // a joint that should go on has to be added anew.
  void DetachJointsOf(Id body) {
    joints.ForEach([&](SlotHandle, JointRec& j) {
      if (j.inWorld && (j.a == body || j.b == body)) {
        world.removeConstraint(j.constraint.get());
        j.inWorld = false;
      }
    });
  }

  Id AddJoint(std::unique_ptr<btTypedConstraint> c, const JointFrames& f) {
    const Id id = joints.Insert(JointRec{});
    JointRec& j = joints[id.index];
    j.constraint = std::move(c);
    j.a = f.bodyA;
    j.b = f.bodyB;
    j.inWorld = true;
    world.addConstraint(j.constraint.get(), !f.collide);
    if (BodyRec* a = Body(f.bodyA)) a->body->activate(true);
    return id;
  }

  // A joint's end: the body, or the fixed anchor for none (a stale handle included).
  btRigidBody& JointBody(Id id) {
    BodyRec* b = Body(id);
    return b ? *b->body : anchor;
  }
  // Callers give the frame in the object's coordinates, while Bullet wants it from the centre of
  // mass: with that at y 1, an anchor at y 3 becomes y 2. Without a body the pose is used as it
  // is, in world coordinates, as the fixed anchor stays at the origin.
  btTransform JointFrame(Id id, const Pose& p) {
    const BodyRec* b = Body(id);
    return b ? b->principal.inverse() * ToBt(p) : ToBt(p);
  }
};

BulletScene::BulletScene() : impl_(std::make_unique<Impl>()) {}
BulletScene::~BulletScene() = default;

void BulletScene::SetGravity(const Vec3& g) {
  impl_->gravity = ToBt(g);
  impl_->world.setGravity(impl_->gravity);
  // world.setGravity only reaches active bodies, so sleeping ones are set here, or they would wake
  // with the old gravity. The change itself wakes nobody.
  impl_->bodies.ForEach([&](SlotHandle, Impl::BodyRec& b) {
    if (b.desc.useGravity) b.body->setGravity(impl_->gravity);
  });
}

void BulletScene::SetContactFilter(std::function<bool(std::uint32_t, std::uint32_t)> filter) {
  impl_->contactFilter = std::move(filter);
}

// --- objects ---------------------------------------------------------------------------------

BulletScene::Id BulletScene::AddObject(const ObjectSpec& desc) {
  const Id id = impl_->objects.Insert(Impl::ObjectRec{});
  auto& o = impl_->objects[id.index];
  o.shape = MakeShape(desc.shape);
  o.local = ToBt(desc.shape.local);
  o.material = desc.material;
  o.ownerBody = desc.trigger ? desc.ownerBody : SlotHandle{};
  o.object = std::make_unique<btCollisionObject>();
  o.object->setCollisionShape(o.shape.shape.get());
  o.object->setWorldTransform(ToBt(desc.pose) * o.local);
  // The user indices and ownerBody must be in place before addCollisionObject: it forms pairs at
  // once, and PairAllowed reads them.
  o.object->setUserIndex(desc.trigger ? kTrigger : kStatic);
  o.object->setUserIndex2(static_cast<int>(id.index));
  o.object->setUserIndex3(static_cast<int>(desc.tag));
  o.object->setFriction(desc.material.friction);
  o.object->setRestitution(desc.material.bounciness);
  if (desc.trigger) {
    o.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o.object->forceActivationState(DISABLE_DEACTIVATION);  // keeps reporting sleeping bodies inside
  } else {
    o.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o.object->forceActivationState(ISLAND_SLEEPING);  // skipped by the per-step box update
  }
  impl_->world.addCollisionObject(o.object.get(), 1, -1);
  return id;
}

void BulletScene::SetObjectPose(Id id, const Pose& pose) {
  Impl::ObjectRec* found = impl_->objects.Get(id);
  if (!found) return;
  auto& o = *found;
  impl_->WakeTouching(o.object.get());
  o.object->setWorldTransform(ToBt(pose) * o.local);
  impl_->world.updateSingleAabb(o.object.get());
}

void BulletScene::RemoveObject(Id id) {
  Impl::ObjectRec* o = impl_->objects.Get(id);
  if (!o) return;
  impl_->WakeTouching(o->object.get());
  impl_->world.removeCollisionObject(o->object.get());
  impl_->objects.Erase(id);
}

// --- bodies ------------------------------------------------------------------------------------

BulletScene::Id BulletScene::AddBody(const BodySpec& desc, std::span<const BodyChild> children, const Pose& objectPose) {
  const Id id = impl_->bodies.Insert(Impl::BodyRec{});
  auto& b = impl_->bodies[id.index];
  b.desc = desc;
  impl_->BuildShapes(b, children);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, impl_->ShapeOfBody(b), b.unitInertia);
  info.m_startWorldTransform = ToBt(objectPose) * b.principal;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(kBody);
  b.body->setUserIndex2(static_cast<int>(id.index));
  b.body->setUserIndex3(static_cast<int>(desc.tag));
  b.body->setSleepingThresholds(0.1f, 0.1f);
  b.body->setFriction(0.6f);
  impl_->ApplyMass(b);
  impl_->ConfigureCcd(b);
  impl_->world.addRigidBody(b.body.get(), 1, -1);
  impl_->ApplyMass(b);  // adding resets gravity
  return id;
}

void BulletScene::RebuildBody(Id id, const BodySpec& desc, std::span<const BodyChild> children, const Pose& objectPose) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found;
  impl_->DetachJointsOf(id);
  const btVector3 v = b.body->getLinearVelocity(), w = b.body->getAngularVelocity();
  const int state = b.body->getActivationState();
  // The body leaves the world before BuildShapes frees the shapes it still points at, and goes
  // back in only after the new shape is set.
  impl_->world.removeRigidBody(b.body.get());
  b.desc = desc;
  impl_->BuildShapes(b, children);
  b.body->setCollisionShape(impl_->ShapeOfBody(b));
  b.body->setCenterOfMassTransform(ToBt(objectPose) * b.principal);
  impl_->ApplyMass(b);
  impl_->ConfigureCcd(b);
  b.body->setUserIndex3(static_cast<int>(desc.tag));
  impl_->world.addRigidBody(b.body.get(), 1, -1);
  impl_->ApplyMass(b);
  if (!desc.kinematic) {
    b.body->setLinearVelocity(v);
    b.body->setAngularVelocity(w);
    if (state == ISLAND_SLEEPING) b.body->setActivationState(ISLAND_SLEEPING);
    else b.body->activate(true);
  }
}

void BulletScene::SetBodySpec(Id id, const BodySpec& desc) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found;
  // Bullet sorts a body by kind when it is added, and its pairs were admitted by PairAllowed for
  // the old kind, so a change of kind takes it out and adds it again. Other changes are applied in
  // place and do not wake a sleeping body.
  const bool kindChanged = desc.kinematic != b.desc.kinematic;
  if (kindChanged) impl_->world.removeRigidBody(b.body.get());
  b.desc = desc;
  impl_->ApplyMass(b);
  if (kindChanged) {
    impl_->ConfigureCcd(b);
    impl_->world.addRigidBody(b.body.get(), 1, -1);
    impl_->ApplyMass(b);
    b.body->activate(true);
  }
}

void BulletScene::RemoveBody(Id id) {
  Impl::BodyRec* b = impl_->Body(id);
  if (!b) return;
  // Joints go first, as their constraints refer to the body; WakeTouching comes next, while the
  // contacts still exist. Erase frees the body, so it comes last.
  impl_->DetachJointsOf(id);
  impl_->WakeTouching(b->body.get());
  impl_->world.removeRigidBody(b->body.get());
  impl_->bodies.Erase(id);
}

Pose BulletScene::BodyPose(Id id) const {
  const auto* found = impl_->Body(id);
  if (!found) return {};
  const auto& b = *found;
  // Undoes the `* principal` of AddBody and TeleportBody, which gives the object's pose and not
  // that of the centre of mass.
  return FromBt(b.body->getWorldTransform() * b.principal.inverse());
}

void BulletScene::TeleportBody(Id id, const Pose& pose) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found;
  b.body->setCenterOfMassTransform(ToBt(pose) * b.principal);
  if (!b.desc.kinematic) b.body->activate(true);
  impl_->world.updateSingleAabb(b.body.get());
}

void BulletScene::MoveKinematic(Id id, const Pose& pose) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found;
  // setWorldTransform changes only the current pose. Bullet keeps the previous one and works out
  // the velocity from the two at the next step, which is what lets a kinematic body push others.
  b.body->setWorldTransform(ToBt(pose) * b.principal);
  impl_->world.updateSingleAabb(b.body.get());
}

Vec3 BulletScene::LinearVelocity(Id id) const {
  const auto* b = impl_->Body(id);
  return b ? FromBt(b->body->getLinearVelocity()) : Vec3{};
}
Vec3 BulletScene::AngularVelocity(Id id) const {
  const auto* b = impl_->Body(id);
  return b ? FromBt(b->body->getAngularVelocity()) : Vec3{};
}

void BulletScene::SetLinearVelocity(Id id, const Vec3& v) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found;
  if (b.desc.kinematic) return;
  b.body->setLinearVelocity(ToBt(v));
  // Zero does not wake the body, so clearing the velocity of a sleeper leaves it asleep.
  if (v.SqrMagnitude() > 0) b.body->activate(true);
}

void BulletScene::SetAngularVelocity(Id id, const Vec3& w) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found;
  if (b.desc.kinematic) return;
  b.body->setAngularVelocity(ToBt(w));
  if (w.SqrMagnitude() > 0) b.body->activate(true);
}

void BulletScene::AddForce(Id id, const Vec3& f) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found->body;
  // Adds to Bullet's force total, which the next step spends in ApplyDrag or in Bullet's own
  // integration. It acts at the centre of mass, so it does not turn the body; the wake-up is
  // needed because a sleeping body is not integrated.
  b.applyCentralForce(ToBt(f));
  b.activate(true);
}

void BulletScene::AddImpulse(Id id, const Vec3& j) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found->body;
  b.applyCentralImpulse(ToBt(j));
  b.activate(true);
}

void BulletScene::AddForceAtPoint(Id id, const Vec3& f, const Vec3& point) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found->body;
  // Bullet wants the lever from the centre of mass, not a world point: a centre at (0, 1, 0) and a
  // point at (0, 3, 0) give (0, 2, 0).
  b.applyForce(ToBt(f), ToBt(point) - b.getCenterOfMassPosition());
  b.activate(true);
}

void BulletScene::AddImpulseAtPoint(Id id, const Vec3& j, const Vec3& point) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found->body;
  b.applyImpulse(ToBt(j), ToBt(point) - b.getCenterOfMassPosition());
  b.activate(true);
}

void BulletScene::AddTorque(Id id, const Vec3& t) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found->body;
  b.applyTorque(ToBt(t));
  b.activate(true);
}

void BulletScene::AddAngularImpulse(Id id, const Vec3& l) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found->body;
  b.applyTorqueImpulse(ToBt(l));
  b.activate(true);
}

Vec3 BulletScene::InertiaTimes(Id id, const Vec3& v) const {
  const auto* found = impl_->Body(id);
  if (!found) return {};
  const auto& b = *found->body;
  // Bullet keeps the inverse inertia along the body's principal axes, so v is turned into those
  // axes, divided by it and turned back: 3 over an inverse of 0.5 gives 6. An inverse of zero
  // means the axis cannot be turned, and gives 0 instead of a division by zero.
  const btVector3 inv = b.getInvInertiaDiagLocal();
  const btMatrix3x3& r = b.getCenterOfMassTransform().getBasis();
  btVector3 local = r.transpose() * ToBt(v);
  for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
  return FromBt(r * local);
}

Vec3 BulletScene::CenterOfMass(Id id) const {
  const auto* b = impl_->Body(id);
  return b ? FromBt(b->body->getCenterOfMassPosition()) : Vec3{};
}

Vec3 BulletScene::PointVelocity(Id id, const Vec3& point) const {
  const auto* found = impl_->Body(id);
  if (!found) return {};
  const auto& b = *found->body;
  return FromBt(b.getVelocityInLocalPoint(ToBt(point) - b.getCenterOfMassPosition()));
}

double BulletScene::ImpulseDenominator(Id id, const Vec3& point, const Vec3& n) const {
  const auto* found = impl_->Body(id);
  if (!found) return 0;
  const auto& b = *found->body;
  // Zero stands for a missing body or one that cannot be moved, so callers have to test the result
  // before dividing by it.
  if (b.getInvMass() == 0) return 0;
  return b.computeImpulseDenominator(ToBt(point), ToBt(n));
}

void BulletScene::Sleep(Id id) {
  auto* found = impl_->Body(id);
  if (!found) return;
  auto& b = *found;
  if (b.desc.kinematic) return;
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->setActivationState(ISLAND_SLEEPING);
}

void BulletScene::WakeUp(Id id) {
  if (auto* b = impl_->Body(id)) b->body->activate(true);
}

bool BulletScene::IsSleeping(Id id) const {
  const auto* b = impl_->Body(id);
  return !b || b->body->getActivationState() == ISLAND_SLEEPING;
}

// --- joints ------------------------------------------------------------------------------------

BulletScene::Id BulletScene::AddHinge(const JointFrames& f, bool useLimits, float minDeg, float maxDeg) {
  auto c = std::make_unique<btHingeConstraint>(impl_->JointBody(f.bodyA), impl_->JointBody(f.bodyB),
                                               impl_->JointFrame(f.bodyA, f.inA), impl_->JointFrame(f.bodyB, f.inB), false);
  if (useLimits) c->setLimit(minDeg * kDegToRad, maxDeg * kDegToRad, 0.9f, 0.3f, 1.0f);
  return impl_->AddJoint(std::move(c), f);
}

// The id must come from AddHinge, since the cast is not checked. The result is in degrees, like
// AddHinge's limits; a stale id gives 0.
float BulletScene::HingeAngle(Id id) const {
  const Impl::JointRec* j = impl_->joints.Get(id);
  if (!j) return 0;
  auto* h = static_cast<btHingeConstraint*>(j->constraint.get());
  return h->getHingeAngle() / kDegToRad;
}

BulletScene::Id BulletScene::AddConeTwist(const JointFrames& f, float lowTwist, float highTwist, float swingY, float swingZ) {
  // Bullet's twist range is symmetric: turn A's frame to the middle of ours.
  const float mid = 0.5f * (lowTwist + highTwist), span = 0.5f * std::max(0.0f, highTwist - lowTwist);
  // Limits of -20 and 70 give mid 25 and span 45, so from the turned frame the range reads -45 to
  // 45. The rotation is multiplied on the right and so turns about the frame's own x axis, the
  // twist axis. Reversed limits give span 0.
  btTransform frameA = impl_->JointFrame(f.bodyA, f.inA);
  frameA.setBasis(frameA.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), -mid * kDegToRad)));
  auto c = std::make_unique<btConeTwistConstraint>(impl_->JointBody(f.bodyA), impl_->JointBody(f.bodyB), frameA,
                                                   impl_->JointFrame(f.bodyB, f.inB));
  c->setLimit(std::max(swingZ, 0.0f) * kDegToRad, std::max(swingY, 0.0f) * kDegToRad, span * kDegToRad);
  return impl_->AddJoint(std::move(c), f);
}

BulletScene::Id BulletScene::AddFixed(const JointFrames& f) {
  auto c = std::make_unique<btFixedConstraint>(impl_->JointBody(f.bodyA), impl_->JointBody(f.bodyB),
                                               impl_->JointFrame(f.bodyA, f.inA), impl_->JointFrame(f.bodyB, f.inB));
  return impl_->AddJoint(std::move(c), f);
}

void BulletScene::RemoveJoint(Id id) {
  Impl::JointRec* j = impl_->joints.Get(id);
  if (!j) return;
  if (j->inWorld) impl_->world.removeConstraint(j->constraint.get());
  // Wakes both ends so that a body held up by the joint falls instead of hanging asleep. Body()
  // gives nullptr for an end that is gone or was fixed to the world.
  if (Impl::BodyRec* a = impl_->Body(j->a)) a->body->activate(true);
  if (Impl::BodyRec* b = impl_->Body(j->b)) b->body->activate(true);
  impl_->joints.Erase(id);
}

// --- stepping ----------------------------------------------------------------------------------

void BulletScene::Step(float dt) {
  // Written this way round so that NaN is refused along with zero and negative steps. With 0
  // substeps Bullet makes exactly one step of length dt and saves up no left-over time, so an even
  // step rate is up to the caller.
  if (!(dt > 0)) return;
  impl_->world.stepSimulation(dt, 0, dt);
  // Boxes were last fitted before the bodies moved; refit so queries after the step see them.
  impl_->world.updateAabbs();
}

void BulletScene::OptimizeBroadphase() { impl_->broadphase.optimize(); }

// fn runs while the dispatcher's live list is being walked, so it must not step the scene or
// remove objects: a removal would free manifolds under the loop. Contacts whose child is unknown
// are skipped, as they have no tag to report.
void BulletScene::ForEachContact(const std::function<void(const ContactReport&)>& fn) const {
  auto& d = impl_->dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0 || impl_->world.IsPredictive(m)) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ContactReport r;
      Material ma, mb;
      if (!impl_->ShapeOf(a, p.m_index0, r.tagA, ma) || !impl_->ShapeOf(b, p.m_index1, r.tagB, mb)) continue;
      r.pointA = FromBt(p.getPositionWorldOnA());
      r.pointB = FromBt(p.getPositionWorldOnB());
      r.normalOnB = FromBt(p.m_normalWorldOnB);
      r.distance = p.getDistance();
      fn(r);
    }
  }
}

// --- comparison --------------------------------------------------------------------------------

std::optional<StockRayHit> BulletScene::StockRaycast(const Vec3& from, const Vec3& to) const {
  // Asks Bullet directly, past PairAllowed and the contact filter, so triggers can be hit. For a
  // body the tag is its own and not that of the child hit. The distance is the hit fraction times
  // the ray's length: 0.25 of 8 m gives 2.
  btCollisionWorld::ClosestRayResultCallback cb(ToBt(from), ToBt(to));
  impl_->world.rayTest(ToBt(from), ToBt(to), cb);
  if (!cb.hasHit()) return std::nullopt;
  const btCollisionObject* o = cb.m_collisionObject;
  return StockRayHit{static_cast<std::uint32_t>(o->getUserIndex3()), o->getUserIndex() == kBody,
                     FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld),
                     cb.m_closestHitFraction * (to - from).Magnitude()};
}

}  // namespace stackup::bullet
