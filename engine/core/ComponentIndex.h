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
 public:
  // A component attached to an object (its class is its dynamic type).
  void Add(Component& c);
  // A component about to be freed.
  void Remove(Component& c);

  // Calls fn(Component&, T&) for every indexed component that is a T, class by class.
  template <class T, class Fn>
  void Each(Fn&& fn) const {
    Query& q = queries_[std::type_index(typeid(T))];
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
  mutable std::unordered_map<std::type_index, Query> queries_;
};

}  // namespace stackup
