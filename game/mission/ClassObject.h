#pragma once
// An operator class: the health and gadget loadout a player buys in the menu and starts a
// mission with. The menu and the mission controller hold the same table in the same order,
// because the stored "CurrentClass" is an index into it.
#include <string>

namespace stackup {

struct ClassObject {
  std::string Class_Name{};
  int Health = 100;
  int Grenade_Amount = 0;
  int Flashbang_Amount = 0;
  int EMP_Amount = 0;
  int Drone_Amount = 0;
  int Minicam_Amount = 0;
  int BreachCharge_Amount = 0;
  int WallBreachCharge_Amount = 0;
  int AdrenalineHealth_Amount = 0;
  int RiotShieldHP = 0;         // above 0: the class carries the shield
  int ThermalVisionAmount = 0;  // time budget; 0: none
  int AmmoBagAmount = 0;
  int GasGrenade_Amount = 0;
  std::string cost{};  // price text: a whole number and "M" (money) or "G" (gold), e.g. "500M"

  bool operator==(const ClassObject&) const = default;
};

}  // namespace stackup
