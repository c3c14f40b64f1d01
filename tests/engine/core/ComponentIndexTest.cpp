// Searches by type through the World's class index: creation order across classes and late
// additions, base-class searches, and what destruction and deactivation leave out.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace stackup::test {
namespace {

struct Mark {
  virtual ~Mark() = default;
};
struct Alpha : Behaviour<Alpha>, Mark {};
struct Beta : Behaviour<Beta>, Mark {};
struct Gamma : Behaviour<Gamma> {};

template <int N>
struct Kind : Behaviour<Kind<N>> {};

template <int... N>
void AddKinds(GameObject& o, std::integer_sequence<int, N...>) {
  (o.AddComponent<Kind<N>>(), ...);
}
// Whether the object's component of class Kind<N> (its N-th) is what GetComponent finds.
template <int N>
int FoundOwn(const GameObject& o) {
  Kind<N>* found = o.GetComponent<Kind<N>>();
  return found && found == dynamic_cast<Kind<N>*>(o.components()[static_cast<std::size_t>(N)].get()) ? 1 : 0;
}
template <int... N>
int KindsFound(const GameObject& o, std::integer_sequence<int, N...>) {
  return (FoundOwn<N>(o) + ...);
}

// More classes than the index keeps recent queries for: every class, asked in turn and again,
// still gets its own answer.
TEST(ComponentIndex, ManyClassesAskedInTurnEachGetTheirOwnAnswer) {
  World world;
  GameObject& o = world.CreateObject("many");
  constexpr auto kinds = std::make_integer_sequence<int, 80>{};
  AddKinds(o, kinds);
  for (int round = 0; round < 3; ++round) EXPECT_EQ(KindsFound(o, kinds), 80) << round;
  EXPECT_EQ(o.GetComponent<Gamma>(), nullptr);
}

TEST(ComponentIndex, FindsInObjectOrderThenComponentOrderAcrossClasses) {
  World world;
  GameObject& first = world.CreateObject("first");
  GameObject& second = world.CreateObject("second");
  Beta& b2 = second.AddComponent<Beta>();
  Alpha& a1 = first.AddComponent<Alpha>();  // added later, to the older object
  Beta& b1 = first.AddComponent<Beta>();
  Alpha& a2 = second.AddComponent<Alpha>();
  EXPECT_EQ(world.FindObjectsOfType<Mark>(), (std::vector<Mark*>{&a1, &b1, &b2, &a2}));
  EXPECT_EQ(world.FindObjectOfType<Mark>(), &a1);
  EXPECT_EQ(world.FindObjectsOfType<Beta>(), (std::vector<Beta*>{&b1, &b2}));
  EXPECT_EQ(world.FindObjectOfType<Gamma>(), nullptr);
}

TEST(ComponentIndex, DestroyedAndInactiveAreLeftOut) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  GameObject& c = world.CreateObject("c");
  Alpha& kept = a.AddComponent<Alpha>();
  b.AddComponent<Alpha>();
  Alpha& hidden = c.AddComponent<Alpha>();
  c.SetActive(false);
  world.Destroy(b);
  EXPECT_EQ(world.FindObjectsOfType<Alpha>(), (std::vector<Alpha*>{&kept}));  // requested: gone already
  world.Step(0.016f);
  EXPECT_EQ(world.FindObjectsOfType<Alpha>(true), (std::vector<Alpha*>{&kept, &hidden}));
  world.Destroy(kept);
  world.Step(0.016f);
  EXPECT_EQ(world.FindObjectsOfType<Mark>(true), (std::vector<Mark*>{&hidden}));
  // A class seen only after a query was first asked is still found.
  Beta& late = a.AddComponent<Beta>();
  EXPECT_EQ(world.FindObjectsOfType<Mark>(true), (std::vector<Mark*>{&late, &hidden}));
}

// The index learns once per class where its T starts; a second base sits past the Component.
TEST(ComponentIndex, GetComponentFindsASecondBaseWhereItIsOnceLearntAsWhenFirstAsked) {
  World world;
  GameObject& one = world.CreateObject("one");
  GameObject& two = world.CreateObject("two");
  Alpha& alone = one.AddComponent<Alpha>();
  Gamma& g = two.AddComponent<Gamma>();
  Beta& beta = two.AddComponent<Beta>();
  Alpha& alpha = two.AddComponent<Alpha>();
  for (int ask = 0; ask < 2; ++ask) {
    EXPECT_EQ(one.GetComponent<Mark>(), static_cast<Mark*>(&alone)) << ask;
    EXPECT_EQ(two.GetComponent<Mark>(), static_cast<Mark*>(&beta)) << ask;
    EXPECT_EQ(two.GetComponents<Mark>(), (std::vector<Mark*>{&beta, &alpha})) << ask;
    EXPECT_EQ(two.GetComponent<Gamma>(), &g) << ask;
    EXPECT_EQ(one.GetComponent<Gamma>(), nullptr) << ask;
  }
}

TEST(ComponentIndex, AClassWhoseOnlyInstancesWentIsLearnedFromTheNextOne) {
  World world;
  GameObject& a = world.CreateObject("a");
  world.Destroy(a.AddComponent<Gamma>());
  world.Step(0.016f);
  EXPECT_TRUE(world.FindObjectsOfType<Gamma>().empty());
  Gamma& g = world.CreateObject("b").AddComponent<Gamma>();
  EXPECT_EQ(world.FindObjectOfType<Gamma>(), &g);
}

}  // namespace
}  // namespace stackup::test
