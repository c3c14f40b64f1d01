#pragma once
// The World's rendering state that is not on any one object: render settings (fog, ambient,
// sky), the quality level, the screen (rendering resolution) and the full-screen image
// passes; it also keeps the cameras and steps the particle systems. The window layer reads
// all of this to draw; headless runs only keep it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/render/RenderSettings.h"

namespace stackup {

class World;
class Camera;
class ParticleSystem;

struct QualityLevel {
  std::string name;
  bool shadows = false;  // real-time shadows are drawn at this level
};

// A full-screen effect after the scene is drawn (night vision, blur, colour grading).
struct ImagePass {
  std::string name;
  bool enabled = true;
  std::string profile;  // which settings it applies ("NightVision", ...), empty = its own
  float weight = 1.0f;  // 0..1 strength
};

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
};

class RenderSystem final : public WorldSystem {
 public:
  static constexpr SystemSlot kSlot = SystemSlot::Render;
  static constexpr int kDefaultWidth = 1920;
  static constexpr int kDefaultHeight = 1080;

  // A display of `display` size; the rendering resolution starts at the same size.
  explicit RenderSystem(World& world, Resolution display = {kDefaultWidth, kDefaultHeight, 60});
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Step 5: particle systems move on by the frame's game time (where they are drawn).
  void SimulateFrame(float dt) override;

  // Whether anything draws this World's particles. Effect particles are only seen, never
  // read by the game, so a World nobody draws (a headless peer) neither births nor steps
  // them. On by default.
  bool particlesDrawn() const { return particlesDrawn_; }
  void SetParticlesDrawn(bool drawn) { particlesDrawn_ = drawn; }

  RenderSettings& renderSettings() { return settings_; }
  const RenderSettings& renderSettings() const { return settings_; }

  // --- quality ---------------------------------------------------------------------------
  // The levels, lowest first: by default "Low" (no shadows) and "High" (shadows).
  const std::vector<QualityLevel>& qualityLevels() const { return quality_; }
  // Replace the level table (at least one level); the current level is clamped into it.
  void SetQualityLevels(std::vector<QualityLevel> levels);
  int qualityLevel() const { return qualityLevel_; }
  // Switch level; false and one log line when there is no such level.
  bool SetQualityLevel(int level);
  // Whether the current level draws shadows.
  bool shadowsEnabled() const { return quality_[static_cast<std::size_t>(qualityLevel_)].shadows; }

  // --- screen -----------------------------------------------------------------------------
  // Rendering resolution in pixels (what cameras and the UI lay out against).
  int screenWidth() const { return screen_.width; }
  int screenHeight() const { return screen_.height; }
  bool fullScreen() const { return fullScreen_; }
  int refreshRate() const { return screen_.refreshRate; }
  // Set the rendering resolution; sizes below 1 pixel are refused with a log line.
  bool SetResolution(int width, int height, bool fullScreen, int refreshRate = 0);
  // The display's own size (what the rendering resolution is a fraction of).
  const Resolution& currentResolution() const { return display_; }
  // The window layer reports the display here (also for tests).
  void SetDisplayResolution(Resolution display) { display_ = display; }

  // --- image passes ------------------------------------------------------------------------
  // The pass of that name, created (enabled) on first use; the reference stays valid.
  ImagePass& Pass(std::string_view name);
  // The pass of that name, or nullptr.
  ImagePass* FindPass(std::string_view name) const;
  // Every pass in creation order.
  std::vector<ImagePass*> passes() const;

  // --- cameras -------------------------------------------------------------------------------
  // The first enabled camera whose object is tagged "MainCamera", or nullptr.
  Camera* mainCamera() const;
  // Enabled cameras in draw order (by depth; equal depths in the order they were enabled).
  std::vector<Camera*> allCameras() const;
  // Particle systems being stepped (enabled ones).
  std::size_t particleSystemCount() const;

 private:
  friend class Camera;
  friend class ParticleSystem;
  void AddCamera(Camera& c);
  void RemoveCamera(Camera& c);
  void AddParticles(ParticleSystem& p);
  void RemoveParticles(ParticleSystem& p);

  World& world_;
  RenderSettings settings_;
  std::vector<QualityLevel> quality_;
  int qualityLevel_ = 0;
  Resolution display_;
  Resolution screen_;
  bool fullScreen_ = true;
  std::vector<std::unique_ptr<ImagePass>> passes_;
  std::vector<Camera*> cameras_;
  std::vector<ParticleSystem*> particles_;
  bool particleHoles_ = false;
  bool particlesDrawn_ = true;
};

}  // namespace stackup
