/*
 * Gives readable text for the two kinds of key a frame profile is indexed by: phases and C++ class
 * types.
 */
#include "engine/core/FrameProfile.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace stackup {

const char* FramePhaseName(FramePhase p) {
  switch (p) {
    case FramePhase::Begin: return "begin";
    case FramePhase::Network: return "network";
    case FramePhase::FixedUpdate: return "fixed_update";
    case FramePhase::Physics: return "physics";
    case FramePhase::Start: return "start";
    case FramePhase::Update: return "update";
    case FramePhase::Simulate: return "simulate";
    case FramePhase::Timers: return "timers";
    case FramePhase::LateUpdate: return "late_update";
    case FramePhase::Destroy: return "destroy";
    case FramePhase::EndFrame: return "end_frame";
    case FramePhase::Count: break;
  }
  return "?";
}

std::string ProfileClassName(std::type_index type) {
  int status = 0;
  // The demangler returns a malloc'd buffer, hence std::free as the deleter; if it fails, the raw
  // type name is used instead.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string s = status == 0 && name ? name.get() : type.name();
  // Drops the nine-character leading namespace, so stackup::Door becomes Door; later occurrences,
  // as in template arguments, stay.
  if (s.rfind("stackup::", 0) == 0) s = s.substr(9);
  return s;
}

}  // namespace stackup
