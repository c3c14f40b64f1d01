#pragma once
// Object templates by resource path (for example "Gadgets/BreachChargePrefab"), each built
// by a function. Every instance is a fresh, independent tree.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup {

class World;
class GameObject;
class Transform;
// Builds the template's root object (and its children) in the world and returns the root.
using TemplateBuilder = std::function<GameObject&(World&)>;

class Templates {
 public:
  explicit Templates(World& world) : world_(&world) {}
  // Register or replace the builder of a path.
  void Register(std::string path, TemplateBuilder builder);
  bool Has(std::string_view path) const;
  // A new instance at the pose (under `parent` if given, pose still in world space);
  // nullptr and one log line when the path is not registered.
  GameObject* Instantiate(std::string_view path, const Vec3& position = {}, const Quat& rotation = {},
                          Transform* parent = nullptr);

 private:
  // Looked up by string_view without making a string: paths are longer than a short string
  // holds, and a shot looks one up each time it draws blood.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  World* world_;
  std::unordered_map<std::string, TemplateBuilder, PathHash, std::equal_to<>> builders_;
};

}  // namespace stackup
