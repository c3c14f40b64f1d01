/*
 * Keeps a table from view id to network view and uses it to route creations, destructions, remote
 * calls and state snapshots between this peer and its session. Outgoing work runs locally where
 * the target asks for it and is handed to the session as a message; incoming messages look up
 * their view by id and join the same creation and dispatch paths. An id encodes its origin:
 * dividing by kViewIdsPerActor gives the creating actor, and 0 means a scene view. After a room is
 * entered, calls for scene views that have no number yet are held until the level is loaded, so
 * AssignSceneViewIds has to run before LevelLoaded.
 */
#include "net/client/NetworkReplication.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "net/client/ArgConversion.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkObserved.h"
#include "net/client/NetworkView.h"

namespace stackup::net {
namespace {

// Lists the argument types, not their values, for the mismatch warning in Dispatch; no arguments
// give "()".
std::string Describe(std::span<const Arg> args) {
  std::string s = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) s += ", ";
    s += ArgTypeName(TypeOf(args[i]));
  }
  return s + ")";
}

}  // namespace

// Views can outlive this table, so each surviving one is marked as no longer registered.
NetworkReplication::~NetworkReplication() {
  for (auto& [id, ref] : views_)
    if (NetworkView* v = ref.get()) v->registered_ = false;
}

// --- the session's events ------------------------------------------------------------------------

void NetworkReplication::EnterRoom() {
  // Serials start at 1, so the bare multiple actor * kViewIdsPerActor is not handed out.
  nextViewSerial_ = 1;
  awaitingLevel_ = true;
  earlyCalls_.clear();
}

void NetworkReplication::ResetRoom() {
  nextViewSerial_ = 1;
  awaitingLevel_ = false;
  earlyCalls_.clear();
}

// Scene views are spared because they came with the level, not with a networked creation.
void NetworkReplication::DestroyRoomObjects() {
  for (auto& [id, ref] : views_)
    if (NetworkView* v = ref.get(); v && !v->isSceneView()) DestroyLocal(*v);
}

// The creator is recovered from the id by integer division: 2 * kViewIdsPerActor + 5 gives actor
// 2. Scene ids divide to 0 and are skipped as well.
void NetworkReplication::PlayerLeft(int actor) {
  for (auto& [id, ref] : views_)
    if (NetworkView* v = ref.get(); v && !v->isSceneView() && id / kViewIdsPerActor == actor) DestroyLocal(*v);
}

void NetworkReplication::LevelLoaded() {
  // Only the first load after EnterRoom releases held calls. From then on a call for an unknown
  // scene view is dropped rather than held.
  if (!awaitingLevel_) return;
  awaitingLevel_ = false;
  std::vector<RpcMsg> calls;
  // The flag is cleared and the list swapped out before any call runs, so Receive can't queue a
  // call again or change the list being walked.
  calls.swap(earlyCalls_);
  // An id still unknown now is dropped with its line.
  for (RpcMsg& m : calls)
    if (session_.inRoom()) Receive(m);
}

// --- the room's replication messages ---------------------------------------------------------------

void NetworkReplication::Receive(RpcMsg& m) {
  NetworkView* view = FindView(m.viewId);
  constexpr std::size_t kMaxEarlyCalls = 4096;
  // Only ids 1 to kViewIdsPerActor - 1 are held, because scene views get their numbers after
  // loading. An unknown id from a player's range is not waited for, and once 4096 calls are held
  // further ones fall through to the warning.
  if (!view && awaitingLevel_ && m.viewId > 0 && m.viewId < kViewIdsPerActor && earlyCalls_.size() < kMaxEarlyCalls) {
    earlyCalls_.push_back(std::move(m));
    return;
  }
  if (!view) {
    world_.log().Warn("network: remote call '" + m.method + "' for unknown view " + std::to_string(m.viewId) +
                      " dropped");
    return;
  }
  const std::vector<Arg> args = FromWire(m.args);
  Dispatch(*view, m.method, args);
}

