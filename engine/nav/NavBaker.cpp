/*
 * Turns triangles and boxes into a tiled Detour navigation mesh. Bake validates the settings,
 * flattens the geometry into one triangle soup with bounds, and divides the XZ extent into a grid
 * of square tiles. Worker threads draw tile numbers from an atomic counter and run the Recast
 * stages on each, reading the shared soup and writing only to that tile's own output slot. Once
 * the threads have joined, the calling thread checks the outputs and adds the tiles to the mesh in
 * index order. Failures travel as a status with a text, first per tile and then in the result.
 */
#include "engine/nav/NavBaker.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engine/nav/internal/Fnv1a.h"
#include "engine/nav/internal/NavMeshImpl.h"

namespace stackup {
namespace {

// Detour's 32-bit polygon references share 22 bits between tile and polygon indices
// (the other 10 at least are the salt).
constexpr int kRefBits = 22;
// At least 1024 polygons per tile must stay addressable, which leaves 12 of the 22 bits for tiles
// and so caps a map at 4096 of them.
constexpr int kMinPolyBits = 10;
// Detour's tile builder refuses polygons with more than 6 vertices.
constexpr int kMaxVertsPerPoly = 6;
// Detour's default query filter passes a polygon only if it has at least one flag set, so baked
// polygons need a non-zero value.
constexpr unsigned short kWalkableFlag = 1;

// Recast objects must go back through the free function of their own kind. With these deleters, an
// early return from BuildTile releases whatever stages were built so far.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Flattened input: float triples and int triangles, as Recast takes them.
struct Soup {
  std::vector<float> verts;
  std::vector<int> tris;
  // Worked out once so that a tile can reject a triangle with four comparisons instead of reading
  // its vertices.
  std::vector<float> triBoundsXZ;  // minx, minz, maxx, maxz per triangle
  float bmin[3] = {0, 0, 0};
  float bmax[3] = {0, 0, 0};
};

// Result slot of one tile. Ok with null data means the tile has nothing walkable. The destructor
// frees data that the mesh has not taken, so two slots must not hold the same pointer.
struct TileOutput {
  unsigned char* data = nullptr;  // dtAlloc'd; the mesh takes it over
  int size = 0;
  NavStatus status = NavStatus::Ok;
  std::string error;
  ~TileOutput() { dtFree(data); }
};

bool Finite(const Vec3& v) { return v.IsFinite(); }

// Copies the input, appends the boxes as triangles, then fills the soup and its bounds. It stops
// at the first problem with `why` set, and the soup may then be partly filled.
NavStatus Flatten(const NavGeometry& g, Soup& soup, std::string& why) {
  std::vector<Vec3> verts = g.vertices;
  std::vector<std::uint32_t> indices = g.indices;
  if (indices.size() % 3 != 0) {
    why = "triangle index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    return NavStatus::InvalidInput;
  }
  // Must run before boxes are appended: afterwards verts is longer, and a bad index could pass by
  // landing on a box corner.
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= verts.size()) {
      why = "triangle index " + std::to_string(indices[i]) + " is out of range";
      return NavStatus::InvalidInput;
    }
  }
  for (std::size_t i = 0; i < g.boxes.size(); ++i) {
    const NavBox& b = g.boxes[i];
    const Quat& q = b.rotation;
    // The quaternion need not be normalised, but a length of about 1e-6 or less carries no usable
    // direction.
    const bool rotationOk = q.IsFinite() && q.Dot(q) > 1e-12f;
    // Zero half extents are accepted, so a box may be flat.
    if (!Finite(b.center) || !Finite(b.halfExtents) || !rotationOk || b.halfExtents.x < 0 ||
        b.halfExtents.y < 0 || b.halfExtents.z < 0) {
      why = "box " + std::to_string(i) + " has a non-finite or negative value";
      return NavStatus::InvalidInput;
    }
    AppendBoxTriangles(b, verts, indices);
  }
  // Recast takes int counts and indices. Dividing by 3 keeps the float count in range too, and
  // passing this test makes the later narrowing of the indices to int lossless.
  if (verts.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3) ||
      indices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    why = "too many vertices";
    return NavStatus::TooLarge;
  }
  // Tested after the boxes are in, so a map made of boxes alone is accepted.
  if (indices.empty()) {
    why = "no triangles";
    return NavStatus::EmptyGeometry;
  }
  soup.verts.resize(verts.size() * 3);
  for (std::size_t i = 0; i < verts.size(); ++i) {
    // Covers vertices no triangle uses as well, so one stray NaN rejects the whole input.
    if (!Finite(verts[i])) {
      why = "vertex " + std::to_string(i) + " is not finite";
      return NavStatus::InvalidInput;
    }
    soup.verts[i * 3] = verts[i].x;
    soup.verts[i * 3 + 1] = verts[i].y;
    soup.verts[i * 3 + 2] = verts[i].z;
  }
  soup.tris.assign(indices.begin(), indices.end());
  // Only vertices that triangles use count towards the bounds.
  for (int k = 0; k < 3; ++k) {
    soup.bmin[k] = std::numeric_limits<float>::max();
    soup.bmax[k] = -std::numeric_limits<float>::max();
  }
  const std::size_t ntris = soup.tris.size() / 3;
  soup.triBoundsXZ.resize(ntris * 4);
  // A triangle (0,0,0), (4,1,0), (0,2,3) stores 0, 0, 4, 3 as its XZ bounds and widens the overall
  // bounds on all three axes.
  for (std::size_t t = 0; t < ntris; ++t) {
    float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
    float hi[3] = {-lo[0], -lo[1], -lo[2]};
    for (int c = 0; c < 3; ++c) {
      const float* v = &soup.verts[static_cast<std::size_t>(soup.tris[t * 3 + c]) * 3];
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], v[k]);
        hi[k] = std::max(hi[k], v[k]);
      }
    }
    for (int k = 0; k < 3; ++k) {
      soup.bmin[k] = std::min(soup.bmin[k], lo[k]);
      soup.bmax[k] = std::max(soup.bmax[k], hi[k]);
    }
    soup.triBoundsXZ[t * 4] = lo[0];
    soup.triBoundsXZ[t * 4 + 1] = lo[2];
    soup.triBoundsXZ[t * 4 + 2] = hi[0];
    soup.triBoundsXZ[t * 4 + 3] = hi[2];
  }
  return NavStatus::Ok;
}

