/*
 * Files components in one bucket per dynamic class, each storing its own bucket and slot, so
 * removal needs no search. Buckets are never dropped, even when empty, because cached queries
 * refer to them by number.
 */
#include "engine/core/ComponentIndex.h"

namespace stackup {

void ComponentIndex::Add(Component& c) {
  if (c.indexBucket_ != Component::kNotIndexed) return;
  auto [it, fresh] = bucketOf_.try_emplace(&typeid(c), static_cast<std::uint32_t>(buckets_.size()));
  if (fresh) buckets_.emplace_back();
  std::vector<Component*>& items = buckets_[it->second].items;
  c.indexBucket_ = it->second;
  c.indexSlot_ = static_cast<std::uint32_t>(items.size());
  items.push_back(&c);
}

void ComponentIndex::Remove(Component& c) {
  if (c.indexBucket_ == Component::kNotIndexed) return;
  std::vector<Component*>& items = buckets_[c.indexBucket_].items;
  // Swap with the last; callers restore creation order themselves.
  Component* last = items.back();
  items[c.indexSlot_] = last;
  // If c is itself the last item this writes its own slot back, so its fields may only be cleared
  // afterwards.
  last->indexSlot_ = c.indexSlot_;
  items.pop_back();
  c.indexBucket_ = Component::kNotIndexed;
  c.indexSlot_ = Component::kNotIndexed;
}

}  // namespace stackup
