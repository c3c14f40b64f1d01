#pragma once
// Keys, buttons and axes as the touch-controls kit presents them, snapshotted once per frame
// so every component sees the same state. Presses and releases are the differences between
// this frame's snapshot and the last one.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/WorldSystem.h"
#include "engine/input/InputFrame.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputSource.h"

namespace stackup {

class World;
class InputRecorder;
class RecordedInputSource;

class Input final : public WorldSystem {
 public:
  static constexpr SystemSlot kSlot = SystemSlot::Input;

  explicit Input(World& world);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Reads from source from the next frame on and returns it; without a source nothing is held.
  template <class T>
  T& SetSource(std::unique_ptr<T> source) {
    T& ref = *source;
    source_ = std::move(source);
    return ref;
  }
  // Replays recording from the next frame on.
  RecordedInputSource& Replay(InputRecording recording);
  // From the next frame on nothing is held.
  void RemoveSource() { source_.reset(); }
  InputSource* source() const { return source_.get(); }

  // Step 1: takes this frame's snapshot from the source (and records it while recording).
  void BeginFrame() override;

  // Held this frame. None and unknown codes read false (unknown ones logged once).
  bool GetKey(KeyCode key) const;
  // Went down this frame.
  bool GetKeyDown(KeyCode key) const;
  // Was released this frame.
  bool GetKeyUp(KeyCode key) const;

  // "Fire1" or "Fire2" held this frame; any other name reads false and is logged once.
  bool GetButton(std::string_view name) const;
  // Pressed this frame.
  bool GetButtonDown(std::string_view name) const;
  // Released this frame.
  bool GetButtonUp(std::string_view name) const;
  bool GetButton(Button button) const { return current_.button(button); }
  bool GetButtonDown(Button button) const { return current_.button(button) && !previous_.button(button); }
  bool GetButtonUp(Button button) const { return !current_.button(button) && previous_.button(button); }

  // Value of "Horizontal", "Vertical", "Mouse X" or "Mouse Y" this frame; any other name
  // reads 0 and is logged once. The kit smooths nothing, so this equals GetAxisRaw.
  float GetAxis(std::string_view name) const { return GetAxisRaw(name); }
  float GetAxisRaw(std::string_view name) const;
  float GetAxis(Axis axis) const { return current_.axis(axis); }

  // The pointer's screen position this frame, in pixels from the bottom-left.
  Vec2 mousePosition() const { return current_.pointer; }

  // A locked cursor is hidden and held in place (the game's look mode).
  bool cursorLocked() const { return cursorLocked_; }
  void SetCursorLocked(bool locked) { cursorLocked_ = locked; }

  // This frame's snapshot and the one before it.
  const InputFrame& frame() const { return current_; }
  const InputFrame& previousFrame() const { return previous_; }

  // Records every frame from the next one on.
  void StartRecording();
  bool recording() const { return recorder_ != nullptr; }
  // The frames recorded since StartRecording (empty if not recording).
  InputRecording StopRecording();

 private:
  bool KnownKey(KeyCode key) const;
  std::optional<Button> FindButton(std::string_view name) const;
  void WarnOnce(const std::string& what, const std::string& line) const;

  World& world_;
  std::unique_ptr<InputSource> source_;
  std::unique_ptr<InputRecorder> recorder_;
  InputFrame current_, previous_;
  bool cursorLocked_ = false;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace stackup