// Fingerprint of what determines the bake: flattened vertices, indices and settings, chained
// through h. The thread count is left out because it changes only the speed. Raw bytes are hashed,
// so reordering the same triangles gives a different value.
std::uint64_t SourceHash(const Soup& soup, const NavBakeSettings& s) {
  std::uint64_t h = navdetail::Fnv1a(soup.verts.data(), soup.verts.size() * sizeof(float));
  h = navdetail::Fnv1a(soup.tris.data(), soup.tris.size() * sizeof(int), h);
  const float fs[] = {s.agentRadius,   s.agentHeight,     s.agentMaxClimb,        s.agentMaxSlope,
                      s.cellSize,      s.cellHeight,      s.edgeMaxLength,        s.edgeMaxError,
                      s.regionMinSize, s.regionMergeSize, s.detailSampleDistance, s.detailSampleMaxError};
  h = navdetail::Fnv1a(fs, sizeof(fs), h);
  return navdetail::Fnv1a(&s.tileSize, sizeof(s.tileSize), h);
}

// Converts metres to voxels, rounding against the agent: height and radius up, climb down. The
// defaults give 36 cells of height, 8 of climb and 3 of radius, hence a border of 6 and a grid 128
// + 12 = 140 cells wide.
rcConfig TileConfig(const NavBakeSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region sizes are sides of squares while Recast wants areas: 8 becomes 64 cells and 20 becomes
  // 400.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.tileSize = s.tileSize;
  // The border lets a tile see the walls just outside it, so edges of neighbours match.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Recast expects either 0, meaning no height sampling, or at least 0.9 cells. The default is 6 *
  // 0.15 = 0.9 m.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  return cfg;
}

