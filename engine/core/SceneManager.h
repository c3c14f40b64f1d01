#pragma once
// Scenes registered by build index and name, each built by a function. A load is applied at
// the end of the frame: every root object not marked persistent is destroyed, then the
// scene's builder runs.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stackup {

class World;
using SceneBuilder = std::function<void(World&)>;

struct SceneInfo {
  int buildIndex = -1;
  std::string name;
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(&world) {}
  // Register a scene; false (and a log line) when the index or name is taken.
  bool Register(int buildIndex, std::string name, SceneBuilder builder);
  // Request a load; false (and one log line) when nothing of that name or index is registered.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  bool IsRegistered(std::string_view name) const;
  // The scene last loaded (build index -1 before any load).
  const SceneInfo& active() const { return active_; }
  // A load has been requested and not yet applied.
  bool loadPending() const { return pending_.has_value(); }
  // Called after each load is applied, with the new scene.
  void OnLoaded(std::function<void(const SceneInfo&)> listener) { listeners_.push_back(std::move(listener)); }

 private:
  friend class World;
  struct Entry {
    SceneInfo info;
    SceneBuilder builder;
  };
  // Applies a pending load; the World calls this in step 8.
  void ApplyPending();

  World* world_;
  std::vector<Entry> scenes_;
  std::optional<std::size_t> pending_;
  SceneInfo active_;
  std::vector<std::function<void(const SceneInfo&)>> listeners_;
};

}  // namespace stackup
