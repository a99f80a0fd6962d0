// The visibility pass over every renderer against every enabled camera (what drawing culls with;
// the render step itself only updates the renderers the game asks about).
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

namespace murkel {
namespace {

struct Stage {
  Engine engine;
  RenderWorld world{engine};
  std::vector<MeshRenderer*> renderers;

  Stage(int count, int cameras) {
    for (int c = 0; c < cameras; ++c) {
      GameObject& go = engine.scene().CreateObject("camera");
      go.transform().SetEulerAngles({0, 90.f * static_cast<float>(c), 0});
      go.AddComponent<Camera>()->farClipPlane = 60;
    }
    auto box = Mesh::CreatePrimitive(Mesh::Primitive::Box);
    for (int i = 0; i < count; ++i) {
      GameObject& go = engine.scene().CreateObject("prop");
      // A house-sized spread around the cameras: some in view, most not.
      go.transform().SetPosition({engine.random.Range(-80.f, 80.f), engine.random.Range(0.f, 5.f),
                                  engine.random.Range(-80.f, 80.f)});
      auto* r = go.AddComponent<MeshRenderer>();
      r->SetMesh(box);
      renderers.push_back(r);
    }
  }
};

void BM_Visibility(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    stage.world.UpdateVisibilityOfAll();
    benchmark::DoNotOptimize(stage.renderers.front()->isVisible());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["ns_per_renderer"] = benchmark::Counter(
      static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}
// Static props, one camera (the player's) and two (a second view, as in the jump scare).
BENCHMARK(BM_Visibility)->Args({2000, 1})->Args({2000, 2})->Unit(benchmark::kMicrosecond);

void BM_VisibilityAllMoving(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), 1);
  float t = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t += 0.01f;
    for (MeshRenderer* r : stage.renderers) r->transform().SetLocalPosition(r->transform().localPosition() + Vec3(0, t, 0));
    state.ResumeTiming();
    stage.world.UpdateVisibilityOfAll();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The worst case: every renderer moved since the last frame, so every world box is recomputed.
BENCHMARK(BM_VisibilityAllMoving)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace murkel
