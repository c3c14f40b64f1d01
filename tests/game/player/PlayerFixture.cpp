/*
 * Builds the world the player tests run in and drives it frame by frame. Build installs the
 * systems, loads the player values and registers the templates. SpawnPlayer then needs all of
 * that: it instantiates the player through the network client, hands it a gun and steps one frame.
 * The other helpers place map geometry, advance time or read results. Everything is reached
 * through raw pointers kept in PlayerScene, which stay null until the matching step has run.
 */
#include "tests/game/player/PlayerFixture.h"

#include <memory>

#include "content/src/GameLayers.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "game/equipment/GunScript.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/PlayerTemplate.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/DetectObstruction.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup::test {

namespace {

// Counts "DownedRPC" deliveries on the player's object.
class DownedProbe : public Behaviour<DownedProbe> {
 public:
  const MethodTable& Methods() const override {
    static const MethodTable table{Remote<&DownedProbe::DownedRPC>("DownedRPC")};
    return table;
  }
  void DownedRPC() { ++calls; }
  int calls = 0;
};

}  // namespace

void PlayerScene::Build(bool withPhysics) {
  // The layers come first because the masks below, and the layer lookup in Box, find them by name.
  ApplyGameLayers(world.layers());
  keys = &world.Install(std::make_unique<Input>(world)).SetSource(std::make_unique<ScriptedInputSource>());
  PrefSettings store;
  store.inMemory = true;
  prefs = &world.Install(std::make_unique<PrefStore>(world, store));
  prefs->SetFloat("SensX", 20.0f);
  prefs->SetFloat("SensY", 20.0f);
  auto& anims = world.Install(std::make_unique<AnimatorSystem>(world));
  anims.LoadControllers(std::string(STACKUP_CONTENT_DIR) + "/animators");
  audio = &world.Install(std::make_unique<AudioSystem>(world));
  if (withPhysics) physics = &world.Install(std::make_unique<PhysicsWorld>(world));
  net = &world.Install(std::make_unique<net::NetworkClient>(world, nullptr));
  // Offline mode is set before the room is created, so the scene gets its room without a second
  // peer.
  net->SetOfflineMode(true);
  net->CreateRoom(4);

  const LoadStatus loaded = LoadPlayerValues(DefaultPlayerValuesPath(), values);
  // A failed load returns from Build at this point, leaving no templates registered and `manager`
  // null. The macro can only be used because Build returns void.
  ASSERT_TRUE(loaded) << loaded.message;
  RegisterPlayerTemplates(world, values);
  world.Instantiate(kPlayerHudTemplate);

  GameObject& hub = world.CreateObject("GlobalParent");
  manager = &hub.AddComponent<Manager>();
  manager->WallFloorGlassAllSolids = world.layers().GetMask({"Wall", "Floor", "Glass"});
  manager->WallFloorOpaqueOnly = world.layers().GetMask({"Wall", "Floor"});
}

Player& PlayerScene::SpawnPlayer(const Vec3& position) {
  GameObject* root = net->Instantiate(kPlayerTemplate, position, Quat::Identity());
  EXPECT_NE(root, nullptr);
  root->AddComponent<DownedProbe>();
  player = root->GetComponent<Player>();
  controller = root->GetComponent<RigidbodyFirstPersonController>();
  GameObject* weapons = world.Find("Weapons");
  gun = &world.CreateObject("Rifle", &weapons->transform());
  gunScript = &gun->AddComponent<GunScript>();
  player->currentGun = gun;
  player->currentGunScript = gunScript;
  // The gun is assigned before this step so that the player's first frame already sees it.
  Frames(1);
  // What the mission start does for the local player.
  player->IsAction = false;
  manager->gameStart = manager->GameStarted = true;
  return *player;
}

// The collider has no offset and `size` is the full extent: centre y -0.5 with height 1 puts the
// top at 0.
GameObject& PlayerScene::Box(const Vec3& centre, const Vec3& size, std::string_view tag, std::string_view layer) {
  GameObject& o = world.CreateObject("Box");
  o.transform().SetPosition(centre);
  o.SetTag(std::string(tag));
  o.SetLayer(world.layers().NameToLayer(layer));
  o.AddComponent<BoxCollider>(Vec3{}, size);
  return o;
}

// Created on first use and then shared, so repeated calls return the same object.
GameObject& PlayerScene::GroundMarker() {
  if (!groundMarker_) {
    groundMarker_ = &world.CreateObject("GroundMarker");
    groundMarker_->SetTag("Wall");
  }
  return *groundMarker_;
}

DetectObstruction& PlayerScene::Ground() { return *controller->DetectGround; }

void PlayerScene::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) world.Step(dt);
}

// Rounds to the nearest frame, since plain truncation could drop one when the quotient lands just
// under a whole number: 0.3 s at 1/60 is 18 frames.
void PlayerScene::Seconds(float s, float dt) { Frames(static_cast<int>(s / dt + 0.5f), dt); }

int PlayerScene::DownedCalls() const {
  const auto* probe = player ? player->gameObject().GetComponent<DownedProbe>() : nullptr;
  return probe ? probe->calls : 0;
}

}  // namespace stackup::test
