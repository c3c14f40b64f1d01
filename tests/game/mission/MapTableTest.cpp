// The map table's rules: where hostiles may surrender and which maps quick play draws.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "game/mission/MapTable.h"

namespace stackup {
namespace {

TEST(MapTable, SurrenderIsRefusedOnlyOnThePlaneAndAtTheCrashSite) {
  for (const MapInfo& m : kMapTable) {
    const bool refused = m.sceneName == "Plane" || m.sceneName == "Crash";
    EXPECT_EQ(m.surrenderAllowed, !refused) << m.sceneName;
  }
}

TEST(MapTable, QuickPlayDrawsEveryMapButTheRestaurant) {
  EXPECT_EQ(QuickPlayMaps(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(kMapTable[static_cast<std::size_t>(MapIndexOfScene("Restaurant"))].inQuickPlay);
}

}  // namespace
}  // namespace stackup
