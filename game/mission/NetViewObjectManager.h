#pragma once
// The map's registry of removable objects. Every peer loads the same map scene, so an index
// into these fixed lists names the same object everywhere; a removal travels as a buffered
// remote call carrying that index, and reaches peers that process it late as well.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

namespace net {
class NetworkView;
}
class LevelHolder;
class NetViewDestroy;

class NetViewObjectManager : public Behaviour<NetViewObjectManager> {
 public:
  const MethodTable& Methods() const override;
  void Awake() override;

  // Send "DestroyObjectNewRPC" (to all, buffered) with the marker's index in AllViewDestroys.
  void DestroyObjectNow(NetViewDestroy& marker);
  // Send "DeactivateObjectNewRPC" (to all, buffered) with the marker's index in AllViewSetActiveFalse.
  void DeactivateObjectNow(NetViewDestroy& marker);

  // Remote: destroy, on this peer only, the object of entry `index` of AllViewDestroys.
  void DestroyObjectNewRPC(int index);
  // Remote: deactivate, on this peer only, the object of entry `index` of AllViewSetActiveFalse.
  void DeactivateObjectNewRPC(int index);

  // Enemies then Bags, in list order; fixed once built (a removed object keeps its slot).
  std::vector<Ref<NetViewDestroy>> AllViewDestroys;
  // Traps, in list order; fixed once built.
  std::vector<Ref<NetViewDestroy>> AllViewSetActiveFalse;
  Ref<net::NetworkView> pv;
  Ref<LevelHolder> levelHolder;

 private:
  void Send(const char* method, const std::vector<Ref<NetViewDestroy>>& list, NetViewDestroy& marker);
  bool built_ = false;
};

}  // namespace stackup
