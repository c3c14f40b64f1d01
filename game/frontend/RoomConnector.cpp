/*
 * Drives the network client for a mission scene. Awake copies the stored choices into the client's
 * settings and registers for callbacks, Update starts the connection, and the callbacks then lead
 * to a random room or a newly created one. The steps share listening_, which is set only when
 * Awake takes over a disconnected client; while it is null, Update and the room callbacks do
 * nothing.
 */
#include "game/frontend/RoomConnector.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/PrefsFirstRun.h"
#include "net/client/NetworkClient.h"

namespace stackup {

std::string AppIdForCode(const net::AppIdentifiers& ids, const std::string& code, int lobby) {
  if (code.empty()) return {};
  const char first = code.front();
  if (first == '0') {
    if (lobby < 0 || lobby > 2) return {};
    return ids.quickPlay[static_cast<std::size_t>(lobby)];
  }
  // Leading digits '1' to '4' select roomCodes 0 to 3, so the default "11111" uses entry 0;
  // anything else falls through to the empty result.
  if (first >= '1' && first <= '4') return ids.roomCodes[static_cast<std::size_t>(first - '1')];
  return {};
}

const char* RegionForServer(int server) {
  switch (server) {
    case 2: return "EU";
    case 1: return "US";
    case 0: return "Asia";
    default: return "";
  }
}

std::string GameVersionText(int version, int sceneIndex, const std::string& code) {
  // The code follows the build index without a separator: version 1, scene 3 and code "11111" give
  // "1.311111".
  return std::to_string(version) + "." + std::to_string(sceneIndex) + code;
}

int NextLobbyServer(int lobby) { return lobby < 2 ? lobby + 1 : 0; }

// listening_ is not copied: the copy has not registered with the client, so it must not join rooms
// or unregister.
RoomConnector::RoomConnector(const RoomConnector& o)
    : Behaviour(o),
      OfflineForced(o.OfflineForced),
      AutoConnect(o.AutoConnect),
      Version(o.Version),
      Code(o.Code),
      ConnectInUpdate(o.ConnectInUpdate),
      identifiers(o.identifiers),
      lobby(o.lobby) {}

RoomConnector::~RoomConnector() {
  if (listening_) listening_->RemoveCallbacks(*this);
}

void RoomConnector::Awake() {
  net::NetworkClient* net = world().Get<net::NetworkClient>();
  PrefStore* prefs = world().Get<PrefStore>();
  if (!net || !prefs) {
    ConnectInUpdate = false;
    return;
  }
  InitMissionPrefs(*prefs);
  if (net->state() != net::ClientState::Disconnected) {
    ConnectInUpdate = false;  // someone else is driving the client
    return;
  }
  lobby = Read(*prefs, pref::LobbyServer);
  Code = Read(*prefs, pref::Code);
  if (const char* region = RegionForServer(Read(*prefs, pref::Server)); *region) net->settings().preferredRegion = region;
  if (std::string id = AppIdForCode(identifiers, Code, lobby); !id.empty()) net->settings().appId = std::move(id);
  net->SetPlayerName(Read(*prefs, pref::Name));
  net->SetAutoJoinLobby(false);
  net->AddCallbacks(*this);
  listening_ = net;
  if (Read(*prefs, pref::Offline) == 1 || OfflineForced) net->SetOfflineMode(true);
}

void RoomConnector::Update() {
  net::NetworkClient* net = listening_;
  if (!net || !ConnectInUpdate || !AutoConnect || net->isConnected()) return;
  // Cleared before the call, so a failed attempt is not repeated on the next frame.
  ConnectInUpdate = false;
  net->ConnectUsingSettings(GameVersionText(Version, world().scenes().active().buildIndex, Code));
}

void RoomConnector::OnDestroy() {
  if (listening_) listening_->RemoveCallbacks(*this);
  listening_ = nullptr;
}

void RoomConnector::OnConnectedToMaster() {
  if (listening_) listening_->JoinRandomRoom();
}

void RoomConnector::OnJoinRandomFailed() {
  if (listening_) listening_->CreateRoom(4);
}

void RoomConnector::OnMaxUsersReached() {
  // Advances from the pool read in Awake, so repeated refusals in one scene store the same value;
  // the next scene start reads it.
  if (PrefStore* prefs = world().Get<PrefStore>()) Write(*prefs, pref::LobbyServer, NextLobbyServer(lobby));
}

void RoomConnector::OnConnectionFailed(net::DisconnectCause cause) {
  world().log().Warn(std::string("Cause: ") + net::DisconnectCauseName(cause));
}

}  // namespace stackup
