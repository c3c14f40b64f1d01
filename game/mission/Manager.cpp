/*
 * Runs a mission from the staging room to the report. PlayerStarted calls SetMap, which picks the
 * map on the host or reads it from the room elsewhere, and LoadMap loads it; the map's LevelHolder
 * then registers and calls DetectMap for the objective counts. The host's Update waits for that
 * holder before StartLevel sends MovetoLevelStart to the peers, which leads to the intro and then
 * to placement in MoveToLevelStart2. GameEnd closes the mission once, by extraction or failure,
 * and MissionFinish pays out. Delayed steps go through Invoke by name, and remote calls become
 * direct ones without a NetworkView.
 */
#include "game/mission/Manager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/ai/EnemyAI.h"
#include "game/equipment/GunScript.h"
#include "game/frontend/ConnectionStatus.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/IntroCutscene.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/MapTable.h"
#include "game/mission/MissionReport.h"
#include "game/mission/MissionTexts.h"
#include "game/player/Player.h"
#include "game/player/PlayerGFX.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/shared/DetectObstruction.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup {

// Remote entries are the ones sent through RPC; Method entries include those passed to Invoke.
// Both find the method by these strings, so a rename has to change the entry and the calls
// together.
const MethodTable& Manager::Methods() const {
  static const MethodTable table{
      Remote<&Manager::MovetoLevelStart>("MovetoLevelStart"),
      Remote<&Manager::PlayersCoverEyesRPC>("PlayersCoverEyesRPC"),
      Remote<&Manager::GotDownedRPC>("GotDownedRPC"),
      Remote<&Manager::MissionFailedRPC>("MissionFailedRPC"),
      Method<&Manager::SetMap>("SetMap"),
      Method<&Manager::LoadMap>("LoadMap"),
      Method<&Manager::DetectMap>("DetectMap"),
      Method<&Manager::MoveToLevelStart2>("MoveToLevelStart2"),
      Method<&Manager::TakeOutGun>("TakeOutGun"),
      Method<&Manager::OpenNightVision>("OpenNightVision"),
      Method<&Manager::MissionFinish>("MissionFinish"),
      Method<&Manager::NotificationClose>("NotificationClose"),
      Method<&Manager::GotDowned>("GotDowned"),
      Method<&Manager::PlayersCoverEyes>("PlayersCoverEyes"),
      Method<&Manager::ExtractNow>("ExtractNow"),
      Method<&Manager::DoubleMoney>("DoubleMoney"),
      Method<&Manager::Pause>("Pause"),
      Method<&Manager::MainMenu>("MainMenu"),
      Method<&Manager::MainMenuNow>("MainMenuNow"),
      Method<&Manager::MainMenuCancel>("MainMenuCancel"),
      Method<&Manager::RestartNow>("RestartNow"),
  };
  return table;
}

namespace {

void SetShown(const Ref<GameObject>& o, bool shown) {
  // An empty reference is skipped, so callers need not check for HUD parts a scene leaves out.
  if (GameObject* g = o.get()) g->SetActive(shown);
}

void SetText(const Ref<Text>& t, std::string s) {
  if (Text* x = t.get()) x->text = std::move(s);
}

void SetText(const Ref<TextMesh>& t, std::string s) {
  if (TextMesh* x = t.get()) x->text = std::move(s);
}

}  // namespace

// --- helpers -----------------------------------------------------------------------------------

net::NetworkClient* Manager::Net() const { return world().Get<net::NetworkClient>(); }

bool Manager::IsHost() const {
  // Without a network layer this peer is alone, and so the host.
  const net::NetworkClient* c = Net();
  return !c || c->isHost();
}

bool Manager::IsOffline() const {
  const net::NetworkClient* c = Net();
  return !c || c->offlineMode();
}

void Manager::SetSky(const std::shared_ptr<Material>& material) {
  if (RenderSystem* r = world().Get<RenderSystem>()) r->renderSettings().skybox = material;
}

// --- creation and the frame ----------------------------------------------------------------------

void Manager::Awake() {
  // The menu's own controller takes no part in a mission; LevelHolder skips it as well when it
  // registers.
  if (Menu) return;
  SetShown(StartingRoomLight, true);
  if (!pv) pv = gameObject().GetComponent<net::NetworkView>();
  SetText(ProgressBar, "");
  SetShown(ExtractNowButton, false);
  SetShown(AllyObject, false);
  SetShown(Kick, false);
  if (RenderSystem* r = world().Get<RenderSystem>()) r->renderSettings().fog = false;
}

