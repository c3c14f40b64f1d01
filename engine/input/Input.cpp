/*
 * Takes one snapshot of the controls per frame and answers every query from it and the one before.
 * BeginFrame must run once per frame before the queries, since presses and releases are
 * differences between the two snapshots. Queries by name or key code are checked first, and an
 * unknown one logs a single warning and reads as nothing.
 */
#include "engine/input/Input.h"

#include <cmath>
#include <optional>

#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/RecordedInputSource.h"

namespace stackup {
Input::Input(World& world) : world_(world) {}
// Defined here because the header only forward-declares InputRecorder, which unique_ptr needs
// complete to delete.
Input::~Input() = default;

RecordedInputSource& Input::Replay(InputRecording recording) {
  return SetSource(std::make_unique<RecordedInputSource>(std::move(recording)));
}

void Input::BeginFrame() {
  // The old snapshot is saved before clearing. Without a source the new one stays empty, so keys
  // held until then read as released for one frame.
  previous_ = current_;
  current_.Clear();
  if (source_ != nullptr) source_->Sample(world_.time().unscaledTimeAsDouble(), current_);
  for (std::size_t a = 0; a < kAxisCount; ++a) {
    // A broken source must not feed NaN into the look and movement maths.
    if (!std::isfinite(current_.axes[a])) {
      const std::string name(kAxisNames[a]);
      WarnOnce("nan:" + name, "input: the source gave axis \"" + name + "\" a value that is not a number; it reads 0");
      // Infinities are zeroed as well as NaN.
      current_.axes[a] = 0.0f;
    }
  }
  // Recorded after the axis check, so a recording holds the values the game saw.
  if (recorder_ != nullptr) recorder_->Capture(current_);
}

void Input::WarnOnce(const std::string& what, const std::string& line) const {
  // The set remembers what was logged; prefixes such as "key:" and "axis:" keep different kinds of
  // warning apart.
  if (warned_.insert(what).second) world_.log().Warn(line);
}

bool Input::KnownKey(KeyCode key) const {
  const int code = static_cast<int>(key);
  if (code == 0) return false;  // an unassigned key field
  if (IsKnownKeyCode(code)) return true;
  WarnOnce("key:" + std::to_string(code), "input: unknown key code " + std::to_string(code) + " reads as not pressed");
  return false;
}

bool Input::GetKey(KeyCode key) const { return KnownKey(key) && current_.key(key); }
// The check on the previous snapshot makes this true only in the first frame of a hold.
bool Input::GetKeyDown(KeyCode key) const { return KnownKey(key) && current_.key(key) && !previous_.key(key); }
bool Input::GetKeyUp(KeyCode key) const { return KnownKey(key) && !current_.key(key) && previous_.key(key); }

std::optional<Button> Input::FindButton(std::string_view name) const {
  const std::optional<Button> b = ButtonFromName(name);
  if (!b) WarnOnce("button:" + std::string(name), "input: unknown button \"" + std::string(name) + "\" reads as not pressed");
  return b;
}

bool Input::GetButton(std::string_view name) const {
  const std::optional<Button> b = FindButton(name);
  return b && GetButton(*b);
}

bool Input::GetButtonDown(std::string_view name) const {
  const std::optional<Button> b = FindButton(name);
  return b && GetButtonDown(*b);
}

bool Input::GetButtonUp(std::string_view name) const {
  const std::optional<Button> b = FindButton(name);
  return b && GetButtonUp(*b);
}

float Input::GetAxisRaw(std::string_view name) const {
  if (const std::optional<Axis> a = AxisFromName(name)) return current_.axis(*a);
  WarnOnce("axis:" + std::string(name), "input: unknown axis \"" + std::string(name) + "\" reads 0");
  return 0.0f;
}

// Starting again while recording drops the frames captured so far.
void Input::StartRecording() { recorder_ = std::make_unique<InputRecorder>(); }

InputRecording Input::StopRecording() {
  if (recorder_ == nullptr) return {};
  InputRecording out = recorder_->Take();
  recorder_.reset();
  return out;
}

}  // namespace stackup
