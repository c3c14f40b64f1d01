#pragma once
// The game in a window: one World driven by the window's keyboard, mouse and touch, drawn
// by the scene renderer with the HUD painted over it, heard through the window's audio. It
// opens on the start screen (or straight into a mission), steps the World at 1/60 s game
// frames and can capture any frame. Tests drive it through the same event queue a player
// fills, by pushing window events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/stackup/window/DebugOverlay.h"
#include "apps/stackup/window/Screenshot.h"
#include "engine/input/KeyCode.h"

namespace stackup {

class World;
class ScriptedInputSource;

// Called before every World step (the autopilot's stick).
using FrameHook = std::function<void(World&)>;
// Makes the autopilot that drives `keys` once a mission starts.
using AutopilotFactory = std::function<FrameHook(ScriptedInputSource& keys)>;

struct WindowShot {
  std::string file;
  float at = 0;  // game seconds since the window opened
};

struct WindowOptions {
  // The mission the start screen offers first, or starts at once.
  std::string map = "Food Court";
  bool night = false;
  std::uint64_t seed = 1;
  std::string prefs;       // store file; empty: the user's; ":memory:" keeps nothing
  std::string contentDir;  // empty: the source tree's
  int width = 1280;
  int height = 720;
  // Start the mission at once, walking with the autopilot (no start screen).
  bool autopilot = false;
  // Game seconds to run before closing; 0 runs until the window closes (or, with shots, until
  // the last one is taken).
  float seconds = 0;
  std::vector<WindowShot> shots;
  // One 1/60 s World step per drawn frame, whatever the wall clock says, so captures and
  // benchmarks see the same game time every run (on with shots; off for players).
  bool lockstep = false;
  bool vsync = true;
  // The settings' shadow switch ("Shadows") to store when a mission starts; -1 keeps the stored one.
  int shadows = -1;
};

namespace gl {

class IconPainter;

class WindowClient {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  // Open the window and make the game's World ready (content loaded, no scene yet); nullptr
  // with `error` set when there is no display, no GL 3.3 context or the content fails.
  static std::unique_ptr<WindowClient> Open(const WindowOptions& options, std::string& error);
  ~WindowClient();
  WindowClient(const WindowClient&) = delete;
  WindowClient& operator=(const WindowClient&) = delete;

  void SetAutopilot(AutopilotFactory factory) { autopilotFactory_ = std::move(factory); }
  // Start a single-player mission on map `mapIndex` as the menu does (what the start
  // screen's button calls); false for an index outside the map table, or (with one log
  // line) a map file that does not load.
  bool StartMission(int mapIndex, bool night);

  // One frame: window events, World steps, drawing, capture if asked, swap. False once the
  // window was closed.
  bool Frame();
  // Keep the pixels of the next frame (read back before it is shown).
  void RequestCapture() { captureNext_ = true; }
  const Capture& lastCapture() const { return capture_; }
  // Whether the HUD is painted (tests compare frames with and without it).
  void SetHudShown(bool shown) { hudShown_ = shown; }
  // What F3 does: show or hide the debug overlay.
  void ToggleOverlay();
  // The overlay's last summary of the game step: milliseconds per frame by step of the frame.
  std::vector<std::pair<std::string, double>> overlayPhases() const;

  // Push window events, as a player's keyboard, mouse or finger makes them.
  void PushKey(KeyCode key, bool down);
  // A left click at window pixels from the top-left.
  void PushClick(float x, float y);
  void PushMouseMotion(int dx, int dy);
  // The left button going down or up at window pixels (a press held across frames).
  void PushMouseButton(bool down, float x, float y);
  // The pointer moving to window pixels (with the motion from where it was).
  void PushMouseMove(float x, float y);
  // A finger of the touch screen: down, moving to, or lifted at window pixels.
  enum class Finger { Down, Move, Up };
  void PushFinger(Finger phase, std::int64_t finger, float x, float y);

  World& world() { return *world_; }
  bool onStartScreen() const { return startScreenShown_; }
  bool paused() const { return paused_; }
  // Game seconds stepped since the window opened.
  double gameSeconds() const { return static_cast<double>(steps_) * kFrame; }
  std::uint64_t frames() const { return frames_; }
  int width() const;
  int height() const;
  // Where the start screen's start button was drawn (window pixels, its centre).
  float startButtonX() const;
  float startButtonY() const;
  // Window pixels (from the top-left) of a UI element's centre, by object name; false when
  // no active element has that name.
  bool ElementCentre(const std::string& name, float& x, float& y) const;
  const FrameTimes& times() const { return times_; }
  const RenderStats& renderStats() const;
  // Labels the HUD painted in the last frame.
  int hudLabels() const;
  // The HUD's icons: how many were painted as pictures or initials, and unknown names.
  const IconPainter& hudIcons() const;
  bool audioOpen() const;
  std::size_t soundsStarted() const;
  // Looping sounds (ambience, alarms) sounding now.
  std::size_t loopingSounds() const;

 private:
  struct Pieces;
  WindowClient();
  void HandleEvents();
  // Store the shadows option (if given) and set the quality level from the stored setting.
  void ApplyShadowSetting();
  void Step();
  void Draw();
  void SaveShot(const std::string& file);
  // A press of `pointer` (a finger id, or the mouse's) at window pixels on the HUD: true when
  // a control or a panel took it; what it holds stays held until the pointer lifts.
  bool PressHud(std::int64_t pointer, float x, float y);

  std::unique_ptr<Pieces> parts_;
  std::unique_ptr<World> world_;
  WindowOptions options_;
  AutopilotFactory autopilotFactory_;
  FrameHook hook_;
  bool open_ = true;
  bool startScreenShown_ = true;
  bool paused_ = false;
  bool pausePending_ = false;  // Escape went up: pause once the game has seen it
  bool hudShown_ = true;
  bool captureNext_ = false;
  bool screenshotKey_ = false;
  bool swallowMouseUp_ = false;
  Capture capture_;
  FrameTimes times_;
  std::uint64_t steps_ = 0, frames_ = 0;
  double carried_ = 0;         // wall seconds not yet stepped
  std::uint64_t lastTicks_ = 0;
  float pointerX_ = 0, pointerY_ = 0;  // where tests' pushed pointer events left the mouse
  std::vector<std::pair<std::int64_t, std::pair<float, float>>> fingersAt_;  // tests' fingers
};

}  // namespace gl
}  // namespace stackup
