// The holster family, the delayed hand animation and the weapon switch of Player.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/equipment/GunScript.h"
#include "game/equipment/WeaponManager.h"
#include "game/player/Player.h"
#include "game/player/RigidbodyFirstPersonController.h"

namespace stackup {

// Keeps one pending call per method: an UnHolster due in 0.2 s and requested again with 0.5 fires
// once, at 0.5.
void Player::Reschedule(std::string_view method, float delay) {
  CancelInvoke(method);
  Invoke(method, delay);
}

// Every holster variant runs through here and differs only in its plan. IsAction is set at once
// and stays set until something such as UnHolster clears it; a plan without unholster schedules no
// return itself.
void Player::ApplyHolster(HolsterOp op, float t) {
  const HolsterPlan& plan = PlanOf(op);
  IsAction = true;
  if (GameObject* gun = currentGun.get())
    if (GunScript* script = gun->GetComponent<GunScript>()) script->Holster();
  if (plan.rig == RigShow::Now)
    if (GameObject* rig = Gadgets.get()) rig->SetActive(true);
  // A negative delay means at once here, but for gadgetsDelay below it means the step is left out.
  if (plan.holsterDelay < 0.0f) Holster();
  else Reschedule("Holster", plan.holsterDelay);
  if (plan.gadgetsDelay >= 0.0f) Reschedule("GadgetsActive", plan.gadgetsDelay);
  // The only use of t, so the variants called without a time do not depend on it.
  if (plan.unholster) Reschedule("UnHolster", t + plan.unholsterExtra);
}

void Player::HolsterWeapon(float t) { ApplyHolster(HolsterOp::HolsterWeapon, t); }
void Player::HolsterWeaponDelayed(float t) { ApplyHolster(HolsterOp::HolsterWeaponDelayed, t); }
void Player::HolsterWeaponNoGadget(float t) { ApplyHolster(HolsterOp::HolsterWeaponNoGadget, t); }
void Player::HolsterWeaponNoDelay(float t) { ApplyHolster(HolsterOp::HolsterWeaponNoDelay, t); }
void Player::HolsterCommand(float t) { ApplyHolster(HolsterOp::HolsterCommand, t); }
void Player::HolsterInfinitely() { ApplyHolster(HolsterOp::HolsterInfinitely); }
void Player::HolsterInfinitely_NoGadget() { ApplyHolster(HolsterOp::HolsterInfinitely_NoGadget); }
void Player::HolsterNoTimer_Instant() { ApplyHolster(HolsterOp::HolsterNoTimer_Instant); }

void Player::Holster() {
  if (GameObject* gun = currentGun.get()) gun->SetActive(false);
}

void Player::GadgetsActive() {
  if (GameObject* rig = Gadgets.get()) rig->SetActive(true);
}

// Reverses a holster: frees the action flag and the look, shows the gun, and hides the gadget rig,
// knife and animation props.
void Player::UnHolster() {
  // A downed player keeps the gun away until revived.
  if (Downed) return;
  if (rbfps) rbfps->canrotate = true;
  IsAction = false;
  if (GameObject* rig = Gadgets.get()) rig->SetActive(false);
  if (GameObject* gun = currentGun.get()) gun->SetActive(true);
  if (GunScript* script = currentGunScript.get()) script->Unholster();
  if (GameObject* knife = KnifeGO.get()) knife->SetActive(false);
  for (const auto& g : GadgetsInAnimation)
    if (GameObject* o = g.get()) o->SetActive(false);
}

// The timer is called by name and takes no arguments, so the animator and state wait in fields.
void Player::AnimationPlay(float delay, Animator& animator, std::string state) {
  // One slot: a later request before this one fires replaces what both will play.
  anim2 = &animator;
  anim_name = std::move(state);
  Invoke("AnimationPlayTimer", delay);
}

void Player::AnimationPlayTimer() {
  // The animator is looked up again when the timer fires, as it may be gone by then.
  if (Animator* a = anim2.get()) a->Play(anim_name, 0, 0.01f);
}

void Player::SwitchWeapon() {
  if (WeaponManager* w = wep.get()) w->SwitchWeapon();
}

}  // namespace stackup
