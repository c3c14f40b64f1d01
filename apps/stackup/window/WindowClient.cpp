/*
 * Runs the game in a window: each Frame handles events, steps the World, draws and swaps. Events
 * go to ImGui first, then to the window's own keys and the HUD's controls, and what is left
 * reaches the WindowInput that the World reads in its step. StartMission stores the player's
 * choice as preferences, opens an offline room and loads the mission scene; Frame brings the start
 * screen back when the menu scene is active again. The Push functions post made-up SDL events, so
 * they take the same path as real ones.
 */
#include "apps/stackup/window/WindowClient.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "apps/stackup/window/GlApi.h"
#include "apps/stackup/window/GlWindow.h"
#include "apps/stackup/window/HudPainter.h"
#include "apps/stackup/window/SceneRenderer.h"
#include "apps/stackup/window/StartScreen.h"
#include "apps/stackup/window/WindowAudio.h"
#include "apps/stackup/window/WindowInput.h"
#include "content/src/MapCatalog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/PrefsFirstRun.h"
#include "game/setup/GameWorld.h"
#include "game/setup/MissionScene.h"
#include "game/mission/MapScenes.h"
#include "game/mission/MapTable.h"
#include "net/client/NetworkClient.h"

namespace stackup::gl {

namespace {

// The HUD's font, when the system has it; ImGui's own small one otherwise.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 32.0f;
// At most this many World steps catch up after a slow frame; the rest of the lag is dropped.
constexpr int kMaxStepsPerFrame = 4;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What the menu stores when a single-player mission is started, and what the mission
// scene's start adds.
void WriteSinglePlayerChoice(PrefStore& store, const std::filesystem::path& contentDir, int map, bool night, int width,
                             int height) {
  InitMenuPrefs(store);
  // The settings screen's first-run values too: the designed touch layout (the mission lays
  // its HUD out from "HUDLayout1"), look sensitivity and screen size (without them the mouse
  // would not turn the view).
  InitSettingsPrefs(store, DesignedTouchLayout(contentDir), width, height);
  // The choice is written after the defaults, so it wins over whatever they stored.
  Write(store, pref::QuickPlay, 0);
  Write(store, pref::Offline, 1);
  Write(store, pref::CurrentLevelIndex, map);
  Write(store, pref::NightMode, night ? 1 : 0);
  InitMissionPrefs(store);
}

}  // namespace

struct WindowClient::Pieces {
  // Members are destroyed in reverse order, so the window and its GL context, declared first,
  // outlive the renderer that deletes its GL objects.
  std::unique_ptr<GlWindow> window;
  ImGuiContext* imgui = nullptr;
  SceneRenderer scene;
  HudPainter hud;
  StartScreen start{0, false};
  DebugOverlay overlay;
  WindowAudio audio;
  WindowInput* input = nullptr;  // owned by the World's Input
  ImFont* font = nullptr;
};

WindowClient::WindowClient() : parts_(std::make_unique<Pieces>()) {}

// The World goes first, while the window and ImGui still exist. ImGui's backends shut down before
// their context and while the GL context in parts_ is still there. After an Open that failed
// before ImGui was created, imgui is null and that part is skipped.
WindowClient::~WindowClient() {
  world_.reset();
  if (parts_->imgui) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(parts_->imgui);
  }
}

