#pragma once
// The bullet hostiles and squad-mates fire (and the melee strike, a short-lived bullet of its
// own). Every peer moves and tests its own copy; each copy hurts only the players whose
// controller lives on its peer, so a hit counts once. Only the host destroys bullets.
#include <cstdint>

#include "engine/core/Component.h"

namespace stackup {

class BulletScript : public Behaviour<BulletScript> {
 public:
  const MethodTable& Methods() const override;
  // The first time: removal after destroyAfter, and one hit test where it appeared.
  void OnEnable() override;
  // Fly forward at speed × 10 m/s.
  void Update() override;
  // One hit test per physics step.
  void FixedUpdate() override;
  // Host: networked destroy.
  void DestroyAfter();

  bool AllyBullet = false;  // a squad-mate tracer: never hurts players or squad-mates
  float destroyAfter = 2.0f;
  float speed = 10.0f;
  int damage = 10;
  std::uint32_t layerCollision = 0;
  bool HasHitTarget = false;

 private:
  void HitTest();
  void Remove();
  bool started_ = false;
  bool removing_ = false;
};

}  // namespace stackup
