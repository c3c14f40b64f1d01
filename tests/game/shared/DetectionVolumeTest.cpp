/*
 * Checks the detection volume's own bookkeeping without a physics world: tests call
 * ColliderEntered and ColliderLeft by hand, then run physics steps to let the volume validate its
 * list. The list of objects, the count and the occupied flag must agree after each of these.
 * Settings have to be in place before the volume wakes, because waking derives further flags from
 * the tag and from the objects above it. The last tests cover the child marker, which finds its
 * volume through its parents, and the one-shot player event.
 */
#include "game/shared/DetectObstruction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/shared/DeathState.h"
#include "game/shared/DetectObstructionChild.h"
#include "game/shared/DetectPlayerEvent.h"
#include "game/shared/PlayerMarker.h"
#include "net/client/NetworkView.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

// Stand-ins for the player and a hostile's health, as shared code sees them.
struct TestPlayer : Behaviour<TestPlayer>, PlayerMarker {};
// The volume sees only the DeathState base, so setting Dead here is enough to play a hostile's
// death without the real health component.
struct TestHealth : Behaviour<TestHealth>, DeathState {};

// Shared builders for volumes and tagged objects. Things need no colliders, since the tests report
// entries and exits themselves.
class DetectionVolumeTest : public test::WorldTest {
 protected:
  // The parent is given at creation, so whatever stands above the volume is already there when it
  // wakes at the end of this function.
  DetectObstruction& Volume(const std::string& tag, std::vector<std::string> tags = {}, Transform* parent = nullptr) {
    GameObject& go = world.CreateObject("volume", parent);
    auto construct = world.Construct();  // settings are in place before it wakes
    DetectObstruction& v = go.AddComponent<DetectObstruction>();
    v.ObjectTagName = tag;
    v.ObjectTagNames = std::move(tags);
    return v;
  }
  GameObject& Thing(const std::string& tag) {
    GameObject& go = world.CreateObject("thing");
    go.SetTag(tag);
    return go;
  }
  // One physics step (the fixed step is 0.02 s).
  void PhysicsStep() { Frames(2); }
};

// Entries are unique per object and carry no collider tally, so two enters followed by one leave
// end at zero, not at one.
TEST_F(DetectionVolumeTest, TwoCollidersOfOneObjectListItOnceAndOneLeaveRemovesIt) {
  DetectObstruction& v = Volume("");
  GameObject& body = Thing("Untagged");
  v.ColliderEntered(body);
  v.ColliderEntered(body);  // its second collider
  EXPECT_EQ(v.Object.size(), 1u);
  EXPECT_EQ(v.count, 1.0f);
  EXPECT_TRUE(v.Obstruction);

  v.ColliderLeft(body);  // one collider leaves, the other is still inside
  EXPECT_TRUE(v.Object.empty());
  EXPECT_EQ(v.count, 0.0f);
  EXPECT_FALSE(v.Obstruction);
}

// One row: the volume's main tag, its extra tags, the tag of the entering object, and whether that
// object is collected.
struct TagCase {
  const char* tag;
  std::vector<std::string> tags;
  const char* objectTag;
  bool accepted;
};

// The main tag and the listed tags are alternatives, and a match must be exact: "DownedPlayer"
// does not pass for "Player" unless it is listed.
TEST_F(DetectionVolumeTest, AcceptsByTagName) {
  const TagCase cases[] = {
      {"", {}, "Untagged", true},
      {"", {}, "enemy", true},
      {"Player", {}, "Player", true},
      {"Player", {}, "DownedPlayer", false},
      {"Player", {"DownedPlayer"}, "DownedPlayer", true},
      {"Player", {"DownedPlayer"}, "Player", true},
      {"Player", {"DownedPlayer", "enemy"}, "enemy", true},
      {"Player", {"DownedPlayer"}, "Wall", false},
      {"", {"Player"}, "Wall", true},  // an empty tag collects everything, listed tags or not
  };
  for (const TagCase& c : cases) {
    // Each row gets a fresh volume, so its list starts empty and the expected size is 1 or 0,
    // whatever the earlier rows collected.
    DetectObstruction& v = Volume(c.tag, c.tags);
    v.ColliderEntered(Thing(c.objectTag));
    EXPECT_EQ(v.Obstruction, c.accepted) << '"' << c.tag << "\" with \"" << c.objectTag << '"';
    EXPECT_EQ(v.Object.size(), c.accepted ? 1u : 0u) << '"' << c.tag << "\" with \"" << c.objectTag << '"';
  }
}

