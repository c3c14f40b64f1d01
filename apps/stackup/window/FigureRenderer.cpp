#include "apps/stackup/window/FigureRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"

namespace stackup::gl {

namespace {

// Clothes: one of these per figure, picked by its name, so kinds (and named squad-mates) differ.
constexpr Color kTops[] = {{0.55f, 0.18f, 0.16f, 1}, {0.3f, 0.36f, 0.22f, 1}, {0.22f, 0.24f, 0.3f, 1},
                           {0.5f, 0.36f, 0.2f, 1},   {0.18f, 0.32f, 0.55f, 1}, {0.55f, 0.5f, 0.34f, 1},
                           {0.38f, 0.22f, 0.44f, 1}, {0.6f, 0.6f, 0.62f, 1}};
constexpr Color kSkin{0.82f, 0.63f, 0.5f, 1};
constexpr Color kShoe{0.12f, 0.1f, 0.09f, 1};
constexpr Color kHair{0.16f, 0.12f, 0.09f, 1};
constexpr Color kGun{0.1f, 0.1f, 0.11f, 1};

constexpr Color kSquad[] = {{0.2f, 0.36f, 0.68f, 1}, {0.24f, 0.52f, 0.3f, 1}, {0.75f, 0.48f, 0.16f, 1},
                            {0.62f, 0.62f, 0.2f, 1}};

Color TopFor(const std::string& name) { return kTops[std::hash<std::string>{}(name) % std::size(kTops)]; }
Color SquadFor(const std::string& name) { return kSquad[std::hash<std::string>{}(name) % std::size(kSquad)]; }

Color ColorOf(FigureRole role, const Color& top) {
  switch (role) {
    case FigureRole::Skin: return kSkin;
    case FigureRole::Hair: return kHair;
    case FigureRole::Shoe: return kShoe;
    case FigureRole::Gun: return kGun;
    case FigureRole::Bottom: return {top.r * 0.45f + 0.07f, top.g * 0.45f + 0.07f, top.b * 0.45f + 0.09f, 1};
    case FigureRole::Top: break;
  }
  return top;
}

constexpr Color kPlate{0.3f, 0.32f, 0.36f, 1};

// The flat box collider of `o` (a carried shield or board), or null.
const Collider* FlatPlate(const GameObject& o) {
  for (const auto& c : o.components()) {
    const auto* collider = dynamic_cast<const Collider*>(c.get());
    if (!collider || !collider->isActiveAndEnabled() || collider->isTrigger()) continue;
    const ColliderGeometry g = collider->geometry();
    if (g.kind != ColliderKind::Box) continue;
    float s[3] = {std::fabs(g.size.x), std::fabs(g.size.y), std::fabs(g.size.z)};
    std::sort(s, s + 3);
    if (s[0] < 0.2f * s[1]) return collider;
  }
  return nullptr;
}

const Collider* FirstBox(const GameObject& o) {
  for (const auto& c : o.components())
    if (const auto* collider = dynamic_cast<const Collider*>(c.get()))
      if (collider->geometry().kind == ColliderKind::Box) return collider;
  return nullptr;
}

bool Elongated(const Vec3& size) {
  const float lo = std::min({size.x, size.y, size.z}), hi = std::max({size.x, size.y, size.z});
  return hi > 2.0f * lo;
}

Vec3 Mul(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace

const RagdollLimb* FigureRenderer::LimbOf(const GameObject& body) const {
  const auto it = limbs_.find(&body);
  return it == limbs_.end() || !it->second.body.get() ? nullptr : &it->second.limb;
}

void FigureRenderer::Scan(World& world, const Transform* eye) {
  ++frame_;
  // Figures seen in the last half second: a body that falls where one stood wears its clothes.
  std::erase_if(recent_, [&](const Seen& s) { return frame_ - s.frame > 30; });
  shapes_.clear();
  covered_.clear();
  std::unordered_set<const GameObject*> roots;
  for (const auto& owned : world.objects()) {
    GameObject* o = owned.get();
    if (!o || o->destroyRequested() || !o->activeInHierarchy()) continue;
    const auto* capsule = o->GetComponent<CapsuleCollider>();
    if (!capsule || !capsule->isActiveAndEnabled() || capsule->isTrigger() || capsule->geometry().direction != 1) continue;
    // The animator drives this body from above, below, or from a sibling (a body object next to
    // the hit capsule): the figure then spans their common parent.
    GameObject* root = o;
    const Animator* animator = o->GetComponentInParent<Animator>();
    if (!animator) animator = o->GetComponentInChildren<Animator>();
    if (!animator)
      if (Transform* parent = o->transform().parent()) {
        animator = parent->gameObject().GetComponentInChildren<Animator>();
        root = &parent->gameObject();
      }
    if (!animator || (eye && eye->IsChildOf(root->transform()))) continue;
    roots.insert(root);
    AddFigure(*o, *animator, *root);
  }
  // Everything inside a figure is its body, except the plates it carries.
  if (!roots.empty())
    for (const auto& owned : world.objects()) {
      const GameObject* o = owned.get();
      if (!o) continue;
      for (const Transform* t = &o->transform(); t; t = t->parent())
        if (roots.count(&t->gameObject())) {
          covered_.insert(o);
          if (o->activeInHierarchy()) AddPlate(*o);
          break;
        }
    }
  FindRagdolls(world);
}

void FigureRenderer::AddPlate(const GameObject& o) {
  const Collider* plate = FlatPlate(o);
  if (!plate) return;
  const Transform& t = o.transform();
  const ColliderGeometry g = plate->geometry();
  shapes_.push_back({false, Mat4::Pose(t.TransformPoint(g.center), t.rotation(), Mul(g.size, t.lossyScale())), kPlate});
}

void FigureRenderer::AddFigure(GameObject& capsuleObject, const Animator& animator, GameObject& root) {
  const Transform& t = capsuleObject.transform();
  const ColliderGeometry g = capsuleObject.GetComponent<CapsuleCollider>()->geometry();
  const Vec3 s = t.lossyScale();
  const float r = g.radius * std::max(std::fabs(s.x), std::fabs(s.z));
  const float h = std::max(g.height * std::fabs(s.y), 2 * r);
  const Quat q = t.rotation();
  const Vec3 feet = t.TransformPoint(g.center) - (q * Vec3::Up()) * (h * 0.5f);
  // A named figure (a squad-mate with a name tag) dresses by its name, others by their object's.
  // (its tag names it even while hidden); squad-mates wear the squad's colours.
  const auto* label = root.GetComponentInChildren<TextMesh>(true);
  const Color top = label && !label->text.empty() ? SquadFor(label->text) : TopFor(root.name());
  recent_.push_back({feet, top, frame_});
  const Mat4 place = Mat4::Pose(feet, q, {1, 1, 1});
  for (const FigurePart& part : PoseFigure(FigureStateOf(&animator), h, 2 * r))
    shapes_.push_back({part.sphere, place * part.model, ColorOf(part.role, top)});
}

void FigureRenderer::FindRagdolls(World& world) {
  // Bodies tied by character joints: who hangs from whom.
  std::unordered_map<const GameObject*, const GameObject*> parentOf;
  std::unordered_map<const GameObject*, std::vector<const GameObject*>> childrenOf;
  for (const auto& owned : world.objects()) {
    const GameObject* o = owned.get();
    if (!o || o->destroyRequested() || !o->activeInHierarchy() || !o->GetComponent<Rigidbody>()) continue;
    for (const auto& c : o->components()) {
      const auto* joint = dynamic_cast<const Joint*>(c.get());
      if (!joint || !joint->isActiveAndEnabled() || joint->kind() != JointKind::Character || !joint->connectedBody()) continue;
      const GameObject* to = &joint->connectedBody()->gameObject();
      parentOf[o] = to;
      childrenOf[to].push_back(o);
    }
  }
  // Limbs named once, from the root (the body hanging from nothing) outward.
  auto volume = [](const GameObject* o) {
    const Collider* c = FirstBox(*o);
    return c ? c->geometry().size.x * c->geometry().size.y * c->geometry().size.z : 0.0f;
  };
  auto sizeOf = [](const GameObject* o) {
    const Collider* c = FirstBox(*o);
    return c ? c->geometry().size : Vec3{};
  };
  for (const auto& [body, kids] : childrenOf) {
    if (parentOf.count(body) || LimbOf(*body)) continue;
    // A new body takes the clothes of the figure that last stood where it lies, else its
    // top object's name picks them.
    const Transform* top = &body->transform();
    while (top->parent()) top = top->parent();
    Color color = TopFor(top->gameObject().name());
    const Vec3 at = body->transform().position();
    float nearest = 1.5f;
    for (const Seen& s : recent_) {
      const Vec3 d = s.feet - at;
      if (const float flat = std::sqrt(d.x * d.x + d.z * d.z); flat < nearest) {
        nearest = flat;
        color = s.top;
      }
    }
    auto name = [&](const GameObject* o, RagdollLimb limb, bool whole = false) {
      // (an entry whose body is gone belongs to an earlier object at the same address)
      if (!LimbOf(*o)) limbs_[o] = {Ref<GameObject>(const_cast<GameObject*>(o)), limb, color, whole};
    };
    name(body, RagdollLimb::Pelvis);
    for (const GameObject* k : kids) {
      const auto grand = childrenOf.find(k);
      const bool chest = grand != childrenOf.end() ? volume(k) > 0.6f * volume(body) : !Elongated(sizeOf(k));
      // A chest without arm bodies, a leg without a shin body: drawn whole from the one body.
      bool whole = grand == childrenOf.end();
      if (chest && !whole)
        whole = std::none_of(grand->second.begin(), grand->second.end(), [&](const GameObject* g) { return Elongated(sizeOf(g)); });
      name(k, chest ? RagdollLimb::Chest : RagdollLimb::Leg, whole);
      if (grand == childrenOf.end()) continue;
      for (const GameObject* g : grand->second) {
        name(g, chest ? (Elongated(sizeOf(g)) ? RagdollLimb::Arm : RagdollLimb::Head) : RagdollLimb::Shin);
        if (const auto end = childrenOf.find(g); end != childrenOf.end())
          for (const GameObject* e : end->second) name(e, chest ? RagdollLimb::Forearm : RagdollLimb::Shin);
      }
    }
  }
  // Draw every remembered limb while its body lives, frozen or not; forget the gone ones.
  for (auto it = limbs_.begin(); it != limbs_.end();) {
    const GameObject* body = it->second.body.get();
    if (!body) {
      it = limbs_.erase(it);
      continue;
    }
    if (!body->destroyRequested() && body->activeInHierarchy()) {
      covered_.insert(body);
      AddLimb(*body, it->second);
    }
    ++it;
  }
}

void FigureRenderer::AddLimb(const GameObject& body, const Limb& limb) {
  const Collider* box = FirstBox(body);
  if (!box) return;
  const Transform& t = body.transform();
  const ColliderGeometry g = box->geometry();
  const Vec3 size = Mul(g.size, t.lossyScale());
  const Mat4 frame = Mat4::Pose(t.TransformPoint(g.center), t.rotation(), {1, 1, 1});
  auto add = [&](bool sphere, const Mat4& local, FigureRole role) {
    shapes_.push_back({sphere, frame * local, ColorOf(role, limb.color)});
  };
  switch (limb.limb) {
    case RagdollLimb::Pelvis:
      add(false, Mat4::Scaling(size * 0.95f), FigureRole::Bottom);
      break;
    case RagdollLimb::Head:
      add(true, Mat4::Scaling(Vec3::One() * ((size.x + size.y + size.z) / 3.0f)), FigureRole::Skin);
      break;
    case RagdollLimb::Chest: {
      add(false, Mat4::Scaling({size.x * 0.95f, size.y, size.z * 0.9f}), FigureRole::Top);
      if (!limb.whole) break;
      // No arm bodies: the arms hang limp from the shoulders along the chest.
      for (const float side : {-1.0f, 1.0f}) {
        const Vec3 shoulder{side * (size.x * 0.5f + 0.05f), size.y * 0.5f - 0.06f, 0};
        const Vec3 elbow = shoulder + Vec3{side * 0.08f, -0.28f, 0.03f};
        const Vec3 hand = elbow + Vec3{side * 0.04f, -0.25f, 0.09f};
        add(false, SegmentBox(shoulder, elbow, 0.11f, 0.11f), FigureRole::Top);
        add(false, SegmentBox(elbow, hand, 0.09f, 0.09f), FigureRole::Top);
        add(true, Mat4::Pose(hand, Quat::Identity(), {0.09f, 0.09f, 0.09f}), FigureRole::Skin);
      }
      break;
    }
    case RagdollLimb::Leg: {
      const float half = size.y * 0.5f;
      if (!limb.whole) {
        add(false, Mat4::Scaling(size * 0.95f), FigureRole::Bottom);
        break;
      }
      // A whole leg in one body: thigh, knee, shin and the foot at its end.
      const Vec3 hip{0, half, 0}, knee{0, 0, 0.01f}, ankle{0, -half + 0.06f, 0};
      add(false, SegmentBox(hip, knee, size.x * 0.95f, size.z), FigureRole::Bottom);
      add(false, SegmentBox(knee, ankle, size.x * 0.8f, size.z * 0.85f), FigureRole::Bottom);
      add(false, Mat4::Pose(ankle + Vec3{0, -0.02f, 0.06f}, Quat::Identity(), {size.x * 0.65f, 0.08f, 0.25f}),
          FigureRole::Shoe);
      break;
    }
    case RagdollLimb::Arm:
    case RagdollLimb::Forearm:
      add(false, Mat4::Scaling(size * 0.9f), FigureRole::Top);
      break;
    case RagdollLimb::Shin:
      add(false, Mat4::Scaling(size * 0.9f), FigureRole::Bottom);
      break;
  }
}

}  // namespace stackup::gl
