/*
 * Turns a baked mesh into one flat byte buffer and back. Save writes magic, format version, source
 * hash, settings, bounds, grid parameters, a tile count, each tile's size and raw Detour data, and
 * last a checksum over all of it. Load reads the same order, checking the checksum before the
 * fields and the grid limits before allocating. Each tile is copied and passed through CheckTile
 * before Detour sees it, since Detour follows the indices inside without checks. The result
 * receives its mesh only after the last byte is accounted for.
 */
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/nav/NavBaker.h"
#include "engine/nav/internal/Fnv1a.h"
#include "engine/nav/internal/NavMeshImpl.h"

namespace stackup {
namespace {

// On a little-endian machine the buffer starts with the letters S, N, A, V. Numbers are stored in
// the machine's own byte order, so the other order fails this test.
constexpr std::uint32_t kMagic = 'S' | ('N' << 8) | ('A' << 16) | (static_cast<std::uint32_t>('V') << 24);
constexpr std::uint32_t kFormatVersion = 1;
// Detour packs salt, tile index and polygon index into a 32-bit reference and wants at least 10
// bits of salt, which leaves 22 for the two indices.
constexpr int kRefBits = 22;
constexpr int kMinSaltBits = 10;

// Appends raw values to a growing buffer. Field order is the format, so every Put in Save needs
// its matching Get in Load.
class Writer {
 public:
  // Copies the object's memory as it is, so T must be plain data without pointers.
  template <class T>
  void Put(const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  // Pads until the whole buffer is a multiple of 4, while Reader::Take pads from n alone. The two
  // agree as long as the buffer is already a multiple of 4 when this is called.
  void PutBytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    while (bytes.size() % 4 != 0) bytes.push_back(0);
  }
  std::vector<std::uint8_t> bytes;
};

// Walks a byte view without owning it; the bytes must outlive the reader and the spans Take hands
// out. A failed read leaves the position where it was.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : bytes_(b) {}
  template <class T>
  bool Get(T& v) {
    // pos_ never passes the end, so the subtraction cannot wrap; adding sizeof(T) to pos_ is
    // avoided for the same reason.
    if (bytes_.size() - pos_ < sizeof(T)) return false;
    std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  // A view of the next n bytes, then skip the padding to 4.
  bool Take(std::size_t n, std::span<const std::uint8_t>& out) {
    const std::size_t padded = (n + 3) & ~std::size_t{3};
    // The test on n alone comes first because a huge n would wrap while being rounded up and give
    // a small padded size. For n = 5, 8 bytes must remain: 5 are returned and 3 skipped.
    if (n > bytes_.size() || bytes_.size() - pos_ < padded) return false;
    out = bytes_.subspan(pos_, n);
    pos_ += padded;
    return true;
  }
  bool done() const { return pos_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Save and Load share this list, which keeps their order the same. Adding, removing or reordering
// a field changes the layout, so kFormatVersion has to change with it or old buffers would be
// misread.
template <class F>
void ForEachSetting(NavBakeSettings& s, F&& f) {
  f(s.agentRadius), f(s.agentHeight), f(s.agentMaxClimb), f(s.agentMaxSlope), f(s.cellSize), f(s.cellHeight);
  f(s.tileSize), f(s.edgeMaxLength), f(s.edgeMaxError), f(s.regionMinSize), f(s.regionMergeSize);
  f(s.detailSampleDistance), f(s.detailSampleMaxError);  // not threads: it does not change the mesh
}

bool Finite(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Rounds up to a multiple of 4, as Detour does for each section of a tile: 5 becomes 8, and 8
// stays 8.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Seen from above, Recast's polygons turn one way at every corner (straight corners are
// allowed) and enclose some area.
bool Convex(const float* verts, const dtPoly& poly) {
  float area = 0.0f;
  for (int k = 0; k < poly.vertCount; ++k) {
    const float* a = &verts[poly.verts[k] * 3];
    const float* b = &verts[poly.verts[(k + 1) % poly.vertCount] * 3];
    const float* c = &verts[poly.verts[(k + 2) % poly.vertCount] * 3];
    if (dtTriArea2D(a, b, c) < -1e-6f) return false;
    // Sums a fan of triangles from corner 0. In a quad, k = 0 and 1 add the two halves, while k =
    // 2 and 3 include corner 0 twice and add nothing.
    area += dtTriArea2D(&verts[poly.verts[0] * 3], b, c);
  }
  return area > 1e-6f;
}

// Every count, index and size Detour trusts in a tile, checked against the tile's own bytes.
bool CheckTile(const unsigned char* data, std::size_t size, const dtNavMeshParams& params, std::string& why) {
  auto bad = [&](const char* what) {
    why = std::string("tile ") + what;
    return false;
  };
  if (size < sizeof(dtMeshHeader)) return bad("is shorter than its header");
  dtMeshHeader h;
  // Copied out so the counts can be tested before anything is read at an offset that depends on
  // them.
  std::memcpy(&h, data, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC) return bad("has a wrong magic");
  if (h.version != DT_NAVMESH_VERSION) return bad("has a wrong Detour version");
  // With layer 0 only, a grid cell holds at most one tile, which lets Load spot duplicates by x
  // and y.
  if (h.layer != 0) return bad("has a layer");
  if (h.polyCount < 1 || h.polyCount > params.maxPolys) return bad("polygon count is out of range");
  // Polygon corners are 16-bit indices, hence the upper limit. The caps on the other counts keep
  // the size sums below from overflowing.
  if (h.vertCount < 3 || h.vertCount > 0xffff) return bad("vertex count is out of range");
  if (h.maxLinkCount < 1 || h.maxLinkCount > (1 << 24)) return bad("link count is out of range");
  if (h.detailMeshCount != h.polyCount) return bad("detail mesh count differs from the polygon count");
  if (h.detailVertCount < 0 || h.detailVertCount > (1 << 24)) return bad("detail vertex count is out of range");
  if (h.detailTriCount < 0 || h.detailTriCount > (1 << 24)) return bad("detail triangle count is out of range");
  // A binary tree with one leaf per polygon needs fewer than twice as many nodes as polygons.
  if (h.bvNodeCount < 0 || h.bvNodeCount > 2 * h.polyCount) return bad("tree node count is out of range");
  // Our baker makes no off-mesh links; a tile that claims some is not ours.
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return bad("has off-mesh links");
  if (!std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
      !Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || h.bvQuantFactor <= 0)
    return bad("header has a non-finite value");

  // The same layout Detour's addTile walks.
  const std::size_t headerSize = Align4(sizeof(dtMeshHeader));
  const std::size_t vertsSize = Align4(sizeof(float) * 3 * static_cast<std::size_t>(h.vertCount));
  const std::size_t polysSize = Align4(sizeof(dtPoly) * static_cast<std::size_t>(h.polyCount));
  const std::size_t linksSize = Align4(sizeof(dtLink) * static_cast<std::size_t>(h.maxLinkCount));
  const std::size_t detailMeshesSize = Align4(sizeof(dtPolyDetail) * static_cast<std::size_t>(h.detailMeshCount));
  const std::size_t detailVertsSize = Align4(sizeof(float) * 3 * static_cast<std::size_t>(h.detailVertCount));
  const std::size_t detailTrisSize = Align4(4 * static_cast<std::size_t>(h.detailTriCount));
  const std::size_t bvTreeSize = Align4(sizeof(dtBVNode) * static_cast<std::size_t>(h.bvNodeCount));
  const std::size_t expected = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize +
                               detailVertsSize + detailTrisSize + bvTreeSize;
  // Equality makes every section below lie inside the buffer, so from here on only the indices
  // need checking.
  if (expected != size) return bad("size does not match its counts");

  const unsigned char* p = data + headerSize;
  const auto* verts = reinterpret_cast<const float*>(p);
  p += vertsSize;
  const auto* polys = reinterpret_cast<const dtPoly*>(p);
  // The link section is skipped unchecked because addTile rebuilds the links itself.
  p += polysSize + linksSize;
  const auto* details = reinterpret_cast<const dtPolyDetail*>(p);
  p += detailMeshesSize;
  const auto* detailVerts = reinterpret_cast<const float*>(p);
  p += detailVertsSize;
  const unsigned char* detailTris = p;
  p += detailTrisSize;
  const auto* nodes = reinterpret_cast<const dtBVNode*>(p);

  if (!Finite(verts, h.vertCount * 3) || !Finite(detailVerts, h.detailVertCount * 3))
    return bad("has a non-finite vertex");
  // Every corner inside the tile's own cell of the grid: tiles must not overlap, or walks
  // along the surface can go round in circles.
  const float slack = 0.01f * std::max(params.tileWidth, params.tileHeight);
  // The header's y counts cells along world z. With an origin of 0, cells 10 wide and x = 2, the
  // slack is 0.1 and corners may lie from 19.9 to 30.1.
  const float cellMinX = params.orig[0] + static_cast<float>(h.x) * params.tileWidth - slack;
  const float cellMinZ = params.orig[2] + static_cast<float>(h.y) * params.tileHeight - slack;
  const float cellMaxX = cellMinX + params.tileWidth + 2 * slack, cellMaxZ = cellMinZ + params.tileHeight + 2 * slack;
  for (int v = 0; v < h.vertCount; ++v) {
    const float* p3 = &verts[v * 3];
    if (p3[0] < cellMinX || p3[0] > cellMaxX || p3[2] < cellMinZ || p3[2] > cellMaxZ)
      return bad("has a corner outside its cell");
  }
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[i];
    if (poly.getType() != DT_POLYTYPE_GROUND) return bad("has a polygon of an unknown type");
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return bad("has a polygon with a bad corner count");
    for (int k = 0; k < poly.vertCount; ++k) {
      if (poly.verts[k] >= h.vertCount) return bad("has a polygon corner out of range");
      // 0 means a border, a value with DT_EXT_LINK an edge towards another tile with its side in
      // the low byte, and anything else a neighbour's index plus one. That is why a value equal to
      // polyCount is still valid.
      const unsigned short nei = poly.neis[k];
      if (nei & DT_EXT_LINK) {
        const int dir = nei & 0xff;
        if (dir > 7 && dir != 0xff) return bad("has a bad outer edge");
      } else if (nei > h.polyCount) {
        return bad("has a neighbour out of range");
      }
    }
    // Needs the corner loop above to have passed, since Convex indexes verts with these corners.
    if (!Convex(verts, poly)) return bad("has a polygon that is not convex");
    const dtPolyDetail& d = details[i];
    // Detour finds heights only through the detail triangles; a polygon needs some.
    if (d.triCount == 0) return bad("has a polygon without detail triangles");
    // Widened to size_t before adding, because a large 32-bit base could otherwise wrap round to a
    // small sum.
    if (static_cast<std::size_t>(d.vertBase) + d.vertCount > static_cast<std::size_t>(h.detailVertCount) ||
        static_cast<std::size_t>(d.triBase) + d.triCount > static_cast<std::size_t>(h.detailTriCount))
      return bad("has a detail mesh out of range");
    // Points off the polygon are clamped onto detail edges marked as its border.
    bool border = false;
    for (int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = &detailTris[(static_cast<std::size_t>(d.triBase) + t) * 4];
      for (int k = 0; k < 3; ++k) {
        // The numbers below vertCount mean the polygon's own corners, and the rest its extra
        // detail vertices. With 5 corners and 3 extra vertices, 0 to 7 are valid.
        if (tri[k] >= poly.vertCount + d.vertCount) return bad("has a detail triangle out of range");
        border |= (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
      }
    }
    if (!border) return bad("has a detail mesh without a border");
  }
  // Inner edges come in pairs: the neighbour across an edge has the same edge the other way.
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[i];
    for (int k = 0; k < poly.vertCount; ++k) {
      const unsigned short nei = poly.neis[k];
      if (nei == 0 || (nei & DT_EXT_LINK)) continue;
      // The first pass has checked every polygon's corners and neighbours, so reading any other
      // polygon is fine now; this is why pairing has its own loop. If polygon 0 has edge 4 to 7
      // with neighbour value 3, polys[2] must have edge 7 to 4 with neighbour value 1.
      const dtPoly& other = polys[nei - 1];
      const unsigned short a = poly.verts[k], b = poly.verts[(k + 1) % poly.vertCount];
      bool paired = false;
      for (int m = 0; m < other.vertCount && !paired; ++m)
        paired = other.neis[m] == i + 1 && other.verts[m] == b && other.verts[(m + 1) % other.vertCount] == a;
      if (!paired) return bad("has an unpaired inner edge");
    }
  }
  for (int n = 0; n < h.bvNodeCount; ++n) {
    const int i = nodes[n].i;
    // A leaf holds a polygon index; a negative value is how many nodes to skip when the box is
    // missed. Node 3 with -4 jumps to 7, which may equal bvNodeCount, the end of the walk. The
    // subtraction is done in 64 bits because the lowest int cannot be negated.
    if (i >= 0 ? i >= h.polyCount : static_cast<long long>(n) - i > h.bvNodeCount) return bad("has a bad tree node");
  }
  return true;
}

}  // namespace

// An invalid mesh gives an empty buffer, which Load rejects as too short.
std::vector<std::uint8_t> NavMeshCache::Save(const NavMesh& mesh) {
  if (!mesh.valid()) return {};
  const NavMesh::Impl& impl = *mesh.impl();
  const dtNavMesh& nav = *impl.mesh;
  Writer w;
  w.Put(kMagic);
  w.Put(kFormatVersion);
  w.Put(impl.sourceHash);
  // A copy, because ForEachSetting takes its settings by non-const reference.
  NavBakeSettings s = impl.settings;
  ForEachSetting(s, [&](auto& v) { w.Put(v); });
  w.Put(impl.boundsMin);
  w.Put(impl.boundsMax);
  const dtNavMeshParams* params = nav.getParams();
  for (float v : params->orig) w.Put(v);
  w.Put(params->tileWidth);
  w.Put(params->tileHeight);
  w.Put(params->maxTiles);
  w.Put(params->maxPolys);
  // The count goes before the tiles, so they are counted first; both loops must skip the same
  // slots or Load would misread the rest.
  std::uint32_t count = 0;
  for (int i = 0; i < nav.getMaxTiles(); ++i)
    if (const dtMeshTile* t = nav.getTile(i); t && t->header && t->dataSize > 0) ++count;
  w.Put(count);
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* t = nav.getTile(i);
    if (!t || !t->header || t->dataSize <= 0) continue;
    w.Put(static_cast<std::uint32_t>(t->dataSize));
    w.PutBytes(t->data, static_cast<std::size_t>(t->dataSize));
  }
  w.Put(navdetail::Fnv1a(w.bytes.data(), w.bytes.size()));
  // bytes is a member, so without the move it would be copied.
  return std::move(w.bytes);
}

NavMeshResult NavMeshCache::Load(std::span<const std::uint8_t> bytes) {
  NavMeshResult result;
  // Moves the result out, so each call has to be returned at once. Leaving Load this way also
  // destroys impl, and with it the Detour mesh and the tiles already added.
  auto fail = [&](NavStatus st, std::string why) {
    result.status = st;
    result.error = "navigation cache: " + std::move(why);
    return std::move(result);
  };
  // Room for magic, version and the 8-byte checksum, so the first two reads below cannot fail and
  // their results are ignored.
  if (bytes.size() < 16) return fail(NavStatus::CorruptData, "too short");
  Reader r(bytes.first(bytes.size() - sizeof(std::uint64_t)));
  std::uint32_t magic = 0, version = 0;
  r.Get(magic);
  r.Get(version);
  if (magic != kMagic) return fail(NavStatus::CorruptData, "not a navigation cache");
  // Tested before the checksum, so a buffer of another format is reported as unsupported rather
  // than corrupt.
  if (version != kFormatVersion)
    return fail(NavStatus::UnsupportedVersion, "format version " + std::to_string(version) + " is not supported");
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + bytes.size() - sizeof(stored), sizeof(stored));
  if (stored != navdetail::Fnv1a(bytes.data(), bytes.size() - sizeof(stored)))
    return fail(NavStatus::CorruptData, "checksum mismatch");

