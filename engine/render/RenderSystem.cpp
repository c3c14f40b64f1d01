/*
 * Holds the World's quality, screen, image pass, camera and particle system registries. Cameras
 * and particle systems are kept as raw pointers that are added and removed through the private Add
 * and Remove calls. Each particle system stores its own slot index, so removal needs no search and
 * leaves a null hole; SimulateFrame closes the holes after stepping. Setters check their input and
 * keep the old state when they refuse it, since shadowsEnabled indexes the quality table without a
 * check.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace stackup {

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

RenderSystem::RenderSystem(World& world, Resolution display)
    : world_(world), quality_{{"Low", false}, {"High", true}}, display_(display), screen_(display) {}

void RenderSystem::SimulateFrame(float dt) {
  // The count is taken once and slots are read by index, so a system added during the steps waits
  // for the next frame and one removed is seen as null.
  if (particlesDrawn_)
    for (std::size_t i = 0, n = particles_.size(); i < n; ++i)
      if (ParticleSystem* p = particles_[i]) p->Advance(dt);
  if (!particleHoles_) return;
  particleHoles_ = false;
  std::size_t w = 0;
  // Closes holes in place, keeping order: A, null, C becomes A, C, and C's index goes from 2 to 1.
  // The write position never passes the read position.
  for (ParticleSystem* p : particles_)
    if (p) {
      p->systemIndex_ = w;
      particles_[w++] = p;
    }
  particles_.resize(w);
}

// --- quality and screen ---------------------------------------------------------------------------

void RenderSystem::SetQualityLevels(std::vector<QualityLevel> levels) {
  if (levels.empty()) {
    world_.log().Error("Quality levels: the table needs at least one level; kept the old one");
    return;
  }
  quality_ = std::move(levels);
  // A shorter table pulls the level down to its last entry: level 3 with two levels becomes 1.
  qualityLevel_ = std::min(qualityLevel_, static_cast<int>(quality_.size()) - 1);
}

bool RenderSystem::SetQualityLevel(int level) {
  if (level < 0 || level >= static_cast<int>(quality_.size())) {
    world_.log().Warn("Quality levels: there is no level " + std::to_string(level) + " (0.." +
                      std::to_string(quality_.size() - 1) + ")");
    return false;
  }
  qualityLevel_ = level;
  return true;
}

bool RenderSystem::SetResolution(int width, int height, bool fullScreen, int refreshRate) {
  if (width < 1 || height < 1) {
    world_.log().Warn("Screen: refused resolution " + std::to_string(width) + " x " + std::to_string(height));
    return false;
  }
  screen_.width = width;
  screen_.height = height;
  // Zero, the default, or a negative rate keeps the present refresh rate.
  if (refreshRate > 0) screen_.refreshRate = refreshRate;
  fullScreen_ = fullScreen;
  return true;
}

// --- passes ----------------------------------------------------------------------------------------

ImagePass& RenderSystem::Pass(std::string_view name) {
  if (ImagePass* p = FindPass(name)) return *p;
  // Each pass has its own allocation, so growing the vector moves only the pointers and earlier
  // references hold.
  passes_.push_back(std::make_unique<ImagePass>());
  passes_.back()->name = std::string(name);
  return *passes_.back();
}

ImagePass* RenderSystem::FindPass(std::string_view name) const {
  for (const auto& p : passes_)
    if (p->name == name) return p.get();
  return nullptr;
}

std::vector<ImagePass*> RenderSystem::passes() const {
  std::vector<ImagePass*> out;
  for (const auto& p : passes_) out.push_back(p.get());
  return out;
}

// --- cameras and particles --------------------------------------------------------------------------

void RenderSystem::AddCamera(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderSystem::RemoveCamera(Camera& c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end()); }

Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> RenderSystem::allCameras() const {
  std::vector<Camera*> out = cameras_;
  // Sorts a copy, because mainCamera depends on cameras_ staying in the order of adding.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

void RenderSystem::AddParticles(ParticleSystem& p) {
  // A copied component carries its original's index; only a slot holding this one counts.
  if (p.systemIndex_ < particles_.size() && particles_[p.systemIndex_] == &p) return;
  p.systemIndex_ = particles_.size();
  particles_.push_back(&p);
}

void RenderSystem::RemoveParticles(ParticleSystem& p) {
  // A copy may carry its original's index; without the pointer comparison, removing the copy would
  // empty the original's slot.
  if (p.systemIndex_ == kNone || p.systemIndex_ >= particles_.size() || particles_[p.systemIndex_] != &p) return;
  particles_[p.systemIndex_] = nullptr;
  p.systemIndex_ = kNone;
  particleHoles_ = true;
}

std::size_t RenderSystem::particleSystemCount() const {
  return static_cast<std::size_t>(std::count_if(particles_.begin(), particles_.end(), [](auto* p) { return p != nullptr; }));
}

}  // namespace stackup
