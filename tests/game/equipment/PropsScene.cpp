/*
 * Sets up and drives a small World for prop tests. SetUp applies the layers and installs input,
 * physics, animation and an offline network client before it creates the camera object, keeping
 * pointers to the parts that tests use. A test then fills `map`, calls BuildMap and moves time on
 * with Frames, which steps the World; Tap does its own stepping, two frames per call.
 */
#include "tests/game/equipment/PropsScene.h"

#include <memory>

#include "content/src/GameLayers.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/mission/MapSceneBuilder.h"
#include "net/client/NetworkClient.h"

namespace stackup::test {

void PropsScene::SetUp() {
  ApplyGameLayers(world.layers());
  keys = &world.Install(std::make_unique<Input>(world)).SetSource(std::make_unique<ScriptedInputSource>());
  physics = &world.Install(std::make_unique<PhysicsWorld>(world));
  auto& anims = world.Install(std::make_unique<AnimatorSystem>(world));
  anims.LoadControllers(std::string(STACKUP_CONTENT_DIR) + "/animators");
  const LoadStatus clips = anims.LoadClips(std::string(STACKUP_CONTENT_DIR) + "/animators/clips");
  // A fatal failure here ends SetUp early, with `view` and `camera` still null; gtest then skips
  // the test body.
  ASSERT_TRUE(clips) << clips.message;
  auto& net = world.Install(std::make_unique<net::NetworkClient>(world, nullptr));
  net.SetOfflineMode(true);
  view = &world.CreateObject("View");
  view->SetTag("MainCamera");
  camera = &view->AddComponent<Camera>();
  map.materials["wood"] = MapMaterial{Color{0.5f, 0.3f, 0.2f, 1}};
}

void PropsScene::BuildMap() {
  auto scope = world.Construct();
  BuildMapScene(world, map, false);
}

void PropsScene::Look(const Vec3& eye, const Vec3& forward) {
  view->transform().SetPosition(eye);
  view->transform().SetForward(forward);
}

void PropsScene::Tap() {
  keys->SetKey(KeyCode::Mouse0, true);
  Frames(1);
  keys->SetKey(KeyCode::Mouse0, false);
  Frames(1);
}

void PropsScene::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) world.Step(dt);
}

GameObject& PropsScene::Floor(float y) {
  GameObject& o = world.CreateObject("Floor");
  // The slab is 0.2 thick, so a centre 0.1 below `y` puts its top face at `y`: for 0 it spans -0.2
  // to 0.
  o.transform().SetPosition({0, y - 0.1f, 0});
  o.SetTag("Wall");
  o.SetLayer(world.layers().NameToLayer("Floor"));
  o.AddComponent<BoxCollider>(Vec3{}, Vec3{60, 0.2f, 60});
  return o;
}

}  // namespace stackup::test
