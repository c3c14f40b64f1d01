/*
 * Opens an SDL window, makes an OpenGL 3.3 core context current on it and swaps its buffers. Open
 * is the way in: it sets the context attributes, creates the window, then the context, and the
 * destructor undoes this in reverse. Sizes are read from SDL on each call, so a resize shows up at
 * once.
 */
#include "apps/stackup/window/GlWindow.h"

#include <SDL2/SDL.h>

#include "apps/stackup/window/GlApi.h"

namespace stackup::gl {

std::unique_ptr<GlWindow> GlWindow::Open(const std::string& title, int width, int height, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display for a window: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::unique_ptr<GlWindow> w(new GlWindow());
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("the window did not open: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The swap interval belongs to the current context, which is why the context is made current
  // first.
  SDL_GL_SetSwapInterval(1);
  return w;
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last window closes SDL as a whole (its desktop-bus connection too).
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

// High-DPI is allowed, so the drawable can have more pixels than the size asked for: 800 wide may
// give 1600.
int GlWindow::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int GlWindow::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::SetVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

// Must match the context version asked for in Open. The newline ends the directive, since more
// source is joined straight after it.
const char* GlWindow::ShaderHeader() { return "#version 330 core\n"; }

}  // namespace stackup::gl
