/*
 * Keeps the enabled animators in a vector of slots and the graphs and clips in maps by name. Each
 * animator remembers its slot, so adding and removing need no search; a removed one leaves a null
 * hole, which SimulateFrame closes after its loop. The folder loaders read file by file and
 * register what succeeds through AddController and AddClip, where Controller and Clip then find
 * it. Both lookups share one set of names already warned about.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>
#include <system_error>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace stackup {

namespace {
// Marks an animator that holds no slot.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

void AnimatorSystem::Add(Animator& a) {
  // A copied component carries its original's index; only a slot holding this one counts.
  if (a.systemIndex_ < animators_.size() && animators_[a.systemIndex_] == &a) return;
  a.systemIndex_ = animators_.size();
  animators_.push_back(&a);
  ++count_;
}

// Does nothing unless the slot really holds this animator, so a repeated call is harmless and a
// copy carrying its original's index cannot evict the original.
void AnimatorSystem::Remove(Animator& a) {
  if (a.systemIndex_ == kNone || a.systemIndex_ >= animators_.size() || animators_[a.systemIndex_] != &a) return;
  // Nulled, not erased: erasing would shift later animators under a running SimulateFrame loop and
  // make it skip one.
  animators_[a.systemIndex_] = nullptr;
  a.systemIndex_ = kNone;
  holes_ = true;
  --count_;
}

void AnimatorSystem::SimulateFrame(float dt) {
  const float unscaled = world_.time().unscaledDeltaTime();
  // Animators enabled by an event during the loop start next frame.
  const std::size_t n = animators_.size();
  // Goes by index because an Add during the loop may reallocate the vector, which would invalidate
  // iterators.
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (!a) continue;
    a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : dt);
  }
  if (!holes_) return;
  holes_ = false;
  // Closes the holes in order and rewrites each slot index: [A, null, C] becomes [A, C], with C
  // moving from slot 2 to 1. It covers the full size, so animators added during the loop are kept
  // too.
  std::size_t w = 0;
  for (std::size_t r = 0; r < animators_.size(); ++r)
    if (Animator* a = animators_[r]) {
      a->systemIndex_ = w;
      animators_[w++] = a;
    }
  animators_.resize(w);
}

LoadStatus AnimatorSystem::LoadControllers(const std::filesystem::path& dir) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // The error_code forms report a missing or unreadable folder through `ec` instead of throwing.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    LoadStatus s = LoadStatus::Fail("Animator graphs: cannot list " + dir.string() + " (" + ec.message() + ")",
                                    LoadProblem::Unreadable);
    world_.log().Error(s.message);
    return s;
  }
  // Directory order is unspecified. Sorting makes it predictable which file wins when two graphs
  // share a name: the later one replaces the earlier.
  std::sort(files.begin(), files.end());
  std::size_t failed = 0;
  for (const auto& f : files)
    if (!LoadController(f)) ++failed;
  if (failed == 0) return {};
  return LoadStatus::Fail("Animator graphs: " + std::to_string(failed) + " of " + std::to_string(files.size()) + " in " +
                          dir.string() + " did not load");
}

LoadStatus AnimatorSystem::LoadController(const std::filesystem::path& file) {
  std::shared_ptr<const AnimatorController> controller;
  LoadStatus s = AnimatorController::Load(file, controller);
  if (!s) {
    world_.log().Error("Animator graph rejected: " + s.message);
    return s;
  }
  AddController(std::move(controller));
  return s;
}

void AnimatorSystem::AddController(std::shared_ptr<const AnimatorController> controller) {
  if (!controller) return;
  std::string name = controller->name();
  // Replacing an entry drops only the map's share; whoever still holds the old graph's pointer
  // keeps it alive.
  controllers_[std::move(name)] = std::move(controller);
}

std::shared_ptr<const AnimatorController> AnimatorSystem::Controller(std::string_view name) const {
  auto it = controllers_.find(name);
  if (it != controllers_.end()) return it->second;
  // insert reports true just the first time, so a name looked up each frame is logged once. The
  // map is searched first, so a graph registered after a miss is still found.
  if (warned_.insert(std::string(name)).second)
    world_.log().Warn("Animator graphs: no graph named '" + std::string(name) + "'");
  return nullptr;
}

LoadStatus AnimatorSystem::LoadClips(const std::filesystem::path& dir) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    LoadStatus s = LoadStatus::Fail("Animation clips: cannot list " + dir.string() + " (" + ec.message() + ")",
                                    LoadProblem::Unreadable);
    world_.log().Error(s.message);
    return s;
  }
  std::sort(files.begin(), files.end());
  std::size_t failed = 0;
  for (const auto& f : files) {
    std::shared_ptr<const AnimationClip> clip;
    if (const LoadStatus s = AnimationClip::Load(f, clip); !s) {
      world_.log().Error("Animation clip rejected: " + s.message);
      ++failed;
      continue;
    }
    AddClip(std::move(clip));
  }
  if (failed == 0) return {};
  return LoadStatus::Fail("Animation clips: " + std::to_string(failed) + " of " + std::to_string(files.size()) + " in " +
                          dir.string() + " did not load");
}

void AnimatorSystem::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  std::string name = clip->name();
  clips_[std::move(name)] = std::move(clip);
}

std::shared_ptr<const AnimationClip> AnimatorSystem::Clip(std::string_view name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  // The prefix keeps clip names apart from graph names in the shared set: a missing graph "idle"
  // does not silence the warning for a missing clip "idle".
  if (warned_.insert("clip:" + std::string(name)).second)
    world_.log().Warn("Animation clips: no clip named '" + std::string(name) + "'");
  return nullptr;
}

}  // namespace stackup