// Certain tags, or a player above the volume, switch per-step validation on without the setting
// being asked for. "Wall" shows both sides: off on its own, on under a player.
TEST_F(DetectionVolumeTest, PerStepValidationIsForcedWhereObjectsChangeUnseen) {
  struct Case {
    const char* tag;
    bool underPlayer;
    bool forced;
  };
  const Case cases[] = {
      {"Player", false, true},  {"enemy", false, true}, {"LampTrap", false, true}, {"Minicam", false, true},
      {"Wall", false, false},   {"Wall", true, true},   {"DownedPlayer", false, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    Transform* parent = nullptr;
    // The player must carry its component before the volume is created beneath it, since the
    // search upwards happens when the volume wakes.
    if (c.underPlayer) {
      GameObject& player = world.CreateObject("player");
      player.AddComponent<TestPlayer>();
      parent = &player.transform();
    }
    // No frame runs before these checks, so the flags must already be set by the time the volume
    // has woken.
    const DetectObstruction& v = Volume(c.tag, {}, parent);
    EXPECT_EQ(v.detectObjectsUpdate, c.forced) << c.tag << (c.underPlayer ? " under a player" : "");
    EXPECT_EQ(v.DetectPlayer, std::string(c.tag) == "Player");
    EXPECT_EQ(v.DetectEnemy, std::string(c.tag) == "enemy");
    EXPECT_EQ(v.DetectDownedPlayer, std::string(c.tag) == "DownedPlayer");
  }
}

// Three ways of ceasing to be a valid player, none of which reports a leave: a changed tag,
// deactivation and destruction. Validation at the next step has to catch all three, and the fourth
// object shows that it removes nothing else.
TEST_F(DetectionVolumeTest, PlayerVolumeDropsRetaggedDeactivatedAndDestroyedAtTheNextStep) {
  DetectObstruction& v = Volume("Player");
  GameObject& stays = Thing("Player");
  GameObject& downed = Thing("Player");
  GameObject& hidden = Thing("Player");
  GameObject& gone = Thing("Player");
  for (GameObject* g : {&stays, &downed, &hidden, &gone}) v.ColliderEntered(*g);
  // A first step with nothing changed proves that validation keeps valid entries, so the later
  // drop from 4 to 1 comes from the changes alone.
  PhysicsStep();
  ASSERT_EQ(v.Object.size(), 4u);

  downed.SetTag("DownedPlayer");
  hidden.SetActive(false);
  world.Destroy(gone);
  EXPECT_EQ(v.Object.size(), 4u);  // nothing leaves between steps
  PhysicsStep();
  ASSERT_EQ(v.Object.size(), 1u);
  EXPECT_EQ(v.Object[0].get(), &stays);
  EXPECT_EQ(v.count, 1.0f);
  EXPECT_TRUE(v.Obstruction);

  // Dropping the last entry must clear the flag and the count as well, not just the list.
  stays.SetTag("DownedPlayer");
  PhysicsStep();
  EXPECT_FALSE(v.Obstruction);
  EXPECT_EQ(v.count, 0.0f);
}

// An enemy volume also drops objects whose death state says dead. An object without such a state
// counts as alive and stays.
TEST_F(DetectionVolumeTest, DeadHostilesLeaveAnEnemyVolume) {
  DetectObstruction& v = Volume("enemy");
  GameObject& hostile = Thing("enemy");
  TestHealth& health = hostile.AddComponent<TestHealth>();
  GameObject& noHealth = Thing("enemy");  // before hostiles have health, nothing fails the test
  v.ColliderEntered(hostile);
  v.ColliderEntered(noHealth);
  PhysicsStep();
  EXPECT_EQ(v.Object.size(), 2u);
  health.Dead = true;
  PhysicsStep();
  ASSERT_EQ(v.Object.size(), 1u);
  EXPECT_EQ(v.Object[0].get(), &noHealth);
}

// The counterpart of the player case: "Wall" does not force validation, so a destroyed object
// leaves behind a null entry that still counts. Code reading the list must expect null handles.
TEST_F(DetectionVolumeTest, WithoutValidationADestroyedObjectStaysInside) {
  DetectObstruction& v = Volume("Wall");
  ASSERT_FALSE(v.detectObjectsUpdate);
  GameObject& crate = Thing("Wall");
  v.ColliderEntered(crate);
  world.Destroy(crate);
  PhysicsStep();
  PhysicsStep();
  EXPECT_EQ(v.Object.size(), 1u);
  EXPECT_EQ(v.Object[0].get(), nullptr);
  EXPECT_EQ(v.count, 1.0f);
  EXPECT_TRUE(v.Obstruction);
}

// The slow mode checks once a second instead of each step, which suits tags that do not force
// validation.
TEST_F(DetectionVolumeTest, SlowValidationPurgesDestroyedEntriesEverySecond) {
  GameObject& go = world.CreateObject("volume");
  DetectObstruction* v = nullptr;
  {
    // The inner block ends the construction scope here, so the volume wakes with both settings
    // made before anything enters it.
    auto construct = world.Construct();
    v = &go.AddComponent<DetectObstruction>();
    v->ObjectTagName = "Wall";
    v->detectObjectsUpdateSlow = true;
  }
  GameObject& crate = Thing("Wall");
  GameObject& kept = Thing("Wall");
  v->ColliderEntered(crate);
  v->ColliderEntered(kept);
  world.Destroy(crate);
  // At 0.9 s the destroyed crate is still listed; 0.2 s later, at 1.1 s, the one-second check has
  // run and only the kept object remains.
  Seconds(0.9f);
  EXPECT_EQ(v->Object.size(), 2u);
  Seconds(0.2f);
  ASSERT_EQ(v->Object.size(), 1u);
  EXPECT_EQ(v->Object[0].get(), &kept);
  EXPECT_TRUE(v->Obstruction);
}

TEST_F(DetectionVolumeTest, OccupiedFlagFollowsTheCountEveryStep) {
  DetectObstruction& v = Volume("");
  v.ColliderEntered(Thing("Untagged"));
  // NoObstruction clears the flag but not the contents, so the next step sets it again from a
  // count of 1.
  v.NoObstruction();
  EXPECT_FALSE(v.Obstruction);
  PhysicsStep();
  EXPECT_TRUE(v.Obstruction);  // something is still inside
  // Now the reverse: the list still holds its object, but a count of 0 turns the flag off. The
  // step derives the flag from the count, not from the list.
  v.Obstruction = true;
  v.count = 0;
  PhysicsStep();
  EXPECT_FALSE(v.Obstruction);
}

// With CheckPV on, the network view is taken before the tag filter has its say, so PV may belong
// to an object that is not in the list. A collider without a view leaves the previous one in
// place.
TEST_F(DetectionVolumeTest, KeepsTheViewOfTheLastColliderThatEntered) {
  DetectObstruction& v = Volume("Player");
  v.CheckPV = true;
  GameObject& first = Thing("Player");
  net::NetworkView& firstView = first.AddComponent<net::NetworkView>();
  GameObject& second = Thing("enemy");  // not collected, but its view is kept
  net::NetworkView& secondView = second.AddComponent<net::NetworkView>();
  GameObject& viewless = Thing("Player");
  v.ColliderEntered(first);
  EXPECT_EQ(v.PV.get(), &firstView);
  v.ColliderEntered(second);
  EXPECT_EQ(v.PV.get(), &secondView);
  v.ColliderEntered(viewless);
  EXPECT_EQ(v.PV.get(), &secondView);
  EXPECT_EQ(v.Object.size(), 2u);
}

TEST_F(DetectionVolumeTest, ACopyKeepsSettingsAndStartsEmpty) {
  DetectObstruction& v = Volume("Player", {"DownedPlayer"});
  // The original is occupied before it is cloned; otherwise an empty copy would prove nothing.
  v.ColliderEntered(Thing("Player"));
  GameObject& copy = world.Clone(v.gameObject());
  const DetectObstruction* c = copy.GetComponent<DetectObstruction>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ObjectTagName, "Player");
  EXPECT_EQ(c->ObjectTagNames, std::vector<std::string>{"DownedPlayer"});
  EXPECT_TRUE(c->Object.empty());
  EXPECT_FALSE(c->Obstruction);
}

