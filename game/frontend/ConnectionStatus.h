#pragma once
// The connection status of the mission scene: how many players the room holds and whether
// this peer is connected. The staging room reads `players` for its count and the
// four-player start. A connection that was up and is gone takes the player back to the menu.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
class Text;

class ConnectionStatus : public Behaviour<ConnectionStatus> {
 public:
  const MethodTable& Methods() const override;
  // The connecting panel is shown until this peer is in a room.
  void Awake() override;
  void Update() override;

  // Load the menu scene, leaving the mission's persistent objects behind.
  void Disconnected();
  // Buttons: leave on purpose.
  void MainMenu();
  void RestartGame();

  float players = 0.0f;
  bool Connected = false;
  Ref<GameObject> connectingPanel;
  Ref<Text> lobbyText;
  // The touch-controls rig, hidden when a button takes the player away.
  Ref<GameObject> touchControls;

 private:
  GameObject& Root() const;
  void Leave();
};

}  // namespace stackup
