/*
 * Bakes the wall room into a mesh, saves it to bytes and checks what comes back when those bytes
 * are loaded whole or damaged. The fixture holds the mesh and its saved bytes as a matching pair,
 * and tests that damage data work on copies. Whole bytes must give a mesh that saves to the same
 * bytes again. Damaged ones must end in a reported failure or, in the random test, in a mesh that
 * can be queried.
 */
#include "engine/nav/NavMeshCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/nav/NavBaker.h"
#include "engine/nav/NavQuery.h"
#include "tests/engine/nav/NavTestMaps.h"

namespace stackup {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The cache's trailer: FNV-1a 64 of every byte before it.
void Reseal(Bytes& b) {
  std::uint64_t h = 1469598103934665603ull;
  // The bound is an addition because size() is unsigned: size() - 8 would wrap round for a short
  // buffer. The copy below has no such guard, so callers must pass at least 8 bytes.
  for (std::size_t i = 0; i + 8 < b.size(); ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
  std::memcpy(b.data() + b.size() - 8, &h, 8);
}

class NavMeshCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NavMeshResult r = NavBaker::Bake(test::WallRoom());
    ASSERT_TRUE(r.ok()) << r.error;
    mesh = std::move(r.mesh);
    bytes = NavMeshCache::Save(mesh);
    // A fatal failure here makes gtest skip the test body, so the tests can index into bytes.
    ASSERT_FALSE(bytes.empty());
  }
  NavMesh mesh;
  Bytes bytes;
};

TEST_F(NavMeshCacheTest, RoundTripKeepsTheMesh) {
  NavMeshResult loaded = NavMeshCache::Load(bytes);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.mesh.tileCount(), mesh.tileCount());
  EXPECT_EQ(loaded.mesh.polygonCount(), mesh.polygonCount());
  EXPECT_EQ(loaded.mesh.sourceHash(), mesh.sourceHash());
  EXPECT_EQ(loaded.mesh.settings().agentRadius, mesh.settings().agentRadius);
  EXPECT_EQ(loaded.mesh.boundsMax(), mesh.boundsMax());
  // Comparing the saved bytes also covers stored data that has no check of its own above.
  EXPECT_EQ(NavMeshCache::Save(loaded.mesh), bytes);

  NavQuery a(mesh), b(loaded.mesh);
  const NavPath pa = a.CalculatePath({-5, 0, -5}, {5, 0, -5});
  const NavPath pb = b.CalculatePath({-5, 0, -5}, {5, 0, -5});
  ASSERT_EQ(pb.status, NavPathStatus::Complete);
  EXPECT_EQ(pa.corners.size(), pb.corners.size());
  EXPECT_FLOAT_EQ(pa.Length(), pb.Length());
}

TEST_F(NavMeshCacheTest, DamagedBytesAreRejected) {
  struct Case {
    const char* name;
    Bytes data;
    NavStatus expected;
  };
  // Takes a fresh copy for each case, so one case's damage doesn't leak into the next. The version
  // edit leaves the trailer stale yet expects UnsupportedVersion, so Load has to report the
  // version ahead of a checksum mismatch.
  auto edit = [&](auto f) {
    Bytes b = bytes;
    f(b);
    return b;
  };
  const Case cases[] = {
      {"empty", {}, NavStatus::CorruptData},
      {"header only", Bytes(bytes.begin(), bytes.begin() + 12), NavStatus::CorruptData},
      {"cut in half", Bytes(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)),
       NavStatus::CorruptData},
      {"last byte missing", Bytes(bytes.begin(), bytes.end() - 1), NavStatus::CorruptData},
      {"bad magic", edit([](Bytes& b) { b[0] ^= 0xff; }), NavStatus::CorruptData},
      {"newer version", edit([](Bytes& b) { b[4] = 99; }), NavStatus::UnsupportedVersion},
      {"one bit flipped", edit([](Bytes& b) { b[b.size() / 2] ^= 0x10; }), NavStatus::CorruptData},
      {"checksum flipped", edit([](Bytes& b) { b.back() ^= 1; }), NavStatus::CorruptData},
      {"extra byte", edit([](Bytes& b) { b.push_back(0); }), NavStatus::CorruptData},
      {"resealed tile count", edit([](Bytes& b) {
         // The tile count sits right before the first tile's size; doubling it runs past the end.
         std::uint32_t count = 0;
         // The sum is 120, the offset of the count in the saved layout. A change to the fields
         // ahead of it must be matched here, or the edit lands on something else.
         const std::size_t at = 4 + 4 + 8 + 13 * 4 + 24 + 20 + 8;
         std::memcpy(&count, b.data() + at, 4);
         count *= 2;
         std::memcpy(b.data() + at, &count, 4);
         Reseal(b);
       }),
       NavStatus::CorruptData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshResult r = NavMeshCache::Load(c.data);
    EXPECT_EQ(r.status, c.expected);
    EXPECT_FALSE(r.mesh.valid());
    EXPECT_FALSE(r.error.empty());
  }
}

// Damage that keeps the checksum valid must still never reach Detour unchecked: every load
// either fails cleanly or yields a mesh that answers queries. (Run under the sanitiser build.)
TEST_F(NavMeshCacheTest, ResealedDamageNeverCrashes) {
  std::mt19937 rng(7);
  // Both ends are inclusive, so size() - 9 is the last byte before the trailer: with 1000 bytes, 0
  // to 991.
  std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 9);
  std::uniform_int_distribution<int> value(0, 255);
  int rejected = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    Bytes b = bytes;
    // Gives 1 to 4 writes per trial. A write may repeat a position or store the value already
    // there, so a trial can leave the bytes unchanged and load normally.
    const int flips = 1 + trial % 4;
    for (int i = 0; i < flips; ++i) b[at(rng)] = static_cast<std::uint8_t>(value(rng));
    Reseal(b);
    NavMeshResult r = NavMeshCache::Load(b);
    if (!r.ok()) {
      ++rejected;
      continue;
    }
    NavQuery q(r.mesh);
    q.SamplePosition({-5, 0, -5}, {2, 4, 2});
    q.CalculatePath({-5, 0, -5}, {5, 0, -5});
    q.Raycast({-5, 0, -5}, {5, 0, -5});
  }
  EXPECT_GT(rejected, 0);
}

TEST(NavMeshCacheEmpty, AnInvalidMeshSavesNothing) { EXPECT_TRUE(NavMeshCache::Save(NavMesh{}).empty()); }

}  // namespace
}  // namespace stackup
