/*
 * Checks tweens, which carry a value from where it stands to an end value over a set time, by
 * running them and comparing values, callbacks and handles. Values are reached through a getter
 * and a setter, often lambdas that capture a local by reference, so no frame may run once that
 * local is gone while its tween is active. Time normally comes from engine frames through Run(),
 * after Install() has hooked the tweener up; some tests call Advance() with steps of their own.
 * Sequences, object targets, shakes and waiting routines are then tested on top of the plain
 * tween.
 */
#include "platform/services/Tweener.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace murkel {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct TweenerTest : ::testing::Test {
  Engine engine;
  Tweener tweener{engine};
  TweenerTest() { tweener.Install(); }
  // Runs frames until `seconds` of real time have passed.
  void Run(double seconds) { engine.RunFrames(static_cast<int64_t>(std::lround(seconds / kFrame)), kFrame); }
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Relies on the Ease values running without gaps from 0 to OutBack; an ease added after OutBack
  // is not covered until this bound moves.
  for (int e = 0; e <= static_cast<int>(Ease::OutBack); ++e) {
    Ease ease = static_cast<Ease>(e);
    EXPECT_EQ(Evaluate(ease, 0), 0) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1), 1) << EaseName(ease);
    EXPECT_EQ(ParseEase(EaseName(ease)), ease);
  }
  EXPECT_FALSE(ParseEase("Bouncy"));
}

