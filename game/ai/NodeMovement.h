#pragma once
// A patrol node. On its first frame it links itself to the nodes within 10 m that a 0.25 m
// sphere reaches unobstructed (one-way links), unless its group gave it a list (`HasPath`).
// Hostiles reserve the node they head for so two do not walk to the same one.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class NodeMovement : public Behaviour<NodeMovement> {
 public:
  const MethodTable& Methods() const override;
  // Hide the marker.
  void Awake() override;
  // Build the links: the first frame, once every node's collider is in the physics.
  void Start() override;
  // Hide the node's object (nothing calls it yet).
  void Finish();
  // The proximity links (step 3 onward of the wake-up); public for maps built after waking.
  void BuildLinks();

  std::vector<Ref<NodeMovement>> nodesCanGoTo;
  std::vector<Ref<NodeMovement>> excludeNodes;
  std::uint32_t layer = 0;  // obstacles that break a link
  bool CannotBeOccupied = false;
  bool NodeOccupied = false;
  bool HasPath = false;

  static constexpr float kLinkRadius = 10.0f;
  static constexpr float kLinkSphere = 0.25f;

 private:
  bool linked_ = false;
};

}  // namespace stackup
