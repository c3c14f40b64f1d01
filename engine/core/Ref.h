#pragma once
// Weak references to objects that may be destroyed while others still point at them.
// A destroyed object reads as nullptr through every Ref, so game code can keep
// references to other objects and test them before use.
#include <memory>

namespace stackup {

struct LifeToken {
  bool alive = true;
};

// Holds the life token every GameObject and Component owns; copies get a token of their own.
class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  Object(const Object&) : life_(std::make_shared<LifeToken>()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->alive = false; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
  Ref(T& p) : Ref(&p) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  // The object, or nullptr when none was set or it has been destroyed.
  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace stackup
