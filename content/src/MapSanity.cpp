/*
 * Tests a parsed map's coordinates by plain geometry and returns the problems found as lines of
 * text. CheckMapSanity goes through the map's lists and hands each item's points to a Checker,
 * which compares them with the boxes and collects messages until Take moves them out. Box tests
 * first turn the point into the box's own frame with ToLocal, so that a rotated box can be judged
 * by its half extents. A problem does not end the run, and one item can yield several lines.
 * Patrol links are used directly as indexes into the node list, so they must already be in range.
 */
#include "content/src/MapSanity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "content/src/GameLayers.h"
#include "engine/math/Quat.h"

namespace stackup {

namespace {

// Feet on the floor within this much.
constexpr float kFloorTolerance = 0.05f;
// A standing body: a capsule of this radius from the feet up to head height.
constexpr float kBodyRadius = 0.3f;
// Centre of the lowest test sphere. With radius 0.3 its underside is 0.05 above the feet, the same
// as kFloorTolerance, so the floor being stood on does not count as an obstacle.
constexpr float kBodyLow = 0.35f;
// Upper limit for sphere centres, not the head height itself.
constexpr float kBodyHigh = 1.7f;
// Patrol nodes float this high above the floor (waves spawn this far below a node).
constexpr float kNodeHeight = 1.25f;
// A node passes between 1.15 and 1.35 above its floor.
constexpr float kNodeHeightTolerance = 0.1f;
// A tripwire anchor must touch something solid within this distance.
constexpr float kAnchorReach = 0.1f;

std::string Where(const Vec3& p) {
  std::ostringstream out;
  out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return out.str();
}

// An unnamed box is named by its place in the map's box list, so that it can still be found.
std::string Label(const MapBox& box, std::size_t index) {
  return box.name.empty() ? "geometry[" + std::to_string(index) + "]" : box.name;
}

// The centre must be subtracted before the inverse rotation, because the box turns about its
// centre.
Vec3 ToLocal(const MapBox& box, const Vec3& p) { return Quat::Euler(box.rotation).Inverse() * (p - box.center); }

// Sets just centre, size and rotation. Layer and name keep their defaults, so the result suits
// distance tests but not Solid or Label.
MapBox PropBox(const MapProp& prop) {
  MapBox box;
  box.center = prop.position;
  box.size = prop.size;
  box.rotation = prop.rotation;
  return box;
}

// Boxes on other layers are passed over by Blocking and SurfaceUnder.
bool Solid(const MapBox& box) {
  return box.layer == "Wall" || box.layer == "Floor" || box.layer == "Glass" || box.layer == "Default";
}

// Distance from the point to the box (0 inside).
float DistanceToBox(const MapBox& box, const Vec3& p) {
  const Vec3 l = ToLocal(box, p);
  const Vec3 h = box.size * 0.5f;
  // How far the point lies beyond the half extent on each axis, 0 where it is within. Overshoots
  // of 3, 4 and 0 give a distance of 5.
  const Vec3 d{std::max(std::fabs(l.x) - h.x, 0.0f), std::max(std::fabs(l.y) - h.y, 0.0f),
               std::max(std::fabs(l.z) - h.z, 0.0f)};
  return d.Magnitude();
}

// Height of the walkable top of the highest floor under p within tolerance, or NaN.
float FloorUnder(const MapData& map, const Vec3& p) {
  // NaN stands for "none found", since any real height, 0 and negatives included, can be a floor.
  // Callers must test it with isnan, because ordinary comparisons with NaN are false.
  float best = std::numeric_limits<float>::quiet_NaN();
  for (const MapBox& box : map.boxes) {
    if (box.layer != "Floor") continue;
    const Vec3 l = ToLocal(box, p);
    const Vec3 h = box.size * 0.5f;
    if (std::fabs(l.x) > h.x || std::fabs(l.z) > h.z) continue;
    // Takes the point of the top face at the same local x and z and turns it back to world axes.
    // An unrotated floor centred at y 0 with height 0.2 gives 0.1.
    const float top = box.center.y + (Quat::Euler(box.rotation) * Vec3{l.x, h.y, l.z}).y;
    // Tops more than the tolerance above p belong to something overhead. For p at height 0 and
    // tops at -3, 0.03 and 3, the result is 0.03.
    if (top <= p.y + kFloorTolerance && (std::isnan(best) || top > best)) best = top;
  }
  return best;
}

// Height of the top of the highest box of any solid kind whose top holds p, or NaN.
float SurfaceUnder(const MapData& map, const Vec3& p) {
  float best = std::numeric_limits<float>::quiet_NaN();
  for (const MapBox& box : map.boxes) {
    // Unlike FloorUnder, this accepts the other solid layers too, so a loose prop may rest on a
    // counter as well as on a floor.
    if (!Solid(box)) continue;
    const Vec3 l = ToLocal(box, p);
    const Vec3 h = box.size * 0.5f;
    if (std::fabs(l.x) > h.x || std::fabs(l.z) > h.z) continue;
    const float top = box.center.y + (Quat::Euler(box.rotation) * Vec3{l.x, h.y, l.z}).y;
    if (top <= p.y + kFloorTolerance && (std::isnan(best) || top > best)) best = top;
  }
  return best;
}

// The first solid box a sphere at p of radius r overlaps, or -1.
int Blocking(const MapData& map, const Vec3& p, float r) {
  // Returns the first hit in list order, not the nearest. The comparison is strict, so touching at
  // exactly r is no overlap, and r must be above 0 for a point inside a box to be found.
  for (std::size_t i = 0; i < map.boxes.size(); ++i)
    if (Solid(map.boxes[i]) && DistanceToBox(map.boxes[i], p) < r) return static_cast<int>(i);
  return -1;
}

// Holds the map by reference and computes its bounds once, so the map must outlive the Checker and
// stay unchanged while it is in use.
class Checker {
 public:
  explicit Checker(const MapData& map) : map_(map), bounds_(BoundsOf(map)) {}

