/*
 * Sets up a shooting range in two stages, then lets tests fill it and press its inputs. BuildGuns
 * loads the table and registers the templates that Ready instantiates, so it has to run first.
 * Ready creates the player and steps it until the gun is drawn. The eye and the gun are read from
 * that player, and targets are placed by distance from its eye, so those calls need Ready before
 * them. Input calls only store a state, which takes effect in the frames stepped afterwards.
 */
#include "tests/game/equipment/GunFixture.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/EnemyHealth.h"
#include "game/equipment/BreakableWall.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/GunTemplates.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/player/PlayerTemplate.h"
#include "game/shared/SimplePool.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup::test {

void GunScene::BuildGuns(int scope) {
  Build(true);
  const LoadStatus loaded = LoadGunTable(std::string(STACKUP_CONTENT_DIR) + "/tables/guns.json", table);
  ASSERT_TRUE(loaded) << loaded.message;
  // RegisterPlayerTemplates is given these values, so the guns have to be in them before that
  // call.
  values.guns = table;
  RegisterGunEffectTemplates(world, table);
  RegisterPlayerTemplates(world, values);
  GameObject* hud = world.Find("PlayerHud");
  ASSERT_NE(hud, nullptr);
  BuildGunHud(world, *hud);
  pool = &BuildEffectPool(world, manager->gameObject());
  Box({0, -0.5f, 0}, {400, 1, 400}, "Wall", "Floor");  // the player stands, so the eye stays put
  manager->EnemyMainLayer = world.layers().GetMask({"EnemyMainCol"});
  prefs->SetInt("CurrentScope", scope);
}

GunScript& GunScene::Ready(int index) {
  // Stored before Instantiate, because the player draws the gun with this number when it starts.
  prefs->SetInt("CurrentGun", index);
  GameObject* root = net->Instantiate(kPlayerTemplate, {0, 1, 0}, Quat::Identity());
  EXPECT_NE(root, nullptr);
  player = root->GetComponent<Player>();
  Frame();  // the player starts and draws the stored gun, frozen
  player->IsAction = false;
  manager->gameStart = manager->GameStarted = true;
  GunScript& g = gun();
  g.Shake = 0;
  g.Recoil_Vertical_Buildup = g.Recoil_Horizontal_Buildup = 0;
  g.GameStart();
  // 64 frames of 1/64 s make one second.
  Frames64(64);  // the draw is over, the body has settled
  return g;
}

GunScript& GunScene::gun() const { return *player->currentGunScript; }

Vec3 GunScene::eye() const { return player->cam->transform().position(); }

EnemyHealth& GunScene::Hostile(float distance, bool head) {
  const Vec3 e = eye();
  GameObject& root = world.CreateObject("Hostile");
  root.transform().SetPosition({e.x, 0, e.z + distance});
  root.SetTag("enemy");
  root.SetLayer(world.layers().NameToLayer("EnemyMainCol"));
  // Centre 0.9 and height 1.8 make the capsule span y 0 to 1.8, so its lower end rests on the
  // floor at the root.
  root.AddComponent<CapsuleCollider>(Vec3{0, 0.9f, 0}, 0.3f, 1.8f);
  root.AddComponent<EnemyAI>();
  root.AddComponent<net::NetworkView>();  // the hostile's health tells the other peers through it
  auto& health = root.AddComponent<EnemyHealth>();
  health.Health = 1000;  // counts damage without dying
  const int hitLayer = world.layers().NameToLayer("EnemyCollider");
  // Body box centred on the line of sight (or head ball on it, body below).
  const float bodyY = head ? e.y - 0.45f : e.y;
  GameObject& body = world.CreateObject("Body", &root.transform());
  body.transform().SetPosition({e.x, bodyY, e.z + distance});
  body.SetTag("EnemyCollider");
  body.SetLayer(hitLayer);
  body.AddComponent<BoxCollider>(Vec3{}, Vec3{0.5f, 0.7f, 0.3f});
  GameObject& headBall = world.CreateObject("Head", &root.transform());
  // With `head` set the body sits at e.y - 0.45 and adding 0.45 puts the ball's centre back at
  // e.y. Without it the ball is 0.45 above the line, well clear of it with a radius of 0.12.
  headBall.transform().SetPosition({e.x, bodyY + 0.45f, e.z + distance});
  headBall.SetTag("EnemyHeadCollider");
  headBall.SetLayer(hitLayer);
  headBall.AddComponent<SphereCollider>(Vec3{}, 0.12f);
  // Brings physics up to date with the new transforms, so a ray cast before the next step meets
  // the boxes where they were placed.
  physics->SyncTransforms();
  return health;
}

GameObject& GunScene::Panel(float distance, std::string_view tag, bool glass) {
  const Vec3 e = eye();
  GameObject& o = Box({e.x, e.y, e.z + distance}, {3, 3, 0.05f}, tag, glass ? "Glass" : "Wall");
  if (glass) o.AddComponent<BreakableWall>().IsGlass = true;
  physics->SyncTransforms();
  return o;
}

int GunScene::InUse(int channel) const {
  const auto& shared = const_cast<World&>(world).Shared<SimplePool::Channels>();
  int n = 0;
  // Empty references and inactive objects are skipped, since the pool keeps its objects when they
  // are not out. A channel outside the list throws from at().
  for (const Ref<GameObject>& o : shared.objects.at(static_cast<std::size_t>(channel)))
    if (o && o->activeSelf()) ++n;
  return n;
}

// The button keeps this state over later frames until the next call, so a held trigger needs a
// matching call with false.
void GunScene::Fire1(bool held) { keys->SetButton(Button::Fire1, held); }

void GunScene::Tap(Button button) {
  keys->SetButton(button, true);
  Frame();
  keys->SetButton(button, false);
}

void GunScene::TapKey(KeyCode key) {
  keys->SetKey(key, true);
  Frame();
  keys->SetKey(key, false);
}

}  // namespace stackup::test
