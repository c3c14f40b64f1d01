/*
 * Writes an animator's parameters into a list of network arguments and applies such a list on the
 * other side. The state is a count followed by bare values in the controller's parameter order,
 * without names, so both ends need the same controller and the same `parameters` filter. Resolve
 * supplies that order to both WriteState and ReadState.
 */
#include "net/anim/NetworkAnimatorSync.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace stackup::net {

Animator* NetworkAnimatorSync::Target() {
  if (!animator) animator = gameObject().GetComponent<Animator>();
  return animator.get();
}

const std::vector<NetworkAnimatorSync::Observed>& NetworkAnimatorSync::Resolve(Animator& a) {
  // Resolved again whenever the controller is swapped (a weapon switch changes it).
  const AnimatorController* c = a.runtimeAnimatorController().get();
  // The cache is keyed by controller alone, so changing `parameters` takes effect only after the
  // next controller swap.
  if (c == resolvedFor_) return observed_;
  resolvedFor_ = c;
  observed_.clear();
  if (!c) return observed_;
  for (const AnimatorParameterDef& p : c->parameters()) {
    if (p.type == AnimatorParameterType::Trigger) continue;
    // An empty `parameters` list means every parameter except triggers.
    if (!parameters.empty() && std::find(parameters.begin(), parameters.end(), p.name) == parameters.end()) continue;
    observed_.push_back({p.name, p.type});
  }
  return observed_;
}

void NetworkAnimatorSync::WriteState(std::vector<Arg>& out) {
  Animator* a = Target();
  if (!a) {
    out.emplace_back(0);
    return;
  }
  const auto& list = Resolve(*a);
  // A controller with a bool, a float, a trigger and an integer writes 3 and then three values,
  // four arguments in all.
  out.emplace_back(static_cast<int>(list.size()));
  for (const Observed& p : list) {
    switch (p.type) {
      case AnimatorParameterType::Bool: out.emplace_back(a->GetBool(p.name)); break;
      case AnimatorParameterType::Float: out.emplace_back(a->GetFloat(p.name)); break;
      default: out.emplace_back(a->GetInteger(p.name)); break;
    }
  }
}

bool NetworkAnimatorSync::ReadState(std::span<const Arg> in, std::size_t& pos) {
  if (pos >= in.size() || !std::holds_alternative<int>(in[pos])) return false;
  const int count = std::get<int>(in[pos++]);
  Animator* a = Target();
  if (!a) {
    // Skips the values so that whatever follows in the message is still read from the right place.
    // With count 3, pos 1 and four arguments, pos ends at 4 and the read succeeds; a negative
    // count moves nothing and fails.
    pos += static_cast<std::size_t>(std::max(count, 0));
    return count >= 0 && pos <= in.size();
  }
  const auto& list = Resolve(*a);
  // Checked before any value is applied, so a state written for a controller with another number
  // of parameters changes nothing.
  if (count != static_cast<int>(list.size()) || pos + list.size() > in.size()) return false;
  for (const Observed& p : list) {
    const Arg& v = in[pos++];
    switch (p.type) {
      case AnimatorParameterType::Bool:
        if (!std::holds_alternative<bool>(v)) return false;
        a->SetBool(p.name, std::get<bool>(v));
        break;
      case AnimatorParameterType::Float:
        // Types must match exactly: an integer argument is refused here, not converted.
        if (!std::holds_alternative<float>(v)) return false;
        a->SetFloat(p.name, std::get<float>(v));
        break;
      default:
        if (!std::holds_alternative<int>(v)) return false;
        a->SetInteger(p.name, std::get<int>(v));
        break;
    }
  }
  return true;
}

}  // namespace stackup::net
