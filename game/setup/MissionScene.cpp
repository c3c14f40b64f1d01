/*
 * Builds the mission and menu scenes in code, registers them with the world and loads the content
 * they are made from. MissionBuilder makes the root and the controller first, then runs one step
 * per area; the steps hand pointers to what they made to that controller. Order matters: the touch
 * controls rework buttons the HUD made, and the lobby and the player's HUD hang on its canvas.
 * LoadMissionSceneContent fills one MissionSceneContent, which RegisterGameScenes stores in the
 * mission scene's load function, so a repeated load builds from the same content.
 */
#include "game/setup/MissionScene.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/src/GameLayers.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchKey.h"
#include "engine/ui/TouchStick.h"
#include "engine/ui/Text.h"
#include "game/ai/AllyAI.h"
#include "game/equipment/GunTemplates.h"
#include "game/frontend/ConnectionStatus.h"
#include "game/frontend/JoinSpawner.h"
#include "game/frontend/MenuLobby.h"
#include "game/frontend/RoomConnector.h"
#include "game/frontend/Settings.h"
#include "game/mission/ClassTable.h"
#include "game/mission/IntroCutscene.h"
#include "game/mission/Manager.h"
#include "game/mission/MapLook.h"
#include "game/mission/MapScenes.h"
#include "game/player/AvatarTemplate.h"
#include "game/player/PlayerTemplate.h"
#include "game/shared/AudioManager.h"
#include "game/shared/ButtonSpriteAnimator.h"
#include "game/shared/DetectObstruction.h"
#include "net/client/NetworkView.h"

namespace stackup {

namespace {

// The mission scene's objects as they are made.
class MissionBuilder {
 public:
  // Keeps references only, so the world and the content must outlive the builder.
  MissionBuilder(World& world, const MissionSceneContent& content)
      : world_(world), content_(content), config_(content.config) {}

  // Call it once per builder. It sets manager_ before the other steps, which dereference that
  // pointer without a check.
  Manager& Build();

 private:
  GameObject& Child(const char* name, GameObject& parent) { return world_.CreateObject(name, &parent.transform()); }
  // A solid box of the staging room, in one of the room's surface looks.
  void Box(const char* name, GameObject& parent, const Vec3& center, const Vec3& size, const char* layer,
           const char* look) {
    // Trim makes the visible part; the collider below has no offset and the same size, so what is
    // seen is what blocks.
    GameObject& o = Trim(name, parent, center, size, look);
    // The floor gets this tag too; only the layer argument tells it from a wall.
    o.SetTag("Wall");
    o.SetLayer(GameLayerIndex(layer));
    o.AddComponent<BoxCollider>(Vec3{}, size);
  }
  // A box that is only seen: flush with a surface, nothing to bump into.
  GameObject& Trim(const char* name, GameObject& parent, const Vec3& center, const Vec3& size, const char* look) {
    GameObject& o = Child(name, parent);
    o.transform().SetPosition(center);
    const auto it = config_.roomLooks.find(look);
    // A look that the configuration lacks falls back to a matt grey, so the room still gets built.
    const SurfaceLook surface = it != config_.roomLooks.end() ? it->second : SurfaceLook{{0.55f, 0.56f, 0.6f, 1}, 0};
    // The material is asked for by the look's name, so boxes of one look ask for the same one.
    AddMapRenderer(o, size, materials_.Get(std::string("staging_") + look, surface.color, surface.gloss));
    return o;
  }
  TextMesh& Board(const char* name, GameObject& parent, const Vec3& position) {
    GameObject& o = Child(name, parent);
    o.transform().SetPosition(position);
    return o.AddComponent<TextMesh>();
  }
  // A HUD element at `position` (pixels from the bottom-left of the screen).
  GameObject& Element(const char* name, GameObject& parent, const Vec2& position, const Vec2& size) {
    GameObject& o = Child(name, parent);
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return o;
  }
  // The text box is 600 by 60 whatever the parent's size; a caption's box is thus wider than its
  // 220 pixel button.
  Text& Label(const char* name, GameObject& parent, const Vec2& position, std::string text = {}) {
    Text& t = Element(name, parent, position, {600, 60}).AddComponent<Text>();
    t.text = std::move(text);
    return t;
  }
  // A button that calls `method` of the controller.
  GameObject& ButtonTo(const char* name, GameObject& parent, const Vec2& position, const char* caption,
                       void (Manager::*method)()) {
    GameObject& o = Element(name, parent, position, {220, 80});
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    // The listener holds a Ref and checks it at each press, so a press that finds no controller
    // does nothing. manager_ is read when the button is made, so it must be set by then.
    b.onClick.AddListener([m = Ref<Manager>(manager_), method] {
      if (Manager* target = m.get()) (target->*method)();
    });
    Label("Text", o, {0, 0}, caption);
    return o;
  }
  static std::shared_ptr<Material> Sky(const char* name, const std::map<std::string, Color>& colors) {
    auto m = std::make_shared<Material>(name);
    for (const auto& [property, color] : colors) m->SetColor(property, color);
    return m;
  }

