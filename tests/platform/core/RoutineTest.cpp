// Timed routines: when they resume, and what stops them.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using namespace murkel;

namespace {
// Routines are started on components and the engine is then driven frame by frame, to pin down the
// frame in which each wait ends and the events that stop a routine early. Waiter writes the frame
// number and game time after its wait, and -1 means that it has not resumed. StartRoutine runs a
// routine up to its first wait before returning, so whatever stands before the first co_await has
// already happened when the test regains control. Handles and the scheduler's live count show
// whether a stopped routine is really gone.
struct Waiter : Component {
  int64_t resumedFrame = -1;
  double resumedAt = -1;
  int steps = 0;
  Routine WaitScaled(double s) {
    ++steps;  // the synchronous first step
    co_await WaitForSeconds(s);
    ++steps;
    resumedFrame = engine().time.frameCount;
    resumedAt = engine().time.time;
  }
  Routine WaitReal(double s) {
    co_await WaitForSecondsRealtime(s);
    resumedFrame = engine().time.frameCount;
  }
  // Never finishes by itself, so a handle that stops running proves that something else ended it.
  // steps counts completed half-second waits.
  Routine Forever() {
    for (;;) {
      co_await WaitForSeconds(0.5);
      ++steps;
    }
  }
  Routine Until(const bool* flag) {
    // The lambda keeps the pointer and reads the flag each time the condition is tested, so the
    // bool must live as long as the wait.
    co_await WaitUntil([flag] { return *flag; });
    resumedFrame = engine().time.frameCount;
  }
};

Waiter& MakeWaiter(Engine& e) { return *e.scene().CreateObject("w").AddComponent<Waiter>(); }
}  // namespace

TEST(Routines, FirstStepRunsSynchronously) {
  Engine engine;
  Waiter& w = MakeWaiter(engine);
  RoutineHandle h = w.StartRoutine(w.WaitScaled(1));
  EXPECT_EQ(w.steps, 1);
  EXPECT_TRUE(h.IsRunning());
}

TEST(Routines, ScaledWaitResumesInTheFrameWhereItsTimeHasPassed) {
  struct Case {
    double wait;
    double dt;
    int64_t frame;  // frame in which the routine resumes; the wait starts before frame 1
  };
  // A wait ends in the first frame whose time reaches it. At 0.05 s per frame, 0.1 s is reached in
  // frame 2, but 0.11 s is not, so it takes frame 3. Zero and negative waits still give up control
  // once and resume in frame 1.
  for (Case c : {Case{6.0, 1.0 / 60, 360}, Case{0.0, 1.0 / 60, 1}, Case{-1.0, 1.0 / 60, 1}, Case{0.1, 0.05, 2},
                 Case{0.11, 0.05, 3}, Case{100.0, 1.0 / 60, 6000}, Case{30.0, 1.0 / 3, 90}}) {
    Engine engine;
    Waiter& w = MakeWaiter(engine);
    w.StartRoutine(w.WaitScaled(c.wait));
    // The bound lies above the longest case, 6000 frames, so a wait that never ends fails the
    // check below and does not loop forever.
    for (int i = 0; i < 7000 && w.resumedFrame < 0; ++i) engine.Frame(c.dt);
    EXPECT_EQ(w.resumedFrame, c.frame) << "wait " << c.wait << " at dt " << c.dt;
    // The small slack allows for rounding in a time that is summed over thousands of frames.
    EXPECT_GE(w.resumedAt + 1e-6, c.wait);
  }
}

TEST(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
  Engine engine;
  engine.time.timeScale = 0;
  Waiter& scaled = MakeWaiter(engine);
  Waiter& real = MakeWaiter(engine);
  scaled.StartRoutine(scaled.WaitScaled(1));
  real.StartRoutine(real.WaitReal(1));
  for (int i = 0; i < 600; ++i) engine.Frame(1.0 / 60);
  EXPECT_EQ(scaled.resumedFrame, -1);
  // Real time runs on at scale 0, so 1 s is over after 60 frames. The scaled wait makes no
  // progress in all 600.
  EXPECT_EQ(real.resumedFrame, 60);
  engine.time.timeScale = 1;
  for (int i = 0; i < 61; ++i) engine.Frame(1.0 / 60);
  // frameCount keeps counting while time is frozen, so the scaled wait ends 60 frames after the
  // 600 frozen ones. The loop runs one frame more than that.
  EXPECT_EQ(scaled.resumedFrame, 600 + 60);
}

