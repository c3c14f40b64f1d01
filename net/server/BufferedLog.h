#pragma once
// A room's buffered remote calls, creations and scene destroys, kept in arrival order in
// one byte arena so storing them costs no allocation per entry once the arena has grown.
#include <cstdint>
#include <span>
#include <vector>

namespace stackup::net {

class BufferedLog {
 public:
  // A room's history never grows past this; a mission buffers a few hundred kilobytes at most.
  static constexpr std::size_t kMaxBytes = 8u << 20;

  // Store one frame (header and body) that concerns view `viewId`; false when the history is full.
  bool Append(std::int32_t viewId, std::span<const std::uint8_t> frame);
  // Forget every entry of that view.
  void RemoveView(std::int32_t viewId);
  // Forget every entry whose view lies in [first, last].
  void RemoveViewRange(std::int32_t first, std::int32_t last);
  // Visit the live frames in arrival order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Entry& e : entries_)
      if (e.alive) f(std::span<const std::uint8_t>(bytes_.data() + e.offset, e.length));
  }
  std::size_t size() const { return live_; }

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint32_t length;
    std::int32_t viewId;
    bool alive;
  };
  void Kill(Entry& e);
  void CompactIfSparse();

  std::vector<std::uint8_t> bytes_;
  std::vector<Entry> entries_;
  std::size_t live_ = 0;
  std::size_t deadBytes_ = 0;
};

}  // namespace stackup::net
