/*
 * Blinks a prop's light and removes the prop when it is disabled. Awake starts a repeating
 * Linecast, which lights the effect and schedules TurnOffLight 0.1 s later. Disable sends
 * DisableRPC to all peers, where the effect is spawned and the host alone destroys the object. The
 * strings passed to Invoke and SendRemote must match those in the method table.
 */
#include "game/ai/EnemyCam.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ai/HostileNet.h"
#include "net/client/NetworkView.h"

namespace stackup {

const MethodTable& EnemyCam::Methods() const {
  static const MethodTable table{
      Remote<&EnemyCam::DisableRPC>("DisableRPC"),
      Method<&EnemyCam::Linecast>("Linecast"),
      Method<&EnemyCam::TurnOffLight>("TurnOffLight"),
  };
  return table;
}

void EnemyCam::Awake() {
  if (!pv) pv = gameObject().GetComponentInParent<net::NetworkView>();
  if (GameObject* light = LightEffect.get()) light->SetActive(false);
  InvokeRepeating("Linecast", 1.0f, 3.0f);
}

void EnemyCam::Linecast() {
  GameObject* light = LightEffect.get();
  if (Disabled) {
    if (light) light->SetActive(false);
    return;
  }
  if (light) light->SetActive(true);
  Invoke("TurnOffLight", 0.1f);
}

void EnemyCam::TurnOffLight() {
  if (GameObject* light = LightEffect.get()) light->SetActive(false);
}

void EnemyCam::Disable() {
  // Further hits on this peer stop here, so it sends the call only once.
  if (Disabled) return;
  SendRemote(*this, pv.get(), "DisableRPC", net::RpcTarget::ToAll);
  Disabled = true;
}

void EnemyCam::DisableRPC() {
  if (!Explosion.empty()) world().Instantiate(Explosion, transform().position(), transform().rotation());
  if (IsHostPeer(world()))
    if (GameObject* root = ParentObject ? ParentObject.get() : &gameObject()) NetDestroy(world(), *root);
}

}  // namespace stackup