// Each failure returns null with the reason in `error`, and the destructor takes down whatever was
// already built. The order matters: the renderer needs the window's GL context, ImGui's backends
// need both the window and the ImGui context, and the game systems need the World.
std::unique_ptr<WindowClient> WindowClient::Open(const WindowOptions& options, std::string& error) {
  const int mapIndex = MapIndexOfScene(options.map);
  if (mapIndex < 0) {
    error = "'" + options.map + "' is not a map";
    return nullptr;
  }
  std::unique_ptr<WindowClient> c(new WindowClient());
  c->options_ = options;
  c->parts_->start = StartScreen(mapIndex, options.night);
  c->parts_->window = GlWindow::Open("Stackup", options.width, options.height, error);
  if (!c->parts_->window) return nullptr;
  // Lockstep runs one World step per frame, so waiting for the display would hold it to the
  // refresh rate.
  c->parts_->window->SetVsync(options.vsync && !options.lockstep);
  if (!c->parts_->scene.Init(error)) return nullptr;

  IMGUI_CHECKVERSION();
  c->parts_->imgui = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the window's layout is kept between runs
  // The first font added is ImGui's default, so the panels use the small one and the large font is
  // handed to the HUD. If the file does not exist, font stays null.
  io.Fonts->AddFontDefault();
  if (std::filesystem::exists(kFontFile)) c->parts_->font = io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
  c->parts_->hud.SetFont(c->parts_->font, kFontPixels);
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(c->parts_->window->sdl(), c->parts_->window->context());
  ImGui_ImplOpenGL3_Init("#version 330 core");

  c->world_ = std::make_unique<World>(options.seed);
  GameWorldOptions game;
  game.contentDir = options.contentDir;
  if (options.prefs == ":memory:") game.prefs.inMemory = true;
  else game.prefs.path = options.prefs;
  game.drawn = true;
  if (const LoadStatus status = InstallGameSystems(*c->world_, game); !status) {
    error = "content in " + ContentDirOf(game).string() + " did not load: " + status.message;
    return nullptr;
  }
  // The Input owns the source; parts_ keeps only a pointer to it for events and scripted input.
  c->parts_->input = &c->world_->Get<Input>()->SetSource(std::make_unique<WindowInput>());
  // The window stands for the display; the game keeps laying out against its own resolution.
  if (RenderSystem* render = c->world_->Get<RenderSystem>())
    render->SetDisplayResolution({c->width(), c->height(), render->refreshRate()});
  // The result is not checked: the game runs without sound when no device opens.
  c->parts_->audio.Open();
  // The clock starts after loading, so the first frame does not try to catch up the loading time.
  c->lastTicks_ = SDL_GetPerformanceCounter();
  return c;
}

// An unknown or broken map returns false before preferences, network or scenes are touched, so the
// start screen stays up.
bool WindowClient::StartMission(int mapIndex, bool night) {
  const MapInfo* info = FindMap(mapIndex);
  if (!info) return false;
  World& w = *world_;
  // The map is read again when it loads; a broken one would leave the mission waiting for ever.
  GameWorldOptions game;
  game.contentDir = options_.contentDir;
  // This copy only proves that the map loads; it is thrown away when the function returns.
  MapData map;
  if (const MapStatus loaded = LoadMapScene(ContentDirOf(game), info->sceneName, map); !loaded) {
    w.log().Error("map '" + std::string(info->sceneName) + "' does not load: " + loaded.message);
    std::fprintf(stderr, "stackup: map '%s' does not load: %s\n", std::string(info->sceneName).c_str(), loaded.message.c_str());
    return false;
  }
  // Preferences and the shadow level are set before the scene is loaded, because the mission reads
  // its setup from the store.
  WriteSinglePlayerChoice(*w.Get<PrefStore>(), ContentDirOf(game), mapIndex, night, width(), height());
  ApplyShadowSetting();
  // What the connector does for single player: offline mode and a local room of four.
  net::NetworkClient& net = *w.Get<net::NetworkClient>();
  net.SetOfflineMode(true);
  net.CreateRoom(4);
  // Each mission gets a fresh hook, and Frame clears it when the mission is left.
  if (options_.autopilot && autopilotFactory_) hook_ = autopilotFactory_(parts_->input->script());
  w.scenes().LoadScene(kMissionSceneIndex);
  startScreenShown_ = false;
  return true;
}

void WindowClient::ApplyShadowSetting() {
  PrefStore& store = *world_->Get<PrefStore>();
  // A 0 or 1 from the options replaces the stored setting for good; any other value leaves the
  // stored one in charge.
  if (options_.shadows == 0 || options_.shadows == 1) Write(store, pref::Shadows, options_.shadows);
  // As the settings screen does: 0 is quality level 0 (no shadows), 1 is level 1; any other
  // stored value changes nothing.
  const int shadows = Read(store, pref::Shadows);
  if (RenderSystem* render = world_->Get<RenderSystem>(); render && (shadows == 0 || shadows == 1))
    render->SetQualityLevel(shadows);
}

