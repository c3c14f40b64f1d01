// The room's history: entries keep arrival order through removals and compaction.
#include <gtest/gtest.h>

#include "net/server/BufferedLog.h"

namespace stackup::net {
namespace {

// Rebuilds each entry's number from its first two bytes, low byte first: entry 300 is stored as 44
// and 1, and 44 + 256 gives 300 again.
std::vector<int> Contents(const BufferedLog& log) {
  std::vector<int> out;
  log.ForEach([&](std::span<const std::uint8_t> f) { out.push_back(f[0] | (f[1] << 8)); });
  return out;
}

TEST(NetBufferedLog, RemovalKeepsTheOrderOfTheRestAcrossCompaction) {
  BufferedLog log;
  std::vector<int> expected;
  // 400 entries of 64 bytes on views 0..3; then drop views 1 and 3 (half the bytes: compacts).
  for (int i = 0; i < 400; ++i) {
    std::vector<std::uint8_t> frame(64, 0);
    frame[0] = static_cast<std::uint8_t>(i), frame[1] = static_cast<std::uint8_t>(i >> 8);
    log.Append(i % 4, frame);
    if (i % 4 == 0 || i % 4 == 2) expected.push_back(i);
  }
  log.RemoveView(1);
  // The range includes both ends, so (3, 3) removes exactly view 3. With view 1 gone too, 200 of
  // the 400 entries remain.
  log.RemoveViewRange(3, 3);
  EXPECT_EQ(log.size(), 200u);
  EXPECT_EQ(Contents(log), expected);
  std::vector<std::uint8_t> late(64, 0);
  // 0x7fff lies above every earlier number (0 to 399), so the new entry can't be mistaken for an
  // old one.
  late[0] = 0xff, late[1] = 0x7f;
  log.Append(2, late);
  expected.push_back(0x7fff);
  EXPECT_EQ(Contents(log), expected);
  log.RemoveViewRange(0, 2);
  EXPECT_EQ(log.size(), 0u);
  EXPECT_TRUE(Contents(log).empty());
}

}  // namespace
}  // namespace stackup::net

namespace stackup::net {
namespace {

TEST(NetBufferedLog, AFullHistoryRefusesMoreUntilSomethingIsRemoved) {
  BufferedLog log;
  const std::vector<std::uint8_t> frame(4096, 1);
  std::size_t kept = 0;
  while (log.Append(static_cast<std::int32_t>(kept % 2), frame)) ++kept;
  EXPECT_EQ(kept, BufferedLog::kMaxBytes / frame.size());
  EXPECT_EQ(log.size(), kept);
  // Frees the odd-numbered entries; the space must then be usable by another view, here 2.
  log.RemoveView(1);
  EXPECT_TRUE(log.Append(2, frame));
}

}  // namespace
}  // namespace stackup::net
