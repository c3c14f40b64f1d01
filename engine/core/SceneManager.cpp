/*
 * Keeps a list of buildable scenes and swaps the world over to a requested one. LoadScene only
 * records which entry is wanted; ApplyPending later unloads the old scene's objects, runs the
 * builder and tells the listeners. Just one index is held, so a second request before that point
 * replaces the first.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/World.h"

namespace stackup {

bool SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
  for (const auto& e : scenes_)
    if (e.info.buildIndex == buildIndex || e.info.name == name) {
      world_->log().Error("Scene '" + name + "' (" + std::to_string(buildIndex) +
                          ") clashes with a registered scene");
      return false;
    }
  scenes_.push_back({{buildIndex, std::move(name)}, std::move(builder)});
  return true;
}

bool SceneManager::IsRegistered(std::string_view name) const {
  for (const auto& e : scenes_)
    if (e.info.name == name) return true;
  return false;
}

bool SceneManager::LoadScene(std::string_view name) {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].info.name == name) {
      pending_ = i;
      return true;
    }
  world_->log().Error("LoadScene: no scene named '" + std::string(name) + "' is registered");
  return false;
}

bool SceneManager::LoadScene(int buildIndex) {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].info.buildIndex == buildIndex) {
      pending_ = i;
      return true;
    }
  world_->log().Error("LoadScene: no scene with build index " + std::to_string(buildIndex) + " is registered");
  return false;
}

void SceneManager::ApplyPending() {
  if (!pending_) return;
  const Entry& e = scenes_[*pending_];
  // Cleared before the builder and listeners run, so a LoadScene made from inside either stays
  // pending for the next call instead of being wiped.
  pending_.reset();
  world_->UnloadSceneObjects();
  active_ = e.info;
  {
    auto scope = world_->Construct();
    e.builder(*world_);
  }
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i](active_);
}

}  // namespace stackup
