// The tween phase with many live tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/Tweener.h"

namespace murkel {
namespace {

// 1,000 float tweens (getter/setter lambdas), advanced one frame per iteration.
void BM_TweenerAdvance1000FloatTweens(benchmark::State& state) {
  Engine engine;
  Tweener tweener(engine);
  std::vector<float> values(1000, 0.f);
  for (float& v : values)
    tweener.To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 1e9f).SetEase(Ease::InOutQuad);
  for (auto _ : state) {
    tweener.Advance(1.f / 60, 1.f / 60);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenerAdvance1000FloatTweens);

// 1,000 local-position tweens of linked game objects (the link is checked every frame).
void BM_TweenerAdvance1000TransformTweens(benchmark::State& state) {
  Engine engine;
  Tweener tweener(engine);
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = engine.scene().CreateObject("mover");
    tweener.DoLocalMove(o.transform(), Vec3(1, 2, 3), 1e9f);
  }
  for (auto _ : state) tweener.Advance(1.f / 60, 1.f / 60);
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenerAdvance1000TransformTweens);

}  // namespace
}  // namespace murkel
