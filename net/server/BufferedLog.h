#pragma once
// A room's buffered remote calls, creations and scene destroys, kept in arrival order in
// one byte arena so storing them costs no allocation per entry once the arena has grown.
// Every entry has a sequence number that survives compaction, so a joiner's replay can be
// streamed a piece at a time while the log changes; entries are indexed by view, so
// forgetting a view costs what that view buffered, not what the room buffered.
#include <algorithm>
#include <cstdint>
#include <map>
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
  // Visit the live frames with sequence numbers in [from, end) in order until `f` returns
  // false; returns the sequence number to resume from (`end` when every one was visited).
  template <class F>
  std::uint64_t VisitFrom(std::uint64_t from, std::uint64_t end, F&& f) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), from,
                               [](const Entry& e, std::uint64_t s) { return e.seq < s; });
    for (; it != entries_.end() && it->seq < end; ++it) {
      if (!it->alive) continue;
      if (!f(std::span<const std::uint8_t>(bytes_.data() + it->offset, it->length))) return it->seq + 1;
    }
    return end;
  }
  // The sequence number the next stored entry will get.
  std::uint64_t nextSeq() const { return nextSeq_; }
  std::size_t size() const { return live_; }
  // Bytes of the live entries.
  std::size_t bytes() const { return bytes_.size() - deadBytes_; }

 private:
  struct Entry {
    std::uint64_t seq;
    std::uint32_t offset;
    std::uint32_t length;
    bool alive;
  };
  void Kill(std::uint64_t seq);
  void CompactIfSparse();

  std::vector<std::uint8_t> bytes_;
  std::vector<Entry> entries_;                            // ordered by seq
  std::map<std::int32_t, std::vector<std::uint64_t>> byView_;  // live entries' seqs per view
  std::size_t live_ = 0;
  std::size_t deadBytes_ = 0;
  std::uint64_t nextSeq_ = 0;
};

}  // namespace stackup::net
