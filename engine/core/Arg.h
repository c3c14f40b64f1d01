#pragma once
// A typed argument of a named method or remote call. These are the only types a remote
// call may carry, so the wire format and the dispatch tables agree on them.
#include <cstdint>
#include <string>
#include <variant>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace stackup {

using Arg = std::variant<int, float, bool, std::uint8_t, std::string, Vec3, Quat>;

enum class ArgType : std::uint8_t { Int, Float, Bool, Byte, Text, Vector, Rotation };

// The ArgType of a value currently held by an Arg.
inline ArgType TypeOf(const Arg& a) { return static_cast<ArgType>(a.index()); }

// ArgType for a C++ parameter type (after removing const and reference).
template <class T>
constexpr ArgType ArgTypeOf();
template <> constexpr ArgType ArgTypeOf<int>() { return ArgType::Int; }
template <> constexpr ArgType ArgTypeOf<float>() { return ArgType::Float; }
template <> constexpr ArgType ArgTypeOf<bool>() { return ArgType::Bool; }
template <> constexpr ArgType ArgTypeOf<std::uint8_t>() { return ArgType::Byte; }
template <> constexpr ArgType ArgTypeOf<std::string>() { return ArgType::Text; }
template <> constexpr ArgType ArgTypeOf<Vec3>() { return ArgType::Vector; }
template <> constexpr ArgType ArgTypeOf<Quat>() { return ArgType::Rotation; }

const char* ArgTypeName(ArgType t);

}  // namespace stackup
