#pragma once
// One running game instance: its objects, time, timers, sequences, scenes, templates,
// random source, log and engine systems. Nothing is shared between Worlds; several
// Worlds in one process meet only through the network layer.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ComponentIndex.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Sequence.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/TimerQueue.h"
#include "engine/core/WorldSystem.h"

namespace stackup {

// Old -> new objects of one World::Clone, for components that remap their references.
class CloneMap {
 public:
  GameObject* Map(GameObject* old) const;
  Component* Map(Component* old) const;
  template <class T>
  T* MapAs(T* old) const {
    if constexpr (std::is_base_of_v<GameObject, T>) return static_cast<T*>(Map(static_cast<GameObject*>(old)));
    else return static_cast<T*>(Map(static_cast<Component*>(old)));
  }

 private:
  friend class World;
  std::unordered_map<const void*, void*> map_;
};

class World {
 public:
  explicit World(std::uint64_t seed = 1);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // Run one frame of dt seconds (unscaled) in the fixed order of the frame.
  void Step(float dt);
  // Add each later frame's costs to `profile` (nullptr: stop). Not owned.
  void SetProfile(FrameProfile* profile) { profile_ = profile; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  SceneManager& scenes() { return scenes_; }
  Templates& templates() { return templates_; }
  LayerTable& layers() { return layers_; }
  const LayerTable& layers() const { return layers_; }

  // --- engine systems --------------------------------------------------------------------
  template <class T>
  T& Install(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_[static_cast<std::size_t>(T::kSlot)] = std::move(system);
    return ref;
  }
  // The installed system of that type, or nullptr.
  template <class T>
  T* Get() const {
    return static_cast<T*>(systems_[static_cast<std::size_t>(T::kSlot)].get());
  }

  // --- objects -------------------------------------------------------------------------
  // A new active root object (or child of `parent`) at the origin.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Destroy at the end of this frame (or after `delay` seconds of game time).
  void Destroy(GameObject& object, float delay = 0.0f);
  void Destroy(Component& component);
  // Keep a root object (and its children) alive through scene loads.
  void DontDestroyOnLoad(GameObject& object);
  // Deep copy of an object tree; components copy themselves (see Component::CloneComponent).
  GameObject& Clone(const GameObject& original, Transform* parent = nullptr);
  // Shorthand for templates().Instantiate.
  GameObject* Instantiate(std::string_view path, const Vec3& position = {}, const Quat& rotation = {},
                          Transform* parent = nullptr) {
    return templates_.Instantiate(path, position, rotation, parent);
  }

  // While a construction scope is open, Awake/OnEnable of new components wait until it
  // closes, so every component of a template or scene exists before any wakes.
  class ConstructionScope {
   public:
    explicit ConstructionScope(World& w) : world_(&w) { ++w.constructionDepth_; }
    ~ConstructionScope() { world_->EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

   private:
    World* world_;
  };
  ConstructionScope Construct() { return ConstructionScope(*this); }

  // All live objects, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // First active object named `name`, or nullptr.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // Components on active objects, in object creation order (then component order). The
  // search visits only components whose class can be a T (see ComponentIndex).
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* best = nullptr;
    std::pair<std::size_t, std::size_t> bestKey{~std::size_t{0}, ~std::size_t{0}};
    index_.Each<T>([&](Component& c, T& t) {
      if (!Findable(c, includeInactive)) return;
      const auto key = OrderKey(c);
      if (key < bestKey) {
        bestKey = key;
        best = &t;
      }
    });
    return best;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, T*>> found;
    index_.Each<T>([&](Component& c, T& t) {
      if (Findable(c, includeInactive)) found.emplace_back(OrderKey(c), &t);
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T*> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(f.second);
    return out;
  }
  const ComponentIndex& componentIndex() const { return index_; }

  // --- state a game class shares among its instances ("class-wide", so per World) ---------
  // The World's one T, made on first use (T default-constructible); freed with the World.
  template <class T>
  T& Shared() {
    std::shared_ptr<void>& slot = shared_[&SharedKey<T>::key];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // How many times an object's physics layer has changed (the physics rebuilds what it
  // sorted by layer when this moves).
  std::uint64_t layerChanges() const { return layerChanges_; }
  // A stamp no earlier change of an object's component list in this World has had: lists
  // derived from an object's components keep it and compare (GameObject::componentsStamp).
  std::uint64_t NewComponentsStamp() { return ++componentsStamps_; }

  // --- used by components ----------------------------------------------------------------
  TimerQueue& timers() { return timers_; }
  SequenceRunner& sequences() { return sequences_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;

  void Register(Component& c);
  static bool Findable(const Component& c, bool includeInactive);
  // Object creation order, then the component's place on its object.
  static std::pair<std::size_t, std::size_t> OrderKey(const Component& c);
  void UpdateLiveness(Component& c);
  void OnObjectActivityChanged(GameObject& root);
  void EndConstruction();
  void ProcessDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void CompactLists();
  void UnloadSceneObjects();
  template <class Fn>
  void RunList(int list, Fn&& call);
  template <class Fn>
  void RunListProfiled(int list, Fn&& call, std::unordered_map<std::type_index, double>& byClass);

  Time time_;
  Random random_;
  Log log_;
  LayerTable layers_;
  SceneManager scenes_;
  Templates templates_;
  TimerQueue timers_;
  ComponentIndex index_;
  FrameProfile* profile_ = nullptr;
  SequenceRunner sequences_;
  std::array<std::unique_ptr<WorldSystem>, static_cast<std::size_t>(SystemSlot::Count)> systems_;
  // One address per shared type, the same in every library of the program: hashing it is far
  // cheaper than hashing the type's name, as a type_index does.
  template <class T>
  struct SharedKey {
    static constexpr char key = 0;
  };
  std::unordered_map<const void*, std::shared_ptr<void>> shared_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::array<std::vector<Component*>, 3> lists_;  // Update, LateUpdate, FixedUpdate
  bool listsDirty_ = false;
  // Compaction starts at the first hole: what goes is mostly what came last (effects).
  std::size_t firstObjectHole_ = SIZE_MAX;
  std::array<std::size_t, 3> firstListHole_{SIZE_MAX, SIZE_MAX, SIZE_MAX};
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Component*> deferredWake_;
  int constructionDepth_ = 0;
  std::uint64_t layerChanges_ = 0;
  std::uint64_t componentsStamps_ = 0;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  // Storage of work lists between uses (see GiveBack in World.cpp).
  std::vector<Ref<Component>> spareWakeRefs_;
  std::vector<GameObject*> spareSubtree_;
  std::vector<Component*> spareRound_;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  bool destroying_ = false;
};

}  // namespace stackup
