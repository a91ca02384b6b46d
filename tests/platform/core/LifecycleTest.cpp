/*
 * Steps the runtime frame by frame and checks which hooks ran, in what order, and what is left of
 * objects and scenes. Results come from the shared journal, from the counters in Recorder and from
 * captured log lines. Destruction and scene loads are requested first and carried out at the end
 * of a frame, so these tests check once before the step and again after it. A LogCapture has to
 * exist before the frames whose messages it should see.
 */
#include "CoreFixture.h"

using namespace Engine;
using CoreTest::CoreFixture;
using CoreTest::Recorder;
using ::testing::ElementsAre;

namespace {

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

// Asks for the destruction of its own object from inside its second Update. The object must stay
// valid until that call has returned, which the wait for the end of the frame provides.
class SelfDestroyer : public Component {
public:
    void Update() override {
        if (++frames == 2) Runtime::Current().Destroy(&Owner());
    }
    int frames = 0;
};

}  // namespace

using LifecycleTest = CoreFixture;

TEST_F(LifecycleTest, HooksRunInOrderAcrossCreateEnableStartUpdateDestroy) {
    SceneObject& a = runtime->CreateObject("a");
    a.AddComponent<Recorder>().logUpdates = true;
    EXPECT_THAT(Journal(), ElementsAre("a:Awake", "a:OnEnable"));
    // Start runs once, just before the first Update, so two frames add Start, Update, Update.
    runtime->StepFrames(2);
    runtime->Destroy(&a);
    EXPECT_EQ(Journal().back(), "a:Update") << "destruction waits for the end of the frame";
    // The doomed object still gets this frame's Update, its third, before OnDisable and OnDestroy
    // close the list.
    runtime->Step(1.0f / 60);
    EXPECT_THAT(Journal(), ElementsAre("a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update",
                                       "a:Update", "a:OnDisable", "a:OnDestroy"));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenShown) {
    SceneObject& a = runtime->CreateObject("a");
    a.SetActive(false);
    // Added to a hidden object, the component does not even get Awake; that waits for the first
    // showing.
    auto& rec = a.AddComponent<Recorder>();
    runtime->StepFrames(3);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(rec.updates, 0);
    a.SetActive(true);
    runtime->StepFrames(1);
    // Hiding gives OnDisable without OnDestroy, since the object lives on.
    a.SetActive(false);
    EXPECT_THAT(Journal(), ElementsAre("a:Awake", "a:OnEnable", "a:Start", "a:OnDisable"));
    EXPECT_EQ(rec.updates, 1);
}

