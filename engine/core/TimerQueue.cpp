#include "engine/core/TimerQueue.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace stackup {

std::uint32_t& TimerQueue::HeadOf(Component& c) { return c.timerHead_; }
std::uint32_t TimerQueue::HeadOf(const Component& c) const { return c.timerHead_; }

void TimerQueue::Add(Component& owner, const MethodEntry& method, double due, float repeatRate) {
  const SlotHandle h = slots_.Insert(Slot{&owner, &method, due, repeatRate, kNone, HeadOf(owner)});
  Slot& slot = slots_[h.index];
  if (slot.next != kNone) slots_[slot.next].prev = h.index;
  HeadOf(owner) = h.index;
  Push(h);
}

void TimerQueue::Push(SlotHandle h) {
  const HeapEntry e{slots_[h.index].due, seq_++, h};
  if (firing_) {
    // Joins the heap after the pass, so it neither fires in it nor sits on top of calls
    // that are due now.
    held_.push_back(e);
    return;
  }
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

void TimerQueue::Release(std::uint32_t s) {
  Slot& slot = slots_[s];
  if (slot.prev != kNone) {
    slots_[slot.prev].next = slot.next;
  } else {
    HeadOf(*slot.owner) = slot.next;
  }
  if (slot.next != kNone) slots_[slot.next].prev = slot.prev;
  slots_.Erase(slots_.HandleAt(s));  // heap entries of this slot are now stale
  CompactIfStale();
}

void TimerQueue::CompactIfStale() {
  // While firing the pass pops the heap itself; the end of the pass compacts.
  if (firing_) return;
  constexpr std::size_t kSlack = 64;
  if (heap_.size() + held_.size() <= 2 * slots_.size() + kSlack) return;
  std::erase_if(heap_, [&](const HeapEntry& e) { return Stale(e); });
  std::make_heap(heap_.begin(), heap_.end(), Later);
}

void TimerQueue::Cancel(Component& owner, std::string_view name) {
  for (std::uint32_t s = HeadOf(owner); s != kNone;) {
    const std::uint32_t next = slots_[s].next;
    if (name.empty() || slots_[s].method->name == name) Release(s);
    s = next;
  }
}

void TimerQueue::CancelAll(Component& owner) { Cancel(owner, {}); }

bool TimerQueue::Has(const Component& owner, std::string_view name) const {
  for (std::uint32_t s = HeadOf(owner); s != kNone; s = slots_[s].next)
    if (name.empty() || slots_[s].method->name == name) return true;
  return false;
}

void TimerQueue::FireDue(double now) {
  firing_ = true;
  while (!heap_.empty()) {
    const HeapEntry top = heap_.front();
    if (top.due > now) break;
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    heap_.pop_back();
    Slot* slot = slots_.Get(top.slot);
    if (!slot) continue;
    Component* owner = slot->owner;
    const MethodEntry* method = slot->method;
    if (slot->rate >= 0) {
      // Reschedule before the call so the method may cancel its own repetition.
      slot->due += std::max(slot->rate, 1e-6f);
      Push(top.slot);
    } else {
      Release(top.slot.index);
    }
    method->invoke(*owner, {});
  }
  firing_ = false;
  for (const HeapEntry& e : held_) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), Later);
  }
  held_.clear();
  CompactIfStale();
}

}  // namespace stackup
