#pragma once
// Every component of a World filed by its class, so a search by type visits only the
// components that can match instead of every object (what FindObjectsOfType costs follows
// the matches, not the size of the scene). A query type learns once per class which classes
// cast to it; the cast is tested on one live instance of each class.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace stackup {

class ComponentIndex {
  struct Query;

 public:
  ComponentIndex() = default;
  // The recent-query slots point into this index's own map.
  ComponentIndex(const ComponentIndex&) = delete;
  ComponentIndex& operator=(const ComponentIndex&) = delete;

  // A component attached to an object (its class is its dynamic type).
  void Add(Component& c);
  // A component about to be freed.
  void Remove(Component& c);

  // Calls fn(Component&, T&) for every indexed component that is a T, class by class. Only
  // the classes known to be Ts are visited; classes new since the last search are learnt.
  template <class T, class Fn>
  void Each(Fn&& fn) const {
    Query& q = QueryOf(typeid(T));
    if (q.seen < buckets_.size()) {
      q.offset.resize(buckets_.size(), kUnknown);
      for (; q.seen < buckets_.size(); ++q.seen) q.unlearned.push_back(static_cast<std::uint32_t>(q.seen));
    }
    if (!q.unlearned.empty()) Learn<T>(q);
    for (const std::uint32_t b : q.matching) {
      const std::ptrdiff_t offset = q.offset[b];
      for (Component* c : buckets_[b].items) fn(*c, *At<T>(*c, offset));
    }
  }

  std::size_t classCount() const { return buckets_.size(); }

  // Casts components to T, learning once per class whether it is one and where its T
  // starts: a dynamic_cast through a deep class tree costs hundreds of instructions, a
  // learnt answer a lookup. Within one class the T is always at the same place.
  // Take one per search (it holds a reference into the index).
  template <class T>
  class Caster {
   public:
    T* operator()(Component& c) const {
      const std::uint32_t b = c.indexBucket_;
      if (b == Component::kNotIndexed) return dynamic_cast<T*>(&c);
      if (q_->offset.size() <= b) q_->offset.resize(index_->buckets_.size(), kUnknown);
      if (q_->offset[b] == kUnknown) q_->offset[b] = OffsetOf<T>(c);
      return q_->offset[b] == kNot ? nullptr : At<T>(c, q_->offset[b]);
    }

   private:
    friend class ComponentIndex;
    Caster(const ComponentIndex& index, Query& q) : index_(&index), q_(&q) {}
    const ComponentIndex* index_;
    Query* q_;
  };
  template <class T>
  Caster<T> CasterTo() const {
    return Caster<T>(*this, QueryOf(typeid(T)));
  }

 private:
  // Where a class's T starts from its Component, in bytes, or one of these.
  static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNot = PTRDIFF_MIN + 1;
  template <class T>
  static std::ptrdiff_t OffsetOf(Component& c) {
    T* t = dynamic_cast<T*>(&c);
    return t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(&c) : kNot;
  }
  template <class T>
  static T* At(Component& c, std::ptrdiff_t offset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + offset);
  }
  struct Bucket {
    std::vector<Component*> items;
  };
  struct Query {
    std::vector<std::ptrdiff_t> offset;      // per bucket
    std::vector<std::uint32_t> matching;     // buckets of Ts, in bucket order
    std::vector<std::uint32_t> unlearned;    // buckets Each met empty: no instance to ask yet
    std::size_t seen = 0;                    // buckets Each has met
  };
  // Sorts the buckets Each has not learnt yet into Ts and others, where an instance (or the
  // casts) can tell.
  template <class T>
  void Learn(Query& q) const {
    std::size_t keep = 0;
    for (const std::uint32_t b : q.unlearned) {
      if (q.offset[b] == kUnknown && !buckets_[b].items.empty()) q.offset[b] = OffsetOf<T>(*buckets_[b].items.front());
      if (q.offset[b] == kUnknown) {
        q.unlearned[keep++] = b;
      } else if (q.offset[b] != kNot) {
        q.matching.insert(std::upper_bound(q.matching.begin(), q.matching.end(), b), b);
      }
    }
    q.unlearned.resize(keep);
  }
  std::vector<Bucket> buckets_;
  // Both by type_info address: hashing it is far cheaper than hashing the class's name, and two
  // type_infos of one class would only mean two buckets, or two caches, that answer alike.
  std::unordered_map<const std::type_info*, std::uint32_t> bucketOf_;
  mutable std::unordered_map<const std::type_info*, Query> queries_;
  // The last query asked for in each of a few slots by type address: every GetComponent asks
  // for one, and most ask for the same few classes over and over. Map entries never move.
  struct Recent {
    const std::type_info* type = nullptr;
    Query* query = nullptr;
  };
  static constexpr std::size_t kRecent = 32;
  mutable std::array<Recent, kRecent> recent_{};
  Query& QueryOf(const std::type_info& type) const {
    Recent& r = recent_[(reinterpret_cast<std::uintptr_t>(&type) >> 4) & (kRecent - 1)];
    if (r.type != &type) r = {&type, &queries_[&type]};
    return *r.query;
  }
};

}  // namespace stackup
