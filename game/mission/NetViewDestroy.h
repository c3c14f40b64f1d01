#pragma once
// Marks a hostile, intel bag or trap that the population step may remove; forwards the
// request to the map's registry so the same object goes on every peer.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace stackup {

class NetViewObjectManager;

class NetViewDestroy : public Behaviour<NetViewDestroy> {
 public:
  const MethodTable& Methods() const override;

  // Destroy this object on every peer (through the registry); nothing without one.
  void DestroyObjectNow();
  // Deactivate this object on every peer (through the registry); nothing without one.
  void Deactivate();

 private:
  NetViewObjectManager* Registry();
  Ref<NetViewObjectManager> registry_;
};

}  // namespace stackup
