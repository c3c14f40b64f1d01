#pragma once
// The mission controller: one per mission scene, under the persistent root GlobalParent.
// It chooses and loads the map (host) or learns it from the room, runs the staging room,
// starts the mission on every peer, places the local player, counts the objectives, shows
// the extraction button, ends the mission and pays the reward. It is also the hub through
// which other components reach the local player, the map's LevelHolder, the HUD
// notification, the ground estimate and the shared layer masks.
//
// A second instance in the menu scene has `Menu` set; it only holds the gadget icons.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vec3.h"
#include "game/mission/ClassObject.h"
#include "game/ai/HostileMission.h"
#include "game/player/PlayerMission.h"
#include "game/shared/BagCounter.h"
#include "game/shared/DistanceComparers.h"

namespace stackup {

class ButtonSpriteAnimator;
class ConnectionStatus;
class DetectObstruction;
class GameObject;
class IntroCutscene;
class LevelHolder;
class Material;
class Player;
class Text;
class TextMesh;
namespace net {
class NetworkClient;
class NetworkView;
}  // namespace net

class Manager : public Behaviour<Manager>, public PlayerMission, public BagCounter, public HostileMission {
 public:
  // Nearness orderings for sorting physics results.
  using ColliderSorter = stackup::ColliderSorter;
  using RaycastSorter = stackup::RaycastSorter;
  using Vector3Sorter = stackup::Vector3Sorter;

  const MethodTable& Methods() const override;
  // Staging light on, network view fetched, progress cleared, extraction button, squad-mate
  // and kick prompt hidden, fog off (nothing for the menu instance).
  void Awake() override;
  // Staging texts and the host's start test; progress text and extraction button.
  void Update() override;

  // --- what the player asks (PlayerMission) -------------------------------------------
  bool MissionStarted() const override { return GameStarted; }
  void PlayerStarted(Player& started) override;
  std::uint32_t AllSolidsMask() const override { return WallFloorGlassAllSolids; }
  std::uint32_t OpaqueMask() const override { return WallFloorOpaqueOnly; }
  void HideCommands() override;
  void MapNightVisionOn() override;
  Player* LocalPlayer() const override { return player.get(); }
  GameObject* KickPrompt() const override { return Kick.get(); }
  GameObject* KnifeButton() const override { return knife.get(); }
  std::uint32_t KnifeCheckMask() const override { return KnifeCheckLayerMask; }
  // --- where intel bags are counted (BagCounter) ---------------------------------------
  bool CountsBags() const override { return !Menu; }
  void CountBag() override { BagsCollected += 1; }
  Transform* PersistentRoot() const override;
  Transform* HudCanvas() const override;

  // --- what the hostiles ask (HostileMission; OpaqueMask above serves both) -----------------
  bool HostilesActive() const override { return gameStart; }
  bool SurrenderAllowed(int mapIndex) const override;
  void HostileNeutralised() override { EnemiesKilled += 1; }
  void SurrenderedHostileKilled() override { EnemiesSurrenderedKilled += 1; }

  // --- called by other components ------------------------------------------------------
  // The local player's start: the host picks the map and publishes it, others read it;
  // the map scene loads shortly after.
  void SetMap();
  // Load the map scene of `levelindex` through the network's level loading.
  void LoadMap();
  // The map's LevelHolder has registered: objective targets, staging texts, sky.
  void DetectMap();
  // A player went down (every peer): the host checks whether everyone is down.
  void GotDowned() override;
  // Every peer's player covers its eyes.
  void PlayersCoverEyes();
  // End this peer's mission as extracted; the report follows after 2 s.
  void ExtractNow();
  // Show `text` on the HUD for `seconds`, replacing any notification still shown.
  void NotificationOpen(const std::string& text, float seconds);
  void NotificationClose();
  // Ground below `point`: a 10 m ray down from point + normal against WallFloorOpaqueOnly;
  // the point itself when nothing is hit.
  Vec3 RaycastEstimate(const Vec3& point, const Vec3& normal);
  // The reward ad was watched: the reward doubles and the extra half is paid.
  void DoubleMoney();
  void Pause();
  void MainMenu();
  void MainMenuNow();
  void MainMenuCancel();
  void RestartNow();

  // --- class abilities (ManagerAbilities.cpp) ---------------------------------------------
  // The local player's start: the stored class's health and gadgets go to the player, and
  // the gadgets it carries are bound to the two ability keys with their icons.
  void UpdateAbilities();
  // Every gadget at 100 on fixed keys, health unchanged, no icons: for trying gadgets out.
  void TestAbilities();
  // Key 1 or 2: its ability button shows the icon of the gadget bound to it; other keys nothing.
  void AssignButton(KeyCode key);
  // `button` rests on the icon of the gadget bound to `key` (the last one, in icon order).
  void AssignSprite(KeyCode key, ButtonSpriteAnimator& button);

