#pragma once
// A stationary hostile that only turns toward what its eyes hold in the open for more than
// 0.2 s. It never shoots or moves; its eyes are read, never refreshed, by it.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class Animator;
class AudioSource;
class DetectObsParent;
class GameObject;
namespace net {
class NetworkView;
}

class EnemyNEW : public Behaviour<EnemyNEW> {
 public:
  void Awake() override;
  // Host only.
  void Update() override;

  float RotateSpeed = 3.0f;
  std::uint32_t WallFloorMask = 0;
  Ref<DetectObsParent> PlayerDetect;
  bool SeePlayer = false;
  float SeeTimer = 0.0f;
  Ref<net::NetworkView> pv;
  // Template references its behaviour does not use.
  Ref<GameObject> GFX;
  Ref<Animator> anim;
  float MoveSpeed = 0.0f;
  Ref<AudioSource> audiosource;
};

}  // namespace stackup
