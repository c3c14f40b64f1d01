#pragma once
// The mission scene's connector: reads the stored play mode, room code, region and name,
// picks the pool's application identifier by the code's first digit, switches the client
// offline for single player, and makes one connection attempt per scene load; once
// connected it joins a random room of the pool or creates one for four.
//
// When the scene starts with the client already connecting or connected (the headless
// program's own single-player set-up, or a test that drives the client), the connector
// leaves it alone: it neither reconfigures nor joins.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "net/client/NetConfig.h"
#include "net/client/NetworkCallbacks.h"

namespace stackup {

namespace net {
class NetworkClient;
}

// The application identifier for room code `code` and quick-play pool `lobby`; empty when
// the settings record's own identifier stays.
std::string AppIdForCode(const net::AppIdentifiers& ids, const std::string& code, int lobby);
// The service's region for a stored "Server" value; empty when the settings' region stays.
const char* RegionForServer(int server);
// The game-version text: `version`, a point, the scene's build index and the code, in decimal.
std::string GameVersionText(int version, int sceneIndex, const std::string& code);
// The quick-play pool after a capacity refusal: 0 → 1 → 2 → 0.
int NextLobbyServer(int lobby);

class RoomConnector : public Behaviour<RoomConnector>, public net::NetworkCallbacks {
 public:
  RoomConnector() = default;
  RoomConnector(const RoomConnector& o);
  ~RoomConnector() override;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void OnConnectedToMaster() override;
  void OnJoinRandomFailed() override;
  void OnMaxUsersReached() override;
  void OnConnectionFailed(net::DisconnectCause cause) override;

  bool OfflineForced = false;
  bool AutoConnect = true;
  std::uint8_t Version = 1;
  std::string Code;
  bool ConnectInUpdate = true;
  net::AppIdentifiers identifiers;  // the seven pools (content/net)
  int lobby = 0;                    // "LobbyServer" at the scene's start

 private:
  net::NetworkClient* listening_ = nullptr;
};

}  // namespace stackup