int WindowClient::width() const { return parts_->window->width(); }
int WindowClient::height() const { return parts_->window->height(); }
float WindowClient::startButtonX() const { return parts_->start.startX(); }
float WindowClient::startButtonY() const { return parts_->start.startY(); }
const RenderStats& WindowClient::renderStats() const { return parts_->scene.stats(); }
int WindowClient::hudLabels() const { return parts_->hud.labelsPainted(); }
const IconPainter& WindowClient::hudIcons() const { return parts_->hud.icons(); }
bool WindowClient::audioOpen() const { return parts_->audio.open(); }
std::size_t WindowClient::soundsStarted() const { return parts_->audio.started(); }
std::size_t WindowClient::loopingSounds() const { return parts_->audio.loops(); }

// Finds the first active object of that name that has a RectTransform and gives its centre in
// window pixels. When there is none, it returns false and leaves x and y as they were.
bool WindowClient::ElementCentre(const std::string& name, float& x, float& y) const {
  for (const auto& o : world_->objects()) {
    if (!o || !o->activeInHierarchy() || o->name() != name) continue;
    const RectTransform* rt = o->GetComponent<RectTransform>();
    if (!rt) continue;
    const RenderSystem* render = world_->Get<RenderSystem>();
    const float sw = render ? static_cast<float>(render->screenWidth()) : static_cast<float>(width());
    const float sh = render ? static_cast<float>(render->screenHeight()) : static_cast<float>(height());
    const Rect r = rt->rect();
    const Vec3 p = o->transform().position(), s = o->transform().lossyScale();
    // The rectangle is local to the object's position, so its centre is scaled before it is added.
    // Rotation is not taken into account.
    const float cx = p.x + (r.x + r.width * 0.5f) * s.x, cy = p.y + (r.y + r.height * 0.5f) * s.y;
    x = cx * static_cast<float>(width()) / sw;
    // The game's y runs up from the bottom and the window's down from the top. With a 1600 x 900
    // layout in an 800 x 450 window, a centre at (400, 225) comes out at x = 200 and y = 450 -
    // 112.5 = 337.5.
    y = static_cast<float>(height()) - cy * static_cast<float>(height()) / sh;
    return true;
  }
  return false;
}

void WindowClient::ToggleOverlay() { parts_->overlay.Toggle(*world_); }

std::vector<std::pair<std::string, double>> WindowClient::overlayPhases() const { return parts_->overlay.phases(); }

// Posts a key event that the next HandleEvents picks up, like one from the keyboard.
void WindowClient::PushKey(KeyCode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.windowID = SDL_GetWindowID(parts_->window->sdl());
  // The game's codes for letters, digits and control characters are the window's own.
  const int code = static_cast<int>(key);
  SDL_Keycode sym = code;
  switch (key) {
    case KeyCode::UpArrow: sym = SDLK_UP; break;
    case KeyCode::DownArrow: sym = SDLK_DOWN; break;
    case KeyCode::LeftArrow: sym = SDLK_LEFT; break;
    case KeyCode::RightArrow: sym = SDLK_RIGHT; break;
    case KeyCode::LeftShift: sym = SDLK_LSHIFT; break;
    case KeyCode::LeftControl: sym = SDLK_LCTRL; break;
    default: break;
  }
  e.key.keysym.sym = sym;
  // The scancode is looked up from the keycode, so the two fields agree under the current keyboard
  // layout.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  SDL_PushEvent(&e);
}

void WindowClient::PushClick(float x, float y) {
  // The pointer goes there first: ImGui reads where it is, the HUD where the click says.
  SDL_WarpMouseInWindow(parts_->window->sdl(), static_cast<int>(x), static_cast<int>(y));
  PushMouseButton(true, x, y);
  PushMouseButton(false, x, y);
}

// Only the relative motion is filled in, which is what turning the view with a captured mouse
// needs. The remembered pointer position does not change.
void WindowClient::PushMouseMotion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(parts_->window->sdl());
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  SDL_PushEvent(&e);
}

