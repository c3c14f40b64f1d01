#pragma once
// What a headless run notices as it goes: the events that the account prints and the trace
// writes, in the order they happened.
#include <cstdint>
#include <string>

namespace stackup {

struct MissionEvent {
  enum class Kind : std::uint8_t {
    Scene,       // a scene was loaded: name
    RemoteCall,  // a remote call ran here: name = method, text = object, value = view id
    Counter,     // a mission counter or flag changed: name, value, previous
    HudText,     // a HUD text changed: name = element path, text
    Down,        // the local player went down
    Revive,      // ... and got up again
    End,         // the run ended: name = "complete", "failed" or "cap"
  };
  Kind kind = Kind::Scene;
  std::uint64_t frame = 0;  // the World's frame count when it happened
  double time = 0.0;        // game seconds then
  std::string name;
  std::string text;
  int value = 0;
  int previous = 0;

  bool operator==(const MissionEvent&) const = default;
};

// The event's name in the trace ("scene", "rpc", "counter", "hud", "down", "revive", "end").
const char* EventKindName(MissionEvent::Kind kind);

}  // namespace stackup
