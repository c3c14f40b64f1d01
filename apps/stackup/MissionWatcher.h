#pragma once
// Watches one World through a mission and reports what changed as MissionEvents: scene loads
// and remote calls as they happen, the mission counters, the HUD texts and the local
// player's downs and revives once after every frame. It only reads the World.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apps/stackup/MissionEvent.h"
#include "engine/core/Ref.h"
#include "net/client/NetworkCallbacks.h"

namespace stackup {

class GameObject;
class Manager;
class Text;
class World;

class MissionWatcher final : public net::NetworkCallbacks {
 public:
  using Sink = std::function<void(const MissionEvent&)>;

  // Listens to the World's scene loads and network client from now on.
  MissionWatcher(World& world, Sink sink);
  ~MissionWatcher() override;
  MissionWatcher(const MissionWatcher&) = delete;
  MissionWatcher& operator=(const MissionWatcher&) = delete;

  // Compare the World with how the last frame left it and report the differences. Events
  // are numbered by frame: 0 is the first frame stepped, and what happens during a frame
  // (a scene load, a remote call) carries that frame's number.
  void AfterFrame();
  // Report the end of the run ("complete", "failed" or "cap").
  void End(const std::string& reason);

  // The mission controller of the mission scene, once there is one.
  Manager* manager() const;
  // Game time of the mission's start and end as seen here (negative until they happen).
  double startedAt() const { return startedAt_; }
  double endedAt() const { return endedAt_; }
  int downs() const { return downs_; }

  void OnRemoteCall(const net::NetworkView& view, std::string_view method) override;

 private:
  MissionEvent Event(MissionEvent::Kind kind) const;
  void Emit(MissionEvent e) const;
  void Counter(const char* name, int value);
  void HudTexts();

  World& world_;
  Sink sink_;
  mutable Ref<Manager> manager_;
  std::map<std::string, int, std::less<>> counters_;
  // The HUD's texts with their paths and last values, found again only when the World's
  // object list changes (a search of every object each frame cost a third of the frame).
  struct Watched {
    Ref<Text> text;
    std::string path;
    std::string value;
  };
  std::vector<Watched> texts_;
  std::size_t objectCount_ = 0;
  const GameObject* lastObject_ = nullptr;
  std::uint64_t frame_ = 0;  // the frame being stepped
  bool downed_ = false;
  int downs_ = 0;
  double startedAt_ = -1.0, endedAt_ = -1.0;
};

}  // namespace stackup