// Everything Recast does for one tile; leaves `out` empty for a tile with nothing walkable.
void BuildTile(const Soup& soup, const NavBakeSettings& s, int tx, int ty, std::vector<int>& triScratch,
               std::vector<unsigned char>& areaScratch, TileOutput& out) {
  rcContext ctx(false);
  rcConfig cfg = TileConfig(s);
  // With the defaults a tile is 19.2 m wide and its border 0.9 m, so tile 1 covers 18.3 m to 39.3
  // m from the minimum x.
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  cfg.bmin[0] = soup.bmin[0] + static_cast<float>(tx) * tileWorld;
  // Tiles share the full vertical range, so heights are quantised from the same base and match
  // across tile edges.
  cfg.bmin[1] = soup.bmin[1];
  cfg.bmin[2] = soup.bmin[2] + static_cast<float>(ty) * tileWorld;
  cfg.bmax[0] = cfg.bmin[0] + tileWorld;
  cfg.bmax[1] = soup.bmax[1];
  cfg.bmax[2] = cfg.bmin[2] + tileWorld;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] -= border;
  cfg.bmin[2] -= border;
  cfg.bmax[0] += border;
  cfg.bmax[2] += border;

  // Clearing keeps the capacity, so a thread reuses the same buffers for its next tile.
  triScratch.clear();
  const std::size_t ntris = soup.tris.size() / 3;
  for (std::size_t t = 0; t < ntris; ++t) {
    const float* b = &soup.triBoundsXZ[t * 4];
    // Tests against the bounds grown by the border. Triangles that only touch the edge are kept.
    if (b[0] > cfg.bmax[0] || b[2] < cfg.bmin[0] || b[1] > cfg.bmax[2] || b[3] < cfg.bmin[2]) continue;
    triScratch.insert(triScratch.end(), &soup.tris[t * 3], &soup.tris[t * 3] + 3);
  }
  if (triScratch.empty()) return;
  const int nt = static_cast<int>(triScratch.size() / 3);
  const int nv = static_cast<int>(soup.verts.size() / 3);

  auto fail = [&](const char* stage) {
    out.status = NavStatus::BakeFailed;
    out.error = std::string(stage) + " failed for tile " + std::to_string(tx) + "," + std::to_string(ty);
  };

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("heightfield");
  // rcMarkWalkableTriangles sets only the triangles that are flat enough, so values left from the
  // previous tile would make steep ones walkable.
  areaScratch.assign(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nv, triScratch.data(), nt,
                          areaScratch.data());
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nv, triScratch.data(), areaScratch.data(), nt, *solid,
                            cfg.walkableClimb))
    return fail("rasterise");
  // The order matters: this filter makes low obstacles such as kerbs walkable, and the next two
  // then take away ledges and spots with too little headroom, including any just added.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compact heightfield");
  // The compact form holds what the later stages need, so the larger one is dropped early to limit
  // memory while several tiles are in progress.
  solid.reset();
  // Shrinks the area by the agent radius before regions are formed, so the final polygons describe
  // where the agent's centre may be.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode");
  // Watershed regions give the best polygons for open rooms; tiles keep it fast.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
  // Needs the distance field built just before. Border cells are set apart here and produce no
  // polygons.
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("contours");
  // Not a failure: the geometry was too steep, too low or too small, and the tile stays empty.
  if (cset->nconts == 0) return;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("detail mesh");
  if (pmesh->npolys == 0) return;
  // Vertex indices are 16 bits wide with 0xffff reserved as the null index. Testing here reports
  // TooLarge instead of a general failure from the tile builder.
  if (pmesh->nverts >= 0xffff) {
    out.status = NavStatus::TooLarge;
    out.error = "tile " + std::to_string(tx) + "," + std::to_string(ty) + " has too many vertices";
    return;
  }
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Moves Recast's walkable marker to Detour area 0.
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
    pmesh->flags[i] = kWalkableFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour wants these three in metres, so they come from the settings and not from the voxel
  // counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  // The polygon mesh's own bounds are used because its vertices are relative to them and they no
  // longer include the border, unlike cfg.bmin and cfg.bmax.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return fail("tile data");
}

}  // namespace

