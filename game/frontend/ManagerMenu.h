#pragma once
// The main menu's controller, its lobby half: the play-mode buttons, the room code and name
// fields, and the region chooser. Each choice is stored at once; nothing connects here,
// the mission scene's connector does.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
class InputField;
class Text;

class ManagerMenu : public Behaviour<ManagerMenu> {
 public:
  const MethodTable& Methods() const override;
  // The menu opens: the first-run keys, the stored name and region.
  void Start() override;
  // The region label follows `serverIndex`.
  void Update() override;

  void QuickPlay();
  void SinglePlayer();
  void Multiplayer();
  void CreateRoom();
  void JoinRoom();
  void CodeUpdate();
  void NameUpdate();
  void ServerUp();
  void ServerDown();

  int serverIndex = 0;  // 0 Asia, 1 US, 2 EU
  Ref<InputField> NameField;
  Ref<InputField> CodeField;
  Ref<GameObject> OnlineOptions, CreateOptions, RegionOptions, CreateRoomGameObject, CreateRoomMultiplayer,
      JoinRoomObject;
  Ref<Text> TitleText;
  Ref<Text> Code;    // room code label
  Ref<Text> Server;  // region label
};

}  // namespace stackup
