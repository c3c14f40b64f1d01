#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <typeindex>

namespace stackup {

namespace {

// Work lists that fill again frame after frame keep their storage: a list taken out to be
// worked through is handed back empty, unless its place was filled again meanwhile.
template <class T>
void GiveBack(std::vector<T>& taken, std::vector<T>& place) {
  taken.clear();
  if (place.empty() && place.capacity() < taken.capacity()) place.swap(taken);
}

constexpr int kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2;
constexpr std::uint32_t kListFlags[3] = {kCallUpdate, kCallLateUpdate, kCallFixedUpdate};
constexpr std::uint32_t kNoSlot = ~0u;
constexpr int kMaxFixedStepsPerFrame = 16;
}  // namespace

GameObject* CloneMap::Map(GameObject* old) const {
  auto it = map_.find(old);
  return it == map_.end() ? old : static_cast<GameObject*>(it->second);
}

Component* CloneMap::Map(Component* old) const {
  auto it = map_.find(old);
  return it == map_.end() ? old : static_cast<Component*>(it->second);
}

World::World(std::uint64_t seed)
    : random_(seed), scenes_(*this), templates_(*this), sequences_(time_) {}

World::~World() {
  destroying_ = true;
  sequences_.Clear();
  // Children go with their roots; copy the roots first since DestroyNow edits the list,
  // as Refs since a callback may move one root into another's tree.
  std::vector<Ref<GameObject>> roots;
  for (auto& o : objects_)
    if (o && !o->transform().parent()) roots.emplace_back(o.get());
  for (auto& r : roots)
    if (GameObject* o = r.get()) DestroyNow(*o);
  objects_.clear();
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->reset();
}

// --- frame ---------------------------------------------------------------------------------

template <class Fn>
void World::RunList(int list, Fn&& call) {
  auto& v = lists_[static_cast<std::size_t>(list)];
  for (std::size_t i = 0; i < v.size(); ++i) {
    Component* c = v[i];
    if (c && c->live_ && c->started_) call(*c);
  }
}

template <class Fn>
void World::RunListProfiled(int list, Fn&& call, std::unordered_map<std::type_index, double>& byClass) {
  auto& v = lists_[static_cast<std::size_t>(list)];
  for (std::size_t i = 0; i < v.size(); ++i) {
    Component* c = v[i];
    if (!c || !c->live_ || !c->started_) continue;
    const std::type_index type(typeid(*c));
    const auto t0 = std::chrono::steady_clock::now();
    call(*c);
    byClass[type] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
}

namespace {

// Adds the time since the last mark to a profile slot (nothing without a profile).
class PhaseClock {
 public:
  explicit PhaseClock(FrameProfile* p) : p_(p), last_(p ? std::chrono::steady_clock::now() : Clock::time_point{}) {}
  void Mark(FramePhase phase) {
    if (!p_) return;
    const auto now = Clock::now();
    p_->phase[static_cast<std::size_t>(phase)] += std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }
  void MarkSystem(FramePhase phase, std::size_t slot) {
    if (!p_) return;
    const auto now = Clock::now();
    const double s = std::chrono::duration<double>(now - last_).count();
    p_->phase[static_cast<std::size_t>(phase)] += s;
    (phase == FramePhase::Physics ? p_->physicsBySystem : p_->simulateBySystem)[slot] += s;
    last_ = now;
  }

 private:
  using Clock = std::chrono::steady_clock;
  FrameProfile* p_;
  Clock::time_point last_;
};

}  // namespace

void World::Step(float dt) {
  PhaseClock clock(profile_);
  // 1. time, input
  // A NaN frame time would stick in every clock for good; it counts as no time.
  const float clamped = std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, time_.maximumDeltaTime_);
  time_.unscaledDeltaTime_ = clamped;
  time_.deltaTime_ = clamped * time_.timeScale_;
  time_.time_ += time_.deltaTime_;
  time_.unscaledTime_ += clamped;
  log_.SetFrame(time_.frameCount_);
  for (auto& s : systems_)
    if (s) s->BeginFrame();
  clock.Mark(FramePhase::Begin);

  // 2. network
  for (auto& s : systems_)
    if (s) s->ReceiveNetwork();
  clock.Mark(FramePhase::Network);

  // 3. physics at the fixed step; forces added since the last step are applied in it
  time_.fixedAccumulator_ += time_.deltaTime_;
  int steps = 0;
  while (time_.fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime_ && steps < kMaxFixedStepsPerFrame) {
    const float fdt = time_.fixedDeltaTime_;
    time_.inFixedStep_ = true;
    if (profile_) RunListProfiled(kFixedUpdate, [](Component& c) { c.FixedUpdate(); }, profile_->fixedByClass);
    else RunList(kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    clock.Mark(FramePhase::FixedUpdate);
    for (std::size_t k = 0; k < systems_.size(); ++k)
      if (systems_[k]) {
        systems_[k]->PhysicsStep(fdt);
        clock.MarkSystem(FramePhase::Physics, k);
      }
    time_.inFixedStep_ = false;
    time_.fixedTime_ += fdt;
    time_.fixedAccumulator_ -= fdt;
    ++steps;
  }
  if (steps == kMaxFixedStepsPerFrame) time_.fixedAccumulator_ = 0;  // don't spiral after a stall

  // 4. start what is new
  if (!pendingStart_.empty()) {
    std::vector<Ref<Component>> starting;
    starting.swap(pendingStart_);
    for (auto& r : starting) {
      Component* c = r.get();
      if (!c) continue;
      c->startQueued_ = false;
      if (c->live_ && !c->started_) {
        c->started_ = true;
        c->Start();
      }
    }
    GiveBack(starting, pendingStart_);
  }

  clock.Mark(FramePhase::Start);

  // 5. per frame, then engine-driven motion
  if (profile_) RunListProfiled(kUpdate, [](Component& c) { c.Update(); }, profile_->updateByClass);
  else RunList(kUpdate, [](Component& c) { c.Update(); });
  clock.Mark(FramePhase::Update);
  for (std::size_t k = 0; k < systems_.size(); ++k)
    if (systems_[k]) {
      systems_[k]->SimulateFrame(time_.deltaTime_);
      clock.MarkSystem(FramePhase::Simulate, k);
    }

  // 6. timers and sequences
  timers_.FireDue(time_.time_);
  sequences_.Tick(time_.frameCount_);
  clock.Mark(FramePhase::Timers);

  // 7. after frame
  RunList(kLateUpdate, [](Component& c) { c.LateUpdate(); });
  clock.Mark(FramePhase::LateUpdate);

  // 8. destroys, scene load
  ProcessDestroys();
  scenes_.ApplyPending();
  CompactLists();
  clock.Mark(FramePhase::Destroy);

  // 9. flush
  for (auto& s : systems_)
    if (s) s->EndFrame();
  clock.Mark(FramePhase::EndFrame);
  if (profile_) ++profile_->frames;
  ++time_.frameCount_;
}

// --- objects and components -----------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
  auto o = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *o;
  ref.index_ = objects_.size();
  objects_.push_back(std::move(o));
  if (parent) ref.transform().SetParent(parent, false);
  return ref;
}

bool World::Findable(const Component& c, bool includeInactive) {
  const GameObject& o = *c.gameObject_;
  return !c.destroyed_ && !o.destroyRequested_ && (includeInactive || o.activeInHierarchy());
}

std::pair<std::size_t, std::size_t> World::OrderKey(const Component& c) {
  const GameObject& o = *c.gameObject_;
  std::size_t slot = 0;
  while (slot < o.components_.size() && o.components_[slot].get() != &c) ++slot;
  return {o.index_, slot};
}

void World::Register(Component& c) {
  index_.Add(c);
  for (int k = 0; k < 3; ++k)
    if (c.callbacks_ & kListFlags[k]) {
      c.listSlot_[k] = static_cast<std::uint32_t>(lists_[static_cast<std::size_t>(k)].size());
      lists_[static_cast<std::size_t>(k)].push_back(&c);
    }
  if (constructionDepth_ > 0) {
    deferredWake_.push_back(&c);
  } else {
    UpdateLiveness(c);
  }
}

void World::EndConstruction() {
  if (--constructionDepth_ > 0) return;
  std::vector<Component*> waking;
  waking.swap(deferredWake_);
  // Every component of the construction exists; wake them in creation order, then enable.
  std::vector<Ref<Component>> refs;
  refs.swap(spareWakeRefs_);
  refs.assign(waking.begin(), waking.end());
  GiveBack(waking, deferredWake_);
  for (auto& r : refs)
    if (Component* c = r.get(); c && !c->awoken_ && !c->destroyed_ && c->gameObject_->activeInHierarchy()) {
      c->awoken_ = true;
      c->Awake();
    }
  for (auto& r : refs)
    if (Component* c = r.get()) UpdateLiveness(*c);
  GiveBack(refs, spareWakeRefs_);
}

void World::UpdateLiveness(Component& c) {
  if (constructionDepth_ > 0 && !c.awoken_) return;  // handled when the construction ends
  GameObject& go = *c.gameObject_;
  if (!c.awoken_ && !c.destroyed_ && go.activeInHierarchy()) {
    c.awoken_ = true;
    c.Awake();
  }
  const bool live = !c.destroyed_ && c.enabled_ && go.activeInHierarchy() && c.awoken_;
  if (live == c.live_) return;
  c.live_ = live;
  if (live) {
    c.OnEnable();
    if (!c.started_ && !c.startQueued_ && c.live_) {
      c.startQueued_ = true;
      pendingStart_.emplace_back(&c);
    }
  } else {
    timers_.CancelAll(c);
    sequences_.StopAll(c);
    c.OnDisable();
  }
}

void World::Destroy(GameObject& object, float delay) {
  if (delay > 0.0f) {
    delayedDestroys_.push_back({Ref<GameObject>(&object), time_.time_ + delay});
    return;
  }
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  component.gameObject_->componentsStamp_ = NewComponentsStamp();  // searches skip it from now on
  componentDestroyQueue_.emplace_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject().persistent_ = true; }

void World::ProcessDestroys() {
  if (!delayedDestroys_.empty()) {
    auto due = [&](const DelayedDestroy& d) { return !d.object || d.object->destroyRequested_ || d.due <= time_.time_; };
    for (auto& d : delayedDestroys_)
      if (d.object && d.due <= time_.time_) Destroy(*d.object);
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(), due), delayedDestroys_.end());
  }
  // OnDestroy callbacks may destroy more; keep going until the queues are empty.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Held by Ref: what one destruction asks for, a later one in the same pass may free.
    std::vector<Ref<Component>> comps;
    comps.swap(componentDestroyQueue_);
    for (auto& r : comps)
      if (Component* c = r.get()) DestroyComponentNow(*c);
    GiveBack(comps, componentDestroyQueue_);
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyQueue_);
    for (auto& r : objs)
      if (GameObject* o = r.get()) DestroyNow(*o);
    GiveBack(objs, destroyQueue_);
  }
}

