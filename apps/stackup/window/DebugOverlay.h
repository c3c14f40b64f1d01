#pragma once
// F3: frame time by part of the frame (input, game step, scene draw, HUD), the renderer's
// counts, the World's log and its objects.
namespace stackup {

class World;

namespace gl {

struct RenderStats;

struct FrameTimes {
  double events = 0, game = 0, draw = 0, hud = 0;  // milliseconds of the last frame
  int steps = 0;                                  // World steps in the last frame
};

class DebugOverlay {
 public:
  void Toggle() { shown_ = !shown_; }
  bool shown() const { return shown_; }
  void Draw(const World& world, const FrameTimes& times, const RenderStats& stats);

 private:
  bool shown_ = false;
};

}  // namespace gl
}  // namespace stackup
