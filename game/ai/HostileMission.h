#pragma once
// What hostiles ask of the mission controller. The controller lives in the mission library,
// which knows the hostiles; the hostiles know only this, so the two libraries depend one way.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class World;

class HostileMission {
 public:
  // The controller's gameStart: hostiles perceive and decide (on the host) only while it holds.
  virtual bool HostilesActive() const = 0;
  // Only the opaque walls and floors: what line-of-sight tests stop at.
  virtual std::uint32_t OpaqueMask() const = 0;
  // Whether hostiles may surrender on the map of that index.
  virtual bool SurrenderAllowed(int mapIndex) const = 0;
  // This peer's counters: a hostile neutralised (killed or cuffed), a surrendered one killed.
  virtual void HostileNeutralised() = 0;
  virtual void SurrenderedHostileKilled() = 0;

 protected:
  ~HostileMission() = default;
};

// A weak reference to the World's mission controller: nullptr until found and once destroyed.
class HostileMissionRef {
 public:
  HostileMissionRef() = default;
  // The first mission controller of `world` (inactive ones included), or none.
  static HostileMissionRef Find(const World& world);

  HostileMission* get() const { return component_ ? mission_ : nullptr; }
  HostileMission* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  Ref<Component> component_;
  HostileMission* mission_ = nullptr;
};

}  // namespace stackup