void World::DestroyComponentNow(Component& c) {
  GameObject& go = *c.gameObject_;
  UpdateLiveness(c);  // destroyed_ is set: disables it
  c.OnDestroy();
  // After the last callback, which may itself have scheduled something.
  timers_.CancelAll(c);
  sequences_.StopAll(c);
  for (int k = 0; k < 3; ++k)
    if (c.listSlot_[k] != kNoSlot) {
      lists_[static_cast<std::size_t>(k)][c.listSlot_[k]] = nullptr;
      firstListHole_[static_cast<std::size_t>(k)] = std::min<std::size_t>(firstListHole_[static_cast<std::size_t>(k)], c.listSlot_[k]);
      listsDirty_ = true;
    }
  index_.Remove(c);
  auto& v = go.components_;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &c; }), v.end());
  go.componentsStamp_ = NewComponentsStamp();
}

void World::DestroyNow(GameObject& root) {
  // Marks on the objects and components themselves say what was gathered and told: they
  // are all freed at the end, so no mark outlives this call.
  std::vector<GameObject*> subtree;
  subtree.swap(spareSubtree_);
  const auto gather = [&](GameObject& o) {
    if (o.dying_) return;
    o.dying_ = true;
    subtree.push_back(&o);
  };
  gather(root);
  // Callbacks may parent more objects under the tree or add components to it; those go
  // too, with their own callbacks, so repeat until a round finds nothing new.
  std::vector<Component*> round;
  round.swap(spareRound_);
  for (;;) {
    for (std::size_t i = 0; i < subtree.size(); ++i)
      for (Transform* ch : subtree[i]->transform().children()) gather(ch->gameObject());
    round.clear();
    for (GameObject* o : subtree) {
      o->destroyRequested_ = true;
      for (auto& c : o->components_)
        if (!c->toldDestroy_) {
          c->toldDestroy_ = true;
          round.push_back(c.get());
        }
    }
    if (round.empty()) break;
    for (Component* c : round) c->destroyed_ = true;
    for (Component* c : round) UpdateLiveness(*c);
    for (Component* c : round) c->OnDestroy();
  }
  // After the last callbacks, which may themselves have scheduled something.
  for (GameObject* o : subtree)
    for (auto& c : o->components_) {
      timers_.CancelAll(*c);
      sequences_.StopAll(*c);
    }
  for (GameObject* o : subtree)
    for (auto& c : o->components_)
      for (int k = 0; k < 3; ++k)
        if (c->listSlot_[k] != kNoSlot) {
          lists_[static_cast<std::size_t>(k)][c->listSlot_[k]] = nullptr;
          firstListHole_[static_cast<std::size_t>(k)] =
              std::min<std::size_t>(firstListHole_[static_cast<std::size_t>(k)], c->listSlot_[k]);
          listsDirty_ = true;
        }
  // The root, and anything a callback moved out of the tree, leaves its surviving parent.
  for (GameObject* o : subtree)
    if (Transform* p = o->transform().parent(); p && !p->gameObject().dying_) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &o->transform()), sib.end());
      o->transform().parent_ = nullptr;
    }
  // Free children before parents; nothing outside the subtree points into it any more.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components_) index_.Remove(*c);
    o->transform_.children_.clear();
    firstObjectHole_ = std::min(firstObjectHole_, o->index_);
    objects_[o->index_].reset();
  }
  listsDirty_ = true;
  GiveBack(subtree, spareSubtree_);
  GiveBack(round, spareRound_);
}

