// Handles name an object until it is freed; an old handle never reaches the slot's next object.
#include "engine/core/SlotMap.h"

#include <gtest/gtest.h>

#include <string>

namespace stackup {
namespace {

TEST(SlotMap, AStaleHandleIsDetectedNotAliased) {
  SlotMap<std::string> map;
  const SlotHandle a = map.Insert("a");
  const SlotHandle b = map.Insert("b");
  EXPECT_EQ(*map.Get(a), "a");
  EXPECT_TRUE(map.Erase(a));
  // The freed slot is reused at once, under a new generation.
  const SlotHandle c = map.Insert("c");
  EXPECT_EQ(c.index, a.index);
  EXPECT_NE(c.generation, a.generation);
  EXPECT_EQ(map.Get(a), nullptr);
  EXPECT_FALSE(map.Contains(a));
  EXPECT_FALSE(map.Erase(a)) << "a stale handle must not free the new object";
  EXPECT_EQ(*map.Get(c), "c");
  EXPECT_EQ(*map.Get(b), "b");
  EXPECT_EQ(map.size(), 2u);
}

TEST(SlotMap, EmptyAndForeignHandlesNameNothing) {
  SlotMap<int> map;
  EXPECT_EQ(map.Get(SlotHandle{}), nullptr);
  EXPECT_FALSE(map.Erase(SlotHandle{}));
  EXPECT_FALSE(map.Contains(SlotHandle{7, 0}));
  const SlotHandle h = map.Insert(5);
  EXPECT_FALSE(map.Contains(SlotHandle{h.index, h.generation + 1}));
}

TEST(SlotMap, ManyReusesOfOneSlotNeverMatchAnOldHandle) {
  SlotMap<int> map;
  std::vector<SlotHandle> old;
  for (int i = 0; i < 1000; ++i) {
    const SlotHandle h = map.Insert(i);
    old.push_back(h);
    ASSERT_TRUE(map.Erase(h));
  }
  const SlotHandle now = map.Insert(-1);
  EXPECT_EQ(map.capacity(), 1u);
  for (const SlotHandle& h : old) EXPECT_EQ(map.Get(h), nullptr);
  EXPECT_EQ(*map.Get(now), -1);
  int visited = 0;
  map.ForEach([&](SlotHandle h, int& v) {
    EXPECT_EQ(h, now);
    EXPECT_EQ(v, -1);
    ++visited;
  });
  EXPECT_EQ(visited, 1);
}

}  // namespace
}  // namespace stackup