void Manager::Update() {
  if (Menu) return;

  // Staging room.
  const float players = ssc ? ssc->players : 0.0f;
  if (DetectObstruction* zone = detectPlayerStartRoom.get()) zone->gameObject().SetActive(true);
  SetText(playersReadytext, PlayersReadyText(IsOffline(), players));
  // The start waits for the map: thinning and placement need its LevelHolder.
  if (IsHost() && !starting && levelholder) {
    // One occupied start zone is enough; four players start the mission even with the zone empty.
    const bool occupied = detectPlayerStartRoom && detectPlayerStartRoom->Obstruction;
    if (occupied || players >= 4.0f) StartLevel();
  }

  // Progress and extraction.
  if (EliminationMode || IntelMode) {
    SetText(ProgressBar,
            gameStart ? ProgressText(EnemiesKilled, EnemiesKilledNeeded, BagsCollected, BagsNeeded) : std::string());
    // Hidden by default on each pass, so the button goes away once GameEnd is set or the
    // conditions stop holding.
    SetShown(ExtractNowButton, false);
    if (!GameEnd && ExtractionAvailable(EnemiesKilled, BagsCollected, BagsNeeded)) SetShown(ExtractNowButton, true);
  }
}

// --- choosing and loading the map ------------------------------------------------------------------

void Manager::SetMap() {
  net::NetworkClient* net = Net();
  // The host decides and publishes; other peers read the result from the room. Without a network
  // client IsHost is true, so the path for other peers below can use net unchecked.
  if (IsHost()) {
    const PrefStore* store = world().Get<PrefStore>();
    levelindex = store ? Read(*store, pref::CurrentLevelIndex) : 0;
    nightmode = store ? Read(*store, pref::NightMode) : 0;
    // Quick play replaces both stored choices with a draw. The map list must not be empty, because
    // the draw is used as an index at once.
    if (store && Read(*store, pref::QuickPlay) == 1) {
      const std::vector<int> drawn = QuickPlayMaps();
      levelindex = drawn[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(drawn.size())))];
      nightmode = world().random().Range(0, 2);
    }
    if (net) {
      net->SetRoomProperty("roomIndex", levelindex);
      net->SetRoomProperty("night", nightmode);
      // Each peer loads the map itself through LoadMap, using the index it holds, so automatic
      // scene syncing is turned off.
      net->SetAutomaticallySyncScene(false);
    }
    Invoke("LoadMap", 1.0f);
    return;
  }
  const auto room = net->RoomPropertyValue("roomIndex");
  const auto night = net->RoomPropertyValue("night");
  if (!room || !night) {
    // The host publishes both as soon as its own player starts; ask again shortly.
    if (!roomWarned_) world().log().Warn("Manager: the room has no map yet; waiting for the host");
    // Keeps the half-second retries from logging the same warning again and again.
    roomWarned_ = true;
    Invoke("SetMap", 0.5f);
    return;
  }
  levelindex = *room;
  nightmode = *night;
  Invoke("LoadMap", 0.5f);
}

bool Manager::SurrenderAllowed(int mapIndex) const {
  const MapInfo* map = FindMap(mapIndex);
  return !map || map->surrenderAllowed;
}

void Manager::LoadMap() {
  const MapInfo* map = FindMap(levelindex);
  if (!map) {
    world().log().Warn("Manager: no map of index " + std::to_string(levelindex) + "; nothing loaded");
    return;
  }
  if (net::NetworkClient* net = Net()) net->LoadLevel(map->sceneName);
  else world().scenes().LoadScene(map->sceneName);
}

