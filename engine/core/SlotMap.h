#pragma once
// Objects kept in reusable slots and named by handles. A handle is the slot's index and the
// slot's generation when the object went in; freeing the object bumps the generation, so an
// old handle is detected as stale (Get gives nullptr, Erase false) instead of silently
// reaching whatever the slot holds next. Indices are dense enough to be used as array
// positions by code that keeps its own per-slot data; a free slot holds a default T, so code
// that walks slots by index reads a free one as an empty record. T must be default
// constructible.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace stackup {

struct SlotHandle {
  static constexpr std::uint32_t kNone = ~0u;
  std::uint32_t index = kNone;
  std::uint32_t generation = 0;

  bool valid() const { return index != kNone; }
  bool operator==(const SlotHandle&) const = default;
};

template <class T>
class SlotMap {
 public:
  // Stores `value` in a free slot (the most recently freed one first) and names it.
  SlotHandle Insert(T value) {
    std::uint32_t i;
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
    } else {
      i = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[i];
    s.value = std::move(value);
    s.used = true;
    ++live_;
    return {i, s.generation};
  }

  // Frees the object; false (and nothing changes) for a stale or empty handle.
  bool Erase(SlotHandle h) {
    if (!Contains(h)) return false;
    Slot& s = slots_[h.index];
    s.value = T{};
    s.used = false;
    ++s.generation;
    free_.push_back(h.index);
    --live_;
    return true;
  }

  bool Contains(SlotHandle h) const {
    return h.index < slots_.size() && slots_[h.index].used && slots_[h.index].generation == h.generation;
  }
  T* Get(SlotHandle h) { return Contains(h) ? &slots_[h.index].value : nullptr; }
  const T* Get(SlotHandle h) const { return Contains(h) ? &slots_[h.index].value : nullptr; }

  // By index (below capacity()), for code that links slots to each other; a free slot reads
  // as a default T.
  T& operator[](std::uint32_t index) { return slots_[index].value; }
  const T& operator[](std::uint32_t index) const { return slots_[index].value; }
  bool InUse(std::uint32_t index) const { return index < slots_.size() && slots_[index].used; }
  // The handle of the object in use at `index`.
  SlotHandle HandleAt(std::uint32_t index) const { return {index, slots_[index].generation}; }

  std::size_t size() const { return live_; }
  // Slots ever made (in use or free): one past the highest index.
  std::size_t capacity() const { return slots_.size(); }

  // fn(SlotHandle, T&) for every object, in index order.
  template <class Fn>
  void ForEach(Fn&& fn) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].used) fn(SlotHandle{i, slots_[i].generation}, slots_[i].value);
  }
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].used) fn(SlotHandle{i, slots_[i].generation}, slots_[i].value);
  }

 private:
  struct Slot {
    T value{};
    std::uint32_t generation = 0;
    bool used = false;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
};

}  // namespace stackup
