/*
 * Scans the kGameLayers table in order to turn a name into its index, or copies its names into a
 * LayerTable.
 */
#include "content/src/GameLayers.h"

#include <string>

#include "engine/core/Layers.h"

namespace stackup {

int GameLayerIndex(std::string_view name) {
  for (const GameLayer& layer : kGameLayers)
    if (layer.name == name) return layer.index;
  return -1;
}

void ApplyGameLayers(LayerTable& table) {
  for (const GameLayer& layer : kGameLayers) table.SetName(layer.index, std::string(layer.name));
}

}  // namespace stackup
