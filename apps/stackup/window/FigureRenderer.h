#pragma once
// People on screen. A figure is an upright capsule collider with an Animator on it, above it,
// below it or beside it: it is drawn as an articulated figure posed from the animator's state,
// and the colliders and meshes of its body (hit boxes, helper volumes, the stand-in body mesh
// below the animator) are not drawn as shapes; only a flat plate it carries (a shield) is, dark.
// A ragdoll is a set of bodies tied by character joints: each body is drawn as the limb it
// is (pelvis, chest with arms hanging from it, head, legs) from its own transform, and keeps
// being drawn so after its joints and bodies are gone and it lies frozen.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "apps/stackup/window/FigurePose.h"
#include "apps/stackup/window/GlMath.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace stackup {

class GameObject;
class Transform;
class World;

namespace gl {

struct FigureShape {
  bool sphere = false;
  Mat4 model;  // unit box or sphere -> world
  Color color;
};

// Which part of a person a ragdoll body is.
enum class RagdollLimb { Pelvis, Chest, Head, Arm, Forearm, Leg, Shin };

class FigureRenderer {
 public:
  // Find this frame's figures and ragdolls; `eye` (may be null) is the view's own body, left out.
  void Scan(World& world, const Transform* eye);
  // Whether `object`'s colliders and meshes are drawn by a figure or ragdoll, not as shapes.
  bool Draws(const GameObject& object) const { return covered_.count(&object) != 0; }
  const std::vector<FigureShape>& shapes() const { return shapes_; }
  // The limb each ragdoll body is drawn as (remembered once its joints are gone).
  const RagdollLimb* LimbOf(const GameObject& body) const;

 private:
  struct Limb {
    Ref<GameObject> body;
    RagdollLimb limb;
    Color color;
    bool whole = false;  // a chest with its arms, a leg with its shin and foot, in one body
  };
  void AddFigure(GameObject& capsuleObject, const Animator& animator, GameObject& root);
  // A flat plate the figure carries (a shield): drawn dark, as it collides.
  void AddPlate(const GameObject& o);
  void FindRagdolls(World& world);
  void AddLimb(const GameObject& body, const Limb& limb);

  struct Seen {
    Vec3 feet;
    Color top;
    std::uint64_t frame;
  };
  std::unordered_map<const GameObject*, Limb> limbs_;
  std::vector<Seen> recent_;
  std::uint64_t frame_ = 0;
  std::unordered_set<const GameObject*> covered_;
  std::vector<FigureShape> shapes_;
};

}  // namespace gl
}  // namespace stackup
