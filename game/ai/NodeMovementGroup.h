#pragma once
// Links every patrol node among its children to all of them, itself included. Runs when the
// group wakes, which is before its nodes wake (parents are built first), so a node without
// `HasPath` appends its own proximity links to the group's list.
#include "engine/core/Component.h"

namespace stackup {

class NodeMovementGroup : public Behaviour<NodeMovementGroup> {
 public:
  void Awake() override;
  // Give each child node the full list (also callable again after nodes were added).
  void LinkNodes();
};

}  // namespace stackup
