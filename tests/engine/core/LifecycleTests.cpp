/*
 * Pins down when component hooks run and when objects really go away. Recorder components write a
 * line per hook into a journal, steps of a simulation drive the frames, and the journal is
 * compared with the expected order. AddComponent on an active object records Awake and OnEnable at
 * once, so many tests clear the journal after setup. During play, destruction and scene loads wait
 * for the end of the frame; outside play mode a destroy acts immediately. Further tests cover
 * lookups by type, prefabs and Refs that empty themselves when their target is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Recorder.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/testing/Simulation.h"

namespace Engine::Tests {
namespace {

using Journal = std::vector<std::string>;

// Gives each test its own journal and simulation. Members are destroyed in reverse order of
// declaration, so the journal has to stay declared before the simulation.
class LifecycleTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the simulation, whose teardown still records
  Testing::Simulation sim;
  Scene& scene() { return sim.scene(); }
};

TEST_F(LifecycleTest, FirstFrameRunsAwakeEnableStartThenUpdates) {
  GameObject& go = scene().CreateGameObject("a");
  go.AddComponent<Recorder>(journal, "a");
  EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable"}));
  journal.clear();
  // A fixed step as long as one frame makes FixedUpdate run in this first frame, so its place
  // between Start and Update can be checked.
  sim.runtime().clock().SetFixedDeltaTime(1.0 / 60.0);
  sim.Step();
  EXPECT_EQ(journal, (Journal{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  GameObject& parent = scene().CreateGameObject("parent");
  // Deactivated before anything is attached, so neither component below wakes when it is added.
  parent.SetActive(false);
  GameObject& child = scene().CreateGameObject("child", &parent.transform());
  child.AddComponent<Recorder>(journal, "child");
  // The parent's recorder is added after the child's. The order expected on activation therefore
  // comes from the hierarchy and not from the order of adding.
  parent.AddComponent<Recorder>(journal, "parent");
  EXPECT_TRUE(journal.empty());
  // The child's own flag is still set; it counts as inactive only because its parent is.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);  // parent first
  EXPECT_EQ(journal, (Journal{"parent.Awake", "parent.OnEnable", "child.Awake", "child.OnEnable"}));
  journal.clear();
  parent.SetActive(false);  // children first
  EXPECT_EQ(journal, (Journal{"child.OnDisable", "parent.OnDisable"}));
}

TEST_F(LifecycleTest, DisabledComponentWakesButIsNotEnabled) {
  GameObject& go = scene().CreateGameObject("a");
  {
    // The scope holds back Awake and OnEnable until it closes, and by then the component is
    // already disabled. Without it, AddComponent would run both at once and OnEnable would show up
    // in the journal.
    Scene::BuildScope build(scene());
    go.AddComponent<Recorder>(journal, "a").SetEnabled(false);
  }
  EXPECT_EQ(journal, (Journal{"a.Awake"}));
}

TEST_F(LifecycleTest, BuildScopeDefersAwakeUntilDesignerValuesAreSet) {
  struct Reader : Component {
    // The -1 marks an Awake that has not run, which keeps it apart from one that ran and saw the
    // default 0.
    int value = 0, seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
  };
  Reader* reader = nullptr;
  {
    Scene::BuildScope build(scene());
    reader = &scene().CreateGameObject("r").AddComponent<Reader>();
    reader->value = 7;
    EXPECT_EQ(reader->seenInAwake, -1);
  }
  // Awake ran as the scope closed, after the value had been set to 7.
  EXPECT_EQ(reader->seenInAwake, 7);
}

TEST_F(LifecycleTest, DisablingAComponentSkipsItsUpdatesAndStart) {
  GameObject& go = scene().CreateGameObject("a");
  auto& rec = go.AddComponent<Recorder>(journal, "a");
  // Disabled before its first frame, so its Start is still owed when it is enabled again.
  rec.SetEnabled(false);
  journal.clear();
  sim.RunFrames(2);
  EXPECT_TRUE(journal.empty());
  rec.SetEnabled(true);
  sim.Step();
  // OnEnable is recorded inside SetEnabled, while Start waits for the step. Awake already ran when
  // the component was added and is not repeated.
  EXPECT_EQ(journal.front(), "a.OnEnable");
  EXPECT_EQ(journal[1], "a.Start");
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrder) {
  // The names are out of alphabetical order, so sorting by name could not pass for creation order.
  for (const char* name : {"c", "a", "b"}) scene().CreateGameObject(name).AddComponent<Recorder>(journal, name);
  journal.clear();
  sim.runtime().clock().SetFixedDeltaTime(1.0);  // no fixed step this frame
  sim.Step();
  Journal updates;
  for (auto& line : journal)
    if (line.ends_with(".Update")) updates.push_back(line);
  EXPECT_EQ(updates, (Journal{"c.Update", "a.Update", "b.Update"}));
}

// Frames visit only the enabled components that have the hook, in creation order; enabling and
// disabling during a frame acts as if each component were checked at its turn.
TEST_F(LifecycleTest, EnablingAndDisablingDuringAFrameKeepsCreationOrder) {
  // Applies a list of enable and disable requests from inside its own Update, in the middle of the
  // frame's walk.
  struct Switcher : Component {
    std::vector<std::pair<Component*, bool>> plan;  // applied during the next Update
    void Update() override {
      // The plan is emptied before it is applied, so it takes effect in one frame and the next
      // frame starts with nothing to do.
      for (auto [target, enabled] : std::exchange(plan, {})) target->SetEnabled(enabled);
    }
  };
  sim.runtime().clock().SetFixedDeltaTime(1.0);  // no fixed step in these frames
  // Creation order sets the turns: early comes before the switcher and has already updated when a
  // plan is applied, while a, b and c are still to come.
  auto& early = scene().CreateGameObject("early").AddComponent<Recorder>(journal, "early");
  auto& switcher = scene().CreateGameObject("switcher").AddComponent<Switcher>();
  auto& a = scene().CreateGameObject("a").AddComponent<Recorder>(journal, "a");
  auto& b = scene().CreateGameObject("b").AddComponent<Recorder>(journal, "b");
  auto& c = scene().CreateGameObject("c").AddComponent<Recorder>(journal, "c");
  sim.Step();  // everyone starts
  // Returns the Update lines gathered since the last call and clears the journal, so each step is
  // judged alone.
  auto updates = [&] {
    Journal out;
    for (auto& line : journal)
      if (line.ends_with(".Update")) out.push_back(line);
    journal.clear();
    return out;
  };
  journal.clear();

  struct Case {
    const char* name;
    std::vector<std::pair<Component*, bool>> plan;
    Journal expected;
  };
  // The cases share the same objects and run in sequence, each starting from the enabled states
  // the one before left behind. Moving or removing one changes what the later ones should expect.
  // In "several at once", for example, a stays off, so the next case has to turn it back on.
  const Case cases[] = {
      {"a later one disabled is skipped this frame", {{&b, false}}, {"early.Update", "a.Update", "c.Update"}},
      {"still disabled", {}, {"early.Update", "a.Update", "c.Update"}},
      {"a later one enabled again runs at its place",
       {{&b, true}},
       {"early.Update", "a.Update", "b.Update", "c.Update"}},
      {"an earlier one disabled and enabled again after its turn runs once",
       {{&early, false}, {&early, true}},
       {"early.Update", "a.Update", "b.Update", "c.Update"}},
      {"back in its place", {}, {"early.Update", "a.Update", "b.Update", "c.Update"}},
      {"several at once", {{&c, false}, {&a, false}, {&c, true}}, {"early.Update", "b.Update", "c.Update"}},
      {"re-enabled in the middle", {{&a, true}}, {"early.Update", "a.Update", "b.Update", "c.Update"}},
  };
  for (const Case& step : cases) {
    SCOPED_TRACE(step.name);
    switcher.plan = step.plan;
    sim.Step();
    EXPECT_EQ(updates(), step.expected);
  }
}

// The hook lists hold only what is started and not queued for destruction: what is queued while
// the frame runs, or enabled before it ever started, runs no hook later in the same walk, and what
// starts joins the lists at its Start.
TEST(LifecycleLists, WhatIsQueuedForDestructionOrHasNotStartedRunsNoHookThisFrame) {
  // Does `act` in its next Update (made first, so its turn comes before the others'), and may
  // disable itself in Start.
  struct Actor : Component {
    // Taken out before it is called, so it runs in one Update and not again in the next.
    std::function<void()> act;
    void Update() override {
      if (auto a = std::exchange(act, {})) a();
    }
  };
  // Records its Start first and then switches itself off, so the journal shows Start followed
  // directly by OnDisable with no Update between them.
  struct SelfDisabling : Recorder {
    using Recorder::Recorder;
    void Start() override {
      Recorder::Start();
      SetEnabled(false);
    }
  };
  // Destroy is queued during play, so the object still exists when Start returns, but it must not
  // go on to its updates in that frame.
  struct SelfDestroying : Recorder {
    using Recorder::Recorder;
    void Start() override {
      Recorder::Start();
      Destroy(&gameObject());
    }
  };
  struct Case {
    const char* name;
    // Builds the objects (after the actor) and gives the actor its act for the second frame.
    std::function<void(Scene&, Journal&, Actor&)> build;
    Journal second, third;  // the journal of the second and third frames
  };
  const Case cases[] = {
      {"a later object destroyed in Update",
       [](Scene& scene, Journal& j, Actor& actor) {
         GameObject& late = scene.CreateGameObject("late");
         late.AddComponent<Recorder>(j, "late");
         actor.act = [&late] { Destroy(&late); };
       },
       {"late.OnDisable", "late.OnDestroy"},
       {}},
      {"the child of a later object destroyed in Update",
       [](Scene& scene, Journal& j, Actor& actor) {
         GameObject& parent = scene.CreateGameObject("parent");
         scene.CreateGameObject("child", &parent.transform()).AddComponent<Recorder>(j, "child");
         // The parent has no recorder, so the journal shows only the child, which is destroyed
         // along with it.
         actor.act = [&parent] { Destroy(&parent); };
       },
       {"child.OnDisable", "child.OnDestroy"},
       {}},
      {"a component enabled on an object already queued for destruction",
       [](Scene& scene, Journal& j, Actor& actor) {
         GameObject& late = scene.CreateGameObject("late");
         auto& rec = late.AddComponent<Recorder>(j, "late");
         // Disabled before the first frame, so this component has not started when the act enables
         // it.
         rec.SetEnabled(false);
         actor.act = [&late, &rec] {
           Destroy(&late);
           // Enabling still reports OnEnable at once, but the object is already queued, so Start
           // and the updates do not follow. The end of the frame then brings OnDisable and
           // OnDestroy.
           rec.SetEnabled(true);
         };
       },
       {"late.OnEnable", "late.OnDisable", "late.OnDestroy"},
       {}},
      {"a component disabled and enabled again after its object is queued",
       [](Scene& scene, Journal& j, Actor& actor) {
         GameObject& late = scene.CreateGameObject("late");
         auto& rec = late.AddComponent<Recorder>(j, "late");
         actor.act = [&late, &rec] {
           Destroy(&late);
           // Both switches are reported although the object is doomed. Being enabled again must
           // not put it back among the components updated this frame, so no Update line is
           // expected.
           rec.SetEnabled(false);
           rec.SetEnabled(true);
         };
       },
       {"late.OnDisable", "late.OnEnable", "late.OnDisable", "late.OnDestroy"},
       {}},
      {"a later component enabled in Update that never started starts next frame",
       [](Scene& scene, Journal& j, Actor& actor) {
         auto& rec = scene.CreateGameObject("fresh").AddComponent<Recorder>(j, "fresh");
         rec.SetEnabled(false);
         // Enabling in the second frame gives OnEnable alone; Start and the updates come in the
         // third. FixedUpdate is missing there because the fixed step is a whole second, far
         // longer than these frames.
         actor.act = [&rec] { rec.SetEnabled(true); };
       },
       {"fresh.OnEnable"},
       {"fresh.Start", "fresh.Update", "fresh.LateUpdate"}},
      {"a component that disables itself in Start",
       [](Scene& scene, Journal& j, Actor& actor) {
         auto& rec = scene.CreateGameObject("shy").AddComponent<SelfDisabling>(j, "shy");
         rec.SetEnabled(false);
         // The enable falls in the second frame, so Start, and with it the disabling, happens in
         // the third.
         actor.act = [&rec] { rec.SetEnabled(true); };
       },
       {"shy.OnEnable"},
       {"shy.Start", "shy.OnDisable"}},
      {"a component that destroys its object in Start",
       [](Scene& scene, Journal& j, Actor& actor) {
         auto& rec = scene.CreateGameObject("brief").AddComponent<SelfDestroying>(j, "brief");
         rec.SetEnabled(false);
         // Start runs in the third frame and queues the object, which is then gone by the end of
         // that same frame.
         actor.act = [&rec] { rec.SetEnabled(true); };
       },
       {"brief.OnEnable"},
       {"brief.Start", "brief.OnDisable", "brief.OnDestroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;  // outlives the simulation, whose teardown still records
    // A new simulation per case keeps the objects of one case out of the next one's journal.
    Testing::Simulation local;
    local.runtime().clock().SetFixedDeltaTime(1.0);  // no fixed step in these frames
    auto& actor = local.scene().CreateGameObject("actor").AddComponent<Actor>();
    c.build(local.scene(), j, actor);
    // The act is taken away for the first step and given back afterwards. Otherwise it would fire
    // in the first frame, mixed with the starts, instead of in the second.
    auto act = std::exchange(actor.act, {});
    local.Step();  // everyone enabled starts
    j.clear();
    actor.act = act;
    local.Step();
    EXPECT_EQ(j, c.second);
    j.clear();
    local.Step();
    EXPECT_EQ(j, c.third);
  }
}

// HooksOf gives a bit mask of the per-frame hooks a type overrides, worked out from the type
// without creating an object. Inherited overrides count as well: InheritsLate declares nothing
// itself but gets the mask of AllThree. Recorder is checked too because the order tests rely on it
// hearing all three.
TEST(ComponentHooks, OnlyTheHooksAClassOverridesAreCalled) {
  struct None : Component {};
  struct OnlyUpdate : Component {
    void Update() override {}
  };
  struct AllThree : Component {
    void FixedUpdate() override {}
    void Update() override {}
    void LateUpdate() override {}
  };
  struct InheritsLate : AllThree {};
  EXPECT_EQ(Component::HooksOf<None>(), 0);
  EXPECT_EQ(Component::HooksOf<OnlyUpdate>(), Component::kUpdate);
  EXPECT_EQ(Component::HooksOf<AllThree>(), Component::kFixedUpdate | Component::kUpdate | Component::kLateUpdate);
  EXPECT_EQ(Component::HooksOf<InheritsLate>(), Component::HooksOf<AllThree>());
  EXPECT_EQ(Component::HooksOf<Recorder>(), Component::HooksOf<AllThree>());
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameWhilePlaying) {
  // Destroys its victim from Update and reads the victim's name straight afterwards, which works
  // because the object lasts until the end of the frame.
  struct Killer : Component {
    GameObject* victim = nullptr;
    bool victimAliveAfterDestroy = false;
    void Update() override {
      if (!victim) return;
      Destroy(victim);
      victimAliveAfterDestroy = victim->name() == "victim";  // still readable this frame
      // Cleared so that a later Update does not touch an object that is gone by then.
      victim = nullptr;
    }
  };
  GameObject& victim = scene().CreateGameObject("victim");
  victim.AddComponent<Recorder>(journal, "victim");
  Ref<GameObject> ref(&victim);
  auto& killer = scene().CreateGameObject("killer").AddComponent<Killer>();
  killer.victim = &victim;
  sim.Step();
  EXPECT_TRUE(killer.victimAliveAfterDestroy);
  EXPECT_FALSE(ref);
  // The teardown lines come last in the frame, with OnDisable just before OnDestroy.
  EXPECT_EQ(journal.back(), "victim.OnDestroy");
  EXPECT_EQ(journal[journal.size() - 2], "victim.OnDisable");
}

TEST_F(LifecycleTest, DestroyingManyChildrenAtOnceKeepsTheOthersInOrder) {
  GameObject& parent = scene().CreateGameObject("parent");
  std::vector<GameObject*> children;
  for (int i = 0; i < 12; ++i)
    children.push_back(&scene().CreateGameObject("c" + std::to_string(i), &parent.transform()));
  // Out of order, a parent with its own child, and one twice: all in one end-of-frame batch.
  scene().CreateGameObject("grandchild", &children[3]->transform());
  // Index 3 appears twice but its object is destroyed once, so five of the twelve children go.
  for (int i : {9, 3, 0, 11, 5, 3}) Destroy(children[static_cast<size_t>(i)]);
  sim.Step();
  Journal names;
  for (Transform* child : parent.transform().children()) names.push_back(child->gameObject().name());
  // Seven children remain, in their old order. With the parent that makes eight objects in the
  // scene, since the grandchild went with c3.
  EXPECT_EQ(names, (Journal{"c1", "c2", "c4", "c6", "c7", "c8", "c10"}));
  EXPECT_EQ(scene().objects().size(), 8u);
  EXPECT_EQ(scene().Find("grandchild"), nullptr);
}

TEST_F(LifecycleTest, DestroyIsImmediateWhenNotPlaying) {
  // Outside play mode Destroy does its work before returning, so the checks below need no step.
  sim.runtime().isPlaying = false;
  GameObject& parent = scene().CreateGameObject("parent");
  GameObject& child = scene().CreateGameObject("child", &parent.transform());
  auto& rec = child.AddComponent<Recorder>(journal, "child");
  Ref<Recorder> recRef(&rec);
  Ref<GameObject> childRef(&child);
  Destroy(&parent);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recRef);
  EXPECT_TRUE(scene().objects().empty());
}

// Outside play mode a destroy is immediate; an OnDestroy that destroys part of the batch being
// destroyed (its own child, its parent, itself) must not free anything twice or under the walk.
TEST_F(LifecycleTest, DestroyFromOnDestroyJoinsTheBatchBeingDestroyed) {
  // Records its OnDestroy and then destroys its target, if it has one, which re-enters Destroy
  // while a batch is being torn down.
  struct Cascade : Component {
    std::vector<std::string>* journal = nullptr;
    GameObject* target = nullptr;
    void OnDestroy() override {
      journal->push_back(gameObject().name() + ".OnDestroy");
      if (target) Destroy(target);
    }
  };
  struct Case {
    const char* name;
    // Both numbers index the targets array below, so its order has to match this numbering.
    int source, target;  // 0 parent, 1 child, 2 grandchild, 3 outside the batch
  };
  const Case cases[] = {{"root destroys its child", 0, 1},      {"root destroys its grandchild", 0, 2},
                        {"root destroys itself", 0, 0},         {"grandchild destroys its parent", 2, 1},
                        {"grandchild destroys the root", 2, 0}, {"root destroys an object outside", 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal seen;  // outlives the simulation, whose teardown destroys what is left
    // Not playing, so the Destroy further down runs the whole batch before it returns, nested
    // calls included.
    Testing::Simulation quiet(Testing::SimulationOptions{.playing = false, .tempDataFolder = false});
    Scene& s = quiet.scene();
    GameObject& parent = s.CreateGameObject("parent");
    GameObject& child = s.CreateGameObject("child", &parent.transform());
    GameObject& grandchild = s.CreateGameObject("grandchild", &child.transform());
    GameObject& outside = s.CreateGameObject("outside");
    GameObject* targets[] = {&parent, &child, &grandchild, &outside};
    for (GameObject* go : {&parent, &child, &grandchild, &outside}) go->AddComponent<Cascade>().journal = &seen;
    targets[c.source]->GetComponent<Cascade>()->target = targets[c.target];
    Ref<GameObject> outsideRef(&outside);
    Destroy(&parent);
    // Children are told first; every object hears OnDestroy exactly once.
    Journal expected{"grandchild.OnDestroy", "child.OnDestroy", "parent.OnDestroy"};
    // The root hears OnDestroy after its descendants, so an outside object that it destroys is
    // told last.
    if (c.target == 3) expected.push_back("outside.OnDestroy");
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(static_cast<bool>(outsideRef), c.target != 3);
    // Three of the four objects go with the parent. The outside one is left unless it was the
    // target.
    EXPECT_EQ(s.objects().size(), c.target == 3 ? 0u : 1u);
  }
}

// What an OnDestroy does to the rest of its batch must not leave a survivor linked to freed
// objects: a doomed child moved under a survivor leaves it again, and a component added to an
// object whose subtree is already done never runs (it goes with its object).
TEST_F(LifecycleTest, OnDestroyReachingIntoItsBatchLeavesNoLinkToFreedObjects) {
  // In its OnDestroy it moves one object under another and adds a recorder to a third, which lets
  // the test reach into a part of the batch that has already been dealt with.
  struct Mover : Component {
    Transform* move = nullptr;
    Transform* under = nullptr;
    GameObject* addTo = nullptr;
    Journal* journal = nullptr;
    void OnDestroy() override {
      if (move) move->SetParent(under);
      if (addTo) addTo->AddComponent<Recorder>(*journal, "late");
    }
  };
  GameObject& keeper = scene().CreateGameObject("keeper");
  GameObject& first = scene().CreateGameObject("first");
  GameObject& child = scene().CreateGameObject("child", &first.transform());
  GameObject& second = scene().CreateGameObject("second");
  auto& mover = second.AddComponent<Mover>();
  mover.move = &child.transform();
  mover.under = &keeper.transform();
  mover.addTo = &first;
  mover.journal = &journal;
  Ref<GameObject> childRef(&child);
  // The order of these two calls matters: the subtree of `first`, child included, must have been
  // handled before the mover on `second` runs and moves that child under the keeper.
  Destroy(&first);
  Destroy(&second);  // the same batch, after `first`'s subtree
  sim.Step();
  EXPECT_FALSE(childRef);
  EXPECT_EQ(keeper.transform().childCount(), 0u);
  // Only the keeper is left, with no children, although the child was put under it during the
  // teardown.
  ASSERT_EQ(scene().objects().size(), 1u);
  // Drops whatever the late recorder wrote during the teardown, so that the frames below show
  // whether it still runs.
  journal.clear();
  sim.RunFrames(3);
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // journal.
  EXPECT_TRUE(journal.empty()) << journal.front();
}

// An object made or moved under a doomed parent while the batch runs goes with that parent (told
// OnDestroy like the rest): nothing is left in the scene pointing at a parent that was freed.
TEST_F(LifecycleTest, AChildMadeOrMovedUnderADoomedParentDuringOnDestroyGoesWithIt) {
  // In its OnDestroy it makes a new object under its own transform and pulls an existing outsider
  // in there too, so both end up below a parent that is already being destroyed.
  struct Spawner : Component {
    Journal* journal = nullptr;
    Transform* wanderer = nullptr;
    void OnDestroy() override {
      GameObject& late = gameObject().scene().CreateGameObject("late", &transform());
      late.AddComponent<Recorder>(*journal, "late");
      wanderer->SetParent(&transform());
    }
  };
  GameObject& parent = scene().CreateGameObject("parent");
  auto& spawner = scene().CreateGameObject("child", &parent.transform()).AddComponent<Spawner>();
  spawner.journal = &journal;
  GameObject& wanderer = scene().CreateGameObject("wanderer");
  wanderer.AddComponent<Recorder>(journal, "wanderer");
  spawner.wanderer = &wanderer.transform();
  // A bystander that must survive, which shows that the batch takes in the two additions and
  // nothing beyond them.
  scene().CreateGameObject("keeper");
  sim.Step();
  journal.clear();
  Destroy(&parent);
  sim.Step();
  // The wanderer was not part of the original destroy, so hearing OnDestroy proves that it joined
  // the batch when it was moved.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "wanderer.OnDestroy"), journal.end());
  ASSERT_EQ(scene().objects().size(), 1u);
  EXPECT_EQ(scene().objects().front()->name(), "keeper");
  EXPECT_EQ(scene().objects().front()->transform().childCount(), 0u);
  journal.clear();
  sim.RunFrames(3);
  EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(LifecycleTest, TimedDestroyWaitsForGameTime) {
  GameObject& go = scene().CreateGameObject("text");
  Ref<GameObject> ref(&go);
  Destroy(&go, 0.5);
  // At 60 frames a second, 29 frames come to about 0.483 s, just short of the half second; the
  // next step reaches it.
  sim.RunFrames(29);
  EXPECT_TRUE(ref);
  sim.Step();  // 30 frames = 0.5 s
  EXPECT_FALSE(ref);
}

// Lookups by type answer as dynamic_cast does, for bases, exact types and interfaces that are not
// components, however often the same types are asked about (the answers per type are kept).
TEST_F(LifecycleTest, LookupsByTypeFindWhatDynamicCastWould) {
  // Ball derives from Round and Round from Shape, while Box is a Shape but not a Round. Tagged is
  // no component at all and can be found only through TaggedBox, which inherits from both sides.
  struct Shape : Component {};
  struct Round : Shape {};
  struct Ball : Round {};
  struct Box : Shape {};
  struct Tagged {
    virtual ~Tagged() = default;
  };
  struct TaggedBox : Box, Tagged {};
  GameObject& mixed = scene().CreateGameObject("mixed");
  Box& box = mixed.AddComponent<Box>();
  Ball& ball = mixed.AddComponent<Ball>();
  TaggedBox& tagged = mixed.AddComponent<TaggedBox>();
  GameObject& onlyBall = scene().CreateGameObject("onlyBall");
  Ball& lone = onlyBall.AddComponent<Ball>();
  GameObject& onlyBox = scene().CreateGameObject("onlyBox");
  Box& square = onlyBox.AddComponent<Box>();
  // One lookup, the object it is made on and the address it should give. Results are compared as
  // plain addresses, so the expected Tagged pointer is converted to that base first: a second base
  // can lie at a different address from the whole object.
  struct Ask {
    const char* what;
    const void* (*find)(const GameObject&);
    const GameObject* on;
    const void* expected;
  };
  // Failed asks first: what is kept for one type must not answer for another.
  const Ask asks[] = {
      {"Round on onlyBox", [](const GameObject& g) -> const void* { return g.GetComponent<Round>(); }, &onlyBox,
       nullptr},
      {"Box on onlyBall", [](const GameObject& g) -> const void* { return g.GetComponent<Box>(); }, &onlyBall, nullptr},
      {"Tagged on onlyBox", [](const GameObject& g) -> const void* { return g.GetComponent<Tagged>(); }, &onlyBox,
       nullptr},
      {"Shape on onlyBox", [](const GameObject& g) -> const void* { return g.GetComponent<Shape>(); }, &onlyBox,
       &square},
      {"Shape on onlyBall", [](const GameObject& g) -> const void* { return g.GetComponent<Shape>(); }, &onlyBall,
       &lone},
      {"Shape on mixed", [](const GameObject& g) -> const void* { return g.GetComponent<Shape>(); }, &mixed, &box},
      {"Round on mixed", [](const GameObject& g) -> const void* { return g.GetComponent<Round>(); }, &mixed, &ball},
      {"Ball on mixed", [](const GameObject& g) -> const void* { return g.GetComponent<Ball>(); }, &mixed, &ball},
      {"Tagged on mixed", [](const GameObject& g) -> const void* { return g.GetComponent<Tagged>(); }, &mixed,
       static_cast<Tagged*>(&tagged)},
  };

  // The second round repeats the same questions, so answers kept from the first round are checked
  // as well as fresh ones.
  for (int round = 0; round < 2; ++round)
    for (const Ask& ask : asks) EXPECT_EQ(ask.find(*ask.on), ask.expected) << ask.what << ", round " << round;
  // Derived components count too, in the order they were added: the plain box, then the tagged
  // one.
  EXPECT_EQ(mixed.GetComponents<Box>(), (std::vector<Box*>{&box, &tagged}));
  EXPECT_EQ(mixed.GetComponents<Round>(), (std::vector<Round*>{&ball}));
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedWithNamesAndFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  scene().CreateGameObject("bad").AddComponent<Thrower>();
  // Created after the throwing object, so its Update comes later in the walk and shows that the
  // exception did not end the frame.
  scene().CreateGameObject("good").AddComponent<Recorder>(journal, "good");
  journal.clear();
  sim.Step();
  // The log line names the object, the component's class and the hook, followed by the exception's
  // own text.
  EXPECT_TRUE(sim.log().Contains("Exception in bad.Thrower.Update: boom"));
  EXPECT_NE(std::find(journal.begin(), journal.end(), "good.Update"), journal.end());
}

TEST_F(LifecycleTest, ComponentsInChildrenComeInSceneOrder) {
  struct Tagged : Component {};
  GameObject& root = scene().CreateGameObject("root");
  GameObject& a = scene().CreateGameObject("a", &root.transform());
  GameObject& b = scene().CreateGameObject("b", &root.transform());
  GameObject& a1 = scene().CreateGameObject("a1", &a.transform());
  GameObject& hidden = scene().CreateGameObject("hidden", &b.transform());
  hidden.SetActive(false);
  // Components are added in a scrambled order, so the order of the results can come only from the
  // hierarchy.
  for (GameObject* go : {&b, &hidden, &a1, &root, &a}) go->AddComponent<Tagged>();
  auto names = [](const std::vector<Tagged*>& list) {
    std::vector<std::string> out;
    for (auto* t : list) out.push_back(t->gameObject().name());
    return out;
  };
  // The walk goes depth first: a1 comes right after its parent a and before a's sibling b. The
  // inactive object is left out unless the argument is true.
  EXPECT_EQ(names(root.GetComponentsInChildren<Tagged>()), (Journal{"root", "a", "a1", "b"}));
  EXPECT_EQ(names(root.GetComponentsInChildren<Tagged>(true)), (Journal{"root", "a", "a1", "b", "hidden"}));
  // The search upwards begins with the object itself, so a1 finds its own component before that of
  // a.
  EXPECT_EQ(a1.GetComponentInParent<Tagged>()->gameObject().name(), "a1");
  EXPECT_EQ(FindObjectOfType<Tagged>()->gameObject().name(), "root");
}

TEST_F(LifecycleTest, InstantiateBuildsPrefabAtPoseAndWakesAfterPlacement) {
  // Notes the world position at the time of Awake, which shows whether the object had been placed
  // before it woke. The -1 start value differs from the origin and from the requested pose.
  struct Probe : Component {
    glm::vec3 seen{-1};
    void Awake() override { seen = transform().position(); }
  };
  // The function builds the object tree under the given parent and returns its root, which
  // Instantiate then hands back to the caller.
  Prefab coin{"Coin", [](Scene& s, Transform* parent) {
                GameObject& go = s.CreateGameObject("Coin", parent);
                go.AddComponent<Probe>();
                s.CreateGameObject("Mesh", &go.transform());
                return &go;
              }};
  Resources::Register(coin);
  const Prefab* loaded = Resources::Load("Coin");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Resources::Load("Missing"), nullptr);
  GameObject& holder = scene().CreateGameObject("holder");
  holder.transform().SetPosition({10, 0, 0});
  // The pose is in world space even with a parent: the holder stands at x 10, so world x 1 becomes
  // local x 1 - 10 = -9.
  GameObject& made = Instantiate(*loaded, {1, 2, 3}, glm::quat(1, 0, 0, 0), &holder.transform());
  EXPECT_EQ(made.transform().parent(), &holder.transform());
  EXPECT_EQ(made.transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(made.transform().localPosition(), glm::vec3(-9, 2, 3));
  EXPECT_EQ(made.GetComponent<Probe>()->seen, glm::vec3(1, 2, 3));
  // A prefab without a build function is refused with an exception instead of giving an empty
  // object.
  EXPECT_THROW(Instantiate(Prefab{"Empty", nullptr}), std::invalid_argument);
}

TEST_F(LifecycleTest, LoadingASceneReplacesObjectsButKeepsThoseMarkedToStay) {
  sim.runtime().RegisterScene("Level", [](Scene& s) { s.CreateGameObject("LevelRoot"); });
  GameObject& kept = scene().CreateGameObject("Bootstrap");
  // Marks the object to be carried over into the next scene, while the unmarked one is destroyed.
  DontDestroyOnLoad(&kept);
  GameObject& doomed = scene().CreateGameObject("Old");
  doomed.AddComponent<Recorder>(journal, "old");
  Ref<GameObject> keptRef(&kept), doomedRef(&doomed);
  sim.runtime().LoadScene("Level");
  EXPECT_TRUE(doomedRef);  // while playing, the load happens at the end of the frame
  sim.Step();
  EXPECT_FALSE(doomedRef);
  EXPECT_TRUE(keptRef);
  EXPECT_NE(scene().Find("LevelRoot"), nullptr);
  EXPECT_EQ(sim.runtime().sceneName(), "Level");
  // An unregistered name is refused at the call itself and does not wait for the end of the frame.
  EXPECT_THROW(sim.runtime().LoadScene("Nowhere"), std::invalid_argument);
}

TEST_F(LifecycleTest, RefIsEmptyOnceComponentIsDestroyed) {
  GameObject& go = scene().CreateGameObject("a");
  auto& rec = go.AddComponent<Recorder>(journal, "a");
  // The Ref is held through the base class, and it must still empty itself when the derived
  // component goes.
  Ref<Component> ref(&rec);
  Destroy(&rec);
  // During play the component lasts until the end of the frame, so the Ref is still set right
  // after the call.
  EXPECT_TRUE(ref);
  sim.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
  // Only the component was destroyed; its object is still there and simply no longer finds one.
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
}

}  // namespace
}  // namespace Engine::Tests
