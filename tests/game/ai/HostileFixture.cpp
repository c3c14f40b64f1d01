/*
 * Builds the world that the hostile tests run in and fills it with hostiles, targets and walls on
 * request. The constructor installs the world's systems, loads the hostile table, registers
 * templates from it and marks the mission as started. It then lays one floor twice, as a collider
 * for physics and as geometry for navigation. Spawn later finds its template by name in that same
 * shared table, so a kind must be an index into it.
 */
#include "tests/game/ai/HostileFixture.h"

#include "content/src/GameLayers.h"
#include "content/src/HostileTemplates.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/HostileTemplates.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/Manager.h"

namespace stackup::test {

namespace {
const char* const kContent = STACKUP_CONTENT_DIR;
}

HostileArena::HostileArena() {
  ApplyGameLayers(world.layers());
  prefs = &world.Install(std::make_unique<PrefStore>(world, PrefSettings{"", true}));
  world.Install(std::make_unique<PhysicsWorld>(world));
  NavWorld& nav = world.Install(std::make_unique<NavWorld>(world));
  AnimatorSystem& anims = world.Install(std::make_unique<AnimatorSystem>(world));
  anims.LoadControllers(std::string(kContent) + "/animators");
  AudioSystem& audio = world.Install(std::make_unique<AudioSystem>(world));
  audio.LoadClipTable(std::string(kContent) + "/audio/clips.json");
  kinds = std::make_shared<HostileKindTable>(HostileKindTable::Defaults());
  // The file is read over the built-in defaults. A failed load is recorded with EXPECT because
  // gtest's fatal assertions cannot be used in a constructor.
  const LoadStatus loaded = LoadHostileKinds(std::string(kContent) + "/tables/hostiles.json", *kinds);
  EXPECT_TRUE(loaded.ok) << loaded.message;
  RegisterHostileTemplates(world, kinds);

  GameObject& m = world.CreateObject("Manager");
  manager = &m.AddComponent<Manager>();
  const auto& layers = world.layers();
  // Masks are looked up by layer name, so the game layers have to be applied to the world first.
  manager->WallFloorOpaqueOnly = layers.GetMask({"Wall", "Floor", "Door"});
  manager->EnemyMainLayer = layers.GetMask({"EnemyMainCol"});
  manager->gameStart = true;

  GameObject& floor = world.CreateObject("Floor");
  floor.SetLayer(GameLayerIndex("Floor"));
  floor.SetTag("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  // One metre thick and centred at -0.5, so the walking surface is at height 0. The collider takes
  // full sizes and the navigation box half sizes: 60 and 30 describe the same slab.
  floor.AddComponent<BoxCollider>(Vec3{}, Vec3{60, 1, 60});
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {30, 0.5f, 30});
  EXPECT_EQ(nav.Bake(g), NavStatus::Ok);
}

HostileArena::~HostileArena() = default;

void HostileArena::Night() { Write(*prefs, pref::NightMode, 1); }

EnemyAI& HostileArena::Spawn(int kind, const Vec3& feet, float yaw, void (*configure)(EnemyAI&)) {
  const std::string path = std::string(kHostileResourcePrefix) + kinds->templates[static_cast<std::size_t>(kind)].name;
  // Holds back waking until the scope closes on return, so `configure` must run while it is alive.
  auto scope = world.Construct();
  GameObject* o = world.Instantiate(path, feet, Quat::Euler(0, yaw, 0));
  EnemyAI* ai = o->GetComponent<EnemyAI>();
  if (configure) configure(*ai);
  return *ai;
}

// The position is the middle of the capsule, not the feet: a centre at height 1 spans 0.1 to 1.9.
GameObject& HostileArena::Target(const Vec3& centre) {
  GameObject& o = world.CreateObject("Target");
  o.SetTag("Player");
  o.SetLayer(GameLayerIndex("PlayerBody"));
  o.transform().SetPosition(centre);
  o.AddComponent<CapsuleCollider>(Vec3{}, 0.3f, 1.8f);
  return o;
}

GameObject& HostileArena::Wall(const Vec3& centre, const Vec3& size) {
  GameObject& o = world.CreateObject("Wall");
  o.SetTag("Wall");
  o.SetLayer(GameLayerIndex("Wall"));
  o.transform().SetPosition(centre);
  o.AddComponent<BoxCollider>(Vec3{}, size);
  return o;
}

}  // namespace stackup::test
