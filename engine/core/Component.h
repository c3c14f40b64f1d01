#pragma once
// Behaviour attached to a GameObject. The World calls the lifecycle callbacks; a component
// derives Behaviour<Self> so the World learns which per-frame callbacks it really has.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Arg.h"
#include "engine/core/MethodTable.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
class CloneMap;
class Sequence;
using SequenceId = std::uint64_t;

enum Callback : std::uint32_t {
  kCallUpdate = 1u << 0,
  kCallLateUpdate = 1u << 1,
  kCallFixedUpdate = 1u << 2,
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // --- lifecycle, called by the World ---------------------------------------------
  // When the component is first attached to an active object (after the whole template or
  // scene is built, so siblings are present).
  virtual void Awake() {}
  // Each time the component becomes active and enabled.
  virtual void OnEnable() {}
  // Once, at the start of the first frame in which the component is active and enabled.
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // Before each fixed physics step.
  virtual void FixedUpdate() {}
  // A non-trigger collider entered / left a trigger of this object (or this object's
  // collider entered someone's trigger).
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  // Each time the component stops being active and enabled.
  virtual void OnDisable() {}
  // Just before the component is freed.
  virtual void OnDestroy() {}

  // Named methods and remote calls this class offers (empty by default).
  virtual const MethodTable& Methods() const;
  // Deep copy for World::Clone; nullptr where the class cannot be copied.
  virtual std::unique_ptr<Component> CloneComponent() const = 0;
  // After a clone, point references at copies of cloned objects where the map has them.
  virtual void OnCloned(const CloneMap& map) {}

  // --- access ------------------------------------------------------------------------
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;  // inline, with GameObject.h
  World& world() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  std::uint32_t callbacks() const { return callbacks_; }

  // --- calls by name -------------------------------------------------------------------
  // Call a remote method of this component; the arguments must match its declaration.
  CallStatus CallRemote(std::string_view name, std::span<const Arg> args);
  // Call a named no-argument method (animation events, messages); false if there is none.
  bool CallNamed(std::string_view name);

  // Call a named method after `delay` seconds of game time (one log line if unknown).
  void Invoke(std::string_view name, float delay);
  // Call it after `delay`, then every `rate` seconds until cancelled. Timers fire at frame
  // boundaries: a repeat faster than the frame fires at most once per frame (the missed
  // repeats are not made up), and its next due time still advances by `rate` from the last.
  // A rate that is not above 0 is refused with one log line (nothing is scheduled).
  void InvokeRepeating(std::string_view name, float delay, float rate);
  // Drop pending calls of that name / all pending calls.
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  // Run a timed sequence owned by this component; stopped when it is disabled.
  SequenceId StartSequence(Sequence seq);
  void StopSequence(SequenceId id);
  void StopAllSequences();

 protected:
  std::uint32_t callbacks_ = 0;

 private:
  // Schedule a named method; a negative rate fires once.
  void ScheduleCall(std::string_view name, float delay, float rate);
  friend class World;
  friend class GameObject;
  friend class TimerQueue;
  friend class ComponentIndex;
  static constexpr std::uint32_t kNotIndexed = ~0u;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;     // active in hierarchy and enabled, as last told to the component
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool toldDestroy_ = false;  // its OnDestroy ran in the destruction of its object's tree
  bool startQueued_ = false;
  std::uint32_t listSlot_[3] = {~0u, ~0u, ~0u};  // index in the World's per-frame lists
  std::uint32_t timerHead_ = ~0u;       // first of this component's pending timers
  std::uint32_t indexBucket_ = kNotIndexed;  // the World's index by class (ComponentIndex)
  std::uint32_t indexSlot_ = kNotIndexed;
};

// Every concrete component derives Behaviour<Self>.
template <class Self>
class Behaviour : public Component {
 public:
  Behaviour() { callbacks_ = DetectCallbacks(); }
  Behaviour(const Behaviour& o) : Component(o) { callbacks_ = DetectCallbacks(); }

  std::unique_ptr<Component> CloneComponent() const override {
    if constexpr (std::is_copy_constructible_v<Self>) {
      return std::make_unique<Self>(static_cast<const Self&>(*this));
    } else {
      return nullptr;
    }
  }

 private:
  // A callback counts as overridden when &Self::X no longer names Component's own.
  static constexpr std::uint32_t DetectCallbacks() {
    std::uint32_t f = 0;
    if constexpr (!std::is_same_v<decltype(&Self::Update), void (Component::*)()>) f |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::LateUpdate), void (Component::*)()>) f |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::FixedUpdate), void (Component::*)()>) f |= kCallFixedUpdate;
    return f;
  }
};

}  // namespace stackup