TEST_F(TweenerTest, ValuesAtChosenTimesFollowEachEase) {
  struct Case {
    Ease ease;
    // Eased progress, as a fraction of the way to the end value, at a quarter, half and three
    // quarters of the duration.
    float at25, at50, at75;
  };
  // The sine of 45 degrees. The sine eases sweep a quarter turn, so a quarter of the time is 22.5
  // degrees, or 0.3926991 radians.
  const float s45 = std::sqrt(0.5f);
  const std::vector<Case> cases = {
      {Ease::Linear, 0.25f, 0.5f, 0.75f},
      {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
      {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
      {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
      {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
      {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
      {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
      {Ease::InSine, 1 - std::cos(0.3926991f), 1 - s45, 1 - std::cos(1.1780972f)},
      {Ease::OutSine, std::sin(0.3926991f), s45, std::sin(1.1780972f)},
      {Ease::InOutSine, (1 - s45) / 2, 0.5f, (1 + s45) / 2},
      {Ease::InBack, -0.0641f, -0.0877f, 0.1825f},
      {Ease::OutBack, 0.8175f, 1.0877f, 1.0641f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)));
    float v = 0;
    // An end value of 8 scales both the table and the tolerance: 8e-3 is 0.001 of progress, enough
    // for the four-digit InBack and OutBack figures. InBack at half time, for instance, is 8 *
    // -0.0877, about -0.7, below the start.
    tweener.To([&] { return v; }, [&](float x) { v = x; }, 8.f, 1.f).SetEase(c.ease);
    Run(0.25);
    EXPECT_NEAR(v, 8 * c.at25, 8e-3);
    Run(0.25);
    EXPECT_NEAR(v, 8 * c.at50, 8e-3);
    Run(0.25);
    EXPECT_NEAR(v, 8 * c.at75, 8e-3);
    Run(0.25);
    EXPECT_EQ(v, 8.f) << "lands exactly on the end value";
    EXPECT_EQ(tweener.activeCount(), 0u);
    tweener.KillAll();  // `v` goes out of scope
  }
}

TEST_F(TweenerTest, TheDefaultEaseIsOutQuadAndTheStartIsReadAfterTheDelay) {
  float v = 0;
  int updates = 0, completions = 0;
  Tween t = tweener.To([&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f)
                .SetDelay(0.5f)
                .OnUpdate([&] { ++updates; })
                .OnComplete([&] { ++completions; });
  Run(0.25);
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(t.IsPlaying());
  v = 6;  // moved by someone else during the delay: the tween starts from here
  // The first 0.25 s uses up the delay and the other 0.5 s is half the duration, where OutQuad has
  // covered 0.75 of the way from 6 to 10, giving 9.
  Run(0.25 + 0.5);
  EXPECT_NEAR(v, 6 + 4 * 0.75f, 1e-3);
  EXPECT_TRUE(t.IsPlaying());
  Run(0.5);
  EXPECT_EQ(v, 10);
  EXPECT_EQ(completions, 1);
  // Updates are counted over the 1 s duration only, 60 frames; the 0.5 s of delay would add 30
  // more. The slack of 1 covers the frame in which the delay runs out.
  EXPECT_NEAR(updates, 60, 1) << "one update per frame from the start to the end";
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenerTest, RealTimeTweensRunWhileTheTimeScaleIsZero) {
  float scaled = 0, real = 0;
  tweener.To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.f, 0.5f);
  bool done = false;
  // SetUpdate(true) puts this tween on unscaled time; the one above keeps the default and follows
  // the time scale.
  tweener.To([&] { return real; }, [&](float x) { real = x; }, 1.f, 0.5f).SetUpdate(true).OnComplete([&] { done = true; });
  engine.time.timeScale = 0;
  Run(0.5);
  EXPECT_TRUE(done);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 0) << "a scaled tween is frozen";
  engine.time.timeScale = 2;
  // 0.3 s of real time at scale 2 is 0.6 s of scaled time, more than the 0.5 s the frozen tween
  // still needs.
  Run(0.3);
  EXPECT_EQ(scaled, 1) << "and runs at the time scale afterwards";
}

TEST_F(TweenerTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
  float a = 0, b = 0;
  int aDone = 0, bDone = 0;
  Tween ta = tweener.To([&] { return a; }, [&](float x) { a = x; }, 1.f, 1.f).OnComplete([&] { ++aDone; });
  Tween tb = tweener.To([&] { return b; }, [&](float x) { b = x; }, 1.f, 1.f).OnComplete([&] { ++bDone; });
  Run(0.5);
  const float aAtKill = a;
  ta.Kill();
  tb.Kill(true);
  // Read before another frame runs: Kill(true) writes the end value and calls OnComplete within
  // the call itself.
  EXPECT_EQ(b, 1);
  EXPECT_EQ(bDone, 1);
  Run(1);
  EXPECT_EQ(a, aAtKill);
  EXPECT_EQ(aDone, 0);
  EXPECT_FALSE(ta.IsActive());
  ta.Kill(true);  // killing a dead tween does nothing
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);

  // A tween killed before its first frame still reaches its end with complete.
  float c = 3;
  // The delay of 5 s has not begun to pass, so neither a first update nor the read of the start
  // value can be relied on here.
  tweener.To([&] { return c; }, [&](float x) { c = x; }, 9.f, 1.f).SetDelay(5).Kill(true);
  EXPECT_EQ(c, 9);
}

TEST_F(TweenerTest, KillByTargetStopsItsTweensAndTheSequencesHoldingThem) {
  GameObject& panel = engine.scene().CreateObject("panel");
  GameObject& other = engine.scene().CreateObject("other");
  tweener.DoLocalMove(panel.transform(), Vec3(0, 50, 0), 1);
  // Targets are told apart by address: this tween belongs to the GameObject, while the move and
  // the scale belong to its transform. Killing by one leaves the other's tweens running.
  Tween alpha = tweener.To([] { return 0.f; }, [](float) {}, 1.f, 1.f).SetTarget(&panel);
  Sequence seq = tweener.CreateSequence();
  seq.Append(tweener.DoScale(panel.transform(), 2, 1));
  Tween unrelated = tweener.DoLocalMove(other.transform(), Vec3(1), 1);
  Run(0.1);
  // The scale is not counted on its own; as a step it takes its sequence down, and the two count
  // as one.
  EXPECT_EQ(tweener.Kill(&panel.transform()), 2) << "the move and the sequence with the scale";
  EXPECT_TRUE(alpha.IsActive()) << "another target";
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(tweener.Kill(&panel), 1);
  EXPECT_TRUE(unrelated.IsActive());
  const Vec3 at = panel.transform().localPosition();
  Run(1);
  EXPECT_EQ(panel.transform().localPosition(), at);
  EXPECT_EQ(other.transform().localPosition(), Vec3(1));
}

TEST_F(TweenerTest, CallbacksMayKillAndCreateTweens) {
  float v = 0, w = 0;
  // Declared ahead of the tween because the update callback captures it by reference and uses the
  // handle assigned below.
  Tween self;
  self = tweener.To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f).OnUpdate([&] {
    // OutQuad first passes 0.5 at the 18th frame: progress 0.3 gives 1 - 0.7 * 0.7 = 0.51. The
    // kill comes from inside the tween's own update, and no later frame may write v.
    if (v > 0.5f) self.Kill();
  });
  int chained = 0;
  tweener.To([&] { return w; }, [&](float x) { w = x; }, 1.f, 0.2f).OnComplete([&] {
    // Adds a tween while the tweener is still handling the completion of the first. Its start is
    // the 1 just reached, and 0.2 s more brings w back to 0.
    tweener.To([&] { return w; }, [&](float x) { w = x; }, 0.f, 0.2f).OnComplete([&] { ++chained; });
  });
  Run(1);
  EXPECT_GT(v, 0.5f);
  EXPECT_LT(v, 0.6f);
  EXPECT_EQ(chained, 1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(tweener.activeCount(), 0u);
}

TEST_F(TweenerTest, ATweenOfADestroyedObjectStopsQuietly) {
  GameObject& door = engine.scene().CreateObject("door");
  int completions = 0;
  Tween t = tweener.DoLocalMove(door.transform(), Vec3(0, 0, 2), 1).OnComplete([&] { ++completions; });
  float light = 1;
  int lightWrites = 0;
  // The lambdas name no object, so SetLink is what ties this tween to the door; the move above is
  // tied to it through its transform.
  tweener.To([&] { return light; }, [&](float x) { light = x, ++lightWrites; }, 0.f, 1.f).SetLink(door);
  Run(0.3);
  engine.scene().Destroy(door);
  const int writes = lightWrites;
  Run(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completions, 0);
  // One further write is accepted for the frame in which the destroyed object is being removed.
  EXPECT_LE(lightWrites, writes + 1) << "nothing is written once the object is gone";
  EXPECT_EQ(tweener.activeCount(), 0u);
}

TEST_F(TweenerTest, SequencesPlaceStepsByAppendJoinAndInsert) {
  float a = 0, b = 0, c = 0, d = 0;
  std::vector<std::string> events;
  auto tw = [&](float& v, float dur) {
    // Capturing v by reference binds to the caller's variable, not to the parameter, so the
    // lambdas stay valid after this helper returns. The linear ease makes each expected value
    // plain elapsed time over duration.
    return tweener.To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, dur).SetEase(Ease::Linear);
  };
  Sequence s = tweener.CreateSequence();
  s.Append(tw(a, 1))                                    // 0 .. 1
      .Join(tw(b, 0.5f))                                 // 0 .. 0.5
      .AppendInterval(0.5f)                              // 1 .. 1.5
      .AppendCallback([&] { events.push_back("callback " + std::to_string(c)); })  // at 1.5
      .Append(tw(c, 1))                                  // 1.5 .. 2.5
      .Insert(0.25f, tw(d, 0.5f));                       // 0.25 .. 0.75
  s.OnComplete([&] { events.push_back("done"); });
  EXPECT_FLOAT_EQ(s.duration(), 2.5f);

  Run(0.6);
  EXPECT_NEAR(a, 0.6f, 1e-4);
  EXPECT_EQ(b, 1);
  // d started at 0.25, so at 0.6 it has run 0.35 of its 0.5 s, or 0.7.
  EXPECT_NEAR(d, 0.7f, 1e-4);
  EXPECT_EQ(c, 0);
  Run(1);  // 1.6
  EXPECT_EQ(a, 1);
  EXPECT_EQ(d, 1);
  // The frame that passes 1.5 runs the callback before it moves c, which is why the recorded value
  // is still 0.
  EXPECT_EQ(events, (std::vector<std::string>{"callback 0.000000"}));
  EXPECT_NEAR(c, 0.1f, 1e-4);
  Run(0.5);  // 2.1
  EXPECT_NEAR(c, 0.6f, 1e-4);
  Run(0.5);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(events.back(), "done");
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenerTest, ALongFramePlaysASequencesStepsInTimeOrder) {
  std::vector<int> order;
  float v = 0;
  // Steps are added out of time order, as 3, 1, 2, so the recorded order can only come from their
  // positions.
  Sequence s = tweener.CreateSequence();
  s.InsertCallback(0.6f, [&] { order.push_back(3); })
      .Insert(0, tweener.To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.2f).OnComplete([&] { order.push_back(1); }))
      .InsertCallback(0.3f, [&] { order.push_back(2); });
  tweener.Advance(0.25f, 0.25f);
  EXPECT_EQ(order, (std::vector<int>{1}));
  // This single step passes both 0.3 and 0.6; the callback at 0.3 has to run first although it was
  // added last.
  tweener.Advance(1.f, 1.f);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(TweenerTest, KillingASequenceWithCompleteRunsWhatIsLeft) {
  float a = 0, b = 0;
  int calls = 0;
  Sequence s = tweener.CreateSequence();
  s.Append(tweener.To([&] { return a; }, [&](float x) { a = x; }, 1.f, 1.f))
      .AppendCallback([&] { ++calls; })
      .Append(tweener.To([&] { return b; }, [&](float x) { b = x; }, 2.f, 1.f));
  Run(0.5);
  // Stops halfway through the first step: a is finished, the pending callback runs once and b goes
  // straight to 2 without having started.
  s.Kill(true);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(calls, 1);

  // Killing a step kills the sequence that holds it, without completing.
  float c = 0;
  int done = 0;
  Sequence t = tweener.CreateSequence();
  Tween step = tweener.To([&] { return c; }, [&](float x) { c = x; }, 1.f, 1.f);
  t.Append(step).OnComplete([&] { ++done; });
  Run(0.5);
  step.Kill();
  EXPECT_FALSE(t.IsActive());
  Run(1);
  EXPECT_LT(c, 1);
  EXPECT_EQ(done, 0);
}

TEST_F(TweenerTest, RotationsTakeTheShortWayRound) {
  GameObject& o = engine.scene().CreateObject("door");
  o.transform().SetLocalRotation(math::Euler(Vec3(0, 350, 0)));
  // From 350 to 10 the short way is 20 degrees through 360, so the halfway point is 0; the long
  // way would pass 180.
  tweener.DoLocalRotate(o.transform(), math::Euler(Vec3(0, 10, 0)), 1).SetEase(Ease::Linear);
  Run(0.5);
  // Compared as an angle difference because a result just under 360 is as good as one just over 0.
  EXPECT_NEAR(math::DeltaAngle(0, o.transform().localEulerAngles().y), 0, 0.05);
  Run(0.6);
  EXPECT_NEAR(o.transform().localEulerAngles().y, 10, 1e-3);
}

TEST_F(TweenerTest, IntegerCountsWriteEachWholeNumberOnce) {
  int exp = 10;
  std::vector<int> written;
  tweener.To([&] { return exp; }, [&](int v) { exp = v, written.push_back(v); }, 15, 0.6f).SetEase(Ease::Linear);
  Run(0.7);
  // 36 frames produce only six writes: the setter is called when the rounded value changes, plus
  // once for the starting 10.
  EXPECT_EQ(written, (std::vector<int>{10, 11, 12, 13, 14, 15}));
}

TEST_F(TweenerTest, VectorAndColourTweensInterpolateEveryComponent) {
  Color col{1, 0, 0, 0};
  tweener.To([&] { return col; }, [&](const Color& c) { col = c; }, Color{0, 1, 0.5f, 1}, 1.f).SetEase(Ease::Linear);
  GameObject& o = engine.scene().CreateObject("badge");
  // A single number sets all three components, so the scale runs from 1 to 0 and y is 0.5 at half
  // time.
  tweener.DoScale(o.transform(), 0.f, 1).SetEase(Ease::Linear);
  Run(0.5);
  EXPECT_NEAR(col.r, 0.5f, 1e-4);
  EXPECT_NEAR(col.g, 0.5f, 1e-4);
  EXPECT_NEAR(col.b, 0.25f, 1e-4);
  EXPECT_NEAR(col.a, 0.5f, 1e-4);
  EXPECT_NEAR(o.transform().localScale().y, 0.5f, 1e-4);
}

TEST_F(TweenerTest, AShakeStaysWithinItsStrengthAndReturnsToTheStart) {
  GameObject& cam = engine.scene().CreateObject("camera");
  cam.transform().SetLocalPosition(Vec3(0, 1.6f, 0));
  ShakeSettings s;
  s.strength = Vec3(0.5f, 0.5f, 0);
  s.vibrato = 10;
  Tween shake = tweener.DoShakePosition(cam.transform(), 2.5f, s);
  float maxOffset = 0, lateMax = 0;
  // The shake lasts 2.5 s, or 150 frames; ten more make sure that it has ended and put the camera
  // back.
  for (int f = 0; f < 160; ++f) {
    engine.Frame(kFrame);
    Vec3 off = cam.transform().localPosition() - Vec3(0, 1.6f, 0);
    EXPECT_EQ(off.z, 0) << "no strength along z";
    EXPECT_LE(std::abs(off.x), 0.5f + 1e-5f);
    EXPECT_LE(std::abs(off.y), 0.5f + 1e-5f);
    maxOffset = std::max(maxOffset, glm::length(off));
    // Samples the last 20 or so frames of the shake, where its offset should have faded to a small
    // part of the peak.
    if (f > 130) lateMax = std::max(lateMax, glm::length(off));
  }
  EXPECT_GT(maxOffset, 0.3f) << "it does shake";
  EXPECT_LT(lateMax, maxOffset * 0.35f) << "and fades out";
  EXPECT_EQ(cam.transform().localPosition(), Vec3(0, 1.6f, 0));
  EXPECT_FALSE(shake.IsActive());

  // The same seed gives the same shake; completing a shake puts the object back.
  auto path = [](uint64_t seed) {
    Engine e(EngineConfig{seed});
    Tweener t(e);
    Vec3 v(0);
    std::vector<Vec3> out;
    t.Shake([&] { return v; }, [&](const Vec3& x) { v = x; }, 1, {Vec3(3), 15, 90, true, false});
    for (int i = 0; i < 30; ++i) {
      t.Advance(1.f / 60, 1.f / 60);
      out.push_back(v);
      EXPECT_EQ(v, glm::round(v)) << "snapping keeps whole units";
    }
    return out;
  };
  EXPECT_EQ(path(7), path(7));
  EXPECT_NE(path(7), path(8));
  Tween again = tweener.DoShakePosition(cam.transform(), 1, s);
  Run(0.3);
  again.Kill(true);
  EXPECT_EQ(cam.transform().localPosition(), Vec3(0, 1.6f, 0));
}

// Runs two tweens one after the other from a routine and logs the scene time at which each wait
// ends: the first by completion, the second by a kill. The routine is suspended at each co_await,
// so the tweens and the clock go on in between.
struct Waiter : Component {
  Tweener* tweener = nullptr;
  float value = 0;
  std::vector<std::pair<std::string, double>> log;
  Routine Fade() {
    Tween t = tweener->To([this] { return value; }, [this](float v) { value = v; }, 1.f, 0.5f);
    co_await t.WaitForCompletion();
    log.emplace_back("faded", engine().time.time);
    Tween killed = tweener->To([this] { return value; }, [this](float v) { value = v; }, 0.f, 5.f);
    killed.SetDelay(0);
    // Serves as a timer: its value is discarded, and its completion kills the 5 s fade after 0.2
    // s. The handle is captured by value and refers to the same tween.
    tweener->To([] { return 0.f; }, [](float) {}, 1.f, 0.2f).OnComplete([killed] { killed.Kill(); });
    co_await killed.WaitForCompletion();
    log.emplace_back("killed", engine().time.time);
  }
};

TEST_F(TweenerTest, ARoutineWaitsForATweensCompletionOrKill) {
  GameObject& o = engine.scene().CreateObject("fader");
  Waiter* w = o.AddComponent<Waiter>();
  w->tweener = &tweener;
  w->StartRoutine(w->Fade());
  Run(1);
  ASSERT_EQ(w->log.size(), 2u);
  // Each wait ends in the frame after its tween finished or was killed.
  EXPECT_GT(w->log[0].second, 0.5);
  EXPECT_LT(w->log[0].second, 0.5 + 2 * kFrame + 1e-6);
  EXPECT_GT(w->log[1].second, w->log[0].second + 0.2);
  EXPECT_LT(w->log[1].second, w->log[0].second + 0.2 + 2 * kFrame + 1e-6);
  // 0.2 s of 5 s is progress 0.04, where OutQuad has covered 1 - 0.96 * 0.96, about 0.08, leaving
  // value near 0.92.
  EXPECT_GT(w->value, 0.9f) << "the killed fade back had barely begun";
}

}  // namespace
}  // namespace murkel