  // --- steps, reached by timers and peers --------------------------------------------------
  // Host: close the room, start every peer, thin the map.
  void StartLevel();
  // Remote "MovetoLevelStart": lights, hostiles told the map, intro, placement later.
  void MovetoLevelStart();
  // Place this peer's player on the map after the intro.
  void MoveToLevelStart2();
  // Day and night view distance from the stored setting.
  void SetFog();
  // Offline: the squad-mate joins at `spawn`.
  void SpawnAlly(GameObject* spawn);
  void TakeOutGun();
  void OpenNightVision();
  // The report: texts, reward, grade, stored balance.
  void MissionFinish();
  void PlayersCoverEyesRPC();
  void GotDownedRPC();
  void MissionFailedRPC();

  // --- configured ------------------------------------------------------------------------
  bool Menu = false;
  bool TestingAbilities = false;
  bool DisableCutscene = false;
  bool IntelMode = false;

  // --- state (per peer) --------------------------------------------------------------------
  int levelindex = 0;
  int nightmode = 0;
  bool starting = false;
  bool gameStart = false;
  bool GameStarted = false;
  bool PlayerOnLevel = false;
  bool GameEnd = false;
  bool LevelComplete = false;
  bool EliminationMode = false;
  int EnemiesKilled = 0;
  int EnemiesKilledNeeded = 0;
  int EnemiesSurrenderedKilled = 0;
  int BagsCollected = 0;
  int BagsNeeded = 0;
  int moneyEarned = 0;
  Ref<Player> player;
  Ref<LevelHolder> levelholder;
  std::vector<ClassObject> classes;
  Ref<net::NetworkView> pv;

  // --- scene references --------------------------------------------------------------------
  Ref<GameObject> GlobalParent;
  Ref<GameObject> StartingRoomLight;
  Ref<DetectObstruction> detectPlayerStartRoom;
  Ref<ConnectionStatus> ssc;
  Ref<TextMesh> playersReadytext;
  Ref<TextMesh> mapText;
  Ref<TextMesh> roomcodeText;
  Ref<TextMesh> serverText;
  Ref<GameObject> CutsceneHolder;
  std::vector<Vec3> CutscenePositions;  // one per map index
  Ref<GameObject> MorningLight;
  Ref<GameObject> NightLight;
  std::shared_ptr<Material> SunsetMaterial;
  std::shared_ptr<Material> NightMaterial;
  Ref<GameObject> AllyObject;
  Ref<Text> ProgressBar;
  Ref<GameObject> ExtractNowButton;
  Ref<GameObject> Notification;
  Ref<Text> NotificationText;
  Ref<GameObject> pause;
  Ref<GameObject> Kick;
  Ref<GameObject> knife;
  std::vector<Ref<GameObject>> Commands;
  Ref<GameObject> LevelFinishScreen;
  Ref<Text> LevelFinishText;
  Ref<Text> LevelName;
  Ref<Text> Kills;
  Ref<Text> Intel_Collected;
  Ref<Text> Killed_Surrendered_Hostile;
  Ref<Text> Mission_Complete;
  Ref<Text> Rank;
  Ref<Text> MoneyEarned;
  Ref<GameObject> AdMoney;

  // --- class abilities ---------------------------------------------------------------------
  int class_index = 0;
  Ref<ButtonSpriteAnimator> Ability1;  // the touch button producing key 1
  Ref<ButtonSpriteAnimator> Ability2;  // ... and key 2
  // Gadget icons (sprite names), also read by the menu's class preview.
  std::string Grenade = "Icons/Grenade";
  std::string Flashbang = "Icons/Flashbang";
  std::string EMP = "Icons/EMP";
  std::string Drone = "Icons/Drone";
  std::string Minicam = "Icons/Minicam";
  std::string BreachCharge = "Icons/BreachCharge";
  std::string WallBreachCharge = "Icons/WallBreachCharge";
  std::string Noisemaker = "Icons/TearGas";
  std::string AdrenalineHealth = "Icons/AdrenalineHealth";
  std::string RiotShield = "Icons/RiotShield";
  std::string ThermalVision = "Icons/ThermalVision";
  std::string AmmoBag = "Icons/AmmoBag";

  // --- shared layer masks --------------------------------------------------------------------
  std::uint32_t KnifeCheckLayerMask = 0;
  std::uint32_t WallFloorGlassAllSolids = 0;
  std::uint32_t WallFloorOpaqueOnly = 0;
  std::uint32_t EnemyMainLayer = 0;
  std::uint32_t WallFloorEnemyCollider = 0;

 private:
  net::NetworkClient* Net() const;
  bool IsHost() const;
  bool IsOffline() const;
  void StartIntro();
  void SetSky(const std::shared_ptr<Material>& material);

  bool roomWarned_ = false;  // the room lacked the map properties once already
};

}  // namespace stackup
