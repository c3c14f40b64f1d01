#pragma once
// The holster family as data: what each call does to the gadget rig and which of the
// player's named calls it reschedules, and when. Player applies a plan; tests read it.
#include <array>
#include <cstdint>
#include <string_view>

namespace stackup {

enum class HolsterOp : std::uint8_t {
  HolsterWeapon,
  HolsterWeaponDelayed,
  HolsterWeaponNoGadget,
  HolsterWeaponNoDelay,
  HolsterCommand,
  HolsterInfinitely,
  HolsterInfinitely_NoGadget,
  HolsterNoTimer_Instant,
};

// What happens to the gadget rig when the call is made.
enum class RigShow : std::uint8_t { Unchanged, Now, Later };

struct HolsterPlan {
  HolsterOp op;
  std::string_view name;
  RigShow rig;
  // Delay of the rescheduled `Holster`, or < 0 when the gun is hidden at once.
  float holsterDelay;
  // Delay of the rescheduled `GadgetsActive`, or < 0 when it is not scheduled.
  float gadgetsDelay;
  bool unholster;         // whether `UnHolster` is rescheduled
  float unholsterExtra;   // added to the call's time t
};

inline constexpr std::array<HolsterPlan, 8> kHolsterPlans = {{
    {HolsterOp::HolsterWeapon, "HolsterWeapon", RigShow::Later, 0.5f, 0.5f, true, 0.5f},
    {HolsterOp::HolsterWeaponDelayed, "HolsterWeaponDelayed", RigShow::Unchanged, 0.5f, -1.0f, true, 0.5f},
    {HolsterOp::HolsterWeaponNoGadget, "HolsterWeaponNoGadget", RigShow::Unchanged, 0.0f, -1.0f, true, 0.0f},
    {HolsterOp::HolsterWeaponNoDelay, "HolsterWeaponNoDelay", RigShow::Now, 0.0f, -1.0f, true, 0.0f},
    {HolsterOp::HolsterCommand, "HolsterCommand", RigShow::Now, 0.0f, -1.0f, true, 0.0f},
    {HolsterOp::HolsterInfinitely, "HolsterInfinitely", RigShow::Later, 0.5f, 0.5f, false, 0.0f},
    {HolsterOp::HolsterInfinitely_NoGadget, "HolsterInfinitely_NoGadget", RigShow::Unchanged, 0.5f, -1.0f, false,
     0.0f},
    {HolsterOp::HolsterNoTimer_Instant, "HolsterNoTimer_Instant", RigShow::Now, -1.0f, -1.0f, false, 0.0f},
}};

// The plan of one call.
constexpr const HolsterPlan& PlanOf(HolsterOp op) { return kHolsterPlans[static_cast<std::size_t>(op)]; }

}  // namespace stackup
