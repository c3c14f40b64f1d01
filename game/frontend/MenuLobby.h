#pragma once
// The menu scene's lobby objects: the play-mode buttons, the name and code fields, the
// region chooser and their panels, wired to a ManagerMenu on `menu`.
namespace stackup {

class GameObject;
class ManagerMenu;
class World;

ManagerMenu& BuildMenuLobby(World& world, GameObject& menu);

}  // namespace stackup
