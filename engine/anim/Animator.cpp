/*
 * Runs a controller's layered state machines for one object and poses transforms from the clips of
 * the running states. Play and the cross-fade calls just queue a request on a layer; Advance then
 * applies it, steps the layer through its transitions, writes the poses and at the end sends out
 * the events collected in fired_. params_ and layers_ run parallel to the controller's own lists
 * and share their indexes, so a change of controller must go through Rebind. State times are
 * normalised: 1 is one pass of the state, and looping states keep counting past it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace stackup {

namespace {
// Keeps instant transitions that lead back to each other from looping forever. Time still left
// when the limit is hit is dropped.
constexpr int kMaxStepsPerLayer = 8;   // transitions chained inside one step
constexpr int kMaxPassesPerStep = 16;  // loop passes scanned for events inside one step
// Fades this short are treated as instant, and a fade this close to its end as finished, which
// absorbs rounding.
constexpr float kTiny = 1e-6f;
}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {
  Rebind();
}

// The copy takes over the running state, parameters and pending requests. Enter listeners,
// undelivered events, the clip cache and the record of logged warnings are left out and start
// afresh.
Animator::Animator(const Animator& o)
    : Behaviour<Animator>(o),
      controller_(o.controller_),
      params_(o.params_),
      layers_(o.layers_),
      speed_(o.speed_),
      cullingMode_(o.cullingMode_),
      updateMode_(o.updateMode_),
      visible_(o.visible_),
      keepStateOnDisable_(o.keepStateOnDisable_),
      needsRebind_(o.needsRebind_) {
  clipOverrides_ = o.clipOverrides_;
}

void Animator::OnEnable() {
  // The reset owed since the last disable happens before the system can advance this animator.
  if (needsRebind_) {
    needsRebind_ = false;
    Rebind();
  }
  if (AnimatorSystem* sys = world().Get<AnimatorSystem>()) {
    sys->Add(*this);
  } else {
    Warn("#nosystem", "Animator on '" + gameObject().name() + "': no AnimatorSystem in this World, it will not advance");
  }
}

void Animator::OnDisable() {
  if (AnimatorSystem* sys = world().Get<AnimatorSystem>()) sys->Remove(*this);
  // The reset is only noted here and carried out on the next enable, so the last state can still
  // be queried while disabled.
  if (!keepStateOnDisable_) needsRebind_ = true;
}

// --- controller -------------------------------------------------------------------------------

void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Requests hold state indexes of the old controller, and Rebind would carry them over to the new
  // one.
  for (auto& l : layers_) l.pending.reset();
  Rebind();
}

// Puts parameters and layers back to the controller's defaults. Pending requests survive, so a
// Play made while disabled still takes effect after the reset on enable. Pointers from FindParam
// are invalid afterwards.
void Animator::Rebind() {
  std::vector<std::optional<Request>> pending;
  for (auto& l : layers_) pending.push_back(l.pending);
  params_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters()) {
    Param v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    params_.push_back(v);
  }
  const auto& defs = controller_->layers();
  layers_.resize(defs.size());
  for (std::size_t i = 0; i < defs.size(); ++i) {
    // The last value marks the state as fresh: it has not been advanced yet, so an event or
    // looping exit exactly at its start time still counts.
    layers_[i].current = StatePlay{defs[i].defaultState, 0.0f, true};
    layers_[i].weight = defs[i].weight;
    if (i < pending.size()) layers_[i].pending = pending[i];
  }
}

// --- requests ----------------------------------------------------------------------------------

int Animator::ResolveLayer(std::string_view state, int layer, int& stateIndex, const char* what) {
  // Returns the layer and puts the state's index in stateIndex, or returns -1 after a warning. A
  // negative layer means searching all layers in order, and the first that has the state wins.
  stateIndex = -1;
  if (!controller_) {
    Warn("#nocontroller", "Animator on '" + gameObject().name() + "': " + what + " without a controller");
    return -1;
  }
  const auto& defs = controller_->layers();
  auto find = [&](int li) {
    const AnimatorLayerDef& l = defs[static_cast<std::size_t>(li)];
    // The name is tried as it stands first. For "Base.Run" on layer "Base" the prefix and dot are
    // then cut off and "Run" is looked up; the length test keeps the dot's index in range and
    // demands at least one character after it.
    int s = l.FindState(state);
    // "Layer.State" names the layer as well.
    if (s < 0 && state.size() > l.name.size() + 1 && state.substr(0, l.name.size()) == l.name &&
        state[l.name.size()] == '.')
      s = l.FindState(state.substr(l.name.size() + 1));
    return s;
  };
  if (layer >= 0) {
    if (!LayerOk(layer, what)) return -1;
    stateIndex = find(layer);
  } else {
    for (int li = 0; li < static_cast<int>(defs.size()) && stateIndex < 0; ++li)
      if ((stateIndex = find(li)) >= 0) layer = li;
  }
  if (stateIndex < 0) {
    Warn("state:" + std::string(state),
         "Animator on '" + gameObject().name() + "': " + what + ": no state '" + std::string(state) + "'" +
             (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
    return -1;
  }
  return layer;
}

void Animator::QueueRequest(std::string_view state, int layer, Request r, const char* what) {
  int s = -1;
  const int li = ResolveLayer(state, layer, s, what);
  // A request that cannot be resolved leaves an earlier one on the layer untouched.
  if (li < 0) return;
  r.state = s;
  layers_[static_cast<std::size_t>(li)].pending = r;  // the last request of a frame wins
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  Request r;
  // Passed on unchanged, because ApplyRequest must be able to recognise kKeepTime.
  r.time = normalizedTime;
  QueueRequest(state, layer, r, "Play");
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTimeOffset) {
  Request r;
  r.fade = true;
  // The duration is a fraction of the source state and the offset a fraction of the destination.
  // ApplyRequest converts the duration to seconds once the source is known.
  r.duration = std::max(0.0f, normalizedDuration);
  r.offset = std::max(0.0f, normalizedTimeOffset);
  QueueRequest(state, layer, r, "CrossFade");
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float fixedTimeOffset) {
  Request r;
  r.fade = true;
  r.fixed = true;
  // Both values are in seconds here; the offset is turned into normalised time in ApplyRequest.
  r.duration = std::max(0.0f, seconds);
  r.offset = std::max(0.0f, fixedTimeOffset);
  QueueRequest(state, layer, r, "CrossFadeInFixedTime");
}

// --- stepping ------------------------------------------------------------------------------------

float Animator::Rate(int layer, int state) const {
  const AnimatorStateDef& s =
      controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
  // Normalised time per second: a state 2 s long at speed 1 gives 0.5. The length must not be 0.
  return s.speed / s.length;
}

void Animator::NotifyEnter(int layer, int state) {
  if (enterListeners_.empty()) return;
  const auto& def = controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
  // Only queued here; DispatchEvents calls the listeners after the step. A listener added later in
  // the step does not hear of entries made while there was none.
  fired_.push_back({true, layer, def.name, def.name});
}

bool Animator::ApplyRequest(int layer, const Request& r) {
  LayerRun& L = layers_[static_cast<std::size_t>(layer)];
  const AnimatorStateDef& dest =
      controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(r.state)];
  if (!r.fade) {
    float t = r.time;
    if (t == kKeepTime) {
      // Without an explicit time, playing the state that already runs changes nothing, so Play can
      // be called every frame without restarting it. During a transition it does start again from
      // 0.
      if (!L.inTransition && L.current.state == r.state) return false;
      t = 0.0f;
    }
    L.current = StatePlay{r.state, std::max(0.0f, t), true};
    L.inTransition = false;
    NotifyEnter(layer, r.state);
    return true;
  }
  // Mid-transition, the state being entered is the source, matching what BeginFade does with it.
  const StatePlay& src = L.inTransition ? L.next : L.current;
  float seconds = r.duration;
  if (!r.fixed) {
    const AnimatorStateDef& s =
        controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(src.state)];
    // A fade of 0.25 from a state 2 s long at speed 2 lasts 0.25 s. Speeds of 0 or below count as
    // 1 to keep the division valid.
    seconds = r.duration * s.length / (s.speed > 0.0f ? s.speed : 1.0f);
  }
  // An offset of 0.5 s into a state 2 s long becomes 0.25.
  const float offset = r.fixed ? r.offset / dest.length : r.offset;
  BeginFade(layer, StatePlay{r.state, offset, true}, seconds);
  return true;
}

void Animator::BeginFade(int layer, StatePlay dest, float seconds) {
  LayerRun& L = layers_[static_cast<std::size_t>(layer)];
  // An instant change drops whatever fade was running and makes the destination current at once.
  if (seconds <= kTiny) {
    L.current = dest;
    L.inTransition = false;
  } else {
    // Interrupting a cross-fade: the state it was entering becomes the source.
    if (L.inTransition) L.current = L.next;
    L.next = dest;
    L.inTransition = true;
    L.transitionElapsed = 0.0f;
    L.transitionSeconds = seconds;
  }
  // The destination counts as entered when the fade begins, not when it ends.
  NotifyEnter(layer, dest.state);
}

bool Animator::ConditionsHold(const AnimatorTransitionDef& t) const {
  // All conditions must hold, so a transition without any always passes.
  for (const auto& c : t.conditions) {
    const Param& p = params_[static_cast<std::size_t>(c.parameter)];
    const AnimatorParameterType type = controller_->parameters()[static_cast<std::size_t>(c.parameter)].type;
    const float v = type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.op) {
      case ConditionOp::If: ok = p.b; break;
      case ConditionOp::IfNot: ok = !p.b; break;
      case ConditionOp::Greater: ok = v > c.threshold; break;
      case ConditionOp::Less: ok = v < c.threshold; break;
      // Compares whole numbers: the threshold is rounded to the nearest, so 2.6 matches 3.
      case ConditionOp::Equals: ok = p.i == static_cast<int>(std::lround(c.threshold)); break;
      case ConditionOp::NotEquals: ok = p.i != static_cast<int>(std::lround(c.threshold)); break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::StartTransition(int layer, const AnimatorTransitionDef& t) {
  // Parameters are shared by all layers and the layers advance in index order, so a trigger used
  // here is already off when a later layer looks at it.
  for (const auto& c : t.conditions)
    if (controller_->parameters()[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      params_[static_cast<std::size_t>(c.parameter)].b = false;  // a trigger is used up by the transition it fires
  const LayerRun& L = layers_[static_cast<std::size_t>(layer)];
  float seconds = t.duration;
  if (!t.fixedDuration) {
    const AnimatorStateDef& s =
        controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(L.current.state)];
    // Same conversion as in ApplyRequest. The source is the current state, since transitions are
    // started only while no fade is running.
    seconds = t.duration * s.length / (s.speed > 0.0f ? s.speed : 1.0f);
  }
  BeginFade(layer, StatePlay{t.to, t.offset, true}, seconds);
}

void Animator::AdvanceState(int layer, StatePlay& s, float toTime) {
  const AnimatorStateDef& def =
      controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s.state)];
  const float from = s.time;
  if (!def.events.empty() && (toTime > from || s.fresh)) {
    // The start of the span is left out unless the state is fresh, so an event on a step boundary
    // fires once: at 0.5 it fires in the step 0.3 to 0.5 and not in 0.5 to 0.7.
    auto hit = [&](float at) { return s.fresh ? (at >= from && at <= toTime) : (at > from && at <= toTime); };
    if (def.loop) {
      // Each whole number k is one pass, with its events at k + time. From 0.9 to 2.1, an event at
      // 0.5 is tried at 0.5, 1.5 and 2.5, and only 1.5 fires.
      const int first = static_cast<int>(std::floor(from));
      // Bounds the work after a huge step or with a very short state. Events in passes beyond the
      // limit are skipped, though the time still moves on.
      const int last = std::min(static_cast<int>(std::floor(toTime)), first + kMaxPassesPerStep);
      for (int k = first; k <= last; ++k)
        for (const auto& e : def.events)
          if (hit(static_cast<float>(k) + e.time)) fired_.push_back({false, layer, e.method, def.name});
    } else {
      for (const auto& e : def.events)
        if (hit(e.time)) fired_.push_back({false, layer, e.method, def.name});
    }
  }
  // Time does not run backwards, so a negative speed holds the state where it is.
  s.time = std::max(from, toTime);
  s.fresh = false;
}

void Animator::AdvanceLayer(int layer, float dt) {
  LayerRun& L = layers_[static_cast<std::size_t>(layer)];
  const AnimatorLayerDef& def = controller_->layers()[static_cast<std::size_t>(layer)];
  if (L.pending) {
    // Copied and cleared first, so that the request is applied once.
    const Request r = *L.pending;
    L.pending.reset();
    if (ApplyRequest(layer, r)) L.enterPending = false;  // the request's state is the one entered
  }
  if (L.enterPending) {
    L.enterPending = false;
    NotifyEnter(layer, L.current.state);
  }
  // Time of this step not yet used. What is left after a finished fade or an exit goes to the
  // state that follows.
  float remaining = dt;
  for (int step = 0; step < kMaxStepsPerLayer; ++step) {
    if (!L.inTransition) {
      // Transitions without an exit time fire as soon as their conditions hold.
      const AnimatorTransitionDef* now = nullptr;
      // The first match in the controller's order wins. A negative `from` means any state, except
      // that such a transition does not re-enter its own target.
      for (const auto& t : def.transitions) {
        if (t.exitTime || (t.from >= 0 && t.from != L.current.state) || (t.from < 0 && t.to == L.current.state))
          continue;
        if (ConditionsHold(t)) {
          now = &t;
          break;
        }
      }
      if (now) {
        StartTransition(layer, *now);
        // Goes round again, so the new fade uses this step's time, or, after an instant change,
        // the new state's own transitions are tried.
        continue;
      }
    }
    // No transition is tested during a fade; only a request can interrupt it.
    if (L.inTransition) {
      // Stops at the end of the fade. With 0.08 of 0.1 s elapsed and 0.05 s left, 0.02 s go to the
      // fade and 0.03 s to the state after it.
      const float slice = std::min(remaining, L.transitionSeconds - L.transitionElapsed);
      AdvanceState(layer, L.current, L.current.time + slice * Rate(layer, L.current.state));
      AdvanceState(layer, L.next, L.next.time + slice * Rate(layer, L.next.state));
      L.transitionElapsed += slice;
      remaining -= slice;
      if (L.transitionElapsed >= L.transitionSeconds - kTiny) {
        // The state keeps the time it gathered during the fade.
        L.current = L.next;
        L.inTransition = false;
        continue;
      }
      break;
    }
    // Earliest exit-time transition reached within this step, so the rest of the step runs
    // in the next state and follow-ons keep exact time.
    const AnimatorStateDef& cur = def.states[static_cast<std::size_t>(L.current.state)];
    const float rate = Rate(layer, L.current.state);
    const float from = L.current.time;
    const float to = from + remaining * rate;
    const AnimatorTransitionDef* best = nullptr;
    float bestAt = 0.0f;
    for (const auto& t : def.transitions) {
      if (!t.exitTime || (t.from >= 0 && t.from != L.current.state) || (t.from < 0 && t.to == L.current.state))
        continue;
      const float e = *t.exitTime;
      float at;
      if (!cur.loop) {
        // Once passed, the exit time of a state that does not loop stays open: `at` becomes
        // `from`, and the conditions are tried anew in each step.
        if (to < e) continue;
        at = std::max(e, from);
      } else {
        // The next point e + k (k = 0, 1, ...) at or after `from`.
        at = from <= e ? e : e + std::ceil(from - e);
        // With `from` exactly at 1.75, moves on to 2.75.
        if (at == from && !L.current.fresh) at += 1.0f;  // that crossing was already tried
        if (at > to) continue;
      }
      // Keeps the earliest crossing; on a tie, the transition listed first stays.
      if (best && at >= bestAt) continue;
      if (!ConditionsHold(t)) continue;
      best = &t;
      bestAt = at;
    }
    if (!best) {
      AdvanceState(layer, L.current, to);
      break;
    }
    // Runs the state just up to the exit point, so events before it fire and later ones do not.
    AdvanceState(layer, L.current, bestAt);
    // Converts the normalised distance back to seconds. At rate 0.5, going from 0.9 to 1.0 takes
    // 0.2 s, so 0.3 s leaves 0.1 s. At rate 0 there is no such conversion, and the step's time
    // counts as used up.
    remaining = rate > 0.0f ? std::max(0.0f, remaining - (bestAt - from) / rate) : 0.0f;
    StartTransition(layer, *best);
  }
}

void Animator::Advance(float dt) {
  if (!controller_) return;
  // A culled animator does nothing at all; its requests stay pending until it is visible again.
  if (cullingMode_ == AnimatorCullingMode::CullCompletely && !visible_) return;
  // Negative time or speed counts as 0. The layers are stepped even then, so requests and
  // conditions still take effect on a paused animator.
  const float adt = std::max(0.0f, dt) * std::max(0.0f, speed_);
  for (int i = 0; i < static_cast<int>(layers_.size()); ++i) AdvanceLayer(i, adt);
  // Poses are written before events go out, so receivers see the object as this step left it.
  ApplyClips();
  // Calls out happen after the step, so receivers may play, swap the graph or disable us.
  DispatchEvents();
}

void Animator::DispatchEvents() {
  if (fired_.empty()) return;
  std::vector<Fired> events;
  // Works on its own list, because a receiver may cause new events to be queued while the loop
  // runs.
  events.swap(fired_);
  for (const auto& e : events) {
    if (e.enter) {
      const auto listeners = enterListeners_;  // a listener may add another
      for (const auto& fn : listeners) fn(e.layer, e.name);
      continue;
    }
    // Like a message to the object: every component with that named method gets the call.
    std::vector<Ref<Component>> targets;
    // Collected as Refs before any call, since a receiver may add or destroy components. Each is
    // checked again just before its turn.
    for (const auto& c : gameObject().components()) targets.emplace_back(c.get());
    bool handled = false;
    // The call stands before `|| handled`, so that it is made even when an earlier component has
    // already answered.
    for (auto& r : targets)
      if (Component* c = r.get()) handled = c->CallNamed(e.name) || handled;
    if (!handled)
      Warn("event:" + e.name, "Animator on '" + gameObject().name() + "': animation event '" + e.name +
                                    "' of state '" + e.state + "' has no receiver");
  }
}

// --- clips ------------------------------------------------------------------------------------------

void Animator::SetClipOverride(std::string_view clip, std::string_view replacement) {
  // The old entry goes first, which leaves at most one override per clip and makes an empty
  // replacement remove it.
  std::erase_if(clipOverrides_, [&](const auto& o) { return o.first == clip; });
  if (!replacement.empty()) clipOverrides_.emplace_back(std::string(clip), std::string(replacement));
  // The cache is keyed by the original name, so it would go on returning the clip chosen before.
  clipCache_.clear();
}

const AnimationClip* Animator::ResolveClip(const std::string& name) {
  for (const auto& [n, clip] : clipCache_)
    if (n == name) return clip.get();
  std::string wanted = name;
  // Overrides are not chained: with A to B and B to C, asking for A gives B.
  for (const auto& [from, to] : clipOverrides_)
    if (from == name) wanted = to;
  std::shared_ptr<const AnimationClip> clip;
  if (AnimatorSystem* sys = world().Get<AnimatorSystem>()) clip = sys->Clip(wanted);
  // The cache entry shares ownership of the clip, so the returned pointer holds until
  // SetClipOverride clears the cache.
  clipCache_.emplace_back(name, clip);  // a missing clip is looked up (and logged) once
  return clip.get();
}

Transform* Animator::ClipTarget(const std::string& path) {
  if (path.empty()) return &transform();
  // Looked up anew each time, so a child added or replaced later is found.
  Transform* t = transform().Find(path);
  if (!t) Warn("clip path:" + path, "Animator on '" + gameObject().name() + "': no object '" + path + "' below it for a clip");
  return t;
}

void Animator::ApplyClips() {
  // Needs a controller, which Advance has checked. Layers are applied in index order, each
  // blending over the pose the earlier ones wrote.
  const auto& defs = controller_->layers();
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const LayerRun& L = layers_[li];
    const AnimatorLayerDef& layer = defs[li];
    const AnimatorStateDef& cur = layer.states[static_cast<std::size_t>(L.current.state)];
    const AnimatorStateDef* next = L.inTransition ? &layer.states[static_cast<std::size_t>(L.next.state)] : nullptr;
    const bool curClip = !cur.clip.empty();
    const bool nextClip = next && !next->clip.empty();
    // Skipping at zero weight also avoids looking up clips that would have no effect.
    if ((!curClip && !nextClip) || L.weight <= 0.0f) continue;
    // Where in the clip: a looping state wraps, a finished one holds its last pose.
    auto clipTime = [](const AnimatorStateDef& s, float t) { return s.loop ? t - std::floor(t) : mathf::Clamp01(t); };
    const AnimationClip* a = curClip ? ResolveClip(cur.clip) : nullptr;
    const AnimationClip* b = nextClip ? ResolveClip(next->clip) : nullptr;
    // 0 shows the source alone and 1 the destination alone.
    const float blend = next && L.transitionSeconds > 0.0f ? mathf::Clamp01(L.transitionElapsed / L.transitionSeconds) : 0.0f;
    const float ta = clipTime(cur, L.current.time);
    const float tb = next ? clipTime(*next, L.next.time) : 0.0f;
    // Every object either clip moves: the source's pose blended into the destination's, a
    // side without a curve keeping the object's present pose; then the layer's weight.
    auto pose = [&](const ClipTrack& track, const AnimationClip* other, bool trackIsSource) {
      Transform* target = ClipTarget(track.path);
      if (!target) return;
      // The other clip's track for the same object, or null if it has none.
      const ClipTrack* counterpart = nullptr;
      if (other)
        for (const ClipTrack& t : other->tracks())
          if (t.path == track.path) counterpart = &t;
      const ClipTrack* src = trackIsSource ? &track : counterpart;
      const ClipTrack* dst = trackIsSource ? counterpart : &track;
      const Vec3 p0 = target->localPosition();
      const Quat r0 = target->localRotation();
      // A side without a curve keeps the object's present pose.
      bool moves = false, turns = false;
      Vec3 ps = p0, pd = p0;
      Quat rs = r0, rd = r0;
      if (src) {
        if (auto v = src->PositionAt(ta)) ps = *v, moves = true;
        if (auto v = src->RotationAt(ta)) rs = *v, turns = true;
      }
      if (next && dst) {
        if (auto v = dst->PositionAt(tb)) pd = *v, moves = true;
        if (auto v = dst->RotationAt(tb)) rd = *v, turns = true;
      }
      if (moves) {
        const Vec3 full = next ? Lerp(ps, pd, blend) : ps;
        // With source 0, destination 1 and blend 0.25, `full` is 0.25. At weight 0.5 over a
        // present value of 0.4 the result is 0.325.
        const Vec3 p = L.weight >= 1.0f ? full : Lerp(p0, full, L.weight);
        if (!(p == p0)) target->SetLocalPosition(p);
      }
      if (turns) {
        const Quat full = next ? Quat::Slerp(rs, rd, blend) : rs;
        // Compared as stored (normalised), so a held pose does not count as a move each frame.
        const Quat r = (L.weight >= 1.0f ? full : Quat::Slerp(r0, full, L.weight)).Normalized();
        if (!(r == r0)) target->SetLocalRotation(r);
      }
    };
    if (a)
      for (const ClipTrack& t : a->tracks()) pose(t, b, true);
    if (b)
      for (const ClipTrack& t : b->tracks()) {
        // Objects moved by both clips were posed in the first loop, with this track as
        // counterpart. Posing them again would blend from an already changed pose.
        bool shared = false;
        if (a)
          for (const ClipTrack& s : a->tracks()) shared = shared || s.path == t.path;
        if (!shared) pose(t, a, false);
      }
  }
}

// --- state queries --------------------------------------------------------------------------------

bool Animator::LayerOk(int layer, const char* what) const {
  if (controller_ && layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
  Warn("layer:" + std::to_string(layer), "Animator on '" + gameObject().name() + "': " + what + ": no layer " +
                                             std::to_string(layer));
  return false;
}

// During a fade this describes the source state. The time is not wrapped, so 2.3 means the third
// pass of a loop. The result points into the controller's definitions and is valid only as long as
// they are.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  if (!LayerOk(layer, "GetCurrentStateInfo")) return {};
  const LayerRun& L = layers_[static_cast<std::size_t>(layer)];
  const AnimatorLayerDef& def = controller_->layers()[static_cast<std::size_t>(layer)];
  const AnimatorStateDef& s = def.states[static_cast<std::size_t>(L.current.state)];
  return {&s, &def, L.current.time, s.length, s.speed, s.loop};
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
  if (!LayerOk(layer, "GetNextStateInfo")) return {};
  const LayerRun& L = layers_[static_cast<std::size_t>(layer)];
  // Having no next state is normal, so the empty result comes without a warning.
  if (!L.inTransition) return {};
  const AnimatorLayerDef& def = controller_->layers()[static_cast<std::size_t>(layer)];
  const AnimatorStateDef& s = def.states[static_cast<std::size_t>(L.next.state)];
  return {&s, &def, L.next.time, s.length, s.speed, s.loop};
}

bool Animator::IsInTransition(int layer) const {
  return LayerOk(layer, "IsInTransition") && layers_[static_cast<std::size_t>(layer)].inTransition;
}

bool Animator::HasState(int layer, std::string_view state) const {
  // Stays silent on a bad layer, so it can be used to probe. The name is looked up as given,
  // without the "Layer.State" handling of ResolveLayer.
  if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return false;
  return controller_->layers()[static_cast<std::size_t>(layer)].FindState(state) >= 0;
}

// --- parameters ------------------------------------------------------------------------------------

namespace {
const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

// Returns null after a warning if the name is unknown or the type does not fit, and callers then
// do nothing or return a default. The pointer goes into params_, so it must not be kept across a
// Rebind.
const Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type, const char* what) const {
  const int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i < 0) {
    Warn("param:" + std::string(name),
         "Animator on '" + gameObject().name() + "': " + what + ": no parameter '" + std::string(name) + "'");
    return nullptr;
  }
  const AnimatorParameterType actual = controller_->parameters()[static_cast<std::size_t>(i)].type;
  // Bool calls may read and write triggers, as the flag is the same.
  const bool compatible = actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
  // The allowance goes one way: SetBool works on a trigger, but SetTrigger on a bool is refused.
  if (!compatible) {
    Warn("type:" + std::string(name), "Animator on '" + gameObject().name() + "': " + what + ": parameter '" +
                                          std::string(name) + "' is a " + TypeName(actual) + ", not a " + TypeName(type));
    return nullptr;
  }
  return &params_[static_cast<std::size_t>(i)];
}

Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type, const char* what) {
  // The cast is sound because this overload runs on a non-const Animator.
  return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(name, type, what));
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Float, "SetFloat")) {
    p->f = value;
    // A later damped call then starts from rest instead of with the speed of an earlier one.
    p->velocity = 0.0f;
  }
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  if (Param* p = FindParam(name, AnimatorParameterType::Float, "SetFloat")) {
    if (dampTime <= 0.0f) {
      p->f = value;
      p->velocity = 0.0f;
      return;
    }
    // Moves part of the way and keeps the speed in the parameter for the next call, so it has to
    // be called again each frame with that frame's time.
    p->f = mathf::SmoothDamp(p->f, value, p->velocity, dampTime, std::max(0.0f, deltaTime));
  }
}

float Animator::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name, AnimatorParameterType::Float, "GetFloat");
  return p ? p->f : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}

bool Animator::GetBool(std::string_view name) const {
  const Param* p = FindParam(name, AnimatorParameterType::Bool, "GetBool");
  return p && p->b;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Param* p = FindParam(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}

int Animator::GetInteger(std::string_view name) const {
  const Param* p = FindParam(name, AnimatorParameterType::Int, "GetInteger");
  return p ? p->i : 0;
}

void Animator::SetTrigger(std::string_view name) {
  // Stays set until a transition that tests it fires or ResetTrigger clears it.
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}

bool Animator::HasParameter(std::string_view name) const { return controller_ && controller_->FindParameter(name) >= 0; }

// --- layers --------------------------------------------------------------------------------------------

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

int Animator::GetLayerIndex(std::string_view name) const { return controller_ ? controller_->FindLayer(name) : -1; }

std::string_view Animator::GetLayerName(int layer) const {
  // The name is a view into the controller, so copy it if it must outlast the controller.
  if (!controller_ || layer < 0 || layer >= layerCount()) return {};
  return controller_->layers()[static_cast<std::size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
  return LayerOk(layer, "GetLayerWeight") ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (LayerOk(layer, "SetLayerWeight")) layers_[static_cast<std::size_t>(layer)].weight = mathf::Clamp01(weight);
}

void Animator::AddStateEnterListener(std::function<void(int, std::string_view)> listener) {
  // Called with the layer index and state name. The name belongs to a temporary event, so a
  // listener that wants to keep it must copy it.
  enterListeners_.push_back(std::move(listener));
}

void Animator::Warn(const std::string& key, const std::string& text) const {
  // Each key is logged once per Animator, so a bad call repeated every frame does not flood the
  // log.
  if (!warned_.insert(key).second) return;
  world().log().Warn(text);
}

}  // namespace stackup
