/*
 * Turns a marker into its list position, sends that number to all peers, and removes whatever
 * object each peer holds at that position. Awake fills the two lists from LevelHolder, and they
 * must be filled before a request or a remote call can find anything. The DestroyObjectNow and
 * DeactivateObjectNow pair runs on the requesting peer and changes nothing itself; the object goes
 * when the matching RPC method runs.
 */
#include "game/mission/NetViewObjectManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/mission/LevelHolder.h"
#include "game/mission/NetViewDestroy.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& NetViewObjectManager::Methods() const {
  static const MethodTable table{
      Remote<&NetViewObjectManager::DestroyObjectNewRPC>("DestroyObjectNewRPC"),
      Remote<&NetViewObjectManager::DeactivateObjectNewRPC>("DeactivateObjectNewRPC"),
  };
  return table;
}

void NetViewObjectManager::Awake() {
  if (!pv) pv = gameObject().GetComponent<net::NetworkView>();
  if (!levelHolder) levelHolder = world().FindObjectOfType<LevelHolder>(true);
  // built_ keeps a second Awake from copying the holder's lists again after they have shrunk,
  // which would shift the indices. Without a holder it stays false and both lists stay empty.
  if (built_ || !levelHolder) return;
  // Copied before the population step draws from (and shortens) the holder's own lists.
  built_ = true;
  AllViewDestroys = levelHolder->Enemies;
  // Bags follow Enemies, so with 3 enemies and 2 bags the second bag has index 4. Changing this
  // order on one peer alone would make it remove the wrong object.
  AllViewDestroys.insert(AllViewDestroys.end(), levelHolder->Bags.begin(), levelHolder->Bags.end());
  AllViewSetActiveFalse = levelHolder->Traps;
}

void NetViewObjectManager::Send(const char* method, const std::vector<Ref<NetViewDestroy>>& list,
                                NetViewDestroy& marker) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Matches by address, so the first entry that refers to this very marker gives the index.
    if (list[i].get() != &marker) continue;
    if (!pv) {
      world().log().Warn(std::string("NetViewObjectManager: no network view for ") + method);
      return;
    }
    pv->RPC(method, net::RpcTarget::ToAllBuffered, {Arg{static_cast<int>(i)}});
    return;
  }
  world().log().Warn(std::string(method) + ": '" + marker.gameObject().name() + "' is not in the registry");
}

void NetViewObjectManager::DestroyObjectNow(NetViewDestroy& marker) { Send("DestroyObjectNewRPC", AllViewDestroys, marker); }

void NetViewObjectManager::DeactivateObjectNow(NetViewDestroy& marker) {
  Send("DeactivateObjectNewRPC", AllViewSetActiveFalse, marker);
}

void NetViewObjectManager::DestroyObjectNewRPC(int index) {
  // The sign is tested before the cast, since a negative int would become a huge size_t.
  if (index < 0 || static_cast<std::size_t>(index) >= AllViewDestroys.size()) {
    world().log().Warn("DestroyObjectNewRPC: index " + std::to_string(index) + " outside the registry of " +
                       std::to_string(AllViewDestroys.size()) + "; ignored");
    return;
  }
  // An entry whose Ref gives null is passed over, so a repeated call for a removed object does
  // nothing.
  if (NetViewDestroy* d = AllViewDestroys[static_cast<std::size_t>(index)].get()) world().Destroy(d->gameObject());
}

void NetViewObjectManager::DeactivateObjectNewRPC(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= AllViewSetActiveFalse.size()) {
    world().log().Warn("DeactivateObjectNewRPC: index " + std::to_string(index) + " outside the registry of " +
                       std::to_string(AllViewSetActiveFalse.size()) + "; ignored");
    return;
  }
  if (NetViewDestroy* d = AllViewSetActiveFalse[static_cast<std::size_t>(index)].get()) d->gameObject().SetActive(false);
}

}  // namespace stackup
