#pragma once
// A node of the scene tree: name, tag, physics layer, active flag, transform, components.
// Created and destroyed only through its World.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentIndex.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace stackup {

class World;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Physics layer 0..31 (values outside are clamped into range).
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activate or deactivate this object and, through the hierarchy, its children.
  void SetActive(bool active);
  // Destroy has been requested; the object goes away at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  // Attach a new component; its Awake and OnEnable run now (or when the surrounding
  // construction ends, so a template's components all exist before any of them wakes).
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // A dynamic_cast through a deep class tree costs hundreds of instructions; the World's
  // index answers "is this class a T, and where" once per class.
  template <class T>
  T* GetComponent() const {
    if (components_.empty()) return nullptr;
    const auto as = classIndex_->CasterTo<T>();
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = as(*c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    const auto as = classIndex_->CasterTo<T>();
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (T* t = as(*c)) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first; inactive ones only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component comes, goes or is marked for destruction, to a value no other
  // object of the World has had: what is worked out from the list stays good while the stamp
  // is the same.
  std::uint64_t componentsStamp() const { return componentsStamp_; }

 private:
  friend class World;
  friend class Transform;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().CollectInChildren(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  void OnParentChanged();
  void RefreshActiveInHierarchy();

  World* world_;
  const ComponentIndex* classIndex_;  // the World's index by class
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool dying_ = false;  // gathered by the World's destruction of its tree, freed right after
  bool persistent_ = false;
  std::size_t index_ = 0;  // position in the World's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t componentsStamp_ = 0;
};

// A component's object, pose and World, read on every frame of every behaviour: inline.
inline Transform& Component::transform() const { return gameObject_->transform(); }
inline World& Component::world() const { return gameObject_->world(); }

}  // namespace stackup