void NetworkReplication::Receive(InstantiateMsg& m) {
  // The id must lie in its owner's range: an id of 3 * kViewIdsPerActor + 1 with owner 2 is
  // refused. Owner 0 is refused too, as that range belongs to scene views.
  if (m.viewId / kViewIdsPerActor != m.owner || m.owner == 0) {
    world_.log().Warn("network: creation of '" + m.path + "' with a foreign view id dropped");
    return;
  }
  if (FindView(m.viewId)) {
    world_.log().Warn("network: creation of '" + m.path + "' dropped: view " + std::to_string(m.viewId) + " exists");
    return;
  }
  const Vec3 pos{m.position.x, m.position.y, m.position.z};
  const Quat rot{m.rotation.x, m.rotation.y, m.rotation.z, m.rotation.w};
  // No view count is requested, because ids from another actor don't advance this peer's own
  // serial.
  CreateNetworked(m.path, pos, rot, m.viewId, nullptr);
}

void NetworkReplication::Receive(DestroyMsg& m) {
  if (NetworkView* view = FindView(m.viewId)) DestroyLocal(*view);
  else world_.log().Warn("network: destroy of unknown view " + std::to_string(m.viewId) + " ignored");
}

// --- views, creation, remote calls ---------------------------------------------------------------

NetworkView* NetworkReplication::FindView(int viewId) const {
  // Null covers both an id that was not registered and an entry whose view is already gone.
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.get();
}

void NetworkReplication::RegisterView(NetworkView& view, int viewId) {
  // This must come before viewId_ changes, since UnregisterView finds the old entry through the
  // old id.
  if (view.registered_) UnregisterView(view);
  view.viewId_ = viewId;
  view.registered_ = true;
  views_[viewId] = Ref<NetworkView>(view);
}

void NetworkReplication::UnregisterView(NetworkView& view) {
  auto it = views_.find(view.viewId_);
  // The entry goes if it points at this view or its reference is already empty. If another live
  // view has taken the id, that view's entry stays.
  if (it != views_.end() && (it->second.get() == &view || !it->second)) views_.erase(it);
  view.registered_ = false;
}

// Ids follow the order of the span, so peers agree on them only if they list the views in the same
// order. An id held by another live view is skipped: if 1 is taken, the first two views get 2 and
// 3. A view that already holds the next id keeps it.
void NetworkReplication::AssignSceneViewIds(std::span<NetworkView* const> viewsInLoadOrder) {
  int next = 1;
  for (NetworkView* v : viewsInLoadOrder) {
    while (next < kViewIdsPerActor) {
      NetworkView* holder = FindView(next);
      if (!holder || holder == v) break;
      ++next;
    }
    if (next >= kViewIdsPerActor) {
      world_.log().Error("network: scene view identifiers used up");
      return;
    }
    RegisterView(*v, next++);
  }
}

// Views get consecutive ids from firstViewId in the order the hierarchy lists them. One id in the
// creation message is therefore enough for a peer with the same template to number all its views
// alike. Returns null, leaving viewCount untouched, if the template can't be created.
GameObject* NetworkReplication::CreateNetworked(std::string_view path, const Vec3& position, const Quat& rotation,
                                           int firstViewId, int* viewCount) {
  GameObject* root = nullptr;
  {
    // Numbers are given before the construction scope closes, so Awake already sees them.
    auto scope = world_.Construct();
    root = world_.templates().Instantiate(path, position, rotation);
    if (!root) return nullptr;
    const std::vector<NetworkView*> views = root->GetComponentsInChildren<NetworkView>(true);
    if (views.empty()) world_.log().Warn("network: template '" + std::string(path) + "' has no NetworkView");
    for (std::size_t i = 0; i < views.size(); ++i) RegisterView(*views[i], firstViewId + static_cast<int>(i));
    if (viewCount) *viewCount = static_cast<int>(views.size());
  }
  return root;
}

