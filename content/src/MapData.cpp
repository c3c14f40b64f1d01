/*
 * Looks up nodes and triggers by linear search, where the first match wins, and works out a closed
 * door's box.
 */
#include "content/src/MapData.h"

#include "engine/math/Quat.h"

namespace stackup {

int MapData::FindNode(std::string_view id) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].id == id) return static_cast<int>(i);
  return -1;
}

int MapData::FindTrigger(std::string_view triggerName) const {
  for (std::size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i].name == triggerName) return static_cast<int>(i);
  return -1;
}

MapBox MapDoor::ClosedLeaf() const {
  MapBox leaf;
  leaf.name = name;
  const Quat turn = Quat::Euler(0, yaw, 0);
  // The hinge is a bottom edge, so the centre lies half a width along and half a height up: hinge
  // (2, 0, 3), size (1, 2, 0.1), yaw 0 gives (2.5, 1, 3).
  leaf.center = hinge + turn * Vec3{size.x * 0.5f, size.y * 0.5f, 0};
  leaf.size = size;
  leaf.rotation = {0, yaw, 0};
  leaf.tag = tag;
  leaf.layer = layer;
  leaf.layerIndex = layerIndex;
  leaf.material = material;
  leaf.color = color;
  return leaf;
}

}  // namespace stackup
