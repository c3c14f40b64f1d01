#pragma once
// A surface impact (pool channel 2, or any effect object): a random impact sound, then gone
// after `despawnTimer` seconds, back to the pool or destroyed.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class AudioSource;

class ImpactScript : public Behaviour<ImpactScript> {
 public:
  const MethodTable& Methods() const override;
  void OnEnable() override;
  void DespawnTimer();

  float despawnTimer = 10.0f;
  bool deactivateInstead = false;
  std::vector<std::string> impactSounds;  // clip names; one is picked each time
  Ref<AudioSource> audioSource;
};

}  // namespace stackup
