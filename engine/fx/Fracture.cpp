/*
 * Cuts a box recursively into cells and builds one object per cell in place of the target.
 * BreakIntoPieces gets the cells from SplitBox in the target's local space, creates all the
 * pieces, deactivates the target, and only then runs the callbacks and sets the lifetimes.
 */
#include "engine/fx/Fracture.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace stackup {

namespace {
constexpr int kMaxPieces = 64;

void Split(const Bounds& box, int n, std::vector<Bounds>& out) {
  if (n <= 1) {
    out.push_back(box);
    return;
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (box.extents[a] > box.extents[axis]) axis = a;
  // The cut follows the piece counts, so all cells end with equal volume. For n = 5 on a side from
  // -5 to 5, n1 is 2 and f is 0.4: a covers -5 to -1 and b covers -1 to 5.
  const int n1 = n / 2;
  const float f = static_cast<float>(n1) / static_cast<float>(n);
  const Vec3 lo = box.min();
  Bounds a = box, b = box;
  a.extents[axis] = box.extents[axis] * f;
  b.extents[axis] = box.extents[axis] - a.extents[axis];
  a.center[axis] = lo[axis] + a.extents[axis];
  b.center[axis] = lo[axis] + 2.0f * a.extents[axis] + b.extents[axis];
  Split(a, n1, out);
  Split(b, n - n1, out);
}
}  // namespace

std::vector<Bounds> SplitBox(const Bounds& box, int n) {
  std::vector<Bounds> out;
  // Zero or negative counts give the whole box as one cell.
  Split(box, std::clamp(n, 1, kMaxPieces), out);
  return out;
}

std::vector<GameObject*> BreakIntoPieces(GameObject& target, const FractureSettings& s) {
  std::vector<GameObject*> pieces;
  if (!target.activeInHierarchy() || target.destroyRequested()) return pieces;
  World& world = target.world();
  Transform& t = target.transform();
  const Renderer* rend = target.GetComponent<Renderer>();
  const Bounds box = rend ? rend->localBounds : Bounds::FromCenterSize({}, Vec3::One());
  const std::vector<Bounds> cells = SplitBox(box, s.pieces);
  pieces.reserve(cells.size());
  {
    auto scope = world.Construct();  // every piece is whole before any component wakes
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Bounds& c = cells[i];
      GameObject& p = world.CreateObject(target.name() + " piece " + std::to_string(i), t.parent());
      p.SetTag(s.pieceTag.empty() ? target.tag() : s.pieceTag);
      p.SetLayer(target.layer());
      // The cell's size goes into the scale: a cell 0.5 wide on an object scaled by 2 gives a
      // piece scaled by 1.
      p.transform().SetLocalScale(Scale(t.localScale(), c.size()));
      p.transform().SetPositionAndRotation(t.TransformPoint(c.center), t.rotation());
      Renderer& pr = p.AddComponent<Renderer>(rend ? rend->sharedMaterial() : nullptr);
      if (rend) {
        pr.shadowCastingMode = rend->shadowCastingMode;
        pr.receiveShadows = rend->receiveShadows;
      }
      pieces.push_back(&p);
    }
  }
  // From here on a second break of the same target returns no pieces, even if onPiece asks for
  // one.
  target.SetActive(false);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    GameObject& p = *pieces[i];
    if (s.onPiece) s.onPiece(p, t.TransformDirection(cells[i].center - box.center).Normalized());
    // If lifeMin exceeds lifeMax, lifeMin wins: 5 and 3 give a range of 5 to 5.
    if (s.lifeMax > 0.0f)
      world.Destroy(p, world.random().Range(std::max(0.0f, s.lifeMin), std::max(s.lifeMin, s.lifeMax)));
  }
  return pieces;
}

}  // namespace stackup
