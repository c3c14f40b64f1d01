#pragma once
// The twelve gadget kinds a class can carry: the class field each is read from, the icon the
// controller holds for it, its menu label and its key in the test loadout. Three walks over
// the kinds use three different orders; each order is kept here as it is, side by side,
// because the differences between them are visible to players.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "game/mission/ClassObject.h"

namespace stackup {

enum class GadgetKind : std::uint8_t {
  Grenade,
  Flashbang,
  EMP,
  Drone,
  Minicam,
  BreachCharge,
  WallCharge,
  TearGas,
  Adrenaline,
  RiotShield,
  ThermalVision,
  AmmoBag,
};

inline constexpr std::size_t kGadgetKindCount = 12;

struct GadgetKindInfo {
  GadgetKind kind;
  int ClassObject::*classField;
  std::string_view classFieldName;  // as written in the class table file
  std::string_view iconField;       // the controller field holding the kind's icon
  std::string_view menuLabel;       // followed by the count when countShown
  bool countShown;
  KeyCode testKey;                  // key of the kind in the test loadout
};

// Indexed by GadgetKind.
inline constexpr std::array<GadgetKindInfo, kGadgetKindCount> kGadgetKinds{{
    {GadgetKind::Grenade, &ClassObject::Grenade_Amount, "Grenade_Amount", "Grenade", "Grenade x", true,
     KeyCode::Alpha2},
    {GadgetKind::Flashbang, &ClassObject::Flashbang_Amount, "Flashbang_Amount", "Flashbang", "Flashbang x", true,
     KeyCode::Alpha5},
    {GadgetKind::EMP, &ClassObject::EMP_Amount, "EMP_Amount", "EMP", "EMP x", true, KeyCode::T},
    {GadgetKind::Drone, &ClassObject::Drone_Amount, "Drone_Amount", "Drone", "Drone x", true, KeyCode::Alpha3},
    {GadgetKind::Minicam, &ClassObject::Minicam_Amount, "Minicam_Amount", "Minicam", "Minicam x", true,
     KeyCode::Alpha4},
    {GadgetKind::BreachCharge, &ClassObject::BreachCharge_Amount, "BreachCharge_Amount", "BreachCharge",
     "Breach Charge x", true, KeyCode::Alpha1},
    {GadgetKind::WallCharge, &ClassObject::WallBreachCharge_Amount, "WallBreachCharge_Amount", "WallBreachCharge",
     "Wall Charge x", true, KeyCode::Alpha6},
    {GadgetKind::TearGas, &ClassObject::GasGrenade_Amount, "GasGrenade_Amount", "Noisemaker", "Tear Gas x", true,
     KeyCode::N},
    {GadgetKind::Adrenaline, &ClassObject::AdrenalineHealth_Amount, "AdrenalineHealth_Amount", "AdrenalineHealth",
     "Adrenaline x", true, KeyCode::Alpha7},
    {GadgetKind::RiotShield, &ClassObject::RiotShieldHP, "RiotShieldHP", "RiotShield", "Riot Shield", false,
     KeyCode::Alpha8},
    {GadgetKind::ThermalVision, &ClassObject::ThermalVisionAmount, "ThermalVisionAmount", "ThermalVision",
     "Thermal Vision", false, KeyCode::Alpha9},
    {GadgetKind::AmmoBag, &ClassObject::AmmoBagAmount, "AmmoBagAmount", "AmmoBag", "Ammo Bag", false,
     KeyCode::Alpha0},
}};

constexpr const GadgetKindInfo& Info(GadgetKind kind) { return kGadgetKinds[static_cast<std::size_t>(kind)]; }
constexpr int CountIn(const ClassObject& c, GadgetKind kind) { return c.*Info(kind).classField; }

using GadgetOrder = std::array<GadgetKind, kGadgetKindCount>;

// Which kind gets ability key 1 and which go to key 2.
inline constexpr GadgetOrder kBindingOrder{
    GadgetKind::Grenade,    GadgetKind::Flashbang,  GadgetKind::EMP,           GadgetKind::Drone,
    GadgetKind::Minicam,    GadgetKind::BreachCharge, GadgetKind::WallCharge,  GadgetKind::TearGas,
    GadgetKind::Adrenaline, GadgetKind::RiotShield, GadgetKind::ThermalVision, GadgetKind::AmmoBag,
};

// Which icon a button shows: tear gas and adrenaline come before the wall charge here, and
// the last kind on the key wins.
inline constexpr GadgetOrder kSpriteOrder{
    GadgetKind::Grenade, GadgetKind::Flashbang,  GadgetKind::EMP,           GadgetKind::Drone,
    GadgetKind::Minicam, GadgetKind::BreachCharge, GadgetKind::TearGas,     GadgetKind::Adrenaline,
    GadgetKind::WallCharge, GadgetKind::RiotShield, GadgetKind::ThermalVision, GadgetKind::AmmoBag,
};

// The menu's class preview: tear gas comes last.
inline constexpr GadgetOrder kMenuOrder{
    GadgetKind::Grenade,    GadgetKind::Flashbang,  GadgetKind::EMP,           GadgetKind::Drone,
    GadgetKind::Minicam,    GadgetKind::BreachCharge, GadgetKind::WallCharge,  GadgetKind::Adrenaline,
    GadgetKind::RiotShield, GadgetKind::ThermalVision, GadgetKind::AmmoBag,    GadgetKind::TearGas,
};

}  // namespace stackup
