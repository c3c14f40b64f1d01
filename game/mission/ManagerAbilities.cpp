// The class loadout of the mission controller: copying the stored class into the local
// player and binding its gadgets to the two ability buttons.
#include <array>

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/ClassAbilities.h"
#include "game/mission/ClassPreview.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "game/shared/ButtonSpriteAnimator.h"

namespace stackup {

namespace {

// Where each gadget kind lives on the player. Counts are int or float there; exactly one of
// the two pointers is set.
struct KindFields {
  int Player::*intCount;
  float Player::*floatCount;
  KeyCode Player::*key;
};

// Indexed by GadgetKind.
const std::array<KindFields, kGadgetKindCount> kKindFields{{
    {&Player::GrenadeAmount, nullptr, &Player::Grenade_Key},
    {&Player::FlashAmount, nullptr, &Player::Flashbang_Key},
    {&Player::EMPAmount, nullptr, &Player::EMP_Key},
    {nullptr, &Player::DroneAmount, &Player::Drone_Key},
    {nullptr, &Player::MinicamAmount, &Player::MiniCam_Key},
    {&Player::Breach_Amount, nullptr, &Player::Breach_Key},
    {&Player::WallBreach_Amount, nullptr, &Player::WallBreach_Key},
    {&Player::NoiseMakerAmount, nullptr, &Player::NoiseMaker_Key},
    {&Player::AdrenalineHealth_Amount, nullptr, &Player::AdrenalineHealth_Key},
    {nullptr, &Player::ShieldHp, &Player::RiotShield_Key},
    {nullptr, &Player::ThermalVisionAmount, &Player::ThermalVision_Key},
    {&Player::ammoBag_amount, nullptr, &Player::AmmoBag_Key},
}};

const KindFields& FieldsOf(GadgetKind kind) { return kKindFields[static_cast<std::size_t>(kind)]; }

void SetCount(Player& p, GadgetKind kind, int count) {
  const KindFields& f = FieldsOf(kind);
  if (f.intCount) p.*f.intCount = count;
  else p.*f.floatCount = static_cast<float>(count);
}

float CountOf(const Player& p, GadgetKind kind) {
  const KindFields& f = FieldsOf(kind);
  return f.intCount ? static_cast<float>(p.*f.intCount) : p.*f.floatCount;
}

GadgetKeys KeysOf(const Player& p) {
  GadgetKeys keys{};
  for (std::size_t i = 0; i < kGadgetKindCount; ++i) keys[i] = p.*kKindFields[i].key;
  return keys;
}

}  // namespace

void Manager::UpdateAbilities() {
  if (TestingAbilities) {
    TestAbilities();
    return;
  }
  const PrefStore* store = world().Get<PrefStore>();
  class_index = store ? Read(*store, pref::CurrentClass) : 0;
  Player* p = player.get();
  if (!p) return;
  if (class_index < 0 || static_cast<std::size_t>(class_index) >= classes.size()) {
    // The menu only stores indexes of the table, so this is a table that shrank or a
    // damaged store: the player keeps the loadout it was built with.
    world().log().Warn("UpdateAbilities: stored class " + std::to_string(class_index) + " is not in the table of " +
                       std::to_string(classes.size()) + " classes; the player keeps its loadout");
    return;
  }
  const ClassObject& c = classes[static_cast<std::size_t>(class_index)];
  p->health = c.Health;
  GadgetCounts counts{};
  for (const GadgetKindInfo& info : kGadgetKinds) {
    SetCount(*p, info.kind, c.*info.classField);
    counts[static_cast<std::size_t>(info.kind)] = CountOf(*p, info.kind);
  }
  // Each binding shows on its button at once, so button 2 ends on the icon chosen after
  // the last kind joined key 2.
  for (const AbilityBinding& b : AbilityBindings(counts)) {
    p->*FieldsOf(b.kind).key = b.key;
    AssignButton(b.key);
  }
}

void Manager::TestAbilities() {
  Player* p = player.get();
  if (!p) return;
  const GadgetKeys keys = TestAbilityKeys();
  for (const GadgetKindInfo& info : kGadgetKinds) {
    SetCount(*p, info.kind, 100);
    p->*FieldsOf(info.kind).key = keys[static_cast<std::size_t>(info.kind)];
  }
}

void Manager::AssignButton(KeyCode key) {
  ButtonSpriteAnimator* button = key == kAbilityKey1 ? Ability1.get() : key == kAbilityKey2 ? Ability2.get() : nullptr;
  if (button) AssignSprite(key, *button);
}

void Manager::AssignSprite(KeyCode key, ButtonSpriteAnimator& button) {
  const Player* p = player.get();
  if (!p) return;
  if (const auto kind = SpriteKindFor(KeysOf(*p), key)) button.SetNeutralSprite(GadgetIcon(*this, *kind));
}

}  // namespace stackup
