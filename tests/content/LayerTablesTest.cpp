#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/src/GameLayers.h"

namespace stackup {
namespace {

// Maps name layers through the compiled table, physics reads the JSON one: one number must
// mean one layer in both, or masks built from names miss what the physics put there.
TEST(LayerTablesTest, PhysicsLayerFileAgreesWithTheGameLayers) {
  std::ifstream in(STACKUP_SOURCE_DIR "/content/physics/layers.json");
  ASSERT_TRUE(in) << "content/physics/layers.json";
  const auto doc = nlohmann::json::parse(in);
  std::size_t named = 0;
  for (const GameLayer& l : kGameLayers) {
    if (l.index < 8) continue;  // built-in layers are not in the file
    const std::string key = std::to_string(l.index);
    ASSERT_TRUE(doc["layers"].contains(key)) << l.name;
    EXPECT_EQ(doc["layers"][key].get<std::string>(), l.name);
    ++named;
  }
  EXPECT_EQ(doc["layers"].size(), named) << "a layer in the file that the game does not know";
  EXPECT_EQ(GameLayerIndex("Wall"), 9);   // merged walls go to 9
  EXPECT_EQ(GameLayerIndex("Props"), 14);  // shots fling the bodies on 14
}

}  // namespace
}  // namespace stackup
