/*
 * Polls the network client each frame, copies the room's player count into the scene and turns a
 * lost connection into a return to the menu. Update finds the loss by comparing the client with
 * the remembered Connected flag. The buttons close the connection themselves and then share the
 * same exit, Leave, which loads the menu and destroys the whole hierarchy this object hangs in.
 */
#include "game/frontend/ConnectionStatus.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "net/client/NetworkClient.h"

namespace stackup {

namespace {
constexpr int kMenuScene = 0;
}

const MethodTable& ConnectionStatus::Methods() const {
  static const MethodTable table{
      Method<&ConnectionStatus::Disconnected>("Disconnected"),
      Method<&ConnectionStatus::MainMenu>("MainMenu"),
      Method<&ConnectionStatus::RestartGame>("RestartGame"),
  };
  return table;
}

void ConnectionStatus::Awake() {
  if (GameObject* panel = connectingPanel.get()) panel->SetActive(true);
}

void ConnectionStatus::Update() {
  const net::NetworkClient* net = world().Get<net::NetworkClient>();
  // Leaving through another button already took the mission down this frame.
  if (!net || Root().destroyRequested()) return;
  if (net->inRoom()) {
    if (GameObject* panel = connectingPanel.get()) panel->SetActive(false);
    // Outside a room the last count stays, and the label goes on showing it.
    players = static_cast<float>(net->playerCount());
  }
  if (net->isConnected()) Connected = true;
  // Only a change from up to down counts: before the first connection the flag is false, so a
  // client still connecting is not sent back to the menu.
  if (Connected && !net->isConnected()) {
    Connected = false;
    Disconnected();
    return;
  }
  if (Text* text = lobbyText.get()) text->text = std::to_string(static_cast<int>(std::lround(players))) + " Players";
}

GameObject& ConnectionStatus::Root() const {
  Transform* root = &transform();
  while (root->parent()) root = root->parent();
  return root->gameObject();
}

void ConnectionStatus::Leave() {
  world().scenes().LoadScene(kMenuScene);
  // The mission's persistent root goes with it: a new mission starts from a fresh scene.
  world().Destroy(Root());
}

void ConnectionStatus::Disconnected() {
  world().log().Warn("Disconnected from the room: back to the menu");
  Leave();
}

void ConnectionStatus::MainMenu() {
  // Cleared before disconnecting, so Update cannot take a chosen exit for a lost connection and
  // leave a second time.
  Connected = false;
  if (net::NetworkClient* net = world().Get<net::NetworkClient>()) net->Disconnect();
  if (GameObject* rig = touchControls.get()) rig->SetActive(false);
  Leave();
}

void ConnectionStatus::RestartGame() { MainMenu(); }

}  // namespace stackup
