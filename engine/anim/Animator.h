#pragma once
// Plays an AnimatorController on its object: one current state per layer, cross-fades,
// parameters that drive the graph's transitions, and animation events that call named
// methods of the object's components. Headless it keeps only the state; the window layer
// poses meshes from it later.
//
// Play and cross-fade requests take effect at the animator's next step (this frame's
// animation step when made from Update), so the state read in the same Update is still the
// old one. The AnimatorSystem steps every enabled animator once per frame.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Component.h"

namespace stackup {

// What the animator does while none of its renderers is on screen.
enum class AnimatorCullingMode : std::uint8_t { AlwaysAnimate, CullUpdateTransforms, CullCompletely };
// Whether it runs on game time (slowed by the time scale) or on unscaled time.
enum class AnimatorUpdateMode : std::uint8_t { Normal, UnscaledTime };

class Transform;

class Animator : public Behaviour<Animator> {
 public:
  // Play's default time: keep the time when already in that state, else start at 0.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller);
  // Copies the controller, parameters and settings; listeners are not copied.
  Animator(const Animator& o);

  void OnEnable() override;
  void OnDisable() override;

  // --- controller ----------------------------------------------------------------------
  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Swap the graph: every layer goes to its default state, parameters to their defaults,
  // pending requests are dropped.
  void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);
  // Back to default states, default parameters and layer weights (requests stay pending).
  void Rebind();

  // --- playback (layer -1: the first layer that has the state) ------------------------
  // Jump to `state` at `normalizedTime` (see kKeepTime). Unknown names: one log line.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
  // Blend to `state` over `normalizedDuration` × the current state's length, starting it
  // at `normalizedTimeOffset`.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0.0f);
  // Blend to `state` over `seconds`, starting it `fixedTimeOffset` seconds in.
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float fixedTimeOffset = 0.0f);

  // --- state -----------------------------------------------------------------------------
  // The state the layer is in (the source while a cross-fade runs). Bad layer: empty info.
  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  // The destination of the running cross-fade, or empty info.
  AnimatorStateInfo GetNextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // Whether the layer has a state of that name.
  bool HasState(int layer, std::string_view state) const;

  // --- parameters (unknown names and wrong types: one log line, value unchanged) -------
  void SetFloat(std::string_view name, float value);
  // Move toward `value` critically damped (like SmoothDamp) over about `dampTime` seconds,
  // by one step of `deltaTime`.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  // Set a trigger; it stays set until a transition that tests it fires, or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // --- layers ------------------------------------------------------------------------------
  int layerCount() const;
  // Index of the layer of that name, or -1.
  int GetLayerIndex(std::string_view name) const;
  std::string_view GetLayerName(int layer) const;
  float GetLayerWeight(int layer) const;
  // Clamped to 0..1; bad layer: one log line.
  void SetLayerWeight(int layer, float weight);

  // --- settings ----------------------------------------------------------------------------
  float speed() const { return speed_; }
  // Playback rate of every layer; negative values count as 0.
  void SetSpeed(float speed) { speed_ = speed; }
  AnimatorCullingMode cullingMode() const { return cullingMode_; }
  void SetCullingMode(AnimatorCullingMode mode) { cullingMode_ = mode; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  // Whether any renderer of the animator is on screen; the window layer sets it. Headless
  // everything counts as visible.
  bool isVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // Keep state and parameters when the object is deactivated (default: reset on re-enable).
  bool keepAnimatorStateOnDisable() const { return keepStateOnDisable_; }
  void SetKeepAnimatorStateOnDisable(bool keep) { keepStateOnDisable_ = keep; }

  // --- clips -----------------------------------------------------------------------------
  // Play clip `replacement` wherever the graph's states name clip `clip` (one graph serves
  // doors that swing either way). An empty replacement removes the override.
  void SetClipOverride(std::string_view clip, std::string_view replacement);

  // Called whenever a layer enters a state (Play, a cross-fade start, a transition, the
  // default state after a reset) with the layer index and state name.
  void AddStateEnterListener(std::function<void(int layer, std::string_view state)> listener);

  // --- stepping ----------------------------------------------------------------------------
  // Advance by `dt` seconds (before speed): apply requests, run transitions and events.
  // The AnimatorSystem calls this each frame; a completely culled, invisible animator stays.
  void Advance(float dt);

 private:
  friend class AnimatorSystem;
  struct Param {
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;  // damping state of SetFloat with a damp time
  };
  struct StatePlay {
    int state = -1;
    float time = 0.0f;   // normalised
    bool fresh = true;   // events at exactly `time` still fire
  };
  struct Request {
    int state = -1;
    bool fade = false;
    bool fixed = false;
    float time = kKeepTime;    // Play: normalised time
    float duration = 0.0f;     // fade: seconds (fixed) or fraction of the source
    float offset = 0.0f;       // fade: normalised (or seconds when fixed)
  };
  struct LayerRun {
    StatePlay current;
    StatePlay next;
    bool inTransition = false;
    float transitionElapsed = 0.0f;
    float transitionSeconds = 0.0f;
    float weight = 1.0f;
    bool enterPending = true;
    std::optional<Request> pending;
  };
  // A state entered or an animation event reached during a step, delivered after it.
  struct Fired {
    bool enter = false;
    int layer = 0;
    std::string name;   // the entered state, or the event's method
    std::string state;  // the state that carries the event
  };

  void AdvanceLayer(int layer, float dt);
  bool ApplyRequest(int layer, const Request& r);  // false when nothing changed
  void BeginFade(int layer, StatePlay dest, float seconds);
  void StartTransition(int layer, const AnimatorTransitionDef& t);
  void AdvanceState(int layer, StatePlay& s, float toTime);
  bool ConditionsHold(const AnimatorTransitionDef& t) const;
  float Rate(int layer, int state) const;  // normalised time per second
  void NotifyEnter(int layer, int state);
  void DispatchEvents();
  // Pose the transforms the clips of the layers' states move (after the step).
  void ApplyClips();
  const AnimationClip* ResolveClip(const std::string& name);
  Transform* ClipTarget(const std::string& path);
  void QueueRequest(std::string_view state, int layer, Request r, const char* what);
  int ResolveLayer(std::string_view state, int layer, int& stateIndex, const char* what);
  Param* FindParam(std::string_view name, AnimatorParameterType type, const char* what);
  const Param* FindParam(std::string_view name, AnimatorParameterType type, const char* what) const;
  bool LayerOk(int layer, const char* what) const;
  void Warn(const std::string& key, const std::string& text) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<LayerRun> layers_;
  std::vector<Fired> fired_;
  std::vector<std::function<void(int, std::string_view)>> enterListeners_;
  std::vector<std::pair<std::string, std::string>> clipOverrides_;
  std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> clipCache_;
  mutable std::set<std::string, std::less<>> warned_;
  float speed_ = 1.0f;
  AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  bool visible_ = true;
  bool keepStateOnDisable_ = false;
  bool needsRebind_ = false;
  std::size_t systemIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace stackup
