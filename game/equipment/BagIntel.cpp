#include "game/equipment/BagIntel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/mission/Manager.h"
#include "game/mission/NetViewDestroy.h"
#include "game/player/Player.h"
#include "game/shared/DetectObstruction.h"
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

Manager* BagIntel::MissionManager() {
  if (!manager_)
    for (Manager* m : world().FindObjectsOfType<Manager>())
      if (!m->Menu) manager_ = m;
  return manager_.get();
}

void BagIntel::Update() {
  if (isTaken || !PlayerDetect || !PlayerDetect->Obstruction) return;
  // Only this peer's own player takes a bag here; the others' peers report their own.
  bool local = false;
  for (const Ref<GameObject>& o : PlayerDetect->Object)
    if (o && o->GetComponent<Player>()) local = true;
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
  if (Manager* m = MissionManager()) m->BagsCollected += 1;
  const net::NetworkClient* net = world().Get<net::NetworkClient>();
  if (net && net->isHost())
    if (NetViewDestroy* marker = gameObject().GetComponent<NetViewDestroy>()) marker->DestroyObjectNow();
}

}  // namespace stackup
