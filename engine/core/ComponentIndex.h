#pragma once
// Every component of a World filed by its class, so a search by type visits only the
// components that can match instead of every object (what FindObjectsOfType costs follows
// the matches, not the size of the scene). A query type learns once per class which classes
// cast to it; the cast is tested on one live instance of each class.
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
  // A component attached to an object (its class is its dynamic type).
  void Add(Component& c);
  // A component about to be freed.
  void Remove(Component& c);

  // Calls fn(Component&, T&) for every indexed component that is a T, class by class.
  template <class T, class Fn>
  void Each(Fn&& fn) const {
    Query& q = queries_[&typeid(T)];
    q.offset.resize(buckets_.size(), kUnknown);
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
      const std::vector<Component*>& items = buckets_[b].items;
      if (items.empty()) continue;
      if (q.offset[b] == kUnknown) q.offset[b] = OffsetOf<T>(*items.front());
      if (q.offset[b] == kNot) continue;
      for (Component* c : items) fn(*c, *At<T>(*c, q.offset[b]));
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
    return Caster<T>(*this, queries_[&typeid(T)]);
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
    std::vector<std::ptrdiff_t> offset;  // per bucket
  };
  std::vector<Bucket> buckets_;
  // Both by type_info address: hashing it is far cheaper than hashing the class's name, and two
  // type_infos of one class would only mean two buckets, or two caches, that answer alike.
  std::unordered_map<const std::type_info*, std::uint32_t> bucketOf_;
  mutable std::unordered_map<const std::type_info*, Query> queries_;
};

}  // namespace stackup
