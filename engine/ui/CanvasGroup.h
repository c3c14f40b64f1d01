#pragma once
// Fades and locks a whole UI subtree: its alpha multiplies every element below it, and
// while it is not interactable no control below it responds.
#include "engine/core/Component.h"

namespace stackup {

class Transform;

class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  float alpha = 1.0f;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Whether every enabled CanvasGroup on `t` and above it lets controls respond.
bool GroupsAllowInteraction(const Transform& t);
// Product of the alphas of the enabled CanvasGroups on `t` and above it.
float GroupAlpha(const Transform& t);

}  // namespace stackup