TEST_F(DetectionVolumeTest, ChildFindsTheVolumeAbove) {
  DetectObstruction& v = Volume("Player");
  // The probe is parented to the volume before the marker is added, because the marker looks
  // upwards for its volume as it wakes.
  GameObject& child = world.CreateObject("probe", &v.transform());
  const DetectObstructionChild& marker = child.AddComponent<DetectObstructionChild>();
  EXPECT_EQ(marker.parent.get(), &v);
}

// The event needs both the tag and a player component on the entering object itself. The first two
// objects each have one of the two and leave it untriggered.
TEST_F(DetectionVolumeTest, PlayerEventLatchesOnAPlayersOwnBodyOnly) {
  DetectPlayerEvent& event = world.CreateObject("jump").AddComponent<DetectPlayerEvent>();
  EXPECT_FALSE(event.Triggered);
  event.ColliderEntered(Thing("Player"));  // tagged, but no player on it (an avatar's part)
  EXPECT_FALSE(event.Triggered);
  GameObject& notTagged = Thing("Untagged");
  notTagged.AddComponent<TestPlayer>();
  event.ColliderEntered(notTagged);
  EXPECT_FALSE(event.Triggered);
  GameObject& player = Thing("Player");
  player.AddComponent<TestPlayer>();
  event.ColliderEntered(player);
  EXPECT_TRUE(event.Triggered);
  // Deactivating the player and letting frames pass gives any reset a chance to show; the latch
  // must hold.
  player.SetActive(false);
  Frames(3);
  EXPECT_TRUE(event.Triggered);  // one-shot: never reset
}

}  // namespace
}  // namespace stackup
