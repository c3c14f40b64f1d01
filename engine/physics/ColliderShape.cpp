/*
 * Turns collider geometry and a transform into an exact double-precision shape for queries and a
 * matching description for Bullet. BuildColliderShape checks the numbers, sets the pose, then
 * bakes the scale into the sizes or vertices. Later moves therefore need only the two placing
 * functions, while a change of scale needs a new build. On failure the result is empty and problem
 * holds a phrase that starts with "it" or "its", for the caller to put into a sentence.
 */
#include "engine/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Transform.h"
#include "engine/physics/CollisionMesh.h"

namespace stackup {

namespace {

using geom::DVec3;

bool Finite(const Vec3& v) { return v.IsFinite(); }
float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

void PlaceColliderShape(ColliderShape& s, const ColliderGeometry& g, const Transform& t) {
  // Mesh vertices are already relative to the object's origin, so a mesh sits at the transform's
  // position and g.center is not used.
  const Vec3 centre = g.kind == ColliderKind::Mesh ? t.position() : t.TransformPoint(g.center);
  const Quat rot = t.rotation();
  s.pose = {centre, rot};
  s.exact.position = DVec3(centre);
  s.exact.rotation = geom::DMat3::FromQuat(rot);
}

void PlaceExactShape(geom::ExactShape& e, const ColliderGeometry& g, const Transform& t) {
  e.position = DVec3(g.kind == ColliderKind::Mesh ? t.position() : t.TransformPoint(g.center));
  e.rotation = geom::DMat3::FromQuat(t.rotation());
}

std::optional<ColliderShape> BuildColliderShape(const ColliderGeometry& g, const Transform& t, bool asHull,
                                                std::string& problem) {
  ColliderShape s;
  const Vec3 scale = t.lossyScale();
  s.scale = scale;
  // Mirroring leaves a box, sphere or capsule the same shape, so their sizes use the scale without
  // its sign. Mesh vertices below use the signed scale.
  const Vec3 as{std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
  if (!Finite(scale) || !Finite(g.center) || !t.position().IsFinite() || !t.rotation().IsFinite()) {
    problem = "its transform or centre is not finite";
    return std::nullopt;
  }
  PlaceColliderShape(s, g, t);
  switch (g.kind) {
    case ColliderKind::Box: {
      if (!Finite(g.size)) {
        problem = "its size is not finite";
        return std::nullopt;
      }
      // Negative sizes count as positive too: a size of 2 under a scale of -3 gives a half extent
      // of 3.
      const Vec3 he{std::abs(g.size.x) * as.x * 0.5f, std::abs(g.size.y) * as.y * 0.5f, std::abs(g.size.z) * as.z * 0.5f};
      s.exact.kind = geom::ShapeKind::Box;
      s.exact.halfExtents = DVec3(he);
      s.desc.type = bullet::ShapeType::Box;
      s.desc.halfExtents = he;
      s.volume = 8.0 * he.x * he.y * he.z;
      break;
    }
    case ColliderKind::Sphere: {
      if (!std::isfinite(g.radius)) {
        problem = "its radius is not finite";
        return std::nullopt;
      }
      // The largest axis scale is used so that the result stays a sphere: radius 0.5 under scale
      // (1, 2, 3) becomes 1.5.
      const float r = std::abs(g.radius) * std::max({as.x, as.y, as.z});
      s.exact.kind = geom::ShapeKind::Sphere;
      s.exact.radius = r;
      s.desc.type = bullet::ShapeType::Sphere;
      s.desc.radius = r;
      s.volume = 4.0 / 3.0 * std::numbers::pi * r * r * r;
      break;
    }
    case ColliderKind::Capsule: {
      if (!std::isfinite(g.radius) || !std::isfinite(g.height)) {
        problem = "its radius or height is not finite";
        return std::nullopt;
      }
      // A direction outside 0..2 falls back to the y axis, which also keeps as[axis] in range.
      const int axis = g.direction >= 0 && g.direction <= 2 ? g.direction : 1;
      const float other = axis == 0 ? MaxAbs(as.y, as.z) : (axis == 1 ? MaxAbs(as.x, as.z) : MaxAbs(as.x, as.y));
      const float r = std::abs(g.radius) * other;
      // Height includes both caps, so it is raised to at least the diameter and half cannot become
      // negative. At scale 1, radius 0.5 and height 2 give half = 0.5; height 0.6 is raised to 1,
      // giving half = 0, which is a sphere.
      const float h = std::max(std::abs(g.height) * as[axis], 2 * r);
      const float half = 0.5f * h - r;
      s.exact.kind = geom::ShapeKind::Capsule;
      s.exact.radius = r;
      s.exact.halfHeight = half;
      s.exact.axis = axis;
      s.desc.type = bullet::ShapeType::Capsule;
      s.desc.radius = r;
      s.desc.halfHeight = half;
      s.desc.axis = axis;
      s.volume = std::numbers::pi * r * r * (2.0 * half) + 4.0 / 3.0 * std::numbers::pi * r * r * r;
      break;
    }
    case ColliderKind::Mesh: {
      if (!g.mesh || g.mesh->vertices.empty() || g.mesh->indices.size() < 3) {
        problem = "it has no mesh";
        return std::nullopt;
      }
      std::vector<DVec3> verts;
      verts.reserve(g.mesh->vertices.size());
      for (const Vec3& v : g.mesh->vertices) {
        if (!v.IsFinite()) {
          problem = "its mesh has a vertex that is not finite";
          return std::nullopt;
        }
        verts.push_back(geom::Mul(DVec3(v), DVec3(scale)));
      }
      if (g.convex || asHull) {
        auto hull = geom::ConvexHull::Build(verts);
        if (!hull) {
          problem = "its mesh is flat or too small to have a hull";
          return std::nullopt;
        }
        // Set only when asHull forced the hull, not when the collider asked to be convex.
        s.hullOfMesh = !g.convex;
        s.desc.type = bullet::ShapeType::Hull;
        for (const DVec3& v : hull->vertices()) s.desc.vertices.push_back(v.ToVec3());
        DVec3 mn = hull->vertices().front(), mx = mn;
        for (const DVec3& v : hull->vertices()) mn = geom::Min(mn, v), mx = geom::Max(mx, v);
        const DVec3 e = mx - mn;
        // This is the volume of the box around the hull in its unrotated frame, an upper bound on
        // the hull's own volume.
        s.volume = e.x * e.y * e.z;
        s.exact.kind = geom::ShapeKind::Hull;
        s.exact.hull = std::make_shared<const geom::ConvexHull>(std::move(*hull));
      } else {
        // A mirroring scale turns the triangles inside out; keep them facing outward.
        const bool mirrored = scale.x * scale.y * scale.z < 0;
        std::vector<std::uint32_t> idx = g.mesh->indices;
        // Drop leftover indices that do not complete a triangle (8 become 6), since the loops
        // below read three at a time.
        idx.resize(idx.size() / 3 * 3);
        // Swapping two corners reverses a triangle's winding. Two negative axes cancel out: (-1,
        // -1, 1) has a positive product and needs no swap.
        if (mirrored)
          for (std::size_t i = 0; i < idx.size(); i += 3) std::swap(idx[i + 1], idx[i + 2]);
        auto bvh = std::make_shared<const geom::TriangleBvh>(verts, idx);
        if (bvh->triangles().empty()) {
          problem = "its mesh has no usable triangles";
          return std::nullopt;
        }
        s.exact.kind = geom::ShapeKind::Mesh;
        s.exact.mesh = bvh;
        s.desc.type = bullet::ShapeType::Mesh;
        for (const DVec3& v : verts) s.desc.vertices.push_back(v.ToVec3());
        // Triangles that point past the vertex list are left out. The vertex list itself stays
        // complete, so the remaining indices still match it.
        for (std::size_t i = 0; i < idx.size(); i += 3)
          if (idx[i] < verts.size() && idx[i + 1] < verts.size() && idx[i + 2] < verts.size())
            s.desc.indices.insert(s.desc.indices.end(), {idx[i], idx[i + 1], idx[i + 2]});
        // A triangle surface need not enclose anything, so it is given no volume.
        s.volume = 0;
      }
      break;
    }
  }
  return s;
}

}  // namespace stackup
