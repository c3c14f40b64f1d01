#include "net/server/BufferedLog.h"

namespace stackup::net {

bool BufferedLog::Append(std::int32_t viewId, std::span<const std::uint8_t> frame) {
  if (bytes_.size() - deadBytes_ + frame.size() > kMaxBytes) return false;
  entries_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(frame.size()), viewId, true});
  bytes_.insert(bytes_.end(), frame.begin(), frame.end());
  ++live_;
  return true;
}

void BufferedLog::Kill(Entry& e) {
  if (!e.alive) return;
  e.alive = false;
  --live_;
  deadBytes_ += e.length;
}

void BufferedLog::RemoveView(std::int32_t viewId) { RemoveViewRange(viewId, viewId); }

void BufferedLog::RemoveViewRange(std::int32_t first, std::int32_t last) {
  for (Entry& e : entries_)
    if (e.viewId >= first && e.viewId <= last) Kill(e);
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
    entries.push_back({static_cast<std::uint32_t>(bytes.size()), e.length, e.viewId, true});
    bytes.insert(bytes.end(), bytes_.begin() + e.offset, bytes_.begin() + e.offset + e.length);
  }
  bytes_ = std::move(bytes);
  entries_ = std::move(entries);
  deadBytes_ = 0;
}

}  // namespace stackup::net