  void Inside(const std::string& what, const Vec3& p) {
    if (!bounds_.Contains(p)) Problem(what + " at " + Where(p) + " is outside the map");
  }

  void OnFloor(const std::string& what, const Vec3& p) {
    // A floor slightly above p gives a negative difference and passes. If the only floor is higher
    // than the tolerance allows, it is not found and p counts as having none.
    const float floor = FloorUnder(map_, p);
    if (std::isnan(floor)) Problem(what + " at " + Where(p) + " has no floor under it");
    else if (p.y - floor > kFloorTolerance) Problem(what + " at " + Where(p) + " floats " + std::to_string(p.y - floor) + " m above the floor");
  }

  // A body standing at p (feet) fits between the walls and the furniture.
  void Standing(const std::string& what, const Vec3& p) {
    OnFloor(what, p);
    // Sphere centres run 0.35, 0.6, 0.85, 1.1, 1.35 and 1.6 above the feet; 1.85 is past the
    // limit. The small addition absorbs rounding in the repeated sum.
    for (float y = kBodyLow; y <= kBodyHigh + 1e-3f; y += 0.25f) {
      const Vec3 at = p + Vec3{0, y, 0};
      const int hit = Blocking(map_, at, kBodyRadius);
      if (hit >= 0) {
        Problem(what + " at " + Where(p) + " is inside " + Label(map_.boxes[static_cast<std::size_t>(hit)],
                                                                static_cast<std::size_t>(hit)));
        // One obstacle is enough: without the return, a body in a tall wall would be reported at
        // several heights.
        return;
      }
      for (const MapProp& prop : map_.props) {
        if (DistanceToBox(PropBox(prop), at) < kBodyRadius) {
          Problem(what + " at " + Where(p) + " is inside prop " + prop.name);
          return;
        }
      }
    }
  }

  // A small object lying on the floor at p.
  void Lying(const std::string& what, const Vec3& p) {
    OnFloor(what, p);
    // The sphere spans 0.05 to 0.15 above p, which keeps it clear of the floor the object lies on.
    const int hit = Blocking(map_, p + Vec3{0, 0.1f, 0}, 0.05f);
    if (hit >= 0)
      Problem(what + " at " + Where(p) + " is inside " +
              Label(map_.boxes[static_cast<std::size_t>(hit)], static_cast<std::size_t>(hit)));
  }

