#pragma once
// Engine arguments <-> wire values. The two type lists match one to one.
#include <span>
#include <vector>

#include "engine/core/Arg.h"
#include "net/protocol/WireValue.h"

namespace stackup::net {

WireValue ToWire(const Arg& a);
Arg FromWire(const WireValue& v);
WireValues ToWire(std::span<const Arg> args);
std::vector<Arg> FromWire(const WireValues& values);

}  // namespace stackup::net
