// The frame order and lifecycle of the engine contract, seen from components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace murkel;

namespace {
// Components, routines and an engine system append the names of their callbacks to one shared
// trace, and the tests compare that trace with the exact order they expect after a frame, an
// activation or a destruction. The fixture points this global at its own vector in SetUp and
// clears it in TearDown. Tests empty the trace between steps, so that each comparison covers just
// the calls since the last one.
std::vector<std::string>* g_trace = nullptr;
// With no trace installed the note is dropped, so a recorder can also run outside the fixture.
void Note(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

struct Recorder : Component {
  // Read at the moment of each callback. Awake and OnEnable run inside AddComponent, before the
  // caller can assign another tag, so on an active object they are noted as "r" whatever tag
  // follows.
  std::string tag = "r";
  void Awake() override { Note(tag + ".Awake"); }
  void OnEnable() override { Note(tag + ".OnEnable"); }
  void Start() override { Note(tag + ".Start"); }
  void FixedUpdate() override { Note(tag + ".FixedUpdate"); }
  void Update() override { Note(tag + ".Update"); }
  void LateUpdate() override { Note(tag + ".LateUpdate"); }
  void OnDisable() override { Note(tag + ".OnDisable"); }
  void OnDestroy() override { Note(tag + ".OnDestroy"); }
};

// Two endless routines mark where the frame resumes each kind of wait. Both note only after their
// co_await, so starting them leaves no entry.
struct RoutineRecorder : Component {
  void Start() override {
    StartRoutine(Frames());
    StartRoutine(AtEnd());
  }
  Routine Frames() {
    for (;;) {
      co_await NextFrame();
      Note("routine");
    }
  }
  Routine AtEnd() {
    for (;;) {
      co_await EndOfFrame();
      Note("endOfFrame");
    }
  }
};

struct SystemRecorder : EngineSystem {
  void OnFixedStep(Engine&) override { Note("physics"); }
  void OnSampleInput(Engine&) override { Note("input"); }
  void OnTweens(Engine&) override { Note("tweens"); }
  void OnRender(Engine&) override { Note("render"); }
};

// Creates another recorder from inside Update.
struct Spawner : Component {
  bool spawned = false;
  void Update() override {
    // Without this guard every frame would create another recorder and add its calls to the trace.
    if (spawned) return;
    spawned = true;
    auto* r = scene().CreateObject("late").AddComponent<Recorder>();
    r->tag = "late";
  }
};

// Each test's engine is a local of the test body, so it is gone before TearDown clears the
// pointer, and callbacks during its destruction still have a live vector to write to.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  std::vector<std::string> trace;
};
}  // namespace

