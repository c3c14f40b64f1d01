#pragma once
// Delayed and repeating calls of named methods, in scaled game time. A min-heap keyed by
// due time, so timers that are not due cost nothing per frame; each component threads its
// own timers on a list so cancelling or disabling touches only those.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/SlotMap.h"

namespace stackup {

class Component;
struct MethodEntry;

class TimerQueue {
 public:
  void Add(Component& owner, const MethodEntry& method, double due, float repeatRate);
  // Cancel the owner's timers of that method name (all of them when name is empty).
  void Cancel(Component& owner, std::string_view name);
  void CancelAll(Component& owner);
  bool Has(const Component& owner, std::string_view name) const;
  // Fire everything due at `now` that was scheduled before this call began.
  void FireDue(double now);
  std::size_t pending() const { return slots_.size(); }
  // Heap entries held, pending or cancelled; cancelled ones are dropped once they outnumber
  // the pending ones, so this stays within a small multiple of pending().
  std::size_t queued() const { return heap_.size() + held_.size(); }

 private:
  static constexpr std::uint32_t kNone = SlotHandle::kNone;
  struct Slot {
    Component* owner = nullptr;
    const MethodEntry* method = nullptr;
    double due = 0;
    float rate = -1;  // < 0: fires once
    std::uint32_t prev = kNone, next = kNone;  // owner's list, by slot index
  };
  struct HeapEntry {
    double due;
    std::uint64_t seq;
    SlotHandle slot;  // stale once the timer is cancelled or has fired
  };
  static bool Later(const HeapEntry& a, const HeapEntry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
  void Push(SlotHandle slot);
  void Release(std::uint32_t slot);
  bool Stale(const HeapEntry& e) const { return !slots_.Contains(e.slot); }
  // Drop cancelled entries once they are the larger part of the heap.
  void CompactIfStale();
  std::uint32_t& HeadOf(Component& c);
  std::uint32_t HeadOf(const Component& c) const;

  SlotMap<Slot> slots_;
  std::vector<HeapEntry> heap_;
  std::vector<HeapEntry> held_;  // scheduled during FireDue
  bool firing_ = false;
  std::uint64_t seq_ = 0;
};

}  // namespace stackup
