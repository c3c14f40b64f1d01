/*
 * Builds one list of the child nodes and assigns it to each of them, replacing what was there, so
 * a repeat call discards proximity links added since.
 */
#include "game/ai/NodeMovementGroup.h"

#include "engine/core/GameObject.h"
#include "game/ai/NodeMovement.h"

namespace stackup {

void NodeMovementGroup::Awake() { LinkNodes(); }

void NodeMovementGroup::LinkNodes() {
  const std::vector<NodeMovement*> nodes = gameObject().GetComponentsInChildren<NodeMovement>(true);
  std::vector<Ref<NodeMovement>> all(nodes.begin(), nodes.end());
  for (NodeMovement* n : nodes) n->nodesCanGoTo = all;
}

}  // namespace stackup
