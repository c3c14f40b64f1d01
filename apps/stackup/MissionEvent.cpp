/*
 * Gives each event kind its fixed short name through a switch.
 */
#include "apps/stackup/MissionEvent.h"

namespace stackup {

const char* EventKindName(MissionEvent::Kind kind) {
  switch (kind) {
    case MissionEvent::Kind::Scene: return "scene";
    case MissionEvent::Kind::RemoteCall: return "rpc";
    case MissionEvent::Kind::Counter: return "counter";
    case MissionEvent::Kind::HudText: return "hud";
    case MissionEvent::Kind::Down: return "down";
    case MissionEvent::Kind::Revive: return "revive";
    case MissionEvent::Kind::End: return "end";
  }
  // Reached only by a value outside the enumerators; with no default label, compilers can warn
  // about an unhandled kind.
  return "?";
}

}  // namespace stackup
