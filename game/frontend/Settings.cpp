#include "game/frontend/Settings.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/HudLayoutCodec.h"

namespace stackup {

void Settings::UpdateHUD() { LoadHUD(); }

void Settings::SetElement(std::string_view name, GameObject* element) {
  for (std::size_t i = 0; i < kLayoutOrder.size(); ++i)
    if (kLayoutOrder[i] == name) UI[i] = element;
}

void Settings::LoadHUD() {
  const PrefStore* store = world().Get<PrefStore>();
  if (!store) return;
  // Start from where the elements are, so what the layout does not cover stays put.
  std::array<HudElementLayout, kLayoutOrder.size()> layout{};
  for (std::size_t i = 0; i < UI.size(); ++i) {
    const GameObject* o = UI[i].get();
    const RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) continue;
    layout[i] = {rt->anchoredPosition().x, rt->anchoredPosition().y, rt->localScale().x};
  }
  const std::size_t covered = LoadHudLayout(*store, layout);
  for (std::size_t i = 0; i < covered; ++i) {
    GameObject* o = UI[i].get();
    RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) continue;
    rt->SetAnchoredPosition({layout[i].x, layout[i].y});
    // z keeps 1: a flat zero would leave the element's space without an inverse.
    rt->SetLocalScale({layout[i].scale, layout[i].scale, 1.0f});
  }
}

}  // namespace stackup