  void Node(const std::string& what, const MapPatrolNode& n) {
    Inside(what, n.position);
    const float floor = FloorUnder(map_, n.position);
    // With the floor at 0, a node at 1.3 is off by 0.05 and passes, while one at 1.4 is off by
    // 0.15 and is reported. In the message, to_string gives "1.250000", cut to "1.25".
    if (std::isnan(floor) || std::fabs(n.position.y - floor - kNodeHeight) > kNodeHeightTolerance)
      Problem(what + " at " + Where(n.position) + " is not " + std::to_string(kNodeHeight).substr(0, 4) +
              " m above a floor");
  }

  // A straight walk between two nodes passes no wall.
  void Link(const std::string& what, const Vec3& a, const Vec3& b) {
    const float length = Distance(a, b);
    // At least one step, so that nodes at the same spot do not cause a division by zero below. A
    // link of 0.25 gets 2 steps and is sampled at 0, 0.125 and 0.25.
    const int steps = std::max(1, static_cast<int>(length / 0.1f));
    for (int s = 0; s <= steps; ++s) {
      const Vec3 p = LerpUnclamped(a, b, static_cast<float>(s) / static_cast<float>(steps));
      const int hit = Blocking(map_, p, 0.05f);
      if (hit >= 0) {
        Problem(what + " passes through " +
                Label(map_.boxes[static_cast<std::size_t>(hit)], static_cast<std::size_t>(hit)) + " at " + Where(p));
        return;
      }
    }
  }

  void Anchor(const std::string& what, const Vec3& p) {
    // Walls are picked by tag here, not by layer as in Solid.
    for (const MapBox& box : map_.boxes)
      if (box.tag == "Wall" && DistanceToBox(box, p) <= kAnchorReach) return;
    // A door counts in its closed position, so a wire may be tied to a shut door.
    for (const MapDoor& door : map_.doors)
      if (DistanceToBox(door.ClosedLeaf(), p) <= kAnchorReach) return;
    Problem(what + " anchor at " + Where(p) + " touches no wall or door");
  }

  void Problem(std::string text) { problems_.push_back(std::move(text)); }
  // Empties the Checker, so call it once, after the last check.
  std::vector<std::string> Take() { return std::move(problems_); }

 private:
  const MapData& map_;
  MapBounds bounds_;
  std::vector<std::string> problems_;
};

std::string Item(const char* list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

}  // namespace

MapBounds BoundsOf(const MapData& map) {
  // With no corner to measure, the extremes below would stay inverted, with min above max.
  if (map.boxes.empty()) return {};
  MapBounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
              {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
               std::numeric_limits<float>::lowest()}};
  for (const MapBox& box : map.boxes) {
    const Quat q = Quat::Euler(box.rotation);
    const Vec3 h = box.size * 0.5f;
    // The three bits of c choose the sign on x, y and z: c = 5 is +x, -y, +z. All eight corners
    // are needed, since a rotation can make any of them the outermost.
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner{(c & 1) ? h.x : -h.x, (c & 2) ? h.y : -h.y, (c & 4) ? h.z : -h.z};
      const Vec3 p = box.center + q * corner;
      b.min = Min(b.min, p);
      b.max = Max(b.max, p);
    }
  }
  return b;
}

bool BoxContains(const MapBox& box, const Vec3& p, float margin) {
  const Vec3 l = ToLocal(box, p);
  const Vec3 h = box.size * 0.5f;
  return std::fabs(l.x) <= h.x + margin && std::fabs(l.y) <= h.y + margin && std::fabs(l.z) <= h.z + margin;
}

