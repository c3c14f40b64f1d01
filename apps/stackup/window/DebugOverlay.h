#pragma once
// F3: frame time by part of the frame (input, game step, scene draw, HUD) and, within the
// game step, by step of the World's frame and by component class; the renderer's counts, the World's log and its objects.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FrameProfile.h"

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
  // Shown, it profiles the World's frames (off, the World runs unprofiled).
  void Toggle(World& world);
  bool shown() const { return shown_; }
  void Draw(const World& world, const FrameTimes& times, const RenderStats& stats);
  // The last summary shown: milliseconds per frame by step of the World's frame.
  const std::vector<std::pair<std::string, double>>& phases() const { return phases_; }

 private:
  void Summarise();

  bool shown_ = false;
  FrameProfile profile_;
  // Milliseconds per frame of each step of the World's frame, and of the costliest component
  // classes' per-frame callbacks, averaged over the last second or so.
  std::vector<std::pair<std::string, double>> phases_, classes_;
};

}  // namespace gl
}  // namespace stackup
