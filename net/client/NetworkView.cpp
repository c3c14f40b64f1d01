/*
 * Ties an object to the network client found in its world: ownership is worked out from the view's
 * number and the client's room, and remote calls are passed on to the client. The client is looked
 * up on each use instead of being stored, so each method copes with its absence.
 */
#include "net/client/NetworkView.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkObserved.h"

namespace stackup::net {

// Only the base is copied: the observed list would point at the original's components, and a
// copied number would clash.
NetworkView::NetworkView(const NetworkView& other) : Behaviour<NetworkView>(other) {}

NetworkClient* NetworkView::client() const { return world().Get<NetworkClient>(); }

// Integer division recovers the actor: with K identifiers per actor, view 3K+1 belongs to actor 3.
// An unnumbered view (0) is no scene view and yields 0.
int NetworkView::ownerActor() const {
  NetworkClient* c = client();
  if (isSceneView()) return c ? c->hostActor() : 0;
  return viewId_ / kViewIdsPerActor;
}

bool NetworkView::isMine() const {
  NetworkClient* c = client();
  if (!c || !c->inRoom()) return true;
  return ownerActor() == c->localActor();
}

const NetPlayer* NetworkView::owner() const {
  NetworkClient* c = client();
  return c ? c->FindPlayer(ownerActor()) : nullptr;
}

void NetworkView::RPC(std::string_view method, RpcTarget target, std::span<const Arg> args) {
  if (NetworkClient* c = client()) return c->SendRpc(*this, method, target, 0, args);
  world().log().Warn("remote call '" + std::string(method) + "' dropped: no network client");
}

void NetworkView::RPC(std::string_view method, int targetActor, std::span<const Arg> args) {
  if (NetworkClient* c = client()) return c->SendRpc(*this, method, RpcTarget::ToPlayer, targetActor, args);
  world().log().Warn("remote call '" + std::string(method) + "' dropped: no network client");
}

const std::vector<NetworkObserved*>& NetworkView::observed() {
  if (!observedFound_) {
    // Set even when nothing is found, so the scan runs once; components added later are not picked
    // up.
    observedFound_ = true;
    for (const auto& c : gameObject().components())
      if (auto* o = dynamic_cast<NetworkObserved*>(c.get())) observed_.push_back(o);
  }
  return observed_;
}

// After 65535, number 2 differs by 3 as a signed 16-bit value and is accepted; after 2, number
// 65535 differs by -3 and is refused, as is a repeat (0). A change of sender skips the comparison.
bool NetworkView::AcceptSequence(std::uint16_t seq, int sender) {
  // Wrapping comparison: a snapshot is newer when it is less than half the range ahead.
  if (haveSequence_ && sender == lastSender_ && static_cast<std::int16_t>(seq - lastSequence_) <= 0) return false;
  lastSender_ = sender;
  haveSequence_ = true;
  lastSequence_ = seq;
  return true;
}

void NetworkView::OnDestroy() {
  if (registered_)
    if (NetworkClient* c = client()) c->UnregisterView(*this);
}

void AssignSceneViewIds(World& world, std::span<NetworkView* const> viewsInLoadOrder) {
  if (NetworkClient* c = world.Get<NetworkClient>()) return c->AssignSceneViewIds(viewsInLoadOrder);
  // Without a client, views are numbered 1, 2, 3 and so on, and stay unregistered.
  int next = 1;
  for (NetworkView* v : viewsInLoadOrder) v->viewId_ = next++;
}

}  // namespace stackup::net
