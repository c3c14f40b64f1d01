/*
 * Turns the object's transform into snapshot values on the sending side and plays them back as a
 * glide on the receiving side. ReadState records a start pose, a target pose and a duration, and
 * Update advances between them each frame until progress_ reaches 1.
 */
#include "net/client/NetworkTransformSync.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "net/client/NetworkView.h"

namespace stackup::net {

void NetworkTransformSync::WriteState(std::vector<Arg>& out) {
  if (syncPosition) out.emplace_back(transform().position());
  if (syncRotation) out.emplace_back(transform().rotation());
}

bool NetworkTransformSync::ReadState(std::span<const Arg> in, std::size_t& pos) {
  // Parts not synced keep the current value as target. Nothing is stored until all expected values
  // pass their type checks.
  Vec3 p = transform().position();
  Quat r = transform().rotation();
  if (syncPosition) {
    if (pos >= in.size() || !std::holds_alternative<Vec3>(in[pos])) return false;
    p = std::get<Vec3>(in[pos++]);
  }
  if (syncRotation) {
    if (pos >= in.size() || !std::holds_alternative<Quat>(in[pos])) return false;
    r = std::get<Quat>(in[pos++]);
  }
  // The glide lasts as long as snapshots are apart, measured on arrival.
  const double now = world().time().unscaledTimeAsDouble();
  // A 0.05 s gap gives a 0.05 s glide and a 2 s gap gives 0.5 s; the lower bound keeps Update from
  // dividing by zero.
  if (lastArrival_ >= 0) interval_ = std::clamp(static_cast<float>(now - lastArrival_), 1.0f / 60.0f, 0.5f);
  lastArrival_ = now;
  fromPos_ = transform().position();
  fromRot_ = transform().rotation();
  toPos_ = p;
  toRot_ = r;
  progress_ = 0.0f;
  if ((toPos_ - fromPos_).Magnitude() > teleportDistance) {
    transform().SetPositionAndRotation(toPos_, toRot_);
    progress_ = 1.0f;
  }
  return true;
}

void NetworkTransformSync::Update() {
  if (progress_ >= 1.0f) return;
  const NetworkView* view = gameObject().GetComponent<NetworkView>();
  // An object that became ours mid-glide must not be pulled towards the old target.
  if (view && view->isMine()) {
    progress_ = 1.0f;
    return;
  }
  progress_ = std::min(1.0f, progress_ + world().time().unscaledDeltaTime() / interval_);
  transform().SetPositionAndRotation(Lerp(fromPos_, toPos_, progress_), Quat::Slerp(fromRot_, toRot_, progress_));
}

}  // namespace stackup::net
