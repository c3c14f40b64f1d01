#pragma once
// Observed animator parameters: the owner sends the bool, float and int parameters of the
// object's Animator with each snapshot; the other peers set them, so their copy's graph
// takes the same transitions. Triggers are one-off events and travel as remote calls.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "net/client/NetworkObserved.h"

namespace stackup::net {

class NetworkAnimatorSync : public Behaviour<NetworkAnimatorSync>, public NetworkObserved {
 public:
  // The parameters to send, by name; empty means every bool, float and int parameter of the
  // controller in its own order. Both sides must agree, which one template guarantees.
  std::vector<std::string> parameters;
  // The animator to observe; unset means the Animator on this object.
  Ref<Animator> animator;

  void WriteState(std::vector<Arg>& out) override;
  bool ReadState(std::span<const Arg> in, std::size_t& pos) override;

 private:
  struct Observed {
    std::string name;
    AnimatorParameterType type;
  };
  Animator* Target();
  const std::vector<Observed>& Resolve(Animator& a);

  std::vector<Observed> observed_;
  const AnimatorController* resolvedFor_ = nullptr;
};

}  // namespace stackup::net
