/*
 * Writes a class's health, ability labels and icons into the menu widgets. PreviewSlots picks the
 * kinds, MenuLabel makes each text from the class's count, and GadgetIcon takes the sprite name
 * from a Manager.
 */
#include "game/mission/ClassPreview.h"

#include <array>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/mission/ClassAbilities.h"
#include "game/mission/Manager.h"

namespace stackup {

namespace {

// Indexed by GadgetKind.
const std::array<std::string Manager::*, kGadgetKindCount> kIconFields{
    &Manager::Grenade,      &Manager::Flashbang,        &Manager::EMP,        &Manager::Drone,
    &Manager::Minicam,      &Manager::BreachCharge,     &Manager::WallBreachCharge, &Manager::Noisemaker,
    &Manager::AdrenalineHealth, &Manager::RiotShield,   &Manager::ThermalVision, &Manager::AmmoBag,
};

// Label and image are tested separately, so a slot with only one of them still gets that one.
void Fill(const Ref<Text>& label, const Ref<Image>& image, std::string text, const std::string& sprite) {
  if (Text* t = label.get()) t->text = std::move(text);
  if (Image* i = image.get()) i->sprite = sprite;
}

}  // namespace

const std::string& GadgetIcon(const Manager& icons, GadgetKind kind) {
  // The enum value is the table index, so a change to GadgetKind's order or members needs the same
  // change in kIconFields.
  return icons.*kIconFields[static_cast<std::size_t>(kind)];
}

void ShowClassPreview(const ClassObject& c, const Manager& icons, const ClassPreviewView& view) {
  if (Text* t = view.health.get()) t->text = HealthLabel(c);
  const ClassPreviewSlots slots = PreviewSlots(c);
  if (slots.slot1)
    Fill(view.ability1Label, view.ability1Image, MenuLabel(*slots.slot1, CountIn(c, *slots.slot1)),
         GadgetIcon(icons, *slots.slot1));
  if (slots.slot2)
    Fill(view.ability2Label, view.ability2Image, MenuLabel(*slots.slot2, CountIn(c, *slots.slot2)),
         GadgetIcon(icons, *slots.slot2));
}

}  // namespace stackup
