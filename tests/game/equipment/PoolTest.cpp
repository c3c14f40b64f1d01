// The effect pool: channels per World, first free copy in creation order, return home.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/shared/SimplePool.h"
#include "tests/support/WorldFixture.h"

namespace stackup::test {
namespace {

// Drives the pool through its static calls, which are handed a World or a copy and never the pool
// itself. A copy's own active flag decides whether it is free, so the tests take one by activating
// it and free it by deactivating it or through Takeobj. MakePool has to run first for a World,
// since it registers the template and attaches the pool that the calls rely on.
class PoolTest : public WorldTest {
 protected:
  SimplePool& MakePool(World& w, int copies) {
    w.templates().Register("Fx/Spark", [](World& x) -> GameObject& { return x.CreateObject("Spark"); });
    GameObject& o = w.CreateObject("Pool");
    // The list is filled while this scope is open. Callers ask for copies straight after the
    // return, with no frame stepped between, so the pool must be ready once the scope closes.
    auto scope = w.Construct();
    auto& pool = o.AddComponent<SimplePool>();
    // A channel is an index into this list: with copies = 3, channel 0 holds three sparks and
    // channel 1 holds one, though both name the same template.
    pool.ObjectsList = {{"Fx/Spark", copies}, {"Fx/Spark", 1}};
    return pool;
  }
};

TEST_F(PoolTest, GivesTheFirstFreeCopyInCreationOrderAndRunsOutWithALogLine) {
  MakePool(world, 3);
  GameObject* a = SimplePool::GiveObj(world, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->activeSelf()) << "handed over still inactive";
  EXPECT_EQ(SimplePool::GiveObj(world, 0), a) << "nothing taken until it is activated";
  a->SetActive(true);
  GameObject* b = SimplePool::GiveObj(world, 0);
  ASSERT_NE(b, a);
  b->SetActive(true);
  GameObject* c = SimplePool::GiveObj(world, 0);
  c->SetActive(true);
  // Only a is free now, with b and c still out, so the search has to come back to the front of the
  // channel.
  a->SetActive(false);
  EXPECT_EQ(SimplePool::GiveObj(world, 0), a) << "the earliest free copy";
  a->SetActive(true);
  world.log().Clear();
  EXPECT_EQ(SimplePool::GiveObj(world, 0), nullptr);
  EXPECT_EQ(world.log().Count("Objects in the pool are over!"), 1u);
  EXPECT_EQ(SimplePool::GiveObj(world, 7), nullptr) << "no such channel";
  EXPECT_NE(SimplePool::GiveObj(world, 1), nullptr) << "channels are separate";
}

TEST_F(PoolTest, TakeobjDeactivatesAndBringsTheCopyHome) {
  SimplePool& pool = MakePool(world, 2);
  GameObject* a = SimplePool::GiveObj(world, 0);
  GameObject& elsewhere = world.CreateObject("Elsewhere");
  // Moved away first, so the parent check below can pass only if Takeobj itself reparents the
  // copy.
  a->transform().SetParent(&elsewhere.transform());
  a->SetActive(true);
  SimplePool::Takeobj(*a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform().parent(), &pool.transform());
}

TEST_F(PoolTest, EachWorldHasItsOwnChannels) {
  World other(7);
  MakePool(world, 1);
  EXPECT_EQ(SimplePool::GiveObj(other, 0), nullptr) << "the other World has no pool";
  MakePool(other, 1);
  GameObject* mine = SimplePool::GiveObj(world, 0);
  GameObject* theirs = SimplePool::GiveObj(other, 0);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(&mine->world(), &world);
  EXPECT_EQ(&theirs->world(), &other);
}

// Blood is made per body hit and put back when its life ends: the copies are reused, as many
// as are out at once, each woken where it is asked for.
TEST_F(PoolTest, ReuseWakesAHandedBackCopyAndMakesOneOnlyWhenAllAreOut) {
  SimplePool& pool = MakePool(world, 1);
  int built = 0;
  // Registered after the pool was made, so built counts only the copies that Reuse asks for.
  world.templates().Register("Fx/Blood", [&built](World& x) -> GameObject& {
    ++built;
    return x.CreateObject("Blood");
  });
  // A turn other than identity, so the later identity check proves that a reused copy has its old
  // rotation overwritten.
  const Quat turned = Quat::Euler(0, 90, 0);
  GameObject* a = SimplePool::Reuse(world, "Fx/Blood", {1, 2, 3}, turned);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform().parent(), &pool.transform()) << "kept with the pool";
  EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
  GameObject* b = SimplePool::Reuse(world, "Fx/Blood", {4, 5, 6}, {});
  EXPECT_NE(b, a) << "the first is still out";
  EXPECT_EQ(built, 2);
  SimplePool::Takeobj(*a);
  GameObject* again = SimplePool::Reuse(world, "Fx/Blood", {7, 8, 9}, {});
  EXPECT_EQ(again, a) << "the handed-back copy";
  EXPECT_EQ(built, 2);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform().position(), (Vec3{7, 8, 9}));
  EXPECT_EQ(a->transform().rotation(), Quat{});
  // A copy destroyed with its scene is dropped, and a new one made in its place.
  SimplePool::Takeobj(*b);
  // At this point a is out again and b was free, so only dropping b forces a third build.
  world.Destroy(*b);
  world.Step(1.0f / 60.0f);
  SimplePool::Reuse(world, "Fx/Blood", {}, {});
  EXPECT_EQ(built, 3);
  world.log().Clear();
  EXPECT_EQ(SimplePool::Reuse(world, "Fx/Nothing", {}, {}), nullptr);
  EXPECT_EQ(world.log().Count("Instantiate: no template at resource path 'Fx/Nothing'"), 1u);
}

}  // namespace
}  // namespace stackup::test
