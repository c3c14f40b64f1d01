#pragma once
// The SDL window with its OpenGL 3.3 core context (the window/context concern and nothing
// else). Opening fails with a message, not a crash, where there is no display.
#include <memory>
#include <string>

struct SDL_Window;

namespace stackup::gl {

class GlWindow {
 public:
  // A window of `width` x `height` pixels titled `title`; nullptr and `error` set when SDL
  // has no video device or the GL context cannot be made.
  static std::unique_ptr<GlWindow> Open(const std::string& title, int width, int height, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // The drawable's size in pixels now.
  int width() const;
  int height() const;
  void Swap();
  // Wait for the display's refresh on Swap (players) or not (benchmarks, captures).
  void SetVsync(bool on);
  SDL_Window* sdl() const { return window_; }
  void* context() const { return context_; }
  // The GLSL version line for this context ("#version 330 core"; a GLES port uses "300 es").
  static const char* ShaderHeader();

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace stackup::gl
