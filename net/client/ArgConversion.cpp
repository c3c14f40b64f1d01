/*
 * Converts arguments between the engine's variant and the wire's by visiting the held alternative.
 * Integers, vectors and quaternions are rebuilt field by field, and the other types pass through
 * unchanged. The list overloads apply the single conversion to each element in turn, so order and
 * count survive the trip in both directions.
 */
#include "net/client/ArgConversion.h"

#include <type_traits>

namespace stackup::net {

WireValue ToWire(const Arg& a) {
  return std::visit(
      [](const auto& x) -> WireValue {
        using T = std::decay_t<decltype(x)>;
        // The test runs at compile time for each alternative, so an alternative that the target
        // variant cannot be built from stops the build.
        if constexpr (std::is_same_v<T, int>) return static_cast<std::int32_t>(x);
        else if constexpr (std::is_same_v<T, Vec3>) return WireVec3{x.x, x.y, x.z};
        else if constexpr (std::is_same_v<T, Quat>) return WireQuat{x.x, x.y, x.z, x.w};
        else return x;
      },
      a);
}

Arg FromWire(const WireValue& v) {
  return std::visit(
      [](const auto& x) -> Arg {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::int32_t>) return static_cast<int>(x);
        else if constexpr (std::is_same_v<T, WireVec3>) return Vec3{x.x, x.y, x.z};
        else if constexpr (std::is_same_v<T, WireQuat>) return Quat{x.x, x.y, x.z, x.w};
        else return x;
      },
      v);
}

WireValues ToWire(std::span<const Arg> args) {
  WireValues out;
  out.reserve(args.size());
  for (const Arg& a : args) out.push_back(ToWire(a));
  return out;
}

std::vector<Arg> FromWire(const WireValues& values) {
  std::vector<Arg> out;
  out.reserve(values.size());
  for (const WireValue& v : values) out.push_back(FromWire(v));
  return out;
}

}  // namespace stackup::net
