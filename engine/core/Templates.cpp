/*
 * Maps resource paths to builder functions and makes instances by running them. Registering a path
 * again replaces its builder for later instances.
 */
#include "engine/core/Templates.h"

#include "engine/core/World.h"

namespace stackup {

void Templates::Register(std::string path, TemplateBuilder builder) { builders_[std::move(path)] = std::move(builder); }

bool Templates::Has(std::string_view path) const { return builders_.find(path) != builders_.end(); }

GameObject* Templates::Instantiate(std::string_view path, const Vec3& position, const Quat& rotation,
                                   Transform* parent) {
  auto it = builders_.find(path);
  if (it == builders_.end()) {
    world_->log().Error("Instantiate: no template at resource path '" + std::string(path) + "'");
    return nullptr;
  }
  auto scope = world_->Construct();
  GameObject& root = it->second(*world_);
  // Parenting comes before the pose, so the position and rotation set next are the ones the
  // instance ends up with.
  if (parent) root.transform().SetParent(parent, false);
  root.transform().SetPositionAndRotation(position, rotation);
  return &root;
}

}  // namespace stackup
