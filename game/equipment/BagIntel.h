#pragma once
// An intel bag, a mission objective: the local player walking into it takes it, and
// "BagTaken" goes round the server to every peer (buffered, so later joiners count it too);
// each peer's controller counts the bag, and the host removes it everywhere.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class BagCounter;
class DetectObstruction;
namespace net {
class NetworkView;
}

class BagIntel : public Behaviour<BagIntel> {
 public:
  const MethodTable& Methods() const override;
  void Start() override;
  void Update() override;

  // This peer's player took the bag: report it to every peer through the server.
  void Take();
  // Remote call "BagTaken" (to all, buffered, via the server): counted once per bag.
  void BagTaken();

  Ref<DetectObstruction> PlayerDetect;
  bool isTaken = false;
  Ref<net::NetworkView> pv;

 private:
  BagCounter* MissionManager();
  Ref<Component> manager_;  // the counter's component, so a destroyed one reads as gone
  BagCounter* counter_ = nullptr;
  bool counted_ = false;  // a second report of the same bag (two takers at once) counts nothing
};

}  // namespace stackup