std::vector<std::string> CheckMapSanity(const MapData& map) {
  Checker check(map);
  if (map.boxes.empty()) check.Problem("the map has no geometry");
  if (map.spawns.size() < 2) check.Problem("the map needs at least two spawns (player and squad-mate)");
  // One light of each group anywhere in the list is enough.
  bool morning = false, night = false;
  for (const MapLight& l : map.lights) {
    morning = morning || l.group == LightGroup::Morning;
    night = night || l.group == LightGroup::Night;
  }
  if (!morning) check.Problem("the map has no morning light");
  if (!night) check.Problem("the map has no night light");

  for (std::size_t i = 0; i < map.spawns.size(); ++i) {
    check.Inside(Item("spawns", i), map.spawns[i].position);
    check.Standing(Item("spawns", i), map.spawns[i].position);
  }
  for (std::size_t i = 0; i < map.hostiles.size(); ++i) {
    check.Inside(Item("hostiles", i), map.hostiles[i].position);
    check.Standing(Item("hostiles", i), map.hostiles[i].position);
  }
  for (std::size_t i = 0; i < map.bags.size(); ++i) {
    check.Inside(Item("bags", i), map.bags[i].position);
    check.Lying(Item("bags", i), map.bags[i].position);
  }
  for (std::size_t i = 0; i < map.cameras.size(); ++i) {
    const Vec3& at = map.cameras[i].position;
    check.Inside(Item("cameras", i), at);
    // Mounted against a wall or ceiling, but not buried in it.
    const int hit = Blocking(map, at, 0.05f);
    if (hit >= 0)
      check.Problem(Item("cameras", i) + " at " + Where(at) + " is inside " +
                    Label(map.boxes[static_cast<std::size_t>(hit)], static_cast<std::size_t>(hit)));
  }
  for (std::size_t i = 0; i < map.decoys.size(); ++i) {
    check.Inside(Item("decoys", i), map.decoys[i].position);
    check.Standing(Item("decoys", i), map.decoys[i].position);
  }
  for (std::size_t i = 0; i < map.traps.size(); ++i) {
    const MapTrap& t = map.traps[i];
    check.Inside(Item("traps", i), t.position);
    check.Lying(Item("traps", i), t.position);
    // Barbed wire has no second end to tie, so its anchor is not looked at.
    if (t.kind != TrapKind::BarbedWire) {
      check.Inside(Item("traps", i) + " anchor", t.anchor);
      check.Anchor(Item("traps", i), t.anchor);
    }
  }
  for (std::size_t i = 0; i < map.nodes.size(); ++i) {
    const MapPatrolNode& n = map.nodes[i];
    check.Node(Item("patrolNodes", i) + " \"" + n.id + "\"", n);
    for (const int to : n.nodesCanGoTo) {
      // A node that lists itself has no path to test.
      if (static_cast<std::size_t>(to) == i) continue;
      const MapPatrolNode& other = map.nodes[static_cast<std::size_t>(to)];
      // Links are tested as listed: if two nodes name each other, a wall between them is reported
      // once per direction.
      check.Link("patrol link " + n.id + " -> " + other.id, n.position, other.position);
    }
  }
  for (std::size_t i = 0; i < map.doors.size(); ++i) {
    const MapDoor& d = map.doors[i];
    check.Inside(Item("doors", i), d.hinge);
    check.OnFloor(Item("doors", i) + " hinge", d.hinge);
    const MapBox leaf = d.ClosedLeaf();
    // Tests just the middle of the leaf with a tiny sphere, so that edges meeting the frame or the
    // floor are no problem.
    const int hit = Blocking(map, leaf.center, 0.01f);
    if (hit >= 0)
      check.Problem(Item("doors", i) + " leaf at " + Where(leaf.center) + " is inside " +
                    Label(map.boxes[static_cast<std::size_t>(hit)], static_cast<std::size_t>(hit)));
  }
  for (std::size_t i = 0; i < map.props.size(); ++i) {
    const MapProp& prop = map.props[i];
    check.Inside(Item("props", i), prop.position);
    if (prop.kind != "Props") continue;  // fixtures hang where they are put; loose props must rest
    // Half the height straight down, without regard to the prop's rotation. A prop 1 high at y 0.5
    // has its bottom at 0.
    const Vec3 bottom = prop.position - Vec3{0, prop.size.y * 0.5f, 0};
    // Looks at map boxes alone; other props are not surfaces.
    const float surface = SurfaceUnder(map, bottom);
    if (std::isnan(surface) || bottom.y - surface > kFloorTolerance)
      check.Problem(Item("props", i) + " " + prop.name + " at " + Where(prop.position) + " rests on nothing");
  }
  for (std::size_t i = 0; i < map.triggers.size(); ++i) check.Inside(Item("triggers", i), map.triggers[i].center);
  // A directional light shines the same everywhere, so its position has no bearing on the map.
  for (std::size_t i = 0; i < map.lights.size(); ++i)
    if (map.lights[i].type != LightType::Directional) check.Inside(Item("lights", i), map.lights[i].position);
  return check.Take();
}

}  // namespace stackup