GameObject* NetworkReplication::Instantiate(std::string_view path, const Vec3& position, const Quat& rotation) {
  if (!session_.inRoom()) {
    world_.log().Warn("network: networked creation of '" + std::string(path) + "' outside a room");
    return nullptr;
  }
  if (path.empty() || path.size() > kMaxResourcePathLength) {
    world_.log().Warn("network: resource path '" + std::string(path) + "' is not usable over the network");
    return nullptr;
  }
  // Keep headroom for a template with many views; a mission creates far fewer objects.
  if (nextViewSerial_ > kViewIdsPerActor - 1000) {
    // The last serial accepted is kViewIdsPerActor - 1000, which leaves room for 1000 views before
    // the ids would run into the next actor's range.
    world_.log().Error("network: this player's view identifiers are used up");
    return nullptr;
  }
  // For actor 2 at serial 5, a template with three views takes 2 * kViewIdsPerActor + 5, + 6 and +
  // 7, and the next serial is 8.
  const int first = session_.localActor() * kViewIdsPerActor + nextViewSerial_;
  int count = 0;
  GameObject* root = CreateNetworked(path, position, rotation, first, &count);
  if (!root) return nullptr;
  // A template without views still uses up one serial, so the next creation message carries a
  // different id.
  nextViewSerial_ += std::max(count, 1);
  session_.Send(InstantiateMsg{0, first, std::string(path), WireVec3{position.x, position.y, position.z},
                      WireQuat{rotation.x, rotation.y, rotation.z, rotation.w}});
  return root;
}

bool NetworkReplication::Destroy(GameObject& object) {
  std::vector<NetworkView*> views = object.GetComponentsInChildren<NetworkView>(true);
  // Views with id 0 are unknown to other peers, so they count neither for ownership nor for the
  // messages below.
  std::erase_if(views, [](NetworkView* v) { return v->viewID() == 0; });
  if (views.empty()) {
    world_.log().Warn("network: networked destroy of '" + object.name() + "' without a numbered view ignored");
    return false;
  }
  if (!views.front()->isMine()) {
    world_.log().Warn("network: only the owner destroys '" + object.name() + "' (view " +
                      std::to_string(views.front()->viewID()) + ")");
    return false;
  }
  // Receivers find objects by view id, so each numbered view gets its own message. Outside a room
  // the object is destroyed only here.
  if (session_.inRoom())
    for (NetworkView* v : views) session_.Send(DestroyMsg{0, v->viewID()});
  if (!object.destroyRequested()) world_.Destroy(object);
  return true;
}

void NetworkReplication::DestroyLocal(NetworkView& view) {
  GameObject& go = view.gameObject();
  if (!go.destroyRequested()) world_.Destroy(go);
}

void NetworkReplication::SendRpc(NetworkView& view, std::string_view method, RpcTarget target, int targetActor,
                            std::span<const Arg> args) {
  const std::string name(method);
  if (view.viewID() == 0) {
    world_.log().Warn("network: remote call '" + name + "' on an unnumbered view dropped");
    return;
  }
  if (!session_.inRoom()) {
    world_.log().Warn("network: remote call '" + name + "' outside a room dropped");
    return;
  }
  // The target decides between three routes: run here at once, send a message, or run here in a
  // later delivery step. Offline starts with sending switched off.
  bool runNow = false;
  bool send = !session_.offlineMode();
  bool runLater = false;
  switch (target) {
    case RpcTarget::ToAll:
    case RpcTarget::ToAllBuffered:
      runNow = true;
      break;
    case RpcTarget::ToOthers:
    case RpcTarget::ToOthersBuffered:
      break;
    case RpcTarget::ToHost:
      // The host runs the call directly with no message; any other peer only sends it.
      if (session_.isHost()) runNow = true, send = false;
      break;
    case RpcTarget::ToPlayer:
      if (targetActor == session_.localActor()) {
        runNow = true, send = false;
      } else if (!session_.FindPlayer(targetActor)) {
        world_.log().Warn("network: remote call '" + name + "' to player " + std::to_string(targetActor) +
                          ", who is not in the room, dropped");
        return;
      }
      break;
    // Online, this only sends the message and runs nothing here at this point.
    case RpcTarget::ToAllBufferedViaServer:
      // Offline there is no server to go round; the call still waits for the next delivery step.
      runLater = session_.offlineMode();
      break;
  }
  // The message goes to the session before the local run, so a call made by the handler is sent
  // after this one. The target actor is 0 unless the target is a single player.
  if (send) session_.Send(RpcMsg{0, target, target == RpcTarget::ToPlayer ? targetActor : 0, view.viewID(), name, ToWire(args)});
  if (runNow) Dispatch(view, method, args);
  if (runLater) {
    // The name and arguments are copied because the caller's views of them may be gone when this
    // runs. The view is held by reference and checked, as it may be destroyed in between.
    session_.QueueLocal([this, ref = Ref<NetworkView>(view), name, copy = std::vector<Arg>(args.begin(), args.end())] {
      if (NetworkView* v = ref.get()) Dispatch(*v, name, copy);
    });
  }
}

