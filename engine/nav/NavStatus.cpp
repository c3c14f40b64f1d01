/*
 * Turns a status into fixed text; the views point at string literals, so they stay valid for the
 * whole run.
 */
#include "engine/nav/NavStatus.h"

namespace stackup {

std::string_view ToString(NavStatus status) {
  switch (status) {
    case NavStatus::Ok: return "ok";
    case NavStatus::NotFound: return "not found";
    case NavStatus::InvalidInput: return "invalid input";
    case NavStatus::EmptyGeometry: return "empty geometry";
    case NavStatus::TooLarge: return "too large";
    case NavStatus::BakeFailed: return "bake failed";
    case NavStatus::OutOfMemory: return "out of memory";
    case NavStatus::CorruptData: return "corrupt data";
    case NavStatus::UnsupportedVersion: return "unsupported version";
    case NavStatus::NoMesh: return "no mesh";
    case NavStatus::AgentsFull: return "agents full";
  }
  // Reached only by a value outside the enumerators; having no default case lets compilers warn
  // about an unnamed status.
  return "unknown";
}

}  // namespace stackup
