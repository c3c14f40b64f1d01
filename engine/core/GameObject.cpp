/*
 * Combines each object's own active flag with its parent's state and hands new components to the
 * World. SetActive and reparenting both lead to RefreshActiveInHierarchy, which descends only
 * where the combined state flips.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace stackup {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), classIndex_(&world.componentIndex()), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
  // With layer 31 set, a request for 40 clamps to 31 and counts as no change.
  if (clamped == layer_) return;
  layer_ = clamped;
  ++world_->layerChanges_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = transform_.parent();
  const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  // Stored before the loops because each child reads its parent's flag.
  activeInHierarchy_ = now;
  // Index loops: callbacks may add components or children.
  for (std::size_t i = 0; i < components_.size(); ++i) world_->UpdateLiveness(*components_[i]);
  for (std::size_t i = 0; i < transform_.children().size(); ++i)
    transform_.children()[i]->gameObject().RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() { RefreshActiveInHierarchy(); }

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->gameObject_ = this;
  // Taken before the move below empties c.
  Component& ref = *c;
  components_.push_back(std::move(c));
  componentsStamp_ = world_->NewComponentsStamp();
  world_->Register(ref);
}

}  // namespace stackup