// Reports the first setting out of range; limits are inclusive, and NaN and infinity fail. Cell
// height is checked before it serves as a divisor in the last test, which catches valid values
// that clash: a height of 20 with cells of 0.01 makes 2000 cells, above the limit of 1000.
NavStatus NavBaker::CheckSettings(const NavBakeSettings& s, std::string& why) {
  auto bad = [&](const char* name) {
    why = std::string("setting ") + name + " is out of range";
    return NavStatus::InvalidInput;
  };
  auto in = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (!in(s.cellSize, 0.01f, 10.0f)) return bad("cellSize");
  if (!in(s.cellHeight, 0.01f, 10.0f)) return bad("cellHeight");
  if (!in(s.agentRadius, 0.0f, 50.0f)) return bad("agentRadius");
  if (!in(s.agentHeight, 0.01f, 100.0f)) return bad("agentHeight");
  if (!in(s.agentMaxClimb, 0.0f, 100.0f)) return bad("agentMaxClimb");
  if (!in(s.agentMaxSlope, 0.0f, 89.9f)) return bad("agentMaxSlope");
  if (s.tileSize < 16 || s.tileSize > 1024) return bad("tileSize");
  if (!in(s.edgeMaxLength, 0.0f, 1000.0f)) return bad("edgeMaxLength");
  if (!in(s.edgeMaxError, 0.1f, 10.0f)) return bad("edgeMaxError");
  if (!in(s.regionMinSize, 0.0f, 1000.0f)) return bad("regionMinSize");
  if (!in(s.regionMergeSize, 0.0f, 1000.0f)) return bad("regionMergeSize");
  if (!in(s.detailSampleDistance, 0.0f, 100.0f)) return bad("detailSampleDistance");
  if (!in(s.detailSampleMaxError, 0.0f, 100.0f)) return bad("detailSampleMaxError");
  if (s.threads < 0 || s.threads > 256) return bad("threads");
  // Recast keeps span heights in 13 bits.
  if (s.agentHeight / s.cellHeight > 1000.0f) return bad("agentHeight");
  return NavStatus::Ok;
}

