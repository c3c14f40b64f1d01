#pragma once
// The visible bullet of a player's shot, taken from pool channel 3 on every peer. It deals
// no damage: it flies from the muzzle, pushes loose bodies, knocks props, shatters glass and
// trips decoys in its path, and is stopped only by a "Wall" or its own time limit.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/physics/RayProbe.h"

namespace stackup {

class BulletScriptPlayer : public Behaviour<BulletScriptPlayer> {
 public:
  const MethodTable& Methods() const override;
  // Back to the pool after `destroyAfter` seconds (an earlier return drops the wait).
  void OnEnable() override;
  // Look 1 m ahead and react to what is there, then fly on.
  void Update() override;

  float destroyAfter = 0.5f;
  float speed = 10.0f;  // the tracer covers speed × 10 metres per second
  std::uint32_t layerCollision = 0;

 private:
  // The timed return: a timer waits without being looked at every frame, as a sequence is.
  void ReturnToPool();
  void React(const struct RaycastHit& hit);
  // A hit in the look-ahead: its reactions; false when they took the tracer back.
  [[gnu::noinline]] bool Struck(const struct RaycastHit& hit);

  // The look-ahead steps along one line all flight: the scenery along it is gathered once.
  RayProbe lookAhead_;
  Vec3 forward_;                      // its heading, as of transform version flownVersion_
  std::uint32_t flownVersion_ = ~0u;  // the transform's version after its last step
};

}  // namespace stackup
