// What a frame of the gameplay scene costs to draw at 1280 x 720: the whole frame as the GPU (here
// Mesa's software rasteriser) finishes it, and the CPU time the renderer spends issuing it.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/GlWindow.h"
#include "tests/desktop/RenderFixture.h"

namespace murkel::testing {
namespace {

constexpr int kW = 1280, kH = 720;

struct Gameplay {
  TempFolder folder;
  GlWindow window;
  std::unique_ptr<DesktopSession> session;
  unsigned target = 0;
  std::string error;

  Gameplay() {
    if (!GlAvailable(error) || !InitVideo(true, error) || !window.Open("bench", kW, kH, SDL_WINDOW_HIDDEN, error)) return;
    session = std::make_unique<DesktopSession>();
    SessionOptions o;
    o.scene = "MurkelGameplay";
    o.dataDir = folder.path().string();
    o.headless = true;
    bool bad = false;
    if (!session->Start(o, error, bad) || !session->InitRenderer(error)) {
      session.reset();
      return;
    }
    target = session->renderer().CreateOffscreenTarget(kW, kH);
    // Past the night's title card: the house and the clock are on screen.
    for (int i = 0; i < 8 * 60; ++i) session->Frame(1.0 / 60.0, target, kW, kH, false);
    session->Draw(target, kW, kH);  // first uploads happen outside the timing
    glFinish();
  }
  static Gameplay& Get() {
    static Gameplay g;
    return g;
  }
};

void Report(benchmark::State& state, DesktopSession& s, double submitTotal, double cpuTotal) {
  const RenderStats& st = s.renderer().stats();
  const double n = static_cast<double>(state.iterations());
  state.counters["submit_ms"] = submitTotal * 1000.0 / n;
  state.counters["submit_cpu_ms"] = cpuTotal * 1000.0 / n;
  state.counters["drawn"] = st.renderersDrawn;
  state.counters["culled"] = st.renderersCulled;
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["triangles"] = static_cast<double>(st.triangles);
}

// The whole frame, until the pixels are done.
void BM_GameplayFrameRender(benchmark::State& state) {
  Gameplay& g = Gameplay::Get();
  if (!g.session) {
    state.SkipWithError(("no GL session: " + g.error).c_str());
    return;
  }
  g.session->engine().qualityLevel = static_cast<int>(state.range(0));
  double submit = 0, cpu = 0;
  for (auto _ : state) {
    g.session->Draw(g.target, kW, kH);
    glFinish();
    submit += g.session->renderer().stats().submitSeconds;
    cpu += g.session->renderer().stats().submitCpuSeconds;
  }
  Report(state, *g.session, submit, cpu);
}
BENCHMARK(BM_GameplayFrameRender)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Only the renderer's CPU work: culling, light choice, uniforms and draw calls.
void BM_GameplayFrameSubmit(benchmark::State& state) {
  Gameplay& g = Gameplay::Get();
  if (!g.session) {
    state.SkipWithError(("no GL session: " + g.error).c_str());
    return;
  }
  g.session->engine().qualityLevel = 2;
  double submit = 0, cpu = 0;
  for (auto _ : state) {
    g.session->Draw(g.target, kW, kH);
    state.PauseTiming();
    glFinish();
    submit += g.session->renderer().stats().submitSeconds;
    cpu += g.session->renderer().stats().submitCpuSeconds;
    state.ResumeTiming();
  }
  Report(state, *g.session, submit, cpu);
}
BENCHMARK(BM_GameplayFrameSubmit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace murkel::testing
