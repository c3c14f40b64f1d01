#pragma once
// A revive volume on a player avatar or the squad-mate: the first downed player or squad-mate
// it reports is brought back once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class AllyAI;
class DetectObstruction;
class Player;
namespace net {
class NetworkView;
}

class ReviveCollider : public Behaviour<ReviveCollider> {
 public:
  const MethodTable& Methods() const override;
  // Schedules DestroyNow after 2 s.
  void Start() override;
  // Every physics step until something was revived.
  void FixedUpdate() override;
  // Removes the volume from all peers when it has a network view of its own that this peer owns.
  void DestroyNow();

  bool HasRevived = false;
  Ref<DetectObstruction> PlayerDetect;
  Ref<net::NetworkView> view;
  Ref<Player> player;
  Ref<AllyAI> ally;
};

}  // namespace stackup
