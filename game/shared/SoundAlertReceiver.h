#pragma once
// The area effect of an object (the player's, a hostile's or the squad-mate's
// SoundCamshakeRadius) as its footstep player sees it: a noise of a given radius.
// Kept here so the sound players do not depend on the subsystems that own the effect.
namespace stackup {

class SoundAlertReceiver {
 public:
  // Hostiles within `radius` metres of the object turn toward it.
  virtual void SoundAlert(float radius) = 0;

 protected:
  ~SoundAlertReceiver() = default;
};

}  // namespace stackup