  auto impl = std::make_unique<NavMesh::Impl>();
  // After the first failed read, ok stays false and the remaining reads are skipped, leaving one
  // test at the end. threads is not stored and keeps its default.
  bool ok = r.Get(impl->sourceHash);
  ForEachSetting(impl->settings, [&](auto& v) { ok = ok && r.Get(v); });
  ok = ok && r.Get(impl->boundsMin) && r.Get(impl->boundsMax);
  dtNavMeshParams params{};
  for (float& v : params.orig) ok = ok && r.Get(v);
  ok = ok && r.Get(params.tileWidth) && r.Get(params.tileHeight) && r.Get(params.maxTiles) && r.Get(params.maxPolys);
  std::uint32_t count = 0;
  ok = ok && r.Get(count);
  if (!ok) return fail(NavStatus::CorruptData, "truncated header");
  std::string why;
  if (NavBaker::CheckSettings(impl->settings, why) != NavStatus::Ok) return fail(NavStatus::CorruptData, why);
  if (!impl->boundsMin.IsFinite() || !impl->boundsMax.IsFinite() || !Finite(params.orig, 3) ||
      !std::isfinite(params.tileWidth) || !std::isfinite(params.tileHeight) || params.tileWidth <= 0 ||
      params.tileHeight <= 0)
    return fail(NavStatus::CorruptData, "non-finite grid");
  // Checked before init, which allocates its tile tables from maxTiles.
  if (params.maxTiles < 1 || params.maxTiles > (1 << 16) || params.maxPolys < 1 || params.maxPolys > (1 << 16))
    return fail(NavStatus::CorruptData, "grid limits out of range");
  // Each limit is rounded up to a power of two. 128 tiles and 32768 polygons take 7 + 15 = 22 bits
  // and pass; 129 tiles need 8 bits, making 23, and fail.
  const int bits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(params.maxTiles))) +
                                    dtIlog2(dtNextPow2(static_cast<unsigned int>(params.maxPolys))));
  if (bits > 32 - kMinSaltBits || bits > kRefBits) return fail(NavStatus::CorruptData, "grid limits out of range");
  if (count < 1 || count > static_cast<std::uint32_t>(params.maxTiles))
    return fail(NavStatus::CorruptData, "tile count out of range");

  impl->mesh = dtAllocNavMesh();
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params)))
    return fail(NavStatus::OutOfMemory, "mesh allocation failed");
  std::set<std::tuple<int, int>> seen;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    std::span<const std::uint8_t> tile;
    if (!r.Get(size) || !r.Take(size, tile)) return fail(NavStatus::CorruptData, "truncated tile");
    if (tile.size() < sizeof(dtMeshHeader)) return fail(NavStatus::CorruptData, "tile is shorter than its header");
    // Detour reads the tile in place, so it gets an aligned copy it owns; checks run on it.
    std::unique_ptr<unsigned char, void (*)(void*)> copy(
        static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM)), dtFree);
    if (!copy) return fail(NavStatus::OutOfMemory, "tile allocation failed");
    std::memcpy(copy.get(), tile.data(), tile.size());
    if (!CheckTile(copy.get(), tile.size(), params, why)) return fail(NavStatus::CorruptData, why);
    const auto* header = reinterpret_cast<const dtMeshHeader*>(copy.get());
    if (!seen.emplace(header->x, header->y).second) return fail(NavStatus::CorruptData, "two tiles in one place");
    unsigned char* data = copy.release();
    // With DT_TILE_FREE_DATA the mesh frees the tile later, but only once addTile succeeds. After
    // a failure the memory is still ours, and copy has already let go of it, so it is freed by
    // hand.
    if (dtStatusFailed(impl->mesh->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return fail(NavStatus::CorruptData, "Detour refused a tile");
    }
  }
  // The reader's view leaves out the checksum, so a well-formed buffer ends exactly after the last
  // tile's padding.
  if (!r.done()) return fail(NavStatus::CorruptData, "trailing bytes");
  result.status = NavStatus::Ok;
  result.mesh = NavMesh(std::move(impl));
  return result;
}

}  // namespace stackup