void WindowClient::PushMouseButton(bool down, float x, float y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(parts_->window->sdl());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<int>(x);
  e.button.y = static_cast<int>(y);
  // PushMouseMove measures its relative motion from the position kept here.
  pointerX_ = x;
  pointerY_ = y;
  SDL_PushEvent(&e);
}

void WindowClient::PushMouseMove(float x, float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(parts_->window->sdl());
  e.motion.x = static_cast<int>(x);
  e.motion.y = static_cast<int>(y);
  // After a click at (100, 50), a move to (130, 45) reports 30 and -5.
  e.motion.xrel = static_cast<int>(x - pointerX_);
  e.motion.yrel = static_cast<int>(y - pointerY_);
  pointerX_ = x;
  pointerY_ = y;
  SDL_PushEvent(&e);
}

// fingersAt_ remembers, in window pixels, where each finger that is down was last. A finger
// without an entry reports no movement, and a move without a press before it starts an entry.
void WindowClient::PushFinger(Finger phase, std::int64_t finger, float x, float y) {
  SDL_Event e{};
  e.type = phase == Finger::Down ? SDL_FINGERDOWN : phase == Finger::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  // Touch positions are fractions of the window.
  e.tfinger.x = x / static_cast<float>(width());
  e.tfinger.y = y / static_cast<float>(height());
  auto at = std::find_if(fingersAt_.begin(), fingersAt_.end(), [&](const auto& f) { return f.first == finger; });
  if (at != fingersAt_.end()) {
    // In a window 800 wide, a finger going from 200 to 240 gives 0.3 - 0.25 = 0.05.
    e.tfinger.dx = e.tfinger.x - at->second.first / static_cast<float>(width());
    e.tfinger.dy = e.tfinger.y - at->second.second / static_cast<float>(height());
  }
  if (phase == Finger::Up) {
    // The entry is erased only after the movement has been worked out from it.
    if (at != fingersAt_.end()) fingersAt_.erase(at);
  } else if (at != fingersAt_.end()) {
    at->second = {x, y};
  } else {
    fingersAt_.push_back({finger, {x, y}});
  }
  e.tfinger.pressure = phase == Finger::Up ? 0.0f : 1.0f;
  e.tfinger.windowID = SDL_GetWindowID(parts_->window->sdl());
  SDL_PushEvent(&e);
}