void World::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  if (firstObjectHole_ < objects_.size()) {
    std::size_t w = firstObjectHole_;
    for (std::size_t r = firstObjectHole_; r < objects_.size(); ++r)
      if (objects_[r]) {
        objects_[r]->index_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
      }
    objects_.resize(w);
  }
  firstObjectHole_ = SIZE_MAX;
  for (std::size_t k = 0; k < 3; ++k) {
    auto& v = lists_[k];
    if (firstListHole_[k] < v.size()) {
      std::size_t out = firstListHole_[k];
      for (std::size_t i = firstListHole_[k]; i < v.size(); ++i)
        if (v[i]) {
          v[i]->listSlot_[k] = static_cast<std::uint32_t>(out);
          v[out++] = v[i];
        }
      v.resize(out);
    }
    firstListHole_[k] = SIZE_MAX;
  }
}

void World::UnloadSceneObjects() {
  // Refs: a callback may move one root into another's tree, which frees it with that tree.
  std::vector<Ref<GameObject>> roots;
  for (auto& o : objects_)
    if (o && !o->transform().parent() && !o->persistent_) roots.emplace_back(o.get());
  for (auto& r : roots)
    if (GameObject* o = r.get()) DestroyNow(*o);
}

GameObject& World::Clone(const GameObject& original, Transform* parent) {
  auto scope = Construct();
  CloneMap map;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  auto copyTree = [&](auto& self, const GameObject& src, Transform* into) -> GameObject& {
    GameObject& dst = CreateObject(src.name(), nullptr);
    if (into) dst.transform().SetParent(into, false);
    dst.SetTag(src.tag());
    dst.SetLayer(src.layer());
    dst.transform().SetLocalPosition(src.transform().localPosition());
    dst.transform().SetLocalRotation(src.transform().localRotation());
    dst.transform().SetLocalScale(src.transform().localScale());
    map.map_[&src] = &dst;
    pairs.emplace_back(&src, &dst);
    for (const auto& c : src.components()) {
      if (c->destroyed_) continue;
      std::unique_ptr<Component> copy = c->CloneComponent();
      if (!copy) {
        log_.Warn("Clone: a component of '" + src.name() + "' cannot be copied and was left out");
        continue;
      }
      map.map_[c.get()] = copy.get();
      dst.Attach(std::move(copy));
    }
    for (Transform* ch : src.transform().children()) self(self, ch->gameObject(), &dst.transform());
    return dst;
  };
  GameObject& root = copyTree(copyTree, original, nullptr);
  if (parent) root.transform().SetParent(parent, true);
  for (auto& [src, dst] : pairs) {
    for (auto& c : dst->components_) c->OnCloned(map);
    if (!src->activeSelf()) dst->SetActive(false);
  }
  return root;
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o && !o->destroyRequested_ && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o && !o->destroyRequested_ && o->activeInHierarchy() && o->CompareTag(tag)) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && !o->destroyRequested_ && o->activeInHierarchy() && o->CompareTag(tag)) out.push_back(o.get());
  return out;
}

}  // namespace stackup
