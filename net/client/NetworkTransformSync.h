#pragma once
// Observed transform: the owner sends the world position and rotation at the client's send
// rate (unreliable); the other peers glide from where they are to each new snapshot over
// one snapshot interval, so motion looks continuous between 20 Hz updates.
#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "net/client/NetworkObserved.h"

namespace stackup::net {

class NetworkTransformSync : public Behaviour<NetworkTransformSync>, public NetworkObserved {
 public:
  bool syncPosition = true;
  bool syncRotation = true;
  // A jump longer than this (metres) is a teleport: snap instead of gliding.
  float teleportDistance = 5.0f;

  void WriteState(std::vector<Arg>& out) override;
  bool ReadState(std::span<const Arg> in, std::size_t& pos) override;
  void Update() override;

 private:
  Vec3 fromPos_, toPos_;
  Quat fromRot_, toRot_;
  float progress_ = 1.0f;
  float interval_ = 0.05f;
  double lastArrival_ = -1.0;
};

}  // namespace stackup::net
