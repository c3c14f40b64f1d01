/*
 * Runs coroutines as timed sequences, with one SequenceState per started root. An awaiter's
 * await_suspend records the suspended step as the leaf, along with the condition that wakes it;
 * Tick tests that condition and Resume continues the leaf. Nested sequences share the root's state
 * and pass control directly between child and parent. Stopping only marks a state, and Sweep
 * destroys marked ones when no tick is in progress and they are not themselves running.
 */
#include "engine/core/Sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/Time.h"

namespace stackup {

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // A nested step ends by jumping straight into its parent within the same resume. A root has no
  // continuation, so it marks the state finished and control returns to Resume.
  if (p.continuation) {
    p.state->leaf = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() { std::terminate(); }

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  child.state->leaf = handle_;
  return handle_;
}

void Wait::await_suspend(Sequence::Handle h) const noexcept {
  SequenceState* s = h.promise().state;
  s->leaf = h;
  // Zero seconds in frame 10 gives wakeFrame 11; two seconds at game time 5.0 gives wakeTime 7.0.
  if (seconds <= 0.0f) {
    s->wake = WakeKind::Frame;
    s->wakeFrame = s->time->frameCount() + 1;
  } else {
    s->wake = WakeKind::Time;
    s->wakeTime = s->time->timeAsDouble() + seconds;
  }
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
  SequenceState* s = h.promise().state;
  s->leaf = h;
  s->wake = WakeKind::Frame;
  s->wakeFrame = s->time->frameCount() + 1;
}

void WaitUntil::await_suspend(Sequence::Handle h) noexcept {
  SequenceState* s = h.promise().state;
  s->leaf = h;
  s->wake = WakeKind::Predicate;
  s->predicate = std::move(condition);
}

SequenceRunner::~SequenceRunner() { Clear(); }

void SequenceRunner::Clear() {
  for (auto& s : states_)
    if (s->root) s->root.destroy();
  states_.clear();
}

SequenceId SequenceRunner::Start(Component& owner, Sequence seq) {
  Sequence::Handle h = seq.Release();
  if (!h) return 0;
  auto state = std::make_unique<SequenceState>();
  state->id = nextId_++;
  state->owner = &owner;
  state->root = h;
  state->leaf = h;
  state->time = time_;
  // Must be set before the first resume, because the awaiters reach the state through the promise.
  // The state is on the heap, so this pointer survives growth of states_.
  h.promise().state = state.get();
  SequenceState& s = *state;
  states_.push_back(std::move(state));
  // Copied now, as a sequence that finishes without waiting can be freed by the Sweep below.
  const SequenceId id = s.id;
  Resume(s);  // runs to the first wait, like a call
  Sweep();
  return id;
}

void SequenceRunner::Resume(SequenceState& s) {
  s.running = true;
  // Reset before resuming, since the step about to run sets its own next wait when it suspends.
  s.wake = WakeKind::Now;
  s.leaf.resume();
  s.running = false;
  if (s.finished || s.stopped) {
    s.stopped = true;
    sweepNeeded_ = true;
  }
}

void SequenceRunner::Stop(SequenceId id) {
  for (auto& s : states_)
    if (s->id == id) {
      s->stopped = true;
      sweepNeeded_ = true;
    }
  Sweep();
}

void SequenceRunner::StopAll(const Component& owner) {
  for (auto& s : states_)
    if (s->owner == &owner) {
      s->stopped = true;
      sweepNeeded_ = true;
    }
  Sweep();
}

bool SequenceRunner::IsRunning(SequenceId id) const {
  return std::any_of(states_.begin(), states_.end(), [&](const auto& s) { return s->id == id && !s->stopped; });
}

void SequenceRunner::Sweep() {
  // Erasing during a tick would shift the indices Tick is walking, so Tick sweeps once its loop is
  // over.
  if (!sweepNeeded_ || ticking_) return;
  // A sequence that stops itself is still on the stack: it is removed once it has suspended.
  bool anyRunning = false;
  for (auto it = states_.begin(); it != states_.end();) {
    SequenceState& s = **it;
    if (s.stopped && !s.running) {
      // Sequence objects living in the root's frame are destroyed with it, which takes their
      // nested frames along.
      s.root.destroy();
      it = states_.erase(it);
    } else {
      anyRunning |= s.stopped;
      ++it;
    }
  }
  // A stopped state that is still running keeps the flag up, so a later sweep collects it.
  sweepNeeded_ = anyRunning;
}

void SequenceRunner::Tick(std::uint64_t frame) {
  const double now = time_->timeAsDouble();
  ticking_ = true;
  // Index loop: sequences started during a resume are appended and wait for the next tick.
  const std::size_t n = states_.size();
  for (std::size_t i = 0; i < n && i < states_.size(); ++i) {
    SequenceState& s = *states_[i];
    if (s.stopped || s.running) continue;
    bool due = false;
    switch (s.wake) {
      case WakeKind::Now: due = true; break;
      case WakeKind::Time: due = now >= s.wakeTime; break;
      case WakeKind::Frame: due = frame >= s.wakeFrame; break;
      case WakeKind::Predicate: due = s.predicate && s.predicate(); break;
    }
    if (due) Resume(s);
  }
  ticking_ = false;
  Sweep();
}

}  // namespace stackup