TEST_F(LifecycleTest, HidingAParentHidesTheChildInHierarchy) {
    SceneObject& parent = runtime->CreateObject("parent");
    SceneObject& child = runtime->CreateObject("child", &parent.GetTransform());
    child.AddComponent<Recorder>();
    parent.SetActive(false);
    // The child's own flag stays true; being active in the hierarchy also needs the parent to be
    // active.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(runtime->Find("child"), nullptr) << "find returns active objects only";
    parent.SetActive(true);
    EXPECT_EQ(runtime->Find("child"), &child);
    EXPECT_EQ(runtime->Find("parent/child"), &child);
    // Awake comes once, while OnEnable comes again with the second showing.
    EXPECT_THAT(Journal(), ElementsAre("child:Awake", "child:OnEnable", "child:OnDisable", "child:OnEnable"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateButKeepsItsObject) {
    SceneObject& a = runtime->CreateObject("a");
    auto& rec = a.AddComponent<Recorder>();
    runtime->StepFrames(2);
    rec.SetEnabled(false);
    // These three frames must not count: 2 updates before, 1 after enabling again, 3 in all. Start
    // is not repeated either.
    runtime->StepFrames(3);
    EXPECT_EQ(rec.updates, 2);
    rec.SetEnabled(true);
    runtime->StepFrames(1);
    EXPECT_EQ(rec.updates, 3);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a:Start"), 1);
}

TEST_F(LifecycleTest, RefReadsNoneOnlyAfterTheFrameOfTheDestroy) {
    SceneObject& a = runtime->CreateObject("a");
    Ref<Recorder> rec = &a.AddComponent<Recorder>();
    Ref<SceneObject> obj = &a;
    runtime->Destroy(&a);
    EXPECT_TRUE(obj) << "still the object within the frame of the call";
    EXPECT_TRUE(rec);
    runtime->Step(1.0f / 60);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(rec);
    EXPECT_TRUE(rec == nullptr);
    // Reaching through an emptied Ref throws instead of touching freed memory.
    EXPECT_THROW(rec->Ping(), MissingReferenceError);
}

TEST_F(LifecycleTest, DestroyingAParentFreesItsChildren) {
    SceneObject& parent = runtime->CreateObject("parent");
    Ref<SceneObject> child = &runtime->CreateObject("child", &parent.GetTransform());
    SelfDestroyer& d = parent.AddComponent<SelfDestroyer>();
    (void)d;
    // The parent asks for its destruction in frame 2. Frame 3 shows that the loop goes on without
    // it.
    runtime->StepFrames(3);
    EXPECT_FALSE(child);
    EXPECT_EQ(runtime->ActiveScene().Objects().size(), 0u);
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedWithObjectAndComponentAndTheFrameGoesOn) {
    // Registration gives the type the name that the log line below must carry.
    Registry::Global().Component<Thrower>("Thrower");
    SceneObject& bad = runtime->CreateObject("bad");
    bad.AddComponent<Thrower>();
    // Created after the failing object, so its updates show that the exception did not cut the
    // frame short.
    SceneObject& good = runtime->CreateObject("good");
    auto& rec = good.AddComponent<Recorder>();
    LogCapture log;
    runtime->StepFrames(2);
    EXPECT_EQ(rec.updates, 2);
    EXPECT_EQ(log.CountContaining("bad/Thrower: Update: boom"), 2) << "once per failing call";
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    SceneObject& a = runtime->CreateObject("a");
    auto& rec = a.AddComponent<Recorder>();
    // One second of game time holds 1 / 0.02 = 50 fixed steps, though 60 frames were run.
    runtime->Simulate(1.0f);  // 60 frames of 1/60 s
    EXPECT_EQ(rec.fixedUpdates, 50);
    Time::SetTimeScale(0);
    runtime->Simulate(1.0f);
    EXPECT_EQ(rec.fixedUpdates, 50);
    EXPECT_EQ(rec.updates, 120) << "Update still runs while paused";
    // Without this the next frames would add no fixed steps. 50 frames of 0.02 s then bring the
    // total from 50 to 100.
    Time::SetTimeScale(1);
    runtime->StepFrames(50, 0.02f);
    EXPECT_EQ(rec.fixedUpdates, 100) << "exactly one step per 0.02 s frame";
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneLoadAndTheRestIsReplaced) {
    WriteScene("One", R"({"objects": [{"name": "inOne", "components": [{"type": "Recorder"}]}]})");
    WriteScene("Two", R"({"objects": [{"name": "inTwo"}]})");
    runtime->LoadSceneNow("One");
    SceneObject& hud = runtime->CreateObject("hud");
    hud.AddComponent<Recorder>();
    runtime->CreateObject("child", &hud.GetTransform());
    // Only the parent is marked; its child has to come along, as the lookup of hud/child checks.
    runtime->KeepAcrossLoads(hud);
    // A Ref and not a pointer, because the object is freed by the load and is tested afterwards.
    Ref<SceneObject> inOne = runtime->Find("inOne");
    ASSERT_TRUE(inOne);
    SceneManager::LoadScene("Two");
    EXPECT_TRUE(inOne) << "the old scene lives until the end of the frame";
    runtime->Step(1.0f / 60);
    EXPECT_FALSE(inOne);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "Two");
    EXPECT_NE(runtime->Find("hud"), nullptr);
    EXPECT_NE(runtime->Find("hud/child"), nullptr);
    EXPECT_NE(runtime->Find("inTwo"), nullptr);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "hud:OnDestroy"), 0);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "inOne:OnDestroy"), 1);
}

TEST_F(LifecycleTest, BackgroundLoadReportsDoneWhenTheNewSceneIsIn) {
    WriteScene("Next", R"({"objects": [{"name": "there"}]})");
    auto op = SceneManager::LoadSceneAsync("Next");
    EXPECT_FALSE(op->IsDone());
    // The load is still pending after one frame and finished after the second.
    runtime->Step(1.0f / 60);
    EXPECT_FALSE(op->IsDone());
    runtime->Step(1.0f / 60);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->failed);
    EXPECT_NE(runtime->Find("there"), nullptr);
}

TEST_F(LifecycleTest, FailedLoadDuringPlayKeepsTheCurrentScene) {
    WriteScene("Here", R"({"objects": [{"name": "here"}]})");
    runtime->LoadSceneNow("Here");
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("Missing");
    runtime->StepFrames(3);
    // A failed load also counts as done, so whoever waits on it must look at failed as well.
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->failed);
    EXPECT_NE(runtime->Find("here"), nullptr);
    EXPECT_TRUE(log.Contains("Missing"));
}

TEST_F(LifecycleTest, SendMessageCallsTheNamedMethodWithItsText) {
    SceneObject& a = runtime->CreateObject("bridge");
    a.AddComponent<Recorder>();
    // The result tells whether a method of that name was found; the text arrives as the method's
    // argument.
    EXPECT_TRUE(runtime->Find("bridge")->SendMessage("Say", "hello"));
    EXPECT_FALSE(a.SendMessage("NoSuchMethod"));
    EXPECT_EQ(Journal().back(), "bridge:Say hello");
}