void Manager::DetectMap() {
  LevelHolder* holder = levelholder.get();
  if (!holder) return;
  // The rig is placed by the index SetMap chose; below, the map's own index replaces it. An index
  // outside the list leaves the rig where it stands.
  if (GameObject* rig = CutsceneHolder.get()) {
    rig->SetActive(true);
    if (levelindex >= 0 && static_cast<std::size_t>(levelindex) < CutscenePositions.size())
      rig->transform().SetPosition(CutscenePositions[static_cast<std::size_t>(levelindex)]);
  }
  levelindex = holder->levelindex;
  const MapInfo* map = FindMap(levelindex);
  // Has to run before SetupObjects erases from these lists. With 7 bags and a share of 0.5, 3 are
  // removed and BagsNeeded is 4. Each peer works this out for itself, so no count is sent.
  if (map && map->objectiveCounting) {
    EliminationMode = true;
    // The same counts the host's thinning leaves behind.
    BagsNeeded = static_cast<int>(holder->Bags.size()) - LevelHolder::RemovalCount(holder->BagsDivision, holder->Bags.size());
    EnemiesKilledNeeded =
        static_cast<int>(holder->Enemies.size()) - LevelHolder::RemovalCount(holder->EnemyDivision, holder->Enemies.size());
  }
  SetText(mapText, "Map :" + holder->gameObject().name());
  const net::NetworkClient* net = Net();
  const PrefStore* store = world().Get<PrefStore>();
  if (!net || !net->isConnected()) {
    SetText(roomcodeText, "Offline");
    SetText(serverText, "Offline");
  } else {
    SetText(roomcodeText, net->offlineMode() ? std::string("Offline")
                                             : "Code : " + (store ? Read(*store, pref::Code) : std::string()));
    SetText(serverText, ServerText(store ? Read(*store, pref::Server) : 0));
  }
  // At night LevelHolder replaces this sky with NightMaterial when the mission starts.
  if (map && map->sunsetSky) SetSky(SunsetMaterial);
}

// --- the start ------------------------------------------------------------------------------------------

void Manager::StartLevel() {
  // Set before anything else so that the next Update does not start the mission again.
  starting = true;
  if (net::NetworkClient* net = Net(); net && net->inRoom()) net->SetRoomOpen(false);
  if (net::NetworkView* view = pv.get()) view->RPC("MovetoLevelStart", net::RpcTarget::ToAll);
  else MovetoLevelStart();
  // Reached through the host check in Update, so the random thinning is drawn once and not
  // separately on each peer.
  if (LevelHolder* holder = levelholder.get()) holder->SetupObjects();
}

void Manager::MovetoLevelStart() {
  SetShown(StartingRoomLight, false);
  gameStart = true;
  GameStarted = true;
  SetShown(MorningLight, false);
  SetShown(NightLight, false);
  SetShown(nightmode == 1 ? NightLight : MorningLight, true);
  for (EnemyAI* enemy : world().FindObjectsOfType<EnemyAI>()) enemy->UpdateLevel(levelindex);
  if (DisableCutscene) {
    Invoke("MoveToLevelStart2", 1.0f);
    return;
  }
  StartIntro();
  // Placement waits for the time the map entry gives, while the intro runs; the branch above uses
  // a flat second.
  if (const MapInfo* map = FindMap(levelindex)) Invoke("MoveToLevelStart2", map->placementDelay);
}

void Manager::StartIntro() {
  const MapInfo* map = FindMap(levelindex);
  IntroCutscene* intro = nullptr;
  if (GameObject* rig = CutsceneHolder.get()) intro = rig->GetComponentInChildren<IntroCutscene>(true);
  if (!map || !intro) return;
  switch (map->intro) {
    case IntroKind::Helicopter: intro->Play = true; break;
    case IntroKind::Plane: intro->PlayPlaneCutscene = true; break;
    case IntroKind::Ship: intro->PlayShipCutscene = true; break;
    case IntroKind::Crash: intro->PlayCrashCutscene = true; break;
    case IntroKind::Clinic: intro->StartClinicCutscene(); break;
    case IntroKind::Restaurant: intro->StartRestoCutscene(); break;
  }
}

