#pragma once
// Timed removal of an effect or a networked short-lived object. Its sound's reach shrinks
// to nothing over its life. Pooled objects go back to the pool; networked ones are removed
// everywhere by their owner (the other peers' copies go with the owner's destroy).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class AudioSource;
namespace net {
class NetworkView;
}

class DestroyIn : public Behaviour<DestroyIn> {
 public:
  const MethodTable& Methods() const override;
  void OnEnable() override;
  void Update() override;
  void DestroyNow();

  float Timer = 5.0f;
  bool DeactivateInstead = false;
  Ref<AudioSource> sound;
  float x = 0.0f;  // the sound's audible distance at the start of this life
  Ref<net::NetworkView> pv;

 private:
  bool recorded_ = false;
  std::uint64_t lookedUp_ = 0;  // the object's components stamp `pv` and `sound` were found at
};

}  // namespace stackup
