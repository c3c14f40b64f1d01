#pragma once
// A component whose state the owner sends at the view's fixed rate and the other peers
// apply (transforms, animator parameters). It writes and reads its own part of a snapshot.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Arg.h"

namespace stackup::net {

class NetworkObserved {
 public:
  virtual ~NetworkObserved() = default;
  // Owner: append this component's values to the snapshot.
  virtual void WriteState(std::vector<Arg>& out) = 0;
  // Receiver: read this component's values from `in` starting at `pos` and advance `pos`;
  // false when the values do not match what WriteState writes.
  virtual bool ReadState(std::span<const Arg> in, std::size_t& pos) = 0;
};

}  // namespace stackup::net