void Manager::MoveToLevelStart2() {
  Player* p = player.get();
  if (p) {
    p->IsAction = false;
    if (GunScript* gun = p->currentGunScript.get()) gun->fire_timer = -0.5f;
  }
  // Both delays count from the placement: the gun comes out after 1 second, night vision 1.5
  // seconds later.
  Invoke("TakeOutGun", 1.0f);
  if (nightmode == 1) Invoke("OpenNightVision", 2.5f);

  // Empty references are dropped first, so a draw cannot land on a missing spawn point.
  std::vector<GameObject*> spawns;
  if (LevelHolder* holder = levelholder.get())
    for (const Ref<GameObject>& s : holder->spawns)
      if (GameObject* g = s.get()) spawns.push_back(g);
  GameObject* second = nullptr;
  if (!spawns.empty()) {
    const auto i = static_cast<std::size_t>(world().random().Range(0, static_cast<int>(spawns.size())));
    GameObject* first = spawns[i];
    if (p) {
      p->transform().SetPosition(first->transform().position() + Vec3::Up());
      if (RigidbodyFirstPersonController* look = p->rbfps.get()) look->ChangeRotation(first->transform().rotation());
    }
    // Taking the player's point out leaves the ally a different one. With a single spawn point
    // second stays null and the ally is not moved.
    spawns.erase(spawns.begin() + static_cast<std::ptrdiff_t>(i));
    if (!spawns.empty())
      second = spawns[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(spawns.size())))];
  }
  PlayerOnLevel = true;
  SetFog();
  SpawnAlly(second);
}

void Manager::SetFog() {
  Player* p = player.get();
  Camera* cam = p ? p->cam.get() : nullptr;
  if (!cam) return;
  // 25 is the default range; stored settings 1 and 2 raise it to 35 and 45, and other values keep
  // 25.
  cam->farClipPlane = 25.0f;
  const PrefStore* store = world().Get<PrefStore>();
  const int distance = store ? Read(*store, pref::RenderDistance) : 0;
  if (distance == 1) cam->farClipPlane = 35.0f;
  else if (distance == 2) cam->farClipPlane = 45.0f;
}

void Manager::SpawnAlly(GameObject* spawn) {
  // Online play gets no ally here: AllyObject, hidden in Awake, is shown in offline mode alone.
  if (!IsOffline()) return;
  SetShown(AllyObject, true);
  if (Player* p = player.get(); p && spawn) p->TeleportAI(*spawn);
}

void Manager::TakeOutGun() {
  if (Player* p = player.get())
    if (GunScript* gun = p->currentGunScript.get()) gun->GameStart();
}

void Manager::OpenNightVision() {
  if (Player* p = player.get()) p->NightVision();
}

// --- ending ------------------------------------------------------------------------------------------

void Manager::ExtractNow() {
  // GameEnd is shared with MissionFailedRPC: whichever comes first decides the result, and
  // MissionFinish is scheduled once.
  if (GameEnd) return;
  GameEnd = true;
  LevelComplete = true;
  Invoke("MissionFinish", 2.0f);
}

Transform* Manager::PersistentRoot() const { return GlobalParent ? &GlobalParent->transform() : nullptr; }

// Found through the progress bar's parent, so ProgressBar has to stay a direct child of the
// canvas.
Transform* Manager::HudCanvas() const { return ProgressBar ? ProgressBar->transform().parent() : nullptr; }

void Manager::PlayerStarted(Player& started) {
  // Stored first because later steps such as placement and TakeOutGun reach the local player
  // through this field.
  player = &started;
  UpdateAbilities();
  SetMap();
}

void Manager::HideCommands() {
  for (const auto& button : Commands)
    if (GameObject* g = button.get()) g->SetActive(false);
}

void Manager::MapNightVisionOn() {
  if (LevelHolder* h = levelholder.get()) h->NightVisionOn();
}

void Manager::GotDowned() {
  // A downed peer just reports; the host judges whether the mission is lost.
  if (net::NetworkView* view = pv.get()) view->RPC("GotDownedRPC", net::RpcTarget::ToHost);
  else GotDownedRPC();
}

void Manager::GotDownedRPC() {
  if (!IsHost()) return;
  const std::vector<PlayerGFX*> avatars = world().FindObjectsOfType<PlayerGFX>();
  // Without this check the loop below would find nobody standing in an empty list and fail the
  // mission.
  if (avatars.empty()) return;
  for (const PlayerGFX* a : avatars)
    if (!a->Downed) return;
  if (net::NetworkView* view = pv.get()) view->RPC("MissionFailedRPC", net::RpcTarget::ToAll);
  else MissionFailedRPC();
}

void Manager::MissionFailedRPC() {
  if (GameEnd) return;
  GameEnd = true;
  LevelComplete = false;
  Invoke("MissionFinish", 2.0f);
}