  void StagingRoom(GameObject& root);
  // What makes the staging room a place: wall panels, the boards' backing, the lamp, the start
  // zone's outline on the floor, crates and a bench.
  void Dress(GameObject& room);
  void Lights(GameObject& root);
  void Intro(GameObject& root);
  void Hud(GameObject& root);
  void TouchHud(GameObject& canvas, GameObject& pauseButton);
  void PausePanel(GameObject& canvas);
  void Sounds(GameObject& root);
  void LayerMasks();
  void Lobby();
  net::NetworkView* LocalPlayer(GameObject& root);

  World& world_;
  const MissionSceneContent& content_;
  const MissionSceneConfig& config_;
  // Null until Hud sets it; Lobby and LocalPlayer check it before hanging anything on it.
  GameObject* canvas_ = nullptr;
  MapMaterials materials_;
  // Belongs to the world, as do the objects made here; the builder only borrows it.
  Manager* manager_ = nullptr;
};

// roomCenter is the middle of the floor's surface, not of the room's volume, and roomSize is the
// clear space inside. Floor, ceiling and walls therefore sit outside that size by half their
// thickness: with a depth of 8, the north wall is centred 4.1 from the middle and spans 4.0 to
// 4.2.
void MissionBuilder::StagingRoom(GameObject& root) {
  GameObject& room = Child("StartingRoom", root);
  const Vec3 c = config_.roomCenter;
  const Vec3 s = config_.roomSize;
  const float t = 0.2f;  // wall thickness
  Box("Floor", room, c + Vec3{0, -t / 2, 0}, {s.x, t, s.z}, "Floor", "floor");
  Box("Ceiling", room, c + Vec3{0, s.y + t / 2, 0}, {s.x, t, s.z}, "Wall", "ceiling");
  Box("WallNorth", room, c + Vec3{0, s.y / 2, s.z / 2 + t / 2}, {s.x, s.y, t}, "Wall", "walls");
  Box("WallSouth", room, c + Vec3{0, s.y / 2, -s.z / 2 - t / 2}, {s.x, s.y, t}, "Wall", "walls");
  Box("WallEast", room, c + Vec3{s.x / 2 + t / 2, s.y / 2, 0}, {t, s.y, s.z}, "Wall", "walls");
  Box("WallWest", room, c + Vec3{-s.x / 2 - t / 2, s.y / 2, 0}, {t, s.y, s.z}, "Wall", "walls");
  Dress(room);

  GameObject& lightObject = Child("StartingRoomLight", room);
  lightObject.transform().SetPosition(config_.roomLight.position);
  AddMapLight(lightObject, {LightType::Point, config_.roomLight.color, config_.roomLight.intensity, config_.roomLight.range, 60, false});
  manager_->StartingRoomLight = &lightObject;

  // Only players start the mission by stepping in.
  GameObject& zone = Child("StartZone", room);
  zone.transform().SetPosition(config_.zoneCenter);
  zone.SetLayer(GameLayerIndex("Trigger"));
  // A trigger reports contact without blocking, so a player can walk into the zone.
  zone.AddComponent<BoxCollider>(Vec3{}, config_.zoneSize).SetIsTrigger(true);
  DetectObstruction& detect = zone.AddComponent<DetectObstruction>();
  detect.ObjectTagName = "Player";
  manager_->detectPlayerStartRoom = &detect;

  // The boards hang on the north wall, facing into the room.
  const Vec3 wall = c + Vec3{0, 0, s.z / 2 - 0.05f};
  // The wall point is at floor height, 5 cm in from the north wall, so the y offsets are heights
  // above the floor. Both central texts fit the main board made in Dress, which spans 1.65 to 2.65
  // m.
  manager_->playersReadytext = &Board("PlayersReadyText", room, wall + Vec3{0, 2.4f, 0});
  manager_->mapText = &Board("MapText", room, wall + Vec3{0, 1.9f, 0});
  manager_->roomcodeText = &Board("RoomCodeText", room, wall + Vec3{-2.5f, 1.5f, 0});
  manager_->serverText = &Board("ServerText", room, wall + Vec3{2.5f, 1.5f, 0});
}

void MissionBuilder::Dress(GameObject& room) {
  const Vec3 c = config_.roomCenter;
  const Vec3 s = config_.roomSize;
  const float hx = s.x / 2, hz = s.z / 2;
  // A waist-high band of panels round the walls, 3 cm proud of them.
  const float band = 1.1f, proud = 0.03f;
  // Centring a panel half its depth from the wall puts its back on the wall's inner face and its
  // front 3 cm into the room.
  Trim("PanelNorth", room, c + Vec3{0, band / 2, hz - proud / 2}, {s.x, band, proud}, "panels");
  Trim("PanelSouth", room, c + Vec3{0, band / 2, -hz + proud / 2}, {s.x, band, proud}, "panels");
  // The side panels are shorter by one panel depth at each end, so they meet the north and south
  // panels without overlapping them.
  Trim("PanelEast", room, c + Vec3{hx - proud / 2, band / 2, 0}, {proud, band, s.z - 2 * proud}, "panels");
  Trim("PanelWest", room, c + Vec3{-hx + proud / 2, band / 2, 0}, {proud, band, s.z - 2 * proud}, "panels");
  // Dark boards behind the texts on the north wall.
  const float board = 0.02f, face = hz - board / 2 - 0.005f;
  // The board's back stays 5 mm off the wall, so the two surfaces never share a plane, and its
  // front is 2.5 cm behind the central texts.
  Trim("BoardMain", room, c + Vec3{0, 2.15f, face}, {3.4f, 1.0f, board}, "boards");
  // The side boards overlap the main one by a small strip (x from 1.6 to 1.7, y from 1.65 to
  // 1.725), so they sit 3 cm further into the room than it does.
  Trim("BoardRoomCode", room, c + Vec3{-2.5f, 1.5f, face - proud}, {1.8f, 0.45f, board}, "boards");
  Trim("BoardServer", room, c + Vec3{2.5f, 1.5f, face - proud}, {1.8f, 0.45f, board}, "boards");
  // The lamp's panel just under the ceiling, above the room's light.
  const Vec3 lamp = config_.roomLight.position;
  // The panel follows the light in x and z only; its height comes from the room, with its top
  // flush with the ceiling.
  Trim("LampPanel", room, {lamp.x, c.y + s.y - 0.02f, lamp.z}, {1.4f, 0.04f, 0.5f}, "lamp");
  // The start zone's outline on the floor: where to step in.
  const Vec3 z = config_.zoneCenter, zs = config_.zoneSize;
  const float line = 0.08f, y = c.y + 0.004f, depth = 0.008f;
  // The strips lie just inside the zone's edges and rest on the room's floor, whatever height
  // zoneCenter has. The east and west ones are shortened by two line widths, so the corners are
  // not covered twice.
  Trim("ZoneLineNorth", room, {z.x, y, z.z + zs.z / 2 - line / 2}, {zs.x, depth, line}, "marking");
  Trim("ZoneLineSouth", room, {z.x, y, z.z - zs.z / 2 + line / 2}, {zs.x, depth, line}, "marking");
  Trim("ZoneLineEast", room, {z.x + zs.x / 2 - line / 2, y, z.z}, {line, depth, zs.z - 2 * line}, "marking");
  Trim("ZoneLineWest", room, {z.x - zs.x / 2 + line / 2, y, z.z}, {line, depth, zs.z - 2 * line}, "marking");
  // Crates in two corners and a bench along the west wall, solid like the walls.
  Box("CrateNorthEast", room, c + Vec3{hx - 0.6f, 0.5f, hz - 0.6f}, {1.0f, 1.0f, 1.0f}, "Wall", "crates");
  // Centred at 1.35 with a height of 0.7, its underside is at 1.0, exactly the top of the crate
  // below. Resize one and the other must move.
  Box("CrateNorthEastTop", room, c + Vec3{hx - 0.62f, 1.35f, hz - 0.55f}, {0.7f, 0.7f, 0.7f}, "Wall", "crates");
  Box("CrateSouthWest", room, c + Vec3{-hx + 0.6f, 0.45f, -hz + 0.6f}, {0.9f, 0.9f, 0.9f}, "Wall", "crates");
  // The seat spans heights 0.41 to 0.49. The legs below are 0.41 high and centred at 0.205, so
  // they reach from the floor to its underside, 1 m either side of the middle.
  Box("BenchSeat", room, c + Vec3{-hx + 0.3f, 0.45f, 0}, {0.45f, 0.08f, 2.4f}, "Wall", "bench");
  for (float end : {-1.0f, 1.0f})
    Box(end < 0 ? "BenchLegSouth" : "BenchLegNorth", room, c + Vec3{-hx + 0.3f, 0.205f, end * 1.0f}, {0.4f, 0.41f, 0.08f},
        "Wall", "bench");
}

void MissionBuilder::Lights(GameObject& root) {
  auto sun = [&](const char* name, const SceneLightConfig& l) -> GameObject& {
    GameObject& o = Child(name, root);
    // A directional light shines the same everywhere, so only its rotation is set, and its range
    // and angle below are zero.
    o.transform().SetRotation(Quat::Euler(l.rotation));
    AddMapLight(o, {LightType::Directional, l.color, l.intensity, 0, 0, true});
    // Both lights start switched off; the controller gets the pointers needed to choose between
    // them.
    o.SetActive(false);
    return o;
  };
  manager_->MorningLight = &sun("MorningLight", config_.morningLight);
  manager_->NightLight = &sun("NightLight", config_.nightLight);
  // The skies are only made and handed over here, not applied to the scene.
  manager_->SunsetMaterial = Sky("SunsetSky", config_.sunsetSky);
  manager_->NightMaterial = Sky("NightSky", config_.nightSky);
}

void MissionBuilder::Intro(GameObject& root) {
  GameObject& holder = Child("CutsceneHolder", root);
  IntroCutscene& intro = holder.AddComponent<IntroCutscene>();
  intro.IntroCutsceneObject = &Child("IntroCutsceneObject", holder);
  // Switching off the holder covers its child as well, so the whole rig stays idle until the
  // holder is activated.
  holder.SetActive(false);
  manager_->CutsceneHolder = &holder;
  // Assigning replaces whatever positions the controller held before, instead of adding to them.
  manager_->CutscenePositions.assign(config_.cutscenePositions.begin(), config_.cutscenePositions.end());

  // The offline squad-mate waits here until the controller places it.
  GameObject& ally = Child("Ally", root);
  ally.AddComponent<AllyAI>();
  manager_->AllyObject = &ally;
}

void MissionBuilder::Hud(GameObject& root) {
  GameObject& canvas = Child("Canvas", root);
  // The canvas is centred on the screen's bottom-left corner, so its elements' positions
  // are pixels from there (a centred canvas would push them off the top right).
  RectTransform& canvasRect = canvas.AddComponent<RectTransform>();
  canvasRect.SetAnchorMin({0, 0});
  canvasRect.SetAnchorMax({0, 0});
  canvas_ = &canvas;
  Manager& m = *manager_;
  m.ProgressBar = &Label("ProgressBar", canvas, {40, 920});  // below the Leave button
  // The place given here does not last: TouchHud moves and resizes this button and the pause
  // button to where the touch layout puts them.
  m.ExtractNowButton = &ButtonTo("ExtractNowButton", canvas, {960, 900}, "Extract Now", &Manager::ExtractNow);
  GameObject& note = Element("Notification", canvas, {960, 760}, {700, 90});
  note.AddComponent<Image>();
  m.NotificationText = &Label("NotificationText", note, {0, 0});
  note.SetActive(false);
  m.Notification = &note;
  GameObject& pauseButton = ButtonTo("PauseButton", canvas, {1840, 1020}, "II", &Manager::Pause);
  ButtonTo("LeaveButton", canvas, {120, 1020}, "Leave", &Manager::MainMenuCancel);
  // Kick has no click listener; its TouchKey carries key C instead. It is not among the elements
  // handed to Settings, so its place is fixed here.
  GameObject& kick = Element("Kick", canvas, {1600, 500}, {130, 130});
  kick.AddComponent<Image>();
  kick.AddComponent<Button>();
  kick.AddComponent<TouchKey>(KeyCode::C);
  Label("Text", kick, {0, 0}, "Kick");
  m.Kick = &kick;
  // Buttons 110 wide at steps of 120 leave gaps of 10. The six centres run from 660 to 1260, which
  // centres the row on 960; another order needs a new start value to keep that.
  float x = 660;
  for (const char* order : {"Move", "Watch", "Follow", "Breach", "Flash", "Stop"}) {
    GameObject& b = Element(order, canvas, {x, 160}, {110, 80});
    b.AddComponent<Image>();
    b.AddComponent<Button>();
    Label("Text", b, {0, 0}, order);
    // The controller receives the buttons in the order of the list above, so reordering the names
    // changes which index means which order.
    m.Commands.push_back(&b);
    x += 120;
  }
  // ExtractNowButton and the pause button must exist by now, because TouchHud dereferences both.
  TouchHud(canvas, pauseButton);
  PausePanel(canvas);

  GameObject& report = Element("LevelFinishScreen", canvas, {960, 540}, {1200, 900});
  report.AddComponent<Image>();
  // Positions inside the report count from its centre: the panel is 900 high, so 380 is 70 below
  // its top edge.
  m.LevelFinishText = &Label("LevelFinishText", report, {0, 380});
  m.LevelName = &Label("LevelName", report, {0, 300});
  m.Kills = &Label("Kills", report, {0, 200});
  m.Intel_Collected = &Label("Intel_Collected", report, {0, 130});
  m.Killed_Surrendered_Hostile = &Label("Killed_Surrendered_Hostile", report, {0, 60});
  m.Mission_Complete = &Label("Mission_Complete", report, {0, -10});
  m.Rank = &Label("Rank", report, {0, -100});
  m.MoneyEarned = &Label("MoneyEarned", report, {0, -190});
  // The doubling button pays for an ad watched; until the ad service is in, it stays hidden
  // (shown, it would double every reward for nothing).
  m.AdMoney = &ButtonTo("AdMoney", report, {-220, -340}, "Double (Ad)", &Manager::DoubleMoney);
  m.AdMoney->SetActive(false);
  ButtonTo("ReportMainMenu", report, {220, -340}, "Main Menu", &Manager::MainMenu);
  report.SetActive(false);
  m.LevelFinishScreen = &report;
}

void MissionBuilder::PausePanel(GameObject& canvas) {
  // Made after the touch controls, so while it is open it covers them.
  GameObject& pausePanel = Element("Pause", canvas, {960, 540}, {800, 600});
  pausePanel.AddComponent<Image>();
  // Resume calls the same method as the HUD's pause button, so a change to Manager::Pause affects
  // both.
  ButtonTo("ResumeButton", pausePanel, {0, 120}, "Resume", &Manager::Pause);
  ButtonTo("MainMenuButton", pausePanel, {0, 0}, "Main Menu", &Manager::MainMenu);
  ButtonTo("RestartButton", pausePanel, {0, -120}, "Restart", &Manager::RestartNow);
  pausePanel.SetActive(false);
  manager_->pause = &pausePanel;
}

void MissionBuilder::TouchHud(GameObject& canvas, GameObject& pauseButton) {
  const auto& designed = config_.touchHud;
  auto at = [&](std::string_view name) -> const TouchHudElementConfig& {
    // The configured elements stand in the order of Settings::kLayoutOrder, so a name's index
    // there is also its index in the configuration. The two orders must stay in step.
    for (std::size_t i = 0; i < Settings::kLayoutOrder.size(); ++i)
      if (Settings::kLayoutOrder[i] == name) return designed[i];
    // An unknown name gets the first element's place instead of an error, so a misspelt name shows
    // up as a control lying on top of that element.
    return designed[0];
  };
  // The drawn elements of the layout list, where the design puts them.
  auto element = [&](const char* name, const char* caption) -> GameObject& {
    const TouchHudElementConfig& e = at(name);
    GameObject& o = Element(name, canvas, e.position, e.size);
    // The scale goes on the transform, apart from the size, so it enlarges the caption along with
    // the button.
    o.transform().SetLocalScale({e.scale, e.scale, 1});
    o.AddComponent<Image>().color = {0.92f, 0.94f, 1.0f, 0.55f};
    // A null caption means no text; the ability buttons use this because they show an icon.
    if (caption) Label("Text", o, {0, 0}, caption);
    return o;
  };
  // The stick draws itself (ring and knob): its element is only the place.
  GameObject& stick = Element("JoystickMove", canvas, at("JoystickMove").position, at("JoystickMove").size);
  const float stickScale = at("JoystickMove").scale;
  stick.transform().SetLocalScale({stickScale, stickScale, 1});
  // The layout knows the jump button as Grapple. Lookups go by that name, so only the caption can
  // change freely.
  GameObject& jump = element("Grapple", "Jump");
  GameObject& fire = element("Attack", "Fire");
  GameObject& reload = element("Reload", "R");
  GameObject& leanL = element("LeanL", "Q");
  GameObject& leanR = element("LeanR", "E");
  GameObject& aim = element("Aim", "Aim");
  GameObject& knife = element("Knife", "Knife");
  manager_->knife = &knife;
  // The two gadget buttons; each shows the icon of what its key throws.
  auto ability = [&](const char* name) {
    ButtonSpriteAnimator& sprite = element(name, nullptr).AddComponent<ButtonSpriteAnimator>();
    sprite.neutralSprite = "Icons/Empty";
    return &sprite;
  };
  manager_->Ability1 = ability("Ability1");
  manager_->Ability2 = ability("Ability2");
  GameObject& extract = *manager_->ExtractNowButton;
  // These two buttons already exist with their listeners, so they are moved instead of made anew.
  // The RectTransform is certain to be there, as Element adds one to whatever it makes.
  extract.GetComponent<RectTransform>()->SetAnchoredPosition(at("Extract").position);
  extract.GetComponent<RectTransform>()->SetSizeDelta(at("Extract").size);
  pauseButton.GetComponent<RectTransform>()->SetAnchoredPosition(at("Pause").position);
  pauseButton.GetComponent<RectTransform>()->SetSizeDelta(at("Pause").size);

  Settings& settings = canvas.AddComponent<Settings>();
  // The names are the layout's, not always the objects' own: Extract stands for ExtractNowButton
  // and Pause for PauseButton.
  for (const auto& [name, o] : std::initializer_list<std::pair<std::string_view, GameObject*>>{
           {"JoystickMove", &stick}, {"Grapple", &jump}, {"Attack", &fire}, {"Reload", &reload},
           {"LeanL", &leanL}, {"LeanR", &leanR}, {"Aim", &aim}, {"Ability1", &manager_->Ability1->gameObject()},
           {"Ability2", &manager_->Ability2->gameObject()}, {"Knife", &knife}, {"Extract", &extract},
           {"Pause", &pauseButton}})
    settings.SetElement(name, o);

  // The touch kit's controls, on placeholders that the settings move onto their elements when
  // the mission starts. Extraction and pause are the HUD's own buttons, pressed where drawn.
  GameObject& rig = Element("UITouchRig", canvas, {0, 0}, {0, 0});
  // With no size and the same bottom-left anchor as the canvas, the rig has its origin where the
  // canvas has it, so layout positions mean the same place in both.
  RectTransform& rigRect = *rig.GetComponent<RectTransform>();
  rigRect.SetAnchorMin({0, 0});
  rigRect.SetAnchorMax({0, 0});
  settings.UITouchRig = &rig;
  // A placeholder starts at the place and size of the element it serves but gets no Image; the
  // picture belongs to the separate element made above.
  auto control = [&](const char* placeholder, const char* of) -> GameObject& {
    return Element(placeholder, rig, at(of).position, at(of).size);
  };
  control("JoystickMoveInitialPosition", "JoystickMove").AddComponent<TouchStick>();
  control("JumpInitialPosition", "Grapple").AddComponent<TouchKey>(KeyCode::B);
  // Attack and Aim carry a named button, the other TouchKeys a key code. Captions such as R, Q and
  // E are separate literals above, so changing a key means changing its caption too.
  control("AttackInitialPosition", "Attack").AddComponent<TouchKey>(std::string("Fire1"));
  control("ReloadInitialPosition", "Reload").AddComponent<TouchKey>(KeyCode::R);
  control("LeanLInitialPosition", "LeanL").AddComponent<TouchKey>(KeyCode::Q);
  control("LeanRInitialPosition", "LeanR").AddComponent<TouchKey>(KeyCode::E);
  control("AimInitialPosition", "Aim").AddComponent<TouchKey>(std::string("Fire2"));
  control("Ability1InitialPosition", "Ability1").AddComponent<TouchKey>(KeyCode::Alpha1);
  control("Ability2InitialPosition", "Ability2").AddComponent<TouchKey>(KeyCode::Alpha2);
  control("KnifeInitialPosition", "Knife").AddComponent<TouchKey>(KeyCode::V);
}

void MissionBuilder::Sounds(GameObject& root) {
  // The scene's one table of named sounds; it lives under the root, so the player keeps it
  // through the map load.
  AudioManager& audio = Child("AudioManager", root).AddComponent<AudioManager>();
  // The table is copied because AudioManager::Awake writes a source into each entry, while the
  // content must stay unchanged for the next load. It has to be filled before Awake runs, or no
  // sources are made.
  audio.sounds = content_.sounds.sounds;
  // Without an audio system or a group name, mixerGroup is left as it was.
  if (AudioSystem* system = world_.Get<AudioSystem>(); system && !content_.sounds.mixerGroup.empty())
    audio.mixerGroup = &system->MixerGroup(content_.sounds.mixerGroup);
}

net::NetworkView* MissionBuilder::LocalPlayer(GameObject& root) {
  // Null is a normal result: the player is switched off or has no template. Build then numbers the
  // controller's view alone.
  if (!content_.localPlayer || !world_.templates().Has(kPlayerTemplate)) return nullptr;
  if (world_.templates().Has(kPlayerHudTemplate))
    world_.Instantiate(kPlayerHudTemplate, {}, {}, canvas_ ? &canvas_->transform() : &root.transform());
  // The player is placed under the persistent root, so it survives the map load together with the
  // controller.
  GameObject* player = world_.Instantiate(kPlayerTemplate, config_.playerPosition, Quat::Euler(config_.playerRotation),
                                          &root.transform());
  return player ? player->GetComponent<net::NetworkView>() : nullptr;
}

void MissionBuilder::Lobby() {
  // The connecting panel and the player count hang on the HUD; the connector and the
  // spawner sit beside the persistent root, so a map load ends them.
  ConnectionStatus& status = *manager_->ssc;
  if (canvas_) {
    GameObject& panel = Element("ConnectingPanel", *canvas_, {960, 540}, {700, 200});
    panel.AddComponent<Image>();
    Label("Text", panel, {0, 0}, "Connecting...");
    status.connectingPanel = &panel;
    status.lobbyText = &Label("LobbyText", *canvas_, {1700, 980});
  }
  // Created without a parent, unlike the HUD parts above, so the root's persistence does not
  // extend to it.
  GameObject& lobby = world_.CreateObject("Lobby");
  RoomConnector& connector = lobby.AddComponent<RoomConnector>();
  connector.identifiers = content_.identifiers;
  JoinSpawner& spawner = lobby.AddComponent<JoinSpawner>();
  // The avatar is the local player's: a stand-in of a test has none.
  if (content_.localPlayer && world_.templates().Has(kAvatarTemplate)) spawner.AvatarTemplates.emplace_back(kAvatarTemplate);
  // Four spots in a row across the room around the player's own start, facing the zone.
  const Quat facing = Quat::Euler(config_.playerRotation) * Quat::Euler(0.0f, 180.0f, 0.0f);
  for (int i = 0; i < 4; ++i) {
    GameObject& spot = world_.CreateObject("SpawnPosition" + std::to_string(i), &lobby.transform());
    // For i from 0 to 3 the offsets are -1.5, -0.5, 0.5 and 1.5 m. They run along the world's x
    // axis; the player's rotation turns the spots' facing but not the row.
    spot.transform().SetPositionAndRotation(config_.playerPosition + Vec3{-1.5f + static_cast<float>(i), 0, 0}, facing);
    spawner.SpawnPosition.push_back(&spot);
  }
}

void MissionBuilder::LayerMasks() {
  auto mask = [&](const char* name) {
    // Starting from zero means that a mask the configuration does not name matches no layer.
    std::uint32_t bits = 0;
    if (auto it = config_.layerMasks.find(name); it != config_.layerMasks.end())
      for (const std::string& layer : it->second)
        if (const int i = GameLayerIndex(layer); i >= 0) bits |= 1u << i;
    // Layers with indices 3 and 8 give 8 + 256 = 264. An unknown layer has a negative index and is
    // left out, since shifting by a negative count is undefined.
    return bits;
  };
  manager_->KnifeCheckLayerMask = mask("KnifeCheckLayerMask");
  manager_->WallFloorGlassAllSolids = mask("WallFloorGlassAllSolids");
  manager_->WallFloorOpaqueOnly = mask("WallFloorOpaqueOnly");
  manager_->EnemyMainLayer = mask("EnemyMainLayer");
  manager_->WallFloorEnemyCollider = mask("WallFloorEnemyCollider");
}

Manager& MissionBuilder::Build() {
  ApplyGameLayers(world_.layers());
  GameObject& root = world_.CreateObject("GlobalParent");
  // Marking the root is enough for what is made beneath it: controller, room, HUD, sounds and
  // player come through a map load as one tree.
  world_.DontDestroyOnLoad(root);
  GameObject& managerObject = Child("GameManager", root);
  net::NetworkView& view = managerObject.AddComponent<net::NetworkView>();
  manager_ = &managerObject.AddComponent<Manager>();
  manager_->GlobalParent = &root;
  manager_->pv = &view;
  manager_->DisableCutscene = config_.DisableCutscene;
  manager_->IntelMode = config_.IntelMode;
  manager_->classes = content_.classes;
  // Lobby dereferences this pointer, so it must be set before that step runs.
  manager_->ssc = &Child("ConnectionStatus", root).AddComponent<ConnectionStatus>();
  StagingRoom(root);
  Lights(root);
  Intro(root);
  Hud(root);
  Sounds(root);
  // The pool goes under the persistent root as well.
  BuildEffectPool(world_, root);
  LayerMasks();
  Lobby();
  // The controller's view is number 1 on every peer and the local player's number 2: every
  // peer has exactly one local player, so a call on the player's view reaches each peer's own.
  std::vector<net::NetworkView*> views{&view};
  if (net::NetworkView* player = LocalPlayer(root)) views.push_back(player);
  // The list's order decides the numbers, so the controller's view must stay first, with or
  // without a player.
  net::AssignSceneViewIds(world_, views);
  return *manager_;
}

}  // namespace

std::filesystem::path MissionSceneConfigPath(const std::filesystem::path& contentDir) {
  return contentDir / "mission/mission_scene.json";
}

std::array<HudElementLayout, Settings::kLayoutOrder.size()> DesignedTouchLayout(const std::filesystem::path& contentDir) {
  MissionSceneConfig config;
  (void)LoadMissionSceneConfig(MissionSceneConfigPath(contentDir), config);  // its problems are reported when the scene loads
  return DesignedHudLayout(config);
}

LoadStatus LoadMissionSceneContent(const std::filesystem::path& contentDir, MissionSceneContent& out) {
  std::string problems;
  LoadProblem kind = LoadProblem::None;
  // Each failure adds a line, and the first one also fixes the reported kind: if the class table
  // and the sounds both fail, the message has two lines and the kind is the class table's.
  // Reordering the reads can therefore change the kind.
  auto add = [&](const char* what, const LoadStatus& status) {
    problems += (problems.empty() ? "Mission scene: " : "\nMission scene: ") + std::string(what) + status.message;
    if (kind == LoadProblem::None) kind = status.problem;
  };
  if (const LoadStatus status = LoadMissionSceneConfig(MissionSceneConfigPath(contentDir), out.config); !status)
    add("using the built-in layout: ", status);
  if (const LoadStatus status = LoadClassTable(contentDir / kClassTableFile, out.classes); !status)
    add("no class table: ", status);
  if (const LoadStatus status = LoadSoundTable(contentDir / kSoundTableFile, out.sounds); !status)
    add("no named sounds: ", status);
  if (const LoadStatus status = net::LoadAppIdentifiers(contentDir / "net/app_identifiers.json", out.identifiers);
      !status)
    add("no application identifiers: ", status);
  // add writes at least its prefix, so empty text means that all four reads succeeded.
  if (problems.empty()) return {};
  return LoadStatus::Fail(std::move(problems), kind);
}

// The builder is gone when this returns, so nothing in the scene may point to it; the button
// listeners capture the controller instead. The returned Manager belongs to the world.
Manager& BuildMissionScene(World& world, const MissionSceneContent& content) {
  return MissionBuilder(world, content).Build();
}

void BuildMenuScene(World& world) {
  GameObject& menu = world.CreateObject("MainMenu");
  // This controller gets only the Menu flag here, none of the pointers that MissionBuilder::Build
  // sets.
  menu.AddComponent<Manager>().Menu = true;
  BuildMenuLobby(world, menu);
}

void RegisterGameScenes(World& world, const std::filesystem::path& contentDir, MissionSceneContent content) {
  world.scenes().Register(kMenuSceneIndex, "Menu", [](World& w) { BuildMenuScene(w); });
  // The function owns the content, so it lasts as long as the registration and the caller need not
  // keep a copy. It is const inside, so one build cannot alter the next.
  world.scenes().Register(kMissionSceneIndex, "Mission",
                          [content = std::move(content)](World& w) { BuildMissionScene(w, content); });
  RegisterMapScenes(world, contentDir);
}

}  // namespace stackup
