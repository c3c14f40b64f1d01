#pragma once
// Timed sequences: C++20 coroutines that wait in scaled game time between their steps.
//
//   Sequence Player::DownedSequence() {
//     co_await Wait(2.0f);
//     ...
//   }
//   StartSequence(DownedSequence());
//
// A sequence runs at once up to its first wait, then resumes in step 6 of the frame once
// its wait is over. It may co_await another Sequence, which runs as a nested step. Stopping
// a sequence (or disabling its component) destroys its frame; it never resumes.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace stackup {

class Component;
class Time;
using SequenceId = std::uint64_t;

struct SequenceState;

class Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;
    std::coroutine_handle<> continuation;
    Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  ~Sequence();

  // Awaiting a sequence runs it as a nested step of the current one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

enum class WakeKind : std::uint8_t { Now, Time, Frame, Predicate };

struct SequenceState {
  SequenceId id = 0;
  Component* owner = nullptr;
  Sequence::Handle root;
  std::coroutine_handle<> leaf;  // the innermost suspended step
  WakeKind wake = WakeKind::Now;
  double wakeTime = 0;
  std::uint64_t wakeFrame = 0;
  std::function<bool()> predicate;
  const Time* time = nullptr;
  bool running = false;
  bool finished = false;
  bool stopped = false;
};

// Wait `seconds` of game time (scaled); zero or less waits for the next frame's resume step.
struct Wait {
  explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resume in the first resume step in which `condition` holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Sequence::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Owns the running sequences of one World.
class SequenceRunner {
 public:
  explicit SequenceRunner(const Time& time) : time_(&time) {}
  ~SequenceRunner();
  SequenceId Start(Component& owner, Sequence seq);
  void Stop(SequenceId id);
  void StopAll(const Component& owner);
  bool IsRunning(SequenceId id) const;
  // Destroy every sequence (World teardown).
  void Clear();
  // Resume every sequence whose wait is over.
  void Tick(std::uint64_t frame);
  std::size_t count() const { return states_.size(); }

 private:
  void Resume(SequenceState& s);
  void Sweep();
  const Time* time_;
  std::vector<std::unique_ptr<SequenceState>> states_;
  SequenceId nextId_ = 1;
  bool sweepNeeded_ = false;
  bool ticking_ = false;
};

}  // namespace stackup
