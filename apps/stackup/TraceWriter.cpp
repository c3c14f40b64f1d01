/*
 * Turns each MissionEvent into one line of JSON and writes it to the trace file. TraceLine builds
 * the text, the shared fields first and then those the event's kind carries; Write adds the line
 * break.
 */
#include "apps/stackup/TraceWriter.h"

#include <nlohmann/json.hpp>

namespace stackup {

std::string TraceLine(const MissionEvent& e) {
  // The ordered variant keeps keys as inserted, so lines start with frame, time, event; plain json
  // would sort them by name.
  nlohmann::ordered_json j;
  j["frame"] = e.frame;
  j["time"] = e.time;
  j["event"] = EventKindName(e.kind);
  // The same members go out under different keys: text is the object of a RemoteCall but the
  // wording of a HudText.
  switch (e.kind) {
    case MissionEvent::Kind::Scene:
      j["name"] = e.name;
      j["index"] = e.value;
      break;
    case MissionEvent::Kind::RemoteCall:
      j["name"] = e.name;
      j["object"] = e.text;
      j["view"] = e.value;
      break;
    case MissionEvent::Kind::Counter:
      j["name"] = e.name;
      j["value"] = e.value;
      j["previous"] = e.previous;
      break;
    case MissionEvent::Kind::HudText:
      j["name"] = e.name;
      j["text"] = e.text;
      break;
    case MissionEvent::Kind::Down:
    case MissionEvent::Kind::Revive: break;
    case MissionEvent::Kind::End: j["reason"] = e.name; break;
  }
  // Texts from the HUD are UTF-8; anything else is replaced rather than failing the run.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TraceWriter::TraceWriter(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {}

void TraceWriter::Write(const MissionEvent& e) {
  out_ << TraceLine(e) << '\n';
}

}  // namespace stackup
