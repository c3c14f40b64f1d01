#include "game/equipment/BagIntel.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/shared/BagCounter.h"
#include "game/shared/DetectObstruction.h"
#include "game/shared/PlayerMarker.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& BagIntel::Methods() const {
  static const MethodTable table{
      Remote<&BagIntel::BagTaken>("BagTaken"),
  };
  return table;
}

void BagIntel::Start() {
  if (!pv) pv = gameObject().GetComponent<net::NetworkView>();
  MissionManager();
}

BagCounter* BagIntel::MissionManager() {
  if (!manager_)
    for (BagCounter* m : world().FindObjectsOfType<BagCounter>())
      if (m->CountsBags())
        if (auto* c = dynamic_cast<Component*>(m)) {
          manager_ = c;
          counter_ = m;
          break;
        }
  return manager_ ? counter_ : nullptr;
}

void BagIntel::Update() {
  if (isTaken || !PlayerDetect || !PlayerDetect->Obstruction) return;
  // Only this peer's own player takes a bag here; the others' peers report their own.
  bool local = false;
  for (const Ref<GameObject>& o : PlayerDetect->Object)
    if (o && PlayerMarkerOf(*o)) local = true;
  if (local) Take();
}

void BagIntel::Take() {
  if (isTaken) return;
  isTaken = true;
  if (net::NetworkView* view = pv.get()) view->RPC("BagTaken", net::RpcTarget::ToAllBufferedViaServer);
  else BagTaken();  // a bag without a view (a test scene) counts here alone
}

void BagIntel::BagTaken() {
  isTaken = true;
  if (counted_) return;
  counted_ = true;
  if (BagCounter* m = MissionManager()) m->CountBag();
  // The host removes it everywhere through the bag's removal marker (the map's registry).
  const net::NetworkClient* net = world().Get<net::NetworkClient>();
  if (net && net->isHost()) {
    std::vector<Ref<Component>> parts;
    for (const auto& c : gameObject().components()) parts.emplace_back(c.get());
    for (const Ref<Component>& c : parts)
      if (Component* part = c.get()) part->CallNamed("DestroyObjectNow");
  }
}

}  // namespace stackup
