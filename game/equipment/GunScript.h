#pragma once
// A gun in the player's hands. Only what the mission start touches lives here so far: the
// fire timer it resets and the start-of-mission draw it calls.
#include "engine/core/Component.h"

namespace stackup {

class GunScript : public Behaviour<GunScript> {
 public:
  const MethodTable& Methods() const override;

  // Start-of-mission draw: the gun becomes usable.
  void GameStart();
  // Put away for an action; drawn again when it is over.
  void Holster();
  void Unholster();

  // Stop a running reload animation (stand-in: waits for the guns work; counts the calls).
  void CancelReloadAnimation() { ++reloadCancels; }
  int reloadCancels = 0;  // stand-in for the guns work
  // Fill the spare magazines (stand-in: waits for the guns work; counts the refills).
  void RefillAmmo() { ++refills; }
  int refills = 0;  // stand-in for the guns work

  float fire_timer = 0.0f;  // seconds until the next shot may fire; negative fires at once
  bool Activated = false;   // frozen until drawn
  bool Aiming = false;      // down the sights
  bool IsShooting = false;  // the trigger is held and shots are leaving
};

}  // namespace stackup
