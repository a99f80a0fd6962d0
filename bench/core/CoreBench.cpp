// Engine primitives: the per-frame walk, routine resumption, scene loading.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/scene_io/ComponentRegistry.h"
#include "platform/scene_io/SceneLoader.h"

using namespace murkel;

namespace {
// Each benchmark builds its own Engine, fills the scene with the components below and steps whole
// frames, or loads a scene, inside the timed loop. Setup stays outside that loop, except in the
// loading benchmark, which times engine construction and teardown too. Ticker is both the cheap
// per-frame load and the type named in the generated scene text, while Sleeper hosts the routines.
struct Ticker : Component {
  float elapsed = 0;
  float threshold = 5;
  int crossings = 0;
  void Update() override {
    elapsed += engine().time.deltaTime;
    if (elapsed > threshold) {
      elapsed = 0;
      ++crossings;
    }
  }
  // The visited names are the link to scene text: "threshold" here matches the key written in
  // BM_LoadScene1000.
  void Fields(FieldVisitor& v) override {
    v("threshold", threshold);
    v("elapsed", elapsed);
  }
};

struct Sleeper : Component {
  // Never returns, so a started routine keeps waiting again after each resumption.
  Routine Tick(double period) {
    for (;;) co_await WaitForSeconds(period);
  }
};
}  // namespace

// Cost of one component's Update call inside the frame walk.
static void BM_ComponentUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < n; ++i) engine.scene().CreateObject("o").AddComponent<Ticker>();
  engine.Frame(1.0 / 60);
  for (auto _ : state) engine.Frame(1.0 / 60);
  // The inverted rate gives seconds per update, and a whole frame is shared among n components: a
  // 50 µs frame with 10000 of them yields 5e-9.
  state.counters["ns_per_update"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Routines that resume every frame: the cost of one resumption (heap pop, resume, new wait).
static void BM_RoutineResume(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  auto* s = engine.scene().CreateObject("s").AddComponent<Sleeper>();
  // 0.001 s is shorter than the 1/60 s frame, so each wait is due by the next frame.
  for (int i = 0; i < n; ++i) s->StartRoutine(s->Tick(0.001));
  engine.Frame(1.0 / 60);
  // Read after the warm-up frame, so its resumptions stay out of the difference.
  uint64_t before = engine.scheduler().resumptions();
  for (auto _ : state) engine.Frame(1.0 / 60);
  double resumed = static_cast<double>(engine.scheduler().resumptions() - before);
  state.counters["resumptions_per_frame"] = resumed / static_cast<double>(state.iterations());
  state.counters["ns_per_resume"] =
      benchmark::Counter(resumed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Ten thousand routines asleep on long timers: a frame should cost what an empty one does.
static void BM_SleepingRoutinesFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  auto* s = engine.scene().CreateObject("s").AddComponent<Sleeper>();
  // Waits run from 1000 s upward; at 1/60 s per frame the first comes due after about 60000
  // frames.
  for (int i = 0; i < n; ++i) s->StartRoutine(s->Tick(1000.0 + i));
  for (auto _ : state) engine.Frame(1.0 / 60);
  state.counters["live_routines"] = static_cast<double>(engine.scheduler().LiveCount());
}
// Zero routines gives the baseline for the 10000 case.
BENCHMARK(BM_SleepingRoutinesFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Reading, checking and building a scene file of 1,000 objects with a component each.
static void BM_LoadScene1000(benchmark::State& state) {
  ComponentRegistry::Global().Add<Ticker>("Ticker");
  std::string text = "{\"objects\": [\n";
  for (int i = 0; i < 1000; ++i) {
    text += "{\"id\": \"o" + std::to_string(i) + "\", \"position\": [" + std::to_string(i) +
            ", 0, 1], \"rotation\": [0, 90, 0], \"components\": [{\"type\": \"Ticker\", \"threshold\": 2.5}]}";
    // JSON allows no trailing comma, so i = 999 gets only a newline.
    text += i + 1 < 1000 ? ",\n" : "\n";
  }
  text += "]}";
  FileSceneSource source(ProjectSettings{});
  for (auto _ : state) {
    Engine engine;
    std::string error;
    auto doc = source.ParseText(text, "bench.json", error);
    // The null test comes first, so a failed parse never reaches *doc.
    if (!doc || !source.Build(*doc, engine.scene(), error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(engine.scene().objectCount());
  }
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);