TEST_F(Lifecycle, FrameRunsInContractOrder) {
  Engine engine;
  SystemRecorder sys;
  engine.AddSystem(&sys);
  auto& o = engine.scene().CreateObject("o");
  o.AddComponent<Recorder>();
  o.AddComponent<RoutineRecorder>();
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"})) << "Awake and OnEnable run before AddComponent returns";
  trace.clear();
  engine.Frame(0.02);  // exactly one fixed step
  // "routine" is absent because its NextFrame wait began in this frame's Start, while the
  // end-of-frame wait begun in the same Start is already served at the close of this frame.
  std::vector<std::string> first = {"r.Start", "r.FixedUpdate", "physics", "input", "r.Update",
                                    "tweens",  "r.LateUpdate",  "render",  "endOfFrame"};
  EXPECT_EQ(trace, first);
  trace.clear();
  engine.Frame(0.02);
  // Start is not repeated, and the routine waiting for the next frame resumes after Update and
  // before the tweens.
  std::vector<std::string> second = {"r.FixedUpdate", "physics",      "input",  "r.Update",
                                     "routine",       "tweens",       "r.LateUpdate", "render", "endOfFrame"};
  EXPECT_EQ(trace, second);
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  Engine engine;
  engine.scene().CreateObject("s").AddComponent<Spawner>();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}))
      << "created mid-walk: awake at once, nothing else until it has started";
  trace.clear();
  // Two frames of 1/60 s add up to 0.033 s, enough for one fixed step of 0.02 s; the first frame
  // alone was too short. That is why one FixedUpdate appears here, after Start.
  engine.Frame(1.0 / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnFirstActivation) {
  Engine engine;
  auto& o = engine.scene().CreateObject("o");
  o.SetActive(false);
  // Adding a component to an inactive object does not wake it. Awake and OnEnable wait for the
  // activation below and run inside that SetActive call.
  o.AddComponent<Recorder>();
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(trace.empty());
  o.SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  trace.clear();
  o.SetActive(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(Lifecycle, ChildFollowsParentActivation) {
  Engine engine;
  auto& parent = engine.scene().CreateObject("p");
  auto& child = engine.scene().CreateObject("c", &parent.transform());
  child.AddComponent<Recorder>()->tag = "child";
  trace.clear();
  parent.SetActive(false);
  // Deactivating the parent leaves the child's own flag alone and changes only its effective
  // state, yet the child's components still get OnDisable.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(trace, (std::vector<std::string>{"child.OnDisable"}));
}

TEST_F(Lifecycle, DeferredDestroyRunsCallbacksAtFrameEndAndEmptiesReferences) {
  Engine engine;
  auto& o = engine.scene().CreateObject("o");
  auto* r = o.AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  ObjectRef objRef(o);
  engine.Frame(1.0 / 60);
  trace.clear();
  engine.scene().Destroy(o);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_EQ(engine.scene().Find("o"), nullptr) << "searches skip an object being destroyed";
  // The object is already marked for destruction, so this frame gives it no update callbacks and
  // ends with OnDisable followed by OnDestroy. Only then do both references turn empty.
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"})) << "no Update after Destroy";
  // The counter is not tied to this engine, so the test compares it with a reading taken just
  // before. A call through an empty reference skips the function, returns false and adds one.
  int before = EmptyReferenceCalls();
  EXPECT_FALSE(ref.Call([](Recorder&) {}));
  EXPECT_EQ(EmptyReferenceCalls(), before + 1);
}

TEST_F(Lifecycle, DisabledComponentIsNotUpdatedButKeepsItsStart) {
  Engine engine;
  auto* r = engine.scene().CreateObject("o").AddComponent<Recorder>();
  r->SetEnabled(false);
  // Discards Awake, OnEnable and the OnDisable from switching the component off.
  trace.clear();
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(trace.empty()) << "Start waits until the component is enabled";
  r->SetEnabled(true);
  engine.Frame(1.0 / 60);
  // Fatal on purpose: the two lines below index the trace and would read past its end if it were
  // shorter.
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], "r.OnEnable");
  EXPECT_EQ(trace[1], "r.Start");
}

TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
  struct Count : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  struct Case {
    float timeScale;
    int frames;
    double dt;
    int expected;
  };
  // Steps are 0.02 s of scaled time. Sixty frames of 1/60 s make 1 s and 50 steps, half speed
  // gives 25, and the capped frame gives 0.333 / 0.02 = 16.7, of which 16 whole steps run. The
  // counts are exact, so rounding in the summed time must not cost a step.
  for (Case c : {Case{1, 60, 1.0 / 60, 50}, Case{0, 60, 1.0 / 60, 0}, Case{0.5f, 60, 1.0 / 60, 25},
                 Case{1, 1, 1.0, 16}}) {  // a 1 s frame is capped at 1/3 s
    // A fresh engine for each case keeps leftover fixed-step time from carrying over into the
    // next.
    Engine engine;
    auto* k = engine.scene().CreateObject("o").AddComponent<Count>();
    engine.time.timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) engine.Frame(c.dt);
    EXPECT_EQ(k->fixed, c.expected) << "timeScale " << c.timeScale << " dt " << c.dt;
  }
}