// Runs the method on every component of the view's own object that declares it as remote, not just
// the first. Local and received calls both end here, and listeners are told before the method is
// known to exist.
void NetworkReplication::Dispatch(NetworkView& view, std::string_view method, std::span<const Arg> args) {
  session_.NotifyRemoteCall(view, method);
  std::vector<Ref<Component>> targets;
  // Handlers may add, remove or destroy components, so the loop walks a copied list of references
  // and skips those that have become empty.
  for (const auto& c : view.gameObject().components()) targets.emplace_back(c.get());
  bool found = false;
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->Methods().Find(method, MethodKind::Remote)) continue;
    found = true;
    // Bad arguments still count as found, so such a call gets this warning and not the one about a
    // missing method.
    if (c->CallRemote(method, args) == CallStatus::BadArguments)
      world_.log().Warn("network: remote call '" + std::string(method) + "' on view " + std::to_string(view.viewID()) +
                        " with arguments " + Describe(args) + " that do not match; dropped");
  }
  if (!found)
    world_.log().Warn("network: remote call '" + std::string(method) + "' on view " + std::to_string(view.viewID()) +
                      " names no remote method; dropped");
}

// --- state synchronisation ---------------------------------------------------------------------

void NetworkReplication::SetSendRate(int perSecond) { sendRate_ = std::clamp(perSecond, 1, 60); }

void NetworkReplication::SendState() {
  if (!session_.inRoom() || session_.offlineMode()) return;
  // Unscaled time: slow motion must not starve the other peers of snapshots.
  const double now = world_.time().unscaledTimeAsDouble();
  // At the default rate of 20 this is 0.05 seconds, timed separately for each view.
  const double interval = 1.0 / sendRate_;
  for (auto& [id, ref] : views_) {
    NetworkView* v = ref.get();
    if (!v || !v->isMine() || v->observed().empty() || !v->gameObject().activeInHierarchy()) continue;
    if (now < v->nextSendTime) continue;
    // Adding the interval to the planned time keeps the average rate steady across uneven frames.
    // After a long gap the plan jumps to now instead of sending a burst: planned 0, now 10 and
    // interval 0.05 give 10, not 0.05.
    v->nextSendTime = std::max(v->nextSendTime + interval, now);
    stateScratch_.clear();
    // The observers' values form one flat list with no markers between them, so both peers must
    // hold the same observers in the same order.
    for (NetworkObserved* o : v->observed()) o->WriteState(stateScratch_);
    session_.Send(StateMsg{0, id, v->NextSendSequence(), ToWire(stateScratch_)}, Channel::Unreliable);
  }
}

void NetworkReplication::Receive(StateMsg& m) {
  // Snapshots are unreliable and may trail a destroy; one for a missing view is simply stale.
  NetworkView* view = FindView(m.viewId);
  // The owner ignores snapshots of its own view. The sequence is tested last, so it is consulted
  // only for a view that would apply the values.
  if (!view || view->isMine() || !view->AcceptSequence(m.sequence, m.sender)) return;
  const std::vector<Arg> values = FromWire(m.values);
  std::size_t pos = 0;
  for (NetworkObserved* o : view->observed()) {
    // Each observer starts where the previous one stopped: if the first reads two values, the
    // second begins at position 2. After a mismatch the position means nothing to the rest, so
    // reading stops; values already applied by earlier observers stay.
    if (!o->ReadState(values, pos)) {
      world_.log().Warn("network: state of view " + std::to_string(m.viewId) + " does not match its observers");
      return;
    }
  }
}

}  // namespace stackup::net
