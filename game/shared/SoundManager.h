#pragma once
// A per-object clip player for footsteps (players, hostiles, the squad-mate): each step picks
// one of its clips at random and, when the object has an area effect, lets hostiles nearby
// hear it. It can also sound once when the player first comes within 4 m.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class AudioSource;
class GameObject;

class SoundManager : public Behaviour<SoundManager> {
 public:
  // Find the object's audio source and its area effect (a SoundAlertReceiver), if any.
  void Awake() override;
  // Sound `aud` once, the first frame the object is closer than 4 m to `player`, if asked to.
  void Update() override;

  // Play one of `clips` at random on `aud`, then alert hostiles within `soundRange`.
  void PlaySound();

  Ref<AudioSource> aud;
  bool PlayNearPlayer = false;
  std::vector<std::string> clips;
  float soundRange = 2.0f;
  Ref<Component> soundcam;  // the object's SoundCamshakeRadius, if it has one
  Ref<GameObject> player;   // what PlayNearPlayer waits for
  bool soundPlayed = false;

 private:
  bool warnedNoClips_ = false;
};

}  // namespace stackup
