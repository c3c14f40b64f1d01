/*
 * Turns a World's changes into MissionEvents by two routes. Scene loads and remote calls arrive
 * through callbacks registered in the constructor and go out at once, while counters, HUD texts,
 * downs and revives are found by AfterFrame, which compares the World with values kept from its
 * previous call. Both routes stamp events with frame_, which moves on only at the end of
 * AfterFrame, so that method has to run exactly once per stepped frame.
 */
#include "apps/stackup/MissionWatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Text.h"
#include "game/frontend/PrefKeys.h"
#include "game/mission/Manager.h"
#include "game/player/Player.h"
#include "net/client/NetworkClient.h"
#include "net/client/NetworkView.h"

namespace stackup {

namespace {

// "Canvas/LevelFinishScreen/Kills": the element's place under its root.
std::string PathOf(const GameObject& o) {
  std::string path = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace

MissionWatcher::MissionWatcher(World& world, Sink sink) : world_(world), sink_(std::move(sink)) {
  world_.scenes().OnLoaded([this](const SceneInfo& scene) {
    MissionEvent e = Event(MissionEvent::Kind::Scene);
    e.name = scene.name;
    e.value = scene.buildIndex;
    Emit(std::move(e));
  });
  // A World without a network client is accepted; it just yields no RemoteCall events.
  if (net::NetworkClient* net = world_.Get<net::NetworkClient>()) net->AddCallbacks(*this);
}

MissionWatcher::~MissionWatcher() {
  if (net::NetworkClient* net = world_.Get<net::NetworkClient>()) net->RemoveCallbacks(*this);
}

Manager* MissionWatcher::manager() const {
  // The search runs only while the cached Ref is empty. A Manager with Menu set is not cached, so
  // the result is null where no other exists.
  if (!manager_)
    for (Manager* m : world_.FindObjectsOfType<Manager>(true))
      if (!m->Menu) manager_ = m;
  return manager_.get();
}

MissionEvent MissionWatcher::Event(MissionEvent::Kind kind) const {
  MissionEvent e;
  e.kind = kind;
  e.frame = frame_;
  // Game time to the tenth of a millisecond: enough to read, and the same on every replay.
  e.time = std::round(world_.time().timeAsDouble() * 1e4) / 1e4;
  return e;
}

void MissionWatcher::Emit(MissionEvent e) const {
  // With an empty sink the downs and the start and end times are still tracked, only nothing is
  // reported.
  if (sink_) sink_(e);
}

void MissionWatcher::OnRemoteCall(const net::NetworkView& view, std::string_view method) {
  MissionEvent e = Event(MissionEvent::Kind::RemoteCall);
  e.name = std::string(method);
  e.text = view.gameObject().name();
  e.value = view.viewID();
  Emit(std::move(e));
}

// Health first seen at 100 is reported as 0 to 100, a second 100 gives nothing, and 80 then gives
// 100 to 80.
void MissionWatcher::Counter(const char* name, int value) {
  auto it = counters_.find(name);
  const int previous = it == counters_.end() ? 0 : it->second;
  if (it != counters_.end() && previous == value) return;
  // Inserting into a std::map leaves iterators valid, so for a new name `it` still equals end()
  // below and marks the first sighting.
  counters_[name] = value;
  // A counter first seen at 0 has not changed.
  if (it == counters_.end() && value == 0) return;
  MissionEvent e = Event(MissionEvent::Kind::Counter);
  e.name = name;
  e.value = value;
  e.previous = previous;
  Emit(std::move(e));
}

void MissionWatcher::HudTexts() {
  const auto& objects = world_.objects();
  const GameObject* last = objects.empty() ? nullptr : objects.back().get();
  // The count and the last object's address stand for the whole list. The pointer is only
  // compared, never followed, so it may outlive its object.
  if (objects.size() != objectCount_ || last != lastObject_) {
    objectCount_ = objects.size();
    lastObject_ = last;
    std::vector<Watched> found;
    for (Text* t : world_.FindObjectsOfType<Text>(true)) {
      const auto known = std::find_if(texts_.begin(), texts_.end(), [t](const Watched& w) { return w.text.get() == t; });
      // A known text keeps its last value, so a rebuild does not report it again. A new one starts
      // empty, so text it already shows is reported in this same pass.
      if (known != texts_.end()) found.push_back(std::move(*known));
      else found.push_back({t, PathOf(t->gameObject()), std::string()});
    }
    texts_ = std::move(found);
  }
  for (Watched& w : texts_) {
    const Text* t = w.text.get();
    if (!t || t->text == w.value) continue;
    w.value = t->text;
    MissionEvent e = Event(MissionEvent::Kind::HudText);
    e.name = w.path;
    e.text = w.value;
    Emit(std::move(e));
  }
}

void MissionWatcher::AfterFrame() {
  const Manager* m = manager();
  if (m) {
    Counter("gameStart", m->gameStart);
    Counter("PlayerOnLevel", m->PlayerOnLevel);
    Counter("EnemiesKilledNeeded", m->EnemiesKilledNeeded);
    Counter("BagsNeeded", m->BagsNeeded);
    Counter("EnemiesKilled", m->EnemiesKilled);
    Counter("EnemiesSurrenderedKilled", m->EnemiesSurrenderedKilled);
    Counter("BagsCollected", m->BagsCollected);
    Counter("GameEnd", m->GameEnd);
    Counter("LevelComplete", m->LevelComplete);
    Counter("moneyEarned", m->moneyEarned);
    // Set once: the negative value means not seen yet, and later frames leave the first time
    // alone.
    if (m->gameStart && startedAt_ < 0) startedAt_ = world_.time().timeAsDouble();
    if (m->GameEnd && endedAt_ < 0) endedAt_ = world_.time().timeAsDouble();
    if (const Player* p = m->player.get()) {
      Counter("health", p->health);
      // Only a change is reported: 300 frames spent down give one Down and add 1 to downs_, and
      // getting up gives one Revive.
      if (p->Downed != downed_) {
        downed_ = p->Downed;
        if (downed_) ++downs_;
        Emit(Event(downed_ ? MissionEvent::Kind::Down : MissionEvent::Kind::Revive));
      }
    }
  }
  // Read from the store, outside the Manager check, so payments are noticed even when no mission
  // Manager exists.
  if (const PrefStore* store = world_.Get<PrefStore>()) Counter("Money", Read(*store, pref::Money));
  HudTexts();
  // Must come last: the events above belong to the frame just stepped, and callbacks from here on
  // belong to the next.
  ++frame_;
}

void MissionWatcher::End(const std::string& reason) {
  MissionEvent e = Event(MissionEvent::Kind::End);
  // After three frames frame_ is 3 and the last one stepped was 2; with none stepped, the test
  // keeps the unsigned value from wrapping.
  e.frame = frame_ > 0 ? frame_ - 1 : 0;  // the last frame stepped
  e.name = reason;
  Emit(std::move(e));
}

}  // namespace stackup
