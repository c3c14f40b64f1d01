/*
 * Turns menu buttons and fields into stored preferences and shows the panels that fit the chosen
 * mode. Start fills the first-run keys and then reads the name and region back from the store. The
 * mode handlers write the QuickPlay, Offline and Code keys, which carry the choice over to the
 * mission scene; QuickPlay is the one handler here that loads that scene itself. A world without a
 * store still switches panels, but nothing is remembered.
 */
#include "game/frontend/ManagerMenu.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/PrefsFirstRun.h"
#include "net/client/NetworkClient.h"

namespace stackup {

namespace {

constexpr int kMissionScene = 1;
// Created rooms take a code from 11111 up to (not including) 49999: the first digit picks
// one of the four room pools.
constexpr int kFirstRoomCode = 11111;
constexpr int kRoomCodeEnd = 49999;

// An empty reference is skipped, so a menu that lacks some of the panels still works.
void Show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->SetActive(shown);
}

void SetLabel(const Ref<Text>& t, std::string text) {
  if (Text* label = t.get()) label->text = std::move(text);
}

}  // namespace

const MethodTable& ManagerMenu::Methods() const {
  // The strings are the names by which these handlers can be called, so renaming a method means
  // checking whoever uses its string.
  static const MethodTable table{
      Method<&ManagerMenu::QuickPlay>("QuickPlay"),   Method<&ManagerMenu::SinglePlayer>("SinglePlayer"),
      Method<&ManagerMenu::Multiplayer>("Multiplayer"), Method<&ManagerMenu::CreateRoom>("CreateRoom"),
      Method<&ManagerMenu::JoinRoom>("JoinRoom"),     Method<&ManagerMenu::CodeUpdate>("CodeUpdate"),
      Method<&ManagerMenu::NameUpdate>("NameUpdate"), Method<&ManagerMenu::ServerUp>("ServerUp"),
      Method<&ManagerMenu::ServerDown>("ServerDown"),
  };
  return table;
}

void ManagerMenu::Start() {
  PrefStore* store = world().Get<PrefStore>();
  if (!store) return;
  // Runs before the reads below, so that they find the first-run keys in place.
  InitMenuPrefs(*store);
  // Filling the field without notifying keeps this from being handled as an edit by the player.
  if (InputField* name = NameField.get()) name->SetTextWithoutNotify(Read(*store, pref::Name));
  serverIndex = Read(*store, pref::Server);
}

void ManagerMenu::Update() {
  static constexpr const char* kRegions[] = {"Asia", "US", "EU"};
  // The range test guards the array: a stored region outside 0 to 2 leaves the label as it was.
  if (serverIndex >= 0 && serverIndex <= 2) SetLabel(Server, kRegions[serverIndex]);
}

void ManagerMenu::ServerUp() {
  // Index 2 is the last region: from 1 this steps to 2, and at 2 nothing changes or is stored.
  if (serverIndex > 1) return;
  ++serverIndex;
  if (PrefStore* store = world().Get<PrefStore>()) Write(*store, pref::Server, serverIndex);
}

void ManagerMenu::ServerDown() {
  if (serverIndex <= 0) return;
  --serverIndex;
  if (PrefStore* store = world().Get<PrefStore>()) Write(*store, pref::Server, serverIndex);
}

void ManagerMenu::NameUpdate() {
  PrefStore* store = world().Get<PrefStore>();
  if (store && NameField) Write(*store, pref::Name, NameField->text());
}

void ManagerMenu::CodeUpdate() {
  PrefStore* store = world().Get<PrefStore>();
  if (store && CodeField) Write(*store, pref::Code, CodeField->text());
}

void ManagerMenu::QuickPlay() {
  if (PrefStore* store = world().Get<PrefStore>()) {
    Write(*store, pref::QuickPlay, 1);
    Write(*store, pref::Offline, 0);
    // Five zeros lie below the first created code, 11111, so CreateRoom can never draw the same
    // one.
    Write(*store, pref::Code, "00000");
  }
  world().scenes().LoadScene(kMissionScene);
}

void ManagerMenu::SinglePlayer() {
  SetLabel(TitleText, "Choose mission");
  if (PrefStore* store = world().Get<PrefStore>()) {
    Write(*store, pref::QuickPlay, 0);
    Write(*store, pref::Offline, 1);
  }
  // A connection may still be open from earlier, and offline play must not keep it.
  if (net::NetworkClient* net = world().Get<net::NetworkClient>()) net->Disconnect();
  Show(CreateRoomGameObject, true);
  Show(CreateOptions, true);
  // The create panel is shared with CreateRoom; hiding this part leaves the mission options
  // without the room code.
  Show(CreateRoomMultiplayer, false);
  Show(JoinRoomObject, false);
  Show(OnlineOptions, false);
  Show(RegionOptions, false);
}

void ManagerMenu::Multiplayer() {
  if (PrefStore* store = world().Get<PrefStore>()) Write(*store, pref::Offline, 0);
  Show(RegionOptions, false);
}

void ManagerMenu::CreateRoom() {
  if (PrefStore* store = world().Get<PrefStore>()) {
    Write(*store, pref::QuickPlay, 0);
    Write(*store, pref::Offline, 0);
  }
  SetLabel(TitleText, "Create Room");
  Show(CreateRoomGameObject, true);
  Show(CreateRoomMultiplayer, true);
  Show(JoinRoomObject, false);
  // Drawn anew on each press, so pressing the button again replaces the earlier code in both the
  // store and the label.
  const std::string code = std::to_string(world().random().Range(kFirstRoomCode, kRoomCodeEnd));
  if (PrefStore* store = world().Get<PrefStore>()) Write(*store, pref::Code, code);
  SetLabel(Code, "Code :" + code);
}

void ManagerMenu::JoinRoom() {
  if (PrefStore* store = world().Get<PrefStore>()) {
    Write(*store, pref::QuickPlay, 0);
    Write(*store, pref::Offline, 0);
  }
  SetLabel(TitleText, "Join Room");
  // The create and join panels occupy the same place on the canvas, so one is hidden whenever the
  // other is shown.
  Show(CreateRoomGameObject, false);
  Show(CreateRoomMultiplayer, false);
  Show(JoinRoomObject, true);
}

}  // namespace stackup
