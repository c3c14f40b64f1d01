#pragma once
// Every component of a World filed by its class, so a search by type visits only the
// components that can match instead of every object (what FindObjectsOfType costs follows
// the matches, not the size of the scene). A query type learns once per class which classes
// cast to it; the cast is tested on one live instance of each class.
#include <cstdint>
#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace stackup {

class ComponentIndex {
  struct Query;

 public:
  // A component attached to an object (its class is its dynamic type).
  void Add(Component& c);
  // A component about to be freed.
  void Remove(Component& c);

  // Calls fn(Component&, T&) for every indexed component that is a T, class by class.
  template <class T, class Fn>
  void Each(Fn&& fn) const {
    Query& q = queries_[&typeid(T)];
    q.match.resize(buckets_.size(), kUnknown);
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
      const std::vector<Component*>& items = buckets_[b].items;
      if (items.empty()) continue;
      if (q.match[b] == kUnknown) q.match[b] = dynamic_cast<T*>(items.front()) ? kYes : kNo;
      if (q.match[b] == kNo) continue;
      for (Component* c : items) fn(*c, *dynamic_cast<T*>(c));
    }
  }

  std::size_t classCount() const { return buckets_.size(); }

  // Casts components to T, learning once per class whether it is one: a failed dynamic_cast
  // through a deep class tree costs hundreds of instructions, a learnt answer a lookup.
  // Take one per search (it holds a reference into the index).
  template <class T>
  class Caster {
   public:
    T* operator()(Component& c) const {
      const std::uint32_t b = c.indexBucket_;
      if (b == Component::kNotIndexed) return dynamic_cast<T*>(&c);
      if (q_->match.size() <= b) q_->match.resize(index_->buckets_.size(), kUnknown);
      if (q_->match[b] == kUnknown) q_->match[b] = dynamic_cast<T*>(&c) ? kYes : kNo;
      return q_->match[b] == kYes ? dynamic_cast<T*>(&c) : nullptr;
    }

   private:
    friend class ComponentIndex;
    Caster(const ComponentIndex& index, Query& q) : index_(&index), q_(&q) {}
    const ComponentIndex* index_;
    Query* q_;
  };
  template <class T>
  Caster<T> CasterTo() const {
    return Caster<T>(*this, queries_[&typeid(T)]);
  }

 private:
  static constexpr std::int8_t kUnknown = -1, kNo = 0, kYes = 1;
  struct Bucket {
    std::vector<Component*> items;
  };
  struct Query {
    std::vector<std::int8_t> match;  // per bucket
  };
  std::vector<Bucket> buckets_;
  std::unordered_map<std::type_index, std::uint32_t> bucketOf_;
  // By the query type's type_info: hashing its address is far cheaper than hashing its name
  // (two type_infos of one type would only mean two caches that agree).
  mutable std::unordered_map<const std::type_info*, Query> queries_;
};

}  // namespace stackup
