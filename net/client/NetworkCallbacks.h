#pragma once
// What the networking layer tells the game. Callbacks arrive between frames (during the
// network delivery step), never inside the call that caused them.
#include <string>
#include <string_view>

#include "net/client/NetPlayer.h"
#include "net/protocol/Protocol.h"

namespace stackup::net {

class NetworkView;

class NetworkCallbacks {
 public:
  virtual ~NetworkCallbacks() = default;
  // Connected and greeted by the server (or offline mode switched on): rooms may be joined.
  virtual void OnConnectedToMaster() {}
  // A random join found no open room with space.
  virtual void OnJoinRandomFailed() {}
  // The server refused the connection because its concurrent-user cap is reached.
  virtual void OnMaxUsersReached() {}
  // Connecting failed for any other cause.
  virtual void OnConnectionFailed(DisconnectCause cause) {}
  // This peer is in a room (joined or created).
  virtual void OnJoinedRoom() {}
  virtual void OnPlayerEntered(const NetPlayer& player) {}
  virtual void OnPlayerLeft(const NetPlayer& player) {}
  // The room has a new host.
  virtual void OnHostSwitched(const NetPlayer& newHost) {}
  // An established connection ended.
  virtual void OnDisconnected(DisconnectCause cause) {}
  // A room custom property changed (by this peer or another).
  virtual void OnRoomPropertyChanged(const std::string& key, int value) {}
  // A remote call of `method` reached a component of `view` on this peer (from this peer or
  // another), just before it runs. For traces and tools; game code does not listen.
  virtual void OnRemoteCall(const NetworkView& view, std::string_view method) {}
};

}  // namespace stackup::net
