/*
 * Defines the window's command line flags and runs the client from opening to exit code.
 * RunWindowClient copies the parsed flags into the options, opens the client, starts a mission if
 * the autopilot is on, and then loops over frames. Around each frame it requests a capture when a
 * screenshot is due and writes the PNG files afterwards.
 */
#include "apps/stackup/window/RunWindowClient.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "apps/stackup/window/Screenshot.h"
#include "game/mission/MapTable.h"

namespace stackup {

// The options are bound to the fields of flags by reference, so flags must outlive the parsing of
// app.
void AddWindowFlags(CLI::App& app, WindowFlags& flags) {
  app.add_option("--screenshot", flags.shotFiles, "write a PNG of the window to FILE (with --at; repeatable)");
  app.add_option("--at", flags.shotTimes, "game seconds at which the matching --screenshot is taken")
      ->check(CLI::Range(0.0f, 86400.0f));
  app.add_option("--width", flags.width, "window width in pixels")->check(CLI::Range(320, 7680))->capture_default_str();
  app.add_option("--height", flags.height, "window height in pixels")->check(CLI::Range(240, 4320))->capture_default_str();
  app.add_option("--shadows", flags.shadows, "shadows setting to store: 1 on, 0 off (default: keep the stored one)")
      ->check(CLI::Range(0, 1));
}

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display. No connection is attempted.
  return (x && *x) || (wayland && *wayland);
}

int RunWindowClient(WindowOptions o, const WindowFlags& flags, AutopilotFactory autopilot) {
  // Files and times are paired by position, so the counts must agree before the loop below indexes
  // both.
  if (flags.shotFiles.size() != flags.shotTimes.size()) {
    std::fprintf(stderr, "stackup: %zu --screenshot file(s) but %zu --at time(s); give one --at for each\n",
                 flags.shotFiles.size(), flags.shotTimes.size());
    return 1;
  }
  for (std::size_t i = 0; i < flags.shotFiles.size(); ++i) o.shots.push_back({flags.shotFiles[i], flags.shotTimes[i]});
  o.autopilot = o.autopilot || flags.autopilot;
  o.width = flags.width;
  o.height = flags.height;
  o.shadows = flags.shadows;
  // Captures must show the same game moment every run.
  if (!o.shots.empty()) o.lockstep = true;

  std::string error;
  std::unique_ptr<gl::WindowClient> client = gl::WindowClient::Open(o, error);
  if (!client) {
    std::fprintf(stderr, "stackup: %s\n", error.c_str());
    return 1;
  }
  client->SetAutopilot(std::move(autopilot));
  if (o.autopilot && !client->StartMission(MapIndexOfScene(o.map), o.night)) return 1;

  std::vector<WindowShot> pending = o.shots;
  float lastShot = 0;
  for (const WindowShot& s : pending) lastShot = std::max(lastShot, s.at);
  int failed = 0;
  while (true) {
    // Ask for the pixels of the first frame at or past each shot's time.
    const double t = client->gameSeconds();
    bool want = false;
    // The small tolerance lets a frame time that rounding left just under the requested second
    // still count as reaching it.
    for (const WindowShot& s : pending) want = want || t + 1e-9 >= static_cast<double>(s.at);
    // The request has to precede Frame, whose picture is read from lastCapture() afterwards.
    if (want) client->RequestCapture();
    if (!client->Frame()) break;
    if (want) {
      // One frame can serve several shots: with shots at 1.00 and 1.01 and a frame at 1.02, both
      // files get the same picture. A failed write also removes its shot, so it is not retried,
      // but it makes the exit code 1.
      for (auto it = pending.begin(); it != pending.end();) {
        if (t + 1e-9 < static_cast<double>(it->at)) {
          ++it;
          continue;
        }
        if (gl::WritePng(client->lastCapture(), it->file, error)) {
          std::printf("screenshot %s at %.2f s\n", it->file.c_str(), t);
        } else {
          std::fprintf(stderr, "stackup: screenshot: %s\n", error.c_str());
          ++failed;
        }
        it = pending.erase(it);
      }
    }
    // A time limit keeps the run going after the last shot. Without one, the run ends once all
    // shots are handled, or, if none were asked for, when Frame returns false.
    if (o.seconds > 0 && client->gameSeconds() >= static_cast<double>(o.seconds)) break;
    if (o.seconds <= 0 && !o.shots.empty() && pending.empty()) break;
  }
  return failed ? 1 : 0;
}

}  // namespace stackup
