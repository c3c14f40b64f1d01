/*
 * Checks two text formats for owned items, together with the functions that read and extend them.
 * One format frames each index in commas, so a lookup matches a whole entry; the other counts a
 * menu position as owned when its digit occurs anywhere in the text, and position 0 even without
 * an entry. Both are tried on bare strings first and then through an in-memory PrefStore, where an
 * add extends the text under its key and the ownership query reads it back. The last test ties
 * menu positions to scope numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/frontend/OwnedList.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/ScopeList.h"

namespace stackup {
namespace {

struct OwnedCase {
  const char* list;
  int index;
  bool owned;
};

TEST(OwnedListTest, OwnsOnlyFramedIndexes) {
  const OwnedCase cases[] = {
      {",0,", 0, true},
      {",0,", 1, false},
      {",0,,12,,1,", 1, true},
      {",0,,12,,1,", 12, true},
      {",0,,12,,1,", 10, false},  // the digits 1 and 0 occur, but not a framed 10
      {",0,,12,,1,", 2, false},   // 2 occurs only inside 12
      {",0,,12,,12,", 12, true},  // a repeated entry changes nothing
      {",10,", 1, false},
      {",10,", 0, false},
      {"", 0, false},
      {"0", 0, false},         // unframed
      {",0", 0, false},        // half framed
      {"garbage,3,x", 3, true},  // a damaged text still owns what is framed in it
      {"garbage", 0, false},
  };
  for (const OwnedCase& c : cases)
    EXPECT_EQ(OwnedListHas(c.list, c.index), c.owned) << '"' << c.list << "\" index " << c.index;
}

TEST(OwnedListTest, BuyingAppendsAFramedEntry) {
  // The expected text also fixes the first-run value at ",0,": adding 12 appends ",12," and adding
  // 1 appends ",1,", so neighbouring entries meet in two commas.
  std::string list(kOwnedListFirstRun);
  list = OwnedListAdd(list, 12);
  list = OwnedListAdd(list, 1);
  EXPECT_EQ(list, ",0,,12,,1,");
  EXPECT_TRUE(OwnedListHas(list, 1));
  EXPECT_FALSE(OwnedListHas(list, 10));
}

TEST(OwnedListTest, StoredListReadsAndAppends) {
  World world;
  PrefStore store(world, {.path = "", .inMemory = true});
  // A store without this key owns nothing, not even index 0, so 0 has to be added like 3.
  EXPECT_FALSE(IsOwned(store, pref::ClassUnlocked, 0));
  AddOwned(store, pref::ClassUnlocked, 0);
  AddOwned(store, pref::ClassUnlocked, 3);
  EXPECT_EQ(Read(store, pref::ClassUnlocked), ",0,,3,");
  EXPECT_TRUE(IsOwned(store, pref::ClassUnlocked, 3));
}

struct ScopeCase {
  const char* list;
  bool owned[kScopeMenuPositions];
};

TEST(ScopeListTest, OwnsPositionsWhoseDigitsOccur) {
  const ScopeCase cases[] = {
      {"", {true, false, false, false}},        // no scope is always owned
      {",1", {true, true, false, false}},
      {",1,3", {true, true, false, true}},
      {",2,1,3", {true, true, true, true}},
      {",0", {true, false, false, false}},
      {"x3y", {true, false, false, true}},  // a damaged text: the digit rule still applies
  };
  for (const ScopeCase& c : cases)
    for (int p = 0; p < kScopeMenuPositions; ++p)
      EXPECT_EQ(ScopeListHas(c.list, p), c.owned[p]) << '"' << c.list << "\" position " << p;
}

TEST(ScopeListTest, StoredPerGunUnderItsOwnKey) {
  World world;
  PrefStore store(world, {.path = "", .inMemory = true});
  AddOwnedScope(store, 3, 1);
  AddOwnedScope(store, 3, 3);
  // Scope entries have a comma in front and none behind: the text grows from empty to ",1" and
  // then to ",1,3".
  EXPECT_EQ(store.GetString("ScopeUnlocked3"), ",1,3");
  EXPECT_TRUE(IsScopeOwned(store, 3, 3));
  EXPECT_FALSE(IsScopeOwned(store, 3, 2));
  EXPECT_FALSE(IsScopeOwned(store, 4, 1));  // another gun's list is untouched
  EXPECT_TRUE(IsScopeOwned(store, 4, 0));
}

TEST(ScopeListTest, MenuPositionsShowScopeNumbers) {
  const int expected[kScopeMenuPositions] = {0, 2, 3, 1};  // none, red-dot, holographic, ACOG
  for (int p = 0; p < kScopeMenuPositions; ++p) {
    EXPECT_EQ(ScopeNumberAtPosition(p), expected[p]);
    // The way back must return the same position, so the two mappings have to change together:
    // position 1 gives scope 2, and scope 2 gives position 1.
    EXPECT_EQ(MenuPositionOfScope(expected[p]), p);
  }
  // Positions outside the menu and unknown scope numbers fall back to 0, which means no scope.
  EXPECT_EQ(ScopeNumberAtPosition(4), 0);
  EXPECT_EQ(ScopeNumberAtPosition(-1), 0);
  EXPECT_EQ(MenuPositionOfScope(7), 0);
}

}  // namespace
}  // namespace stackup
