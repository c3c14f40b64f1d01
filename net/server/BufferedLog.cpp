/*
 * Appends frames to the end of the arena, marks them dead on removal and reclaims their bytes
 * later in one rewrite. Removal goes from view to sequence numbers through byView_, then to
 * entries by binary search, which relies on entries_ staying sorted by seq.
 */
#include "net/server/BufferedLog.h"

namespace stackup::net {

bool BufferedLog::Append(std::int32_t viewId, std::span<const std::uint8_t> frame) {
  // Only live bytes count towards the cap, so removing a view makes room at once, even before
  // compaction.
  if (bytes() + frame.size() > kMaxBytes) return false;
  const std::uint64_t seq = nextSeq_++;
  entries_.push_back({seq, static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(frame.size()), true});
  bytes_.insert(bytes_.end(), frame.begin(), frame.end());
  byView_[viewId].push_back(seq);
  ++live_;
  return true;
}

void BufferedLog::Kill(std::uint64_t seq) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), seq,
                             [](const Entry& e, std::uint64_t s) { return e.seq < s; });
  // An entry already dead is left alone, so its bytes are not counted twice.
  if (it == entries_.end() || it->seq != seq || !it->alive) return;
  it->alive = false;
  --live_;
  deadBytes_ += it->length;
}

void BufferedLog::RemoveView(std::int32_t viewId) { RemoveViewRange(viewId, viewId); }

void BufferedLog::RemoveViewRange(std::int32_t first, std::int32_t last) {
  // With reversed bounds, begin could lie past end and the loop would miss its stop.
  if (first > last) return;
  auto begin = byView_.lower_bound(first);
  auto end = byView_.upper_bound(last);
  if (begin == end) return;
  for (auto it = begin; it != end; ++it)
    for (std::uint64_t seq : it->second) Kill(seq);
  byView_.erase(begin, end);
  CompactIfSparse();
}

void BufferedLog::CompactIfSparse() {
  // Rewrite only when most of the arena is dead, so removal stays cheap on average.
  if (deadBytes_ < 4096 || deadBytes_ * 2 < bytes_.size()) return;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(bytes_.size() - deadBytes_);
  std::vector<Entry> entries;
  entries.reserve(live_);
  for (const Entry& e : entries_) {
    if (!e.alive) continue;
    // Only the offset changes; byView_ holds sequence numbers, so it needs no update.
    entries.push_back({e.seq, static_cast<std::uint32_t>(bytes.size()), e.length, true});
    bytes.insert(bytes.end(), bytes_.begin() + e.offset, bytes_.begin() + e.offset + e.length);
  }
  bytes_ = std::move(bytes);
  entries_ = std::move(entries);
  deadBytes_ = 0;
}

}  // namespace stackup::net