// Blocks until the bake is finished. The mesh is put into the result only at the very end, so a
// failed result carries just a status and a text.
NavMeshResult NavBaker::Bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
  NavMeshResult result;
  // Moves the result out, so each call has to be returned straight away.
  auto failWith = [&](NavStatus st, std::string why) {
    result.status = st;
    result.error = std::move(why);
    return std::move(result);
  };
  std::string why;
  if (NavStatus st = CheckSettings(settings, why); st != NavStatus::Ok) return failWith(st, why);
  Soup soup;
  if (NavStatus st = Flatten(geometry, soup, why); st != NavStatus::Ok) return failWith(st, why);

  int gw = 0, gh = 0;
  // Measured in double and limited before rcCalcGridSize, which converts to int and would overflow
  // on huge extents. At 0.15 m cells the limit is 150 km.
  const double spanX = (static_cast<double>(soup.bmax[0]) - soup.bmin[0]) / settings.cellSize;
  const double spanZ = (static_cast<double>(soup.bmax[2]) - soup.bmin[2]) / settings.cellSize;
  if (spanX > 1e6 || spanZ > 1e6) return failWith(NavStatus::TooLarge, "geometry spans too many cells");
  rcCalcGridSize(soup.bmin, soup.bmax, settings.cellSize, &gw, &gh);
  const int ts = settings.tileSize;
  // Rounds up to whole tiles: 300 cells at 128 per tile give 427 / 128 = 3. Geometry with no
  // extent along an axis still gets one tile.
  const int tw = std::max(1, (gw + ts - 1) / ts);
  const int th = std::max(1, (gh + ts - 1) / ts);
  // Each side can reach 62500 tiles with the smallest tile size, and that product does not fit an
  // int.
  const long long tileCount = static_cast<long long>(tw) * th;
  const int tileBits =
      static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(std::min<long long>(tileCount, 1 << 30)))));
  // Polygons get the bits the tile number leaves over, at most 16. Six tiles round up to 8 and
  // take 3 bits, leaving 16; 4097 tiles take 13, leaving 9, which is refused.
  const int polyBits = std::min(16, kRefBits - tileBits);
  if (tileCount > (1 << 16) || polyBits < kMinPolyBits)
    return failWith(NavStatus::TooLarge, "map needs " + std::to_string(tileCount) + " tiles");

  // Sized once and not resized, so workers can hold references to their slots and no slot is ever
  // copied.
  std::vector<TileOutput> tiles(static_cast<std::size_t>(tileCount));
  std::atomic<int> next{0};
  // Each index is handed out once, so the slots need no lock, and a slow tile holds up only its
  // own thread. Tiles are numbered row by row: with tw = 3, index 4 is tile 1,1.
  auto worker = [&] {
    std::vector<int> triScratch;
    std::vector<unsigned char> areaScratch;
    for (int i = next.fetch_add(1); i < tileCount; i = next.fetch_add(1))
      BuildTile(soup, settings, i % tw, i / tw, triScratch, areaScratch, tiles[static_cast<std::size_t>(i)]);
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1 and
  // also avoids more threads than tiles.
  int threads = settings.threads > 0 ? settings.threads : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, static_cast<int>(tileCount));
  {
    // The calling thread works too, so the pool holds one thread less. Leaving this block joins
    // the pool, which must happen before the tiles are read.
    std::vector<std::jthread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
  }

  // Going by index makes the reported error the same however the threads were scheduled.
  for (const TileOutput& t : tiles)
    if (t.status != NavStatus::Ok) return failWith(t.status, t.error);

  auto impl = std::make_unique<NavMesh::Impl>();
  impl->mesh = dtAllocNavMesh();
  if (!impl->mesh) return failWith(NavStatus::OutOfMemory, "navigation mesh allocation failed");
  dtNavMeshParams params{};
  // Must be the same origin and tile size BuildTile used, or Detour would look for tiles in the
  // wrong grid cells.
  rcVcopy(params.orig, soup.bmin);
  params.tileWidth = static_cast<float>(ts) * settings.cellSize;
  params.tileHeight = static_cast<float>(ts) * settings.cellSize;
  params.maxTiles = static_cast<int>(tileCount);
  params.maxPolys = 1 << polyBits;
  if (dtStatusFailed(impl->mesh->init(&params))) return failWith(NavStatus::OutOfMemory, "mesh init failed");
  int added = 0;
  for (TileOutput& t : tiles) {
    if (!t.data) continue;
    const auto* header = reinterpret_cast<const dtMeshHeader*>(t.data);
    // Polygon numbers beyond maxPolys would not fit in the reference bits set aside for them.
    if (header->polyCount > params.maxPolys) return failWith(NavStatus::TooLarge, "a tile has too many polygons");
    // The flag makes the mesh free the data, but only once the tile is accepted. The pointer is
    // therefore cleared after success, and on failure the slot still frees it.
    if (dtStatusFailed(impl->mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr)))
      return failWith(NavStatus::BakeFailed, "adding a tile failed");
    t.data = nullptr;  // owned by the mesh now
    ++added;
  }
  // Reached when there were triangles but no tile kept a walkable polygon, for example when every
  // slope is too steep.
  if (added == 0) return failWith(NavStatus::EmptyGeometry, "nothing walkable in the geometry");
  impl->settings = settings;
  impl->boundsMin = {soup.bmin[0], soup.bmin[1], soup.bmin[2]};
  impl->boundsMax = {soup.bmax[0], soup.bmax[1], soup.bmax[2]};
  impl->sourceHash = SourceHash(soup, settings);
  result.status = NavStatus::Ok;
  result.mesh = NavMesh(std::move(impl));
  return result;
}

}  // namespace stackup