// Inside the switch, `continue` swallows an event and `break` passes it on to the checks at the
// end of the loop, which decide whether the game sees it.
void WindowClient::HandleEvents() {
  WindowInput& input = *parts_->input;
  const ImGuiIO& io = ImGui::GetIO();
  // Read once, so all events of this frame are judged by the same cursor state.
  const bool locked = world_->Get<Input>()->cursorLocked();
  // ImGui's own windows (overlay, pause panel) take the pointer over the HUD; its idea of
  // what is hovered lags a frame, so it is asked only while one of them is up.
  const bool imguiWindows = parts_->overlay.shown() || paused_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
      case SDL_QUIT:
        open_ = false;
        continue;
      case SDL_WINDOWEVENT:
        // Releases that happen while another window has the focus do not arrive here, so held keys
        // and buttons would stick.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
        continue;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F12) screenshotKey_ = true;
        if (e.key.keysym.sym == SDLK_F3) ToggleOverlay();
        break;
      case SDL_KEYUP:
        // Escape frees the game's cursor (the game sees the key) and then pauses the window;
        // Escape again resumes, unseen by the game.
        if (e.key.keysym.sym == SDLK_ESCAPE && !startScreenShown_) {
          if (paused_) {
            paused_ = false;
            continue;
          }
          // Not paused yet: the release must still reach the input and be seen by a World step,
          // and Step then pauses.
          pausePending_ = true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // A free cursor presses the HUD's controls; a locked one aims, so its clicks fire.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !locked && !startScreenShown_ &&
            !(imguiWindows && io.WantCaptureMouse) &&
            PressHud(WindowInput::kMousePointer, static_cast<float>(e.button.x), static_cast<float>(e.button.y)))
          continue;
        break;
      case SDL_MOUSEMOTION:
        // SDL can also report a touch as mouse events under SDL_TOUCH_MOUSEID; these are left out
        // because the finger events below move the controls. Without a held control, the motion
        // goes on to the game.
        if (e.motion.which != SDL_TOUCH_MOUSEID && input.Holds(WindowInput::kMousePointer)) {
          input.Drag(WindowInput::kMousePointer, HudPainter::ToLayout(*world_, static_cast<float>(e.motion.x),
                                                                      static_cast<float>(e.motion.y), width(), height()));
          continue;
        }
        break;
      case SDL_MOUSEBUTTONUP:
        // This release belongs to a press that the HUD took, so it frees the control and the game
        // does not see it.
        if (swallowMouseUp_ && e.button.button == SDL_BUTTON_LEFT) {
          swallowMouseUp_ = false;
          input.Release(WindowInput::kMousePointer);
          continue;
        }
        break;
      case SDL_FINGERDOWN:
        // A touch on a HUD control presses it; elsewhere it drags the view.
        if (!startScreenShown_ && PressHud(e.tfinger.fingerId, e.tfinger.x * static_cast<float>(width()),
                                           e.tfinger.y * static_cast<float>(height())))
          continue;
        break;
      case SDL_FINGERMOTION:
        if (input.Holds(e.tfinger.fingerId)) {
          input.Drag(e.tfinger.fingerId, HudPainter::ToLayout(*world_, e.tfinger.x * static_cast<float>(width()),
                                                              e.tfinger.y * static_cast<float>(height()), width(), height()));
          continue;
        }
        break;
      case SDL_FINGERUP:
        // Release tells whether this finger held a control; if not, the event goes on to the game
        // as the end of a view drag.
        if (input.Release(e.tfinger.fingerId)) continue;
        break;
      default:
        break;
    }
    // This check comes after the switch, so a control held by the mouse or a finger can still be
    // let go while the window is paused.
    if (startScreenShown_ || paused_) continue;
    if (io.WantCaptureKeyboard && (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)) continue;
    input.Handle(e);
  }
  // In lockstep the real cursor is left free, even when the game has locked it.
  SDL_SetRelativeMouseMode(locked && !paused_ && !startScreenShown_ && !options_.lockstep ? SDL_TRUE : SDL_FALSE);
}

// Gives the control under the point to `pointer` until its release. False means no control was
// hit, and the caller lets the event go on.
bool WindowClient::PressHud(std::int64_t pointer, float x, float y) {
  const HudPainter::Press press = parts_->hud.PressAt(*world_, x, y, width(), height());
  if (!press.taken) return false;
  // Fingers are told apart by their ids; for the mouse, this flag marks that the next left release
  // is the HUD's.
  if (pointer == WindowInput::kMousePointer) swallowMouseUp_ = true;
  parts_->input->Hold(pointer, press.key, ButtonFromName(press.button), press.stick);
  return true;
}

// Runs the World in fixed steps of kFrame. Outside lockstep, the real time since the last call is
// added to carried_, and only whole steps are taken from it; in lockstep each call is one step.
void WindowClient::Step() {
  World& w = *world_;
  int steps = 1;
  if (!options_.lockstep) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    carried_ += static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTicks_ = now;
    // If kFrame were 0.02 s, 0.05 s carried would give two steps and leave 0.01 s for the next
    // frame.
    steps = static_cast<int>(carried_ / kFrame);
    if (steps > kMaxStepsPerFrame) {
      steps = kMaxStepsPerFrame;
      // The lag is cleared, not kept, so one slow frame does not make the following ones slow as
      // well.
      carried_ = 0;
    } else {
      carried_ -= steps * static_cast<double>(kFrame);
    }
  }
  times_.steps = 0;
  // The clock has already been read and its whole steps taken off, so resuming does not replay the
  // time spent paused.
  if (paused_) return;
  for (int i = 0; i < steps; ++i) {
    // The hook comes before the step, so what it does counts in that same step.
    if (hook_) hook_(w);
    w.Step(kFrame);
    // The audio system reports only the sounds of the last step, so this belongs inside the loop:
    // after it, the sounds of earlier catch-up steps would be lost.
    parts_->audio.Play(w);
    ++steps_;
    ++times_.steps;
    // Checked after the step, so the game has already had its chance to react to Escape. In a
    // frame without steps, the pause waits for a later one.
    if (pausePending_ && w.Get<Input>()->GetKeyUp(KeyCode::Escape)) {
      pausePending_ = false;
      paused_ = true;
      // Keys still held now would otherwise stay pressed when the game resumes.
      parts_->input->ReleaseAll();
      break;
    }
  }
}

