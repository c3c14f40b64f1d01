#pragma once
// A security camera: a destroyable prop whose light blinks for 0.1 s every 3 s until it is shot
// or blown up. It neither detects nor alerts.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class GameObject;
namespace net {
class NetworkView;
}

class EnemyCam : public Behaviour<EnemyCam> {
 public:
  const MethodTable& Methods() const override;
  void Awake() override;

  // Shot or caught in a blast: destroyed on every peer (once per caller peer).
  void Disable();
  // Blink steps.
  void Linecast();
  void TurnOffLight();
  // Remote: the host removes the camera; every peer shows the explosion.
  void DisableRPC();

  Ref<GameObject> ParentObject;
  Ref<GameObject> LightEffect;
  bool Disabled = false;
  std::string Explosion;  // effect template path
  Ref<net::NetworkView> pv;
};

}  // namespace stackup
