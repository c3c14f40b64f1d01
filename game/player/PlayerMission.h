#pragma once
// What the player and its parts ask of the mission controller. The controller lives in the
// mission library, which knows the player; the player knows only this, so the two libraries
// depend one way.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
class Player;
class Transform;
class World;

class PlayerMission {
 public:
  // The mission has started on this peer (the staging room is over).
  virtual bool MissionStarted() const = 0;
  // The local player's start: it becomes the controller's player, gets its class's health
  // and gadgets, and the host picks the map.
  virtual void PlayerStarted(Player& player) = 0;
  // The walls, floors, glass and solids the player's tests run against.
  virtual std::uint32_t AllSolidsMask() const = 0;
  // Only the opaque walls and floors: what line-of-sight tests stop at.
  virtual std::uint32_t OpaqueMask() const = 0;
  // Hide the squad-mate's command buttons.
  virtual void HideCommands() = 0;
  // A player went down (every peer).
  virtual void GotDowned() = 0;
  // The map's night-vision look.
  virtual void MapNightVisionOn() = 0;
  // This peer's own player, once it has started.
  virtual Player* LocalPlayer() const = 0;
  // The kick prompt of the HUD, shown while a kickable prop is in view (or nullptr).
  virtual GameObject* KickPrompt() const = 0;
  // The knife button of the touch overlay, whose idle tint shows a wire in reach (or nullptr).
  virtual GameObject* KnifeButton() const = 0;
  // What the knife check's ray stops at (hostile hit boxes behind nothing solid).
  virtual std::uint32_t KnifeCheckMask() const = 0;
  // The mission scene's persistent root, which survives map loads (nullptr when none).
  virtual Transform* PersistentRoot() const = 0;
  // The mission HUD's canvas, parent of screen-space pieces (nullptr when none).
  virtual Transform* HudCanvas() const = 0;

 protected:
  ~PlayerMission() = default;
};

// A weak reference to the World's mission controller: nullptr until found and once destroyed.
class MissionRef {
 public:
  MissionRef() = default;
  // The first active mission controller of `world`, or none.
  static MissionRef Find(const World& world);

  PlayerMission* get() const { return component_ ? mission_ : nullptr; }
  PlayerMission* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  Ref<Component> component_;
  PlayerMission* mission_ = nullptr;
};

}  // namespace stackup
