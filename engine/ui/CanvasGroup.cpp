/*
 * Walks from a transform up to its root: one enabled, non-interactable group blocks interaction,
 * while alphas multiply.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace stackup {

bool GroupsAllowInteraction(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent())
    for (const CanvasGroup* g : p->gameObject().GetComponents<CanvasGroup>())
      if (g->isActiveAndEnabled() && !g->interactable) return false;
  return true;
}

float GroupAlpha(const Transform& t) {
  // Starting at 1 leaves ungrouped elements opaque; two groups at 0.5 give 0.25.
  float a = 1.0f;
  for (const Transform* p = &t; p; p = p->parent())
    for (const CanvasGroup* g : p->gameObject().GetComponents<CanvasGroup>())
      if (g->isActiveAndEnabled()) a *= mathf::Clamp01(g->alpha);
  return a;
}

}  // namespace stackup