// Draws the scene, then builds and draws one ImGui frame over it with the start screen or HUD, the
// pause panel and the overlay. The scene comes first because the HUD paints the labels it
// collected and the overlay shows its counts.
void WindowClient::Draw() {
  const int w = width(), h = height();
  auto t0 = std::chrono::steady_clock::now();
  parts_->scene.Draw(*world_, w, h);
  auto t1 = std::chrono::steady_clock::now();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (startScreenShown_) {
    // The mission starts in the middle of this ImGui frame; if that fails, the start screen is
    // simply drawn again next time.
    if (parts_->start.Draw(w, h)) StartMission(parts_->start.map(), parts_->start.night());
  } else if (hudShown_) {
    parts_->hud.Paint(*world_, w, h, parts_->scene.labels());
  }
  if (paused_) {
    // The last argument is the pivot: the panel's own centre is placed on the window's centre.
    ImGui::SetNextWindowPos({static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::Begin("Paused", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove);
    ImGui::TextUnformatted("Paused: Escape resumes");
    if (ImGui::Button("Resume", {200, 40})) paused_ = false;
    ImGui::End();
  }
  // The timings shown are those of the previous frame, since this frame's are stored only after
  // drawing; the step count and render counts are already this frame's.
  parts_->overlay.Draw(*world_, times_, parts_->scene.stats());
  ImGui::Render();
  glViewport(0, 0, w, h);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  auto t2 = std::chrono::steady_clock::now();
  times_.draw = Ms(t1 - t0);
  times_.hud = Ms(t2 - t1);
}

void WindowClient::SaveShot(const std::string& file) {
  std::string error;
  const Capture c = ReadFramebuffer(width(), height());
  if (WritePng(c, file, error)) std::fprintf(stderr, "stackup: screenshot %s\n", file.c_str());
  else std::fprintf(stderr, "stackup: screenshot failed: %s\n", error.c_str());
}

// One turn of the main loop; false once the window was asked to close, though that frame is still
// finished. Both captures sit between Draw and Swap, because the back buffer's contents are not
// defined after a swap.
bool WindowClient::Frame() {
  auto t0 = std::chrono::steady_clock::now();
  HandleEvents();
  auto t1 = std::chrono::steady_clock::now();
  Step();
  auto t2 = std::chrono::steady_clock::now();
  Draw();
  times_.events = Ms(t1 - t0);
  times_.game = Ms(t2 - t1);
  // Leaving a mission loads the menu scene: the start screen stands in for the menu.
  if (!startScreenShown_ && world_->scenes().active().buildIndex == kMenuSceneIndex && !world_->scenes().loadPending()) {
    // The condition leaves out a pending load because StartMission hides the start screen while
    // the menu can still be the active scene; without that, the screen would come straight back.
    startScreenShown_ = true;
    hook_ = nullptr;
    parts_->input->ReleaseAll();
  }
  if (captureNext_) {
    capture_ = ReadFramebuffer(width(), height());
    captureNext_ = false;
  }
  if (screenshotKey_) {
    screenshotKey_ = false;
    // The file name counts whole seconds, so a second shot within the same second replaces the
    // first.
    const auto stamp = std::chrono::system_clock::now().time_since_epoch();
    SaveShot("stackup-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(stamp).count()) + ".png");
  }
  parts_->window->Swap();
  ++frames_;
  return open_;
}

}  // namespace stackup::gl
