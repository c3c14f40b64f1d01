/*
 * Switches the reticle objects on and off, passing over a reference that is unset or gone.
 */
#include "game/equipment/CanvasHolder.h"

#include "engine/core/GameObject.h"

namespace stackup {

namespace {

void Show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->SetActive(shown);
}

}  // namespace

void CanvasHolder::Awake() { DisableDot(); }

// Leaves the other dots as they are, so changing sights needs DisableDot first.
void CanvasHolder::EnableDot(int i) {
  if (i == 3)
    Show(HoloDot, true);
  else if (i == 2)
    Show(RDSDot, true);
  else if (i == 1)
    Show(AcogDot, true);
}

void CanvasHolder::DisableDot() {
  Show(AcogDot, false);
  Show(RDSDot, false);
  Show(HoloDot, false);
}

}  // namespace stackup
