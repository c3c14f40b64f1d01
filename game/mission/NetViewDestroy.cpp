/*
 * Passes a marked object's removal request to the scene's registry, which turns it into a remote
 * call for every peer. Both request methods share one cached lookup, and when it finds nothing
 * they log a warning and remove nothing.
 */
#include "game/mission/NetViewDestroy.h"

#include "engine/core/World.h"
#include "game/mission/NetViewObjectManager.h"

namespace stackup {

const MethodTable& NetViewDestroy::Methods() const {
  static const MethodTable table{
      Method<&NetViewDestroy::DestroyObjectNow>("DestroyObjectNow"),
      Method<&NetViewDestroy::Deactivate>("Deactivate"),
  };
  return table;
}

NetViewObjectManager* NetViewDestroy::Registry() {
  // Looked up on first use: the marker may wake before the map's registry does.
  if (!registry_) registry_ = world().FindObjectOfType<NetViewObjectManager>();
  return registry_.get();
}

void NetViewDestroy::DestroyObjectNow() {
  if (NetViewObjectManager* r = Registry()) r->DestroyObjectNow(*this);
  else world().log().Warn("NetViewDestroy: no NetViewObjectManager in the scene for '" + gameObject().name() + "'");
}

void NetViewDestroy::Deactivate() {
  if (NetViewObjectManager* r = Registry()) r->DeactivateObjectNow(*this);
  else world().log().Warn("NetViewDestroy: no NetViewObjectManager in the scene for '" + gameObject().name() + "'");
}

}  // namespace stackup
