/*
 * Gives a component its calls by name and its link to the World's timers and sequences.
 * CallRemote, CallNamed and the Invoke family look names up in the table from Methods(), filtered
 * by kind. Timed calls and sequences are kept by the World, so cancelling and querying go there
 * too.
 */
#include "engine/core/Component.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace stackup {

// Of Component's own members only these two are copied; the others start from their defaults.
Component::Component(const Component& o) : Object(o), callbacks_(o.callbacks_), enabled_(o.enabled_) {}

Component::~Component() = default;

const MethodTable& Component::Methods() const {
  // With this empty table CallRemote answers UnknownMethod, CallNamed returns false and Invoke
  // logs a warning.
  static const MethodTable kEmpty;
  return kEmpty;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().UpdateLiveness(*this);
}

CallStatus Component::CallRemote(std::string_view name, std::span<const Arg> args) {
  // A method registered only as Named is not found here, so it cannot be reached by a remote call.
  const MethodEntry* e = Methods().Find(name, MethodKind::Remote);
  if (!e) return CallStatus::UnknownMethod;
  if (!ArgsMatch(*e, args)) return CallStatus::BadArguments;
  e->invoke(*this, args);
  return CallStatus::Ok;
}

bool Component::CallNamed(std::string_view name) {
  const MethodEntry* e = Methods().Find(name, MethodKind::Named);
  if (!e) return false;
  e->invoke(*this, {});
  return true;
}

namespace {

// Scheduling is allowed while the component is, or is about to be, active and enabled
// (Awake runs before the component counts as live).
bool CanSchedule(const Component& c) { return c.enabled() && c.gameObject().activeInHierarchy(); }

}  // namespace

void Component::Invoke(std::string_view name, float delay) { ScheduleCall(name, delay, -1.0f); }

// A NaN rate is refused too, since the test asks for a rate above 0 and negates the answer.
void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
  // Below 0 would fire once and 0 every frame, neither of which is a repeat.
  if (!(rate > 0.0f) || !std::isfinite(rate)) {
    world().log().Error("InvokeRepeating: the rate of '" + std::string(name) + "' on '" + gameObject_->name() +
                        "' must be above 0 seconds, not " + std::to_string(rate) + "; nothing is scheduled");
    return;
  }
  ScheduleCall(name, delay, rate);
}

void Component::ScheduleCall(std::string_view name, float delay, float rate) {
  const MethodEntry* e = Methods().Find(name, MethodKind::Named);
  World& w = world();
  if (!e) {
    w.log().Warn("Invoke: '" + std::string(name) + "' is not a named method of an object named '" +
                 gameObject_->name() + "'");
    return;
  }
  // An unknown name is reported even while the component is inactive, but a valid one is dropped
  // here without a log line.
  if (!CanSchedule(*this)) return;
  // The due time is absolute: at time 12.5 a delay of 0.5 is due at 13.0, and a negative delay
  // counts as 0. Invoke passes a rate of -1 for a single call.
  w.timers().Add(*this, *e, w.time().timeAsDouble() + std::max(0.0f, delay), rate);
}

void Component::CancelInvoke(std::string_view name) { world().timers().Cancel(*this, name); }
void Component::CancelInvoke() { world().timers().CancelAll(*this); }
bool Component::IsInvoking(std::string_view name) const { return world().timers().Has(*this, name); }
bool Component::IsInvoking() const { return world().timers().Has(*this, {}); }

SequenceId Component::StartSequence(Sequence seq) {
  if (!CanSchedule(*this)) {
    world().log().Warn("StartSequence: object '" + gameObject_->name() + "' is inactive; the sequence does not run");
    return 0;
  }
  return world().sequences().Start(*this, std::move(seq));
}

void Component::StopSequence(SequenceId id) { world().sequences().Stop(id); }
void Component::StopAllSequences() { world().sequences().StopAll(*this); }

}  // namespace stackup
