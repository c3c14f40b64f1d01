/*
 * Places a scene's touch HUD from the stored layout and then lines up the touch controls with it.
 * Start runs UpdateHUD, which in the menu may first store the designed layout, then applies the
 * stored one through LoadHUD and arms a frame counter; Update counts that down and calls
 * CallHUDINI. The steps share UI, indexed in the order of kLayoutOrder, which is also the order of
 * the stored numbers, so reordering the names would give saved layouts to the wrong elements.
 */
#include "game/frontend/Settings.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/HudLayoutCodec.h"
#include "game/frontend/PrefKeys.h"

namespace stackup {

namespace {

// The placeholder-name tests of CallHUDINI, in the order they are tried.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kRigNames{{
    {"Jump", "Grapple"},
    {"Attack", "Attack"},
    {"LeanL", "LeanL"},
    {"LeanR", "LeanR"},
    {"Aim", "Aim"},
    {"Reload", "Reload"},
    {"Ability1", "Ability1"},
    {"Ability2", "Ability2"},
    {"JoystickMove", "JoystickMove"},
    {"Knife", "Knife"},
    {"Extraction", "Extract"},
    {"Pause", "Pause"},
}};

}  // namespace

void Settings::UpdateHUD() {
  if (Menu) {
    if (PrefStore* store = world().Get<PrefStore>(); store && Read(*store, pref::DefaultHUD1).empty()) {
      // Zero-filled, so an empty slot still takes its place in the text and the later entries keep
      // their positions.
      std::array<HudElementLayout, kLayoutOrder.size()> designed{};
      for (std::size_t i = 0; i < UI.size(); ++i) {
        const GameObject* o = UI[i].get();
        if (const RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr)
          designed[i] = {rt->anchoredPosition().x, rt->anchoredPosition().y, rt->localScale().x};
      }
      const std::string text = EncodeHudLayout(designed);
      Write(*store, pref::DefaultHUD1, text);
      Write(*store, pref::HUDLayout1, text);
    }
  }
  LoadHUD();
  // Start and the first Update run in the same frame: two counts make it the next one.
  framesToHudIni_ = 2;
}

void Settings::Update() {
  // The counter stops at 0, so CallHUDINI runs once per countdown; another UpdateHUD starts a new
  // one.
  if (framesToHudIni_ > 0 && --framesToHudIni_ == 0) CallHUDINI();
}

void Settings::SetElement(std::string_view name, GameObject* element) {
  for (std::size_t i = 0; i < kLayoutOrder.size(); ++i)
    if (kLayoutOrder[i] == name) UI[i] = element;
}

GameObject* Settings::Element(std::string_view name) const {
  for (std::size_t i = 0; i < kLayoutOrder.size(); ++i)
    if (kLayoutOrder[i] == name) return UI[i].get();
  return nullptr;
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
  // The covered entries are the first ones in layout order: with 10 covered, Extract and Pause at
  // slots 10 and 11 stay where they are.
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

void Settings::CallHUDINI() {
  if (Menu) return;
  GameObject* rig = UITouchRig.get();
  if (!rig) return;
  for (Transform* child : rig->transform().children()) {
    const std::string& name = child->gameObject().name();
    const GameObject* element = nullptr;
    // There is no early exit, so a later match replaces an earlier one, even with null when its
    // slot is empty, and the child is then skipped. A child named "JumpButton" takes the Grapple
    // element.
    for (const auto& [part, slot] : kRigNames)
      if (name.find(part) != std::string::npos) element = Element(slot);
    if (!element) continue;
    child->SetPosition(element->transform().position());
    const Vec3 s = element->transform().localScale();
    child->SetLocalScale({s.x, s.y, 1.0f});
  }
}

}  // namespace stackup