TEST(Routines, DeactivationStopsRoutinesAndDisablingDoesNot) {
  Engine engine;
  Waiter& w = MakeWaiter(engine);
  RoutineHandle h = w.StartRoutine(w.Forever());
  w.SetEnabled(false);
  for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
  // Sixty frames make 1 s, which completes two waits of 0.5 s.
  EXPECT_EQ(w.steps, 2) << "a disabled component's routine runs on";
  EXPECT_TRUE(h.IsRunning());
  w.gameObject().SetActive(false);
  // Checked with no frame in between: deactivation stops the routine at once.
  EXPECT_FALSE(h.IsRunning());
  w.gameObject().SetActive(true);
  for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
  EXPECT_EQ(w.steps, 2) << "re-activation does not bring a stopped routine back";
}

TEST(Routines, DestroyingTheComponentStopsItsRoutines) {
  Engine engine;
  Waiter& w = MakeWaiter(engine);
  RoutineHandle h = w.StartRoutine(w.Forever());
  engine.scene().Destroy(w.gameObject());
  // Destruction is carried out at the end of this frame, and the routine goes with its component.
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(engine.scheduler().LiveCount(), 0u);
}

TEST(Routines, StopByHandleAndStopAll) {
  Engine engine;
  Waiter& w = MakeWaiter(engine);
  // Starting the same method twice gives two independent routines, so stopping one handle must
  // leave the other running.
  RoutineHandle a = w.StartRoutine(w.Forever());
  RoutineHandle b = w.StartRoutine(w.Forever());
  a.Stop();
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  a.Stop();  // stopping twice is harmless
  w.StopAllRoutines();
  EXPECT_FALSE(b.IsRunning());
  EXPECT_EQ(w.runningRoutines(), 0u);
}

TEST(Routines, TimersResumeInWakeUpOrderThenInTheOrderTheyWereMade) {
  struct Order : Component {
    std::vector<int>* out = nullptr;
    Routine Wait(double s, int id) {
      co_await WaitForSeconds(s);
      out->push_back(id);
    }
  };
  Engine engine;
  std::vector<int> order;
  auto* o = engine.scene().CreateObject("o").AddComponent<Order>();
  o->out = &order;
  // Due in one 0.5 s frame, made out of order; one far beyond the wheel's horizon.
  for (auto [s, id] : {std::pair{0.3, 3}, {0.1, 1}, {0.3, 4}, {0.2, 2}, {20.0, 5}}) o->StartRoutine(o->Wait(s, id));
  // A frame is capped at 1/3 s, so half a second takes two. The first passes 0.1 and 0.2 and
  // appends 1 and 2, although 2 was made last of the four. The second passes both 0.3 s waits, and
  // that tie is settled by creation order: 3, then 4.
  engine.Frame(0.25);
  engine.Frame(0.25);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  // Another 25 s of frames carries the clock past the 20 s wait.
  for (int i = 0; i < 100; ++i) engine.Frame(0.25);
  EXPECT_EQ(order.back(), 5);
}

TEST(Routines, ConditionWaitResumesInTheFrameItHolds) {
  Engine engine;
  Waiter& w = MakeWaiter(engine);
  bool flag = false;
  w.StartRoutine(w.Until(&flag));
  for (int i = 0; i < 10; ++i) engine.Frame(1.0 / 60);
  EXPECT_EQ(w.resumedFrame, -1);
  flag = true;
  engine.Frame(1.0 / 60);
  // Ten frames ran with the flag false, and the eleventh is the first to see it true.
  EXPECT_EQ(w.resumedFrame, 11);
}

TEST(Routines, AZeroWaitInALoopDoesNotStallTheFrame) {
  struct Spinner : Component {
    int spins = 0;
    Routine Spin() {
      for (;;) {
        ++spins;
        co_await WaitForSeconds(0);
      }
    }
  };
  Engine engine;
  auto* s = engine.scene().CreateObject("s").AddComponent<Spinner>();
  s->StartRoutine(s->Spin());
  for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
  // One spin inside StartRoutine plus one in each of five frames makes 6. If a zero wait resumed
  // within the same frame, this loop would never return control to the engine.
  EXPECT_EQ(s->spins, 6) << "one step per frame";
}

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectEndsCleanly) {
  struct SelfStop : Component {
    bool after = false;
    Routine Run() {
      co_await NextFrame();
      // The routine stops itself while it is still running. Its code continues to the next
      // co_await and is not resumed from there, so `after` stays false.
      gameObject().SetActive(false);
      co_await NextFrame();
      after = true;
    }
  };
  Engine engine;
  auto* s = engine.scene().CreateObject("s").AddComponent<SelfStop>();
  RoutineHandle h = s->StartRoutine(s->Run());
  for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_FALSE(s->after);
  EXPECT_EQ(engine.scheduler().LiveCount(), 0u);
}
