#pragma once
// Listeners of one UI event (a click, a changed value), owned by the element. Copying an
// element (World::Clone) gives the copy no listeners: code that added them did so for the
// original's objects.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace stackup {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) { return *this; }

  // Add a listener; the id removes it again.
  int AddListener(Listener fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const auto& l : listeners_) n += l.fn ? 1 : 0;
    return n;
  }
  // Call every listener in the order added; listeners added meanwhile wait for the next time.
  void Invoke(Args... args) {
    const std::size_t n = listeners_.size();
    ++invoking_;
    for (std::size_t i = 0; i < n; ++i)
      if (auto fn = listeners_[i].fn) fn(args...);  // a copy, so a listener may remove itself
    // Removed entries are dropped only once no call is under way, so indices stay valid.
    if (--invoking_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
  int invoking_ = 0;
};

}  // namespace stackup
