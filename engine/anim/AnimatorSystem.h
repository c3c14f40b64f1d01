#pragma once
// Steps every enabled Animator of a World once per frame, after Update (scaled time, or
// unscaled for animators that ask for it), and keeps the World's animator graphs by name.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/WorldSystem.h"

namespace stackup {

class World;
class Animator;

class AnimatorSystem final : public WorldSystem {
 public:
  static constexpr SystemSlot kSlot = SystemSlot::Anim;

  explicit AnimatorSystem(World& world) : world_(world) {}
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;

  // Step 5: advance every enabled animator by this frame's time.
  void SimulateFrame(float dt) override;

  // --- graphs ------------------------------------------------------------------------------
  // Read every *.json in `dir` (in name order) and register each graph under its name.
  // Files that fail are logged one line each and skipped; the status says how many of how
  // many did not load (or that the folder cannot be listed).
  LoadStatus LoadControllers(const std::filesystem::path& dir);
  // Read one graph file and register it; a failure is logged once and returned.
  LoadStatus LoadController(const std::filesystem::path& file);
  // Register (or replace) a graph under its own name.
  void AddController(std::shared_ptr<const AnimatorController> controller);
  // The graph of that name; nullptr and one log line when there is none.
  std::shared_ptr<const AnimatorController> Controller(std::string_view name) const;

  // --- clips (keyframed transforms that graph states name) -------------------------------
  // Read every *.json in `dir` (in name order) and register each clip under its name.
  // Files that fail are logged one line each and skipped; the status says how many failed.
  LoadStatus LoadClips(const std::filesystem::path& dir);
  // Register (or replace) a clip under its own name.
  void AddClip(std::shared_ptr<const AnimationClip> clip);
  // The clip of that name; nullptr and one log line when there is none.
  std::shared_ptr<const AnimationClip> Clip(std::string_view name) const;

  // Animators being stepped (enabled ones).
  std::size_t animatorCount() const { return count_; }

 private:
  friend class Animator;
  void Add(Animator& a);
  void Remove(Animator& a);

  World& world_;
  std::vector<Animator*> animators_;
  std::size_t count_ = 0;
  bool holes_ = false;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace stackup
