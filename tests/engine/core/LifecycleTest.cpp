/*
 * Pins the order in which the world calls its components, and what becomes of objects that are
 * created, disabled, copied or destroyed, even from inside a callback. Probe writes each call as
 * "id:callback" into a shared log, which the tests clear, fill by stepping frames, and compare.
 * Destroy is only a request until the end of the frame, so tests step a frame before they look at
 * the result. The other small behaviours create, move, schedule or destroy things at awkward
 * moments, and the test after each one checks that nothing is left over.
 */
#include <gtest/gtest.h>

#include "engine/core/Sequence.h"
#include "tests/support/WorldFixture.h"

namespace stackup {
namespace {

using test::CallLog;

// Records every lifecycle callback it receives.
struct Probe : Behaviour<Probe> {
  // Not owned: the log must outlive the probe, whose last callbacks still write to it.
  CallLog* log = nullptr;
  std::string id;
  Probe(CallLog& l, std::string name) : log(&l), id(std::move(name)) {}
  void Awake() override { log->Add(id, "Awake"); }
  void OnEnable() override { log->Add(id, "OnEnable"); }
  void Start() override { log->Add(id, "Start"); }
  void FixedUpdate() override { log->Add(id, "FixedUpdate"); }
  void Update() override { log->Add(id, "Update"); }
  void LateUpdate() override { log->Add(id, "LateUpdate"); }
  void OnDisable() override { log->Add(id, "OnDisable"); }
  void OnDestroy() override { log->Add(id, "OnDestroy"); }
  // Not a lifecycle callback; it runs only when a timer set with Invoke asks for it by name.
  void Tick() { log->Add(id, "Tick"); }
  const MethodTable& Methods() const override {
    // Built once and shared by all probes; it ties the text "Tick" to the method so that Invoke
    // can find it.
    static const MethodTable table{Method<&Probe::Tick>("Tick")};
    return table;
  }
};

// Only Update: must not be visited by the FixedUpdate or LateUpdate loops.
struct UpdateOnly : Behaviour<UpdateOnly> {
  // Counts the updates received, and also serves as plain data for the clone test.
  int n = 0;
  void Update() override { ++n; }
};

class LifecycleTest : public test::WorldTest {
 protected:
  // One fixed step per frame keeps the expected call lists simple.
  LifecycleTest() { world.time().SetFixedDeltaTime(test::kFrame); }
};

TEST_F(LifecycleTest, OneFrameRunsInTheFixedOrder) {
  auto& p = world.CreateObject("a").AddComponent<Probe>(log, "a");
  // Awake and OnEnable have run inside AddComponent, before any frame is stepped.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  log.calls.clear();
  // Even with no delay the call waits for the timers of the next step; it does not run here.
  p.Invoke("Tick", 0.0f);
  world.time().SetFixedDeltaTime(1.0f / 60.0f);
  world.Step(1.0f / 60.0f);
  // The component is new, so the fixed step skips it; Start precedes its first Update; timers
  // fire between Update and LateUpdate.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a:Start", "a:Update", "a:Tick", "a:LateUpdate"}));
  log.calls.clear();
  // In its second frame the component takes part in the fixed step, and Start does not come again.
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrderAndNewcomersWaitAFrame) {
  world.CreateObject("a").AddComponent<Probe>(log, "a");
  world.CreateObject("b").AddComponent<Probe>(log, "b");
  Frames(1);
  // Created between frames, so "c" gets its Start and first Update together in the next one,
  // behind the older objects.
  world.CreateObject("c").AddComponent<Probe>(log, "c");
  log.calls.clear();
  Frames(1);
  EXPECT_EQ(log.Of("Update"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(log.Of("Start"), (std::vector<std::string>{"c"}));
}

TEST_F(LifecycleTest, DestroysAnywhereInTheListsKeepCreationOrder) {
  // Holes at the front, in the middle and at the end, in one frame and over several.
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g"};
  for (const char* n : names) world.CreateObject(n).AddComponent<Probe>(log, n);
  Frames(1);
  const auto names_now = [&] {
    std::vector<std::string> out;
    // An emptied slot would show up as "(hole)", so the comparisons also prove that the list is
    // closed up after each frame.
    for (const auto& o : world.objects()) out.push_back(o ? o->name() : "(hole)");
    return out;
  };
  world.Destroy(*world.Find("g"));
  world.Destroy(*world.Find("d"));
  Frames(1);
  EXPECT_EQ(names_now(), (std::vector<std::string>{"a", "b", "c", "e", "f"}));
  world.Destroy(*world.Find("a"));
  Frames(1);
  EXPECT_EQ(names_now(), (std::vector<std::string>{"b", "c", "e", "f"}));
  world.CreateObject("h").AddComponent<Probe>(log, "h");
  // "h" was appended before "f" leaves, so the hole lies in the middle and "h" has to move up.
  world.Destroy(*world.Find("f"));
  Frames(1);
  // Cleared after the destroying frame, so that only a settled frame is compared.
  log.calls.clear();
  Frames(1);
  EXPECT_EQ(names_now(), (std::vector<std::string>{"b", "c", "e", "h"}));
  EXPECT_EQ(log.Of("Update"), (std::vector<std::string>{"b", "c", "e", "h"}));
  EXPECT_EQ(log.Of("LateUpdate"), (std::vector<std::string>{"b", "c", "e", "h"}));
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationDoesNotRestart) {
  GameObject& parent = world.CreateObject("parent");
  GameObject& child = world.CreateObject("child", &parent.transform());
  child.AddComponent<Probe>(log, "child");
  Frames(1);
  log.calls.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own flag stays true; it is off only through its parent. That is why activating the
  // parent is enough to bring it back.
  EXPECT_TRUE(child.activeSelf());
  Frames(2);
  parent.SetActive(true);
  Frames(1);
  // The two inactive frames add nothing. There is no second Awake or Start, and the fixed step
  // runs at once because the component had already started.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"child:OnDisable", "child:OnEnable", "child:FixedUpdate",
                                                 "child:Update", "child:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenActivated) {
  GameObject& go = world.CreateObject("sleeper");
  go.SetActive(false);
  go.AddComponent<Probe>(log, "p");
  Frames(1);
  EXPECT_TRUE(log.calls.empty());
  go.SetActive(true);
  Frames(1);
  // Awake itself is put off until activation, not only OnEnable. FixedUpdate is missing because
  // the component had not started when the fixed step ran.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndRefsGoNull) {
  GameObject& parent = world.CreateObject("parent");
  GameObject& child = world.CreateObject("child", &parent.transform());
  auto& p = child.AddComponent<Probe>(log, "child");
  Ref<Probe> ref(p);
  Ref<GameObject> parentRef(parent);
  Frames(1);
  log.calls.clear();
  world.Destroy(parent);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Frames(1);
  // The doomed child still gets its whole frame; OnDisable and OnDestroy follow after LateUpdate.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"child:FixedUpdate", "child:Update", "child:LateUpdate",
                                                 "child:OnDisable", "child:OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(parentRef);
  EXPECT_EQ(world.Find("child"), nullptr);
  EXPECT_TRUE(world.objects().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
  GameObject& go = world.CreateObject("temp");
  Ref<GameObject> ref(go);
  world.time().SetTimeScale(0.5f);
  world.Destroy(go, 1.0f);
  // At half speed, 1.9 s is 0.95 s of scaled time, short of the delay of 1; another 0.2 s makes it
  // 1.05.
  Seconds(1.9f);
  EXPECT_TRUE(ref);
  Seconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  GameObject& go = world.CreateObject("a");
  auto& p = go.AddComponent<Probe>(log, "a");
  Frames(1);
  world.Destroy(p);
  // GetComponent passes over a component as soon as its destruction is requested, before the frame
  // that frees it.
  EXPECT_EQ(go.GetComponent<Probe>(), nullptr);
  Frames(1);
  EXPECT_TRUE(go.components().empty());
  EXPECT_NE(world.Find("a"), nullptr);
}

// Schedules a call or a sequence from its own OnDisable or OnDestroy while being destroyed.
struct LastWords : Behaviour<LastWords> {
  // Which of the two callbacks does the scheduling.
  enum class When { OnDisable, OnDestroy } when;
  // True starts a sequence, false a repeating timer.
  bool sequence;
  int ticks = 0;
  LastWords(When w, bool seq) : when(w), sequence(seq) {}
  void Tick() { ++ticks; }
  Sequence Ticking() {
    // Never ends by itself, so it stops only when the world drops it.
    for (;;) {
      co_await Wait(0.05f);
      ++ticks;  // touches the component: freed memory if the sequence outlived it
    }
  }
  void Schedule() {
    if (sequence) {
      StartSequence(Ticking());
    } else {
      // Repeats at the same pace as the sequence, so a survivor of either kind would run several
      // times in the 0.2 s the test waits.
      InvokeRepeating("Tick", 0.05f, 0.05f);
    }
  }
  void OnDisable() override {
    if (when == When::OnDisable) Schedule();
  }
  void OnDestroy() override {
    if (when == When::OnDestroy) Schedule();
  }
  const MethodTable& Methods() const override {
    static const MethodTable table{Method<&LastWords::Tick>("Tick")};
    return table;
  }
};

TEST_F(LifecycleTest, NothingScheduledWhileBeingDestroyedOutlivesTheComponent) {
  using When = LastWords::When;
  struct Case {
    const char* what;
    When when;
    bool sequence;
    bool wholeObject;
  };
  const Case cases[] = {
      {"invoke in OnDestroy, object", When::OnDestroy, false, true},
      {"invoke in OnDisable, object", When::OnDisable, false, true},
      {"sequence in OnDestroy, object", When::OnDestroy, true, true},
      {"sequence in OnDisable, object", When::OnDisable, true, true},
      {"invoke in OnDestroy, component", When::OnDestroy, false, false},
      {"sequence in OnDestroy, component", When::OnDestroy, true, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    GameObject& go = world.CreateObject(tc.what);
    auto& c = go.AddComponent<LastWords>(tc.when, tc.sequence);
    // Lets the component start and live through a frame before it is destroyed.
    Frames(1);
    if (tc.wholeObject) {
      world.Destroy(go);
    } else {
      world.Destroy(c);
    }
    Frames(1);
    // These counts cover the whole world, so something left by one case would also fail the cases
    // after it.
    EXPECT_EQ(world.timers().pending(), 0u);
    EXPECT_EQ(world.sequences().count(), 0u);
    Seconds(0.2f);  // a survivor would run on freed memory (ASan run)
  }
}

// An OnDestroy may ask to destroy something that the same pass frees a moment later.
struct DestroysOther : Behaviour<DestroysOther> {
  Ref<GameObject> object;
  Ref<Component> component;
  void OnDestroy() override {
    // A Ref turns false once its target is freed, so only a living target is passed on. The test
    // sets one of the two fields at a time.
    if (object) world().Destroy(*object);
    if (component) world().Destroy(*component);
  }
};

TEST_F(LifecycleTest, DestroyRequestForSomethingFreedInTheSamePassIsDropped) {
  for (const bool askForComponent : {false, true}) {
    SCOPED_TRACE(askForComponent ? "component" : "object");
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b");
    GameObject& c = world.CreateObject("c", &b.transform());
    auto& probe = c.AddComponent<Probe>(log, "c");
    auto& asker = a.AddComponent<DestroysOther>();
    if (askForComponent) {
      asker.component = Ref<Component>(&probe);
    } else {
      asker.object = Ref<GameObject>(c);
    }
    Frames(1);
    log.calls.clear();
    // a goes first; its OnDestroy asks for c (or its probe), which b's destruction then frees.
    world.Destroy(a);
    world.Destroy(b);
    // The second frame would carry out a request left over from the first, when its target is
    // already freed.
    Frames(2);
    EXPECT_TRUE(world.objects().empty());
    // The probe is told once, although it was asked for directly and also went with its parent.
    EXPECT_EQ(log.Of("OnDestroy").size(), 1u);
  }
}

// Rearranges the tree from its OnDestroy: adopts a new child, or hands its child to a survivor.
struct Rehomes : Behaviour<Rehomes> {
  // Also selects the behaviour: when set, the first child moves to it; when null, a new child is
  // made.
  Ref<GameObject> survivor;
  void OnDestroy() override {
    if (survivor) {
      // Needs at least one child, which the test creates before the destruction.
      transform().GetChild(0).SetParent(&survivor->transform());
    } else {
      world().CreateObject("late", &transform()).AddComponent<UpdateOnly>();
    }
  }
};

TEST_F(LifecycleTest, TreeChangedDuringItsDestroyLeavesNoDanglingLinks) {
  struct Case {
    const char* what;
    bool toSurvivor;
    bool unload;
  };
  const Case cases[] = {
      {"child made in OnDestroy", false, false},
      {"child handed to a survivor", true, false},
      {"child made in OnDestroy, scene unload", false, true},
      {"child handed to a survivor, scene unload", true, true},
  };
  int buildIndex = 0;
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    GameObject& survivor = world.CreateObject("survivor");
    // Keeps the survivor through the cases that load a scene; without it the unload would take it
    // too.
    world.DontDestroyOnLoad(survivor);
    GameObject& dying = world.CreateObject("dying");
    world.CreateObject("child", &dying.transform());
    auto& r = dying.AddComponent<Rehomes>();
    if (tc.toSurvivor) r.survivor = Ref<GameObject>(survivor);
    Frames(1);
    if (tc.unload) {
      // Each scene gets its own index and name, and its builder makes nothing, so any object found
      // later stems from before the load.
      world.scenes().Register(++buildIndex, tc.what, [](World&) {});
      world.scenes().LoadScene(tc.what);
    } else {
      world.Destroy(dying);
    }
    Frames(2);
    // What was in or joined the dying tree went with it, and the survivor holds nothing of it.
    ASSERT_EQ(world.objects().size(), 1u);
    EXPECT_EQ(world.objects()[0].get(), &survivor);
    // Moving out during the destruction does not save the child: it is freed with the old tree,
    // and the survivor's link to it goes too.
    EXPECT_EQ(survivor.transform().childCount(), 0u);
    // Clears the world for the next case, which again expects exactly one object.
    world.Destroy(survivor);
    Frames(1);
  }
}

// Adds a component to its own dying object from OnDestroy.
struct AddsLate : Behaviour<AddsLate> {
  CallLog* log;
  explicit AddsLate(CallLog& l) : log(&l) {}
  void OnDestroy() override {
    // The object is already being destroyed, yet the new component wakes at once, inside
    // AddComponent.
    auto& late = gameObject().AddComponent<Probe>(*log, "late");
    // Leaves a timer pending on a component about to be freed; the test expects it to be dropped.
    late.Invoke("Tick", 0.05f);
  }
};

TEST_F(LifecycleTest, ComponentAddedDuringItsObjectsDestroyIsToldAndFreed) {
  GameObject& go = world.CreateObject("a");
  go.AddComponent<AddsLate>(log);
  Frames(1);
  world.Destroy(go);
  Frames(1);
  // All four calls fall within the one destruction. There is no Start, because the latecomer never
  // sees an update.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"late:Awake", "late:OnEnable", "late:OnDisable", "late:OnDestroy"}));
  EXPECT_EQ(world.timers().pending(), 0u);
  EXPECT_TRUE(world.objects().empty());
}

// A template's components all exist before any of them wakes.
struct NeedsSibling : Behaviour<NeedsSibling> {
  bool sawSibling = false;
  // Looks for a component that the template adds after this one. Outside a template, Awake runs
  // inside AddComponent and would find nothing yet.
  void Awake() override { sawSibling = gameObject().GetComponent<UpdateOnly>() != nullptr; }
};

TEST_F(LifecycleTest, TemplatesWakeAfterTheWholeTreeIsBuilt) {
  world.templates().Register("Gadgets/Thing", [](World& w) -> GameObject& {
    GameObject& root = w.CreateObject("Thing");
    root.AddComponent<NeedsSibling>();
    root.AddComponent<UpdateOnly>();
    w.CreateObject("Child", &root.transform()).AddComponent<UpdateOnly>();
    return root;
  });
  GameObject* a = world.Instantiate("Gadgets/Thing", {1, 2, 3}, Quat::Euler(0, 90, 0));
  GameObject* b = world.Instantiate("Gadgets/Thing");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, a);
  EXPECT_TRUE(a->GetComponent<NeedsSibling>()->sawSibling);
  EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
  // Each call builds its own tree; the two share no components.
  EXPECT_NE(a->GetComponentInChildren<UpdateOnly>(), b->GetComponentInChildren<UpdateOnly>());
  // The search includes the object itself: one on the root and one on "Child".
  EXPECT_EQ(a->GetComponentsInChildren<UpdateOnly>().size(), 2u);

  // An unknown path gives null and one log line that names it.
  EXPECT_EQ(world.Instantiate("Gadgets/Missing"), nullptr);
  EXPECT_EQ(world.log().Count("Gadgets/Missing"), 1u);
}

TEST_F(LifecycleTest, CloneCopiesTheTreeAndItsComponents) {
  GameObject& src = world.CreateObject("Src");
  src.SetTag("Enemy");
  src.SetLayer(9);
  src.AddComponent<UpdateOnly>().n = 7;
  GameObject& kid = world.CreateObject("Kid", &src.transform());
  kid.transform().SetLocalPosition({0, 1, 0});
  // Shows that the copy keeps each object's own active flag. Transform::Find still reaches the
  // inactive child, unlike World::Find.
  kid.SetActive(false);
  GameObject& copy = world.Clone(src);
  EXPECT_EQ(copy.name(), "Src");
  EXPECT_TRUE(copy.CompareTag("Enemy"));
  EXPECT_EQ(copy.layer(), 9);
  ASSERT_NE(copy.GetComponent<UpdateOnly>(), nullptr);
  EXPECT_EQ(copy.GetComponent<UpdateOnly>()->n, 7);
  // The value is copied but the component is a separate one.
  EXPECT_NE(copy.GetComponent<UpdateOnly>(), src.GetComponent<UpdateOnly>());
  Transform* copyKid = copy.transform().Find("Kid");
  ASSERT_NE(copyKid, nullptr);
  EXPECT_FALSE(copyKid->gameObject().activeSelf());
  EXPECT_EQ(copyKid->localPosition(), (Vec3{0, 1, 0}));
}

TEST_F(LifecycleTest, FindsByTypeTagAndName) {
  GameObject& a = world.CreateObject("a");
  a.SetTag("Player");
  a.AddComponent<UpdateOnly>();
  GameObject& b = world.CreateObject("b");
  b.SetTag("Player");
  b.AddComponent<UpdateOnly>();
  b.SetActive(false);
  // By default, inactive objects are left out; passing true includes them. The tag searches leave
  // "b" out as well.
  EXPECT_EQ(world.FindObjectsOfType<UpdateOnly>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<UpdateOnly>(true).size(), 2u);
  EXPECT_EQ(world.FindWithTag("Player"), &a);
  EXPECT_EQ(world.FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(world.Find("b"), nullptr);  // inactive objects are not found by name
  EXPECT_EQ(b.transform().parent(), nullptr);
  b.transform().SetParent(&a.transform());
  // Searches towards the parents and the children both begin at the object itself, so each finds
  // its own component before the other's.
  EXPECT_EQ(b.GetComponentInParent<UpdateOnly>(), b.GetComponent<UpdateOnly>());
  EXPECT_EQ(a.GetComponentInChildren<UpdateOnly>(), a.GetComponent<UpdateOnly>());
}

TEST_F(LifecycleTest, PerFrameListsHoldOnlyOverriders) {
  auto& u = world.CreateObject("u").AddComponent<UpdateOnly>();
  // The mask holds exactly one bit, for the single callback the class overrides.
  EXPECT_EQ(u.callbacks(), static_cast<std::uint32_t>(kCallUpdate));
  Frames(3);
  EXPECT_EQ(u.n, 3);
  u.SetEnabled(false);
  Frames(3);
  // Disabled, the component misses three frames and the count stays at 3.
  EXPECT_EQ(u.n, 3);
}

}  // namespace
}  // namespace stackup