void Manager::MissionFinish() {
  SetShown(LevelFinishScreen, true);
  if (LevelHolder* holder = levelholder.get()) SetText(LevelName, holder->gameObject().name());
  const MissionReport report =
      BuildMissionReport({EnemiesKilled, BagsCollected, BagsNeeded, EnemiesSurrenderedKilled}, LevelComplete);
  SetText(Kills, report.kills);
  SetText(Intel_Collected, report.intel);
  SetText(Killed_Surrendered_Hostile, report.surrendered);
  SetText(LevelFinishText, "Mission Report");
  SetText(Mission_Complete, report.missionComplete);
  SetText(Rank, report.rank);
  moneyEarned = StoredMoney(moneyEarned + report.money);
  SetText(MoneyEarned, MoneyEarnedText(moneyEarned));
  if (PrefStore* store = world().Get<PrefStore>()) {
    // Added in 64 bits: 2000000000 stored plus 500000000 earned would overflow an int before
    // StoredMoney sees the sum.
    Write(*store, pref::Money, StoredMoney(static_cast<std::int64_t>(Read(*store, pref::Money)) + moneyEarned));
    Write(*store, pref::LobbyServer, 0);
    Write(*store, pref::RemoveAdsTemporary, 0);
  }
}

void Manager::DoubleMoney() {
  // MissionFinish has already banked the first share, so one more is added here: 300 earned shows
  // as 600, and the store gains another 300.
  const int reward = moneyEarned;
  moneyEarned = StoredMoney(2 * static_cast<std::int64_t>(moneyEarned));
  SetText(MoneyEarned, MoneyEarnedText(moneyEarned));
  if (PrefStore* store = world().Get<PrefStore>())
    Write(*store, pref::Money, StoredMoney(static_cast<std::int64_t>(Read(*store, pref::Money)) + reward));
  SetShown(AdMoney, false);
}

void Manager::PlayersCoverEyes() {
  if (net::NetworkView* view = pv.get()) view->RPC("PlayersCoverEyesRPC", net::RpcTarget::ToAll);
  else PlayersCoverEyesRPC();
}

void Manager::PlayersCoverEyesRPC() {
  if (Player* p = player.get()) p->CoverEyes();
}

// --- HUD and leaving -------------------------------------------------------------------------------

void Manager::NotificationOpen(const std::string& text, float seconds) {
  SetShown(Notification, true);
  SetText(NotificationText, text);
  // Drops the pending close of an earlier message. If one opened at 0 for 5 seconds and another at
  // 4 for 5, the second closes at 9 instead of 5.
  CancelInvoke("NotificationClose");
  Invoke("NotificationClose", seconds);
}

void Manager::NotificationClose() { SetShown(Notification, false); }

Vec3 Manager::RaycastEstimate(const Vec3& point, const Vec3& normal) {
  PhysicsWorld* physics = world().Get<PhysicsWorld>();
  if (!physics) return point;
  // Starts one normal's length off the surface, so a point on a wall is carried to the floor below
  // it, up to 10 units down; with no hit the point itself is returned.
  if (const auto hit = physics->Raycast(point + normal, Vec3::Down(), 10.0f, WallFloorOpaqueOnly)) return hit->point;
  return point;
}

void Manager::Pause() {
  if (GameObject* panel = pause.get()) panel->SetActive(!panel->activeSelf());
}

void Manager::MainMenu() { MainMenuNow(); }

void Manager::MainMenuNow() {
  if (PrefStore* store = world().Get<PrefStore>()) {
    Write(*store, pref::LobbyServer, 0);
    // Leaving from the staging room keeps this setting; it is cleared once a mission has started.
    if (GameStarted) Write(*store, pref::RemoveAdsTemporary, 0);
  }
  world().scenes().LoadScene(0);
  if (net::NetworkClient* net = Net()) net->Disconnect();
  if (GameObject* root = GlobalParent.get()) world().Destroy(*root);
}

void Manager::MainMenuCancel() {
  // Unlike MainMenuNow, this path writes no preferences and disconnects before it loads the menu.
  if (net::NetworkClient* net = Net()) net->Disconnect();
  world().scenes().LoadScene(0);
  if (GameObject* root = GlobalParent.get()) world().Destroy(*root);
}

void Manager::RestartNow() { world().scenes().LoadScene(world().scenes().active().buildIndex); }

}  // namespace stackup
