// What a frame of the gameplay scene costs to draw at 1280 x 720: the whole frame as the GPU (here
// Mesa's software rasteriser) finishes it, and the CPU time the renderer spends issuing it.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/GlWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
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

// Times whole frames drawn until their pixels are done, and reports them.
void DrawUntilDone(benchmark::State& state, DesktopSession& s, unsigned target) {
  double submit = 0, cpu = 0;
  for (auto _ : state) {
    s.Draw(target, kW, kH);
    glFinish();
    submit += s.renderer().stats().submitSeconds;
    cpu += s.renderer().stats().submitCpuSeconds;
  }
  Report(state, s, submit, cpu);
}

// The whole frame, until the pixels are done.
void BM_GameplayFrameRender(benchmark::State& state) {
  Gameplay& g = Gameplay::Get();
  if (!g.session) {
    state.SkipWithError(("no GL session: " + g.error).c_str());
    return;
  }
  g.session->engine().qualityLevel = static_cast<int>(state.range(0));
  DrawUntilDone(state, *g.session, g.target);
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

// The frame from other places the player stands: the yard looking at the whole house (every
// room's furniture in view), the garden behind it, the furnished living room and kitchen.
struct View {
  const char* name;
  Vec3 position;
  float yaw;
};
const View kViews[] = {{"yard", {12, 0, -16}, 0},
                       {"garden", {14, 0, 32}, 180},
                       {"corner", {-10, 0, -10}, 45},
                       {"living_room", {6.6f, 0.3f, 1.0f}, -55},
                       {"kitchen", {16.9f, 0.3f, 5.2f}, 125}};

void BM_GameplayViewRender(benchmark::State& state) {
  Gameplay& g = Gameplay::Get();
  if (!g.session) {
    state.SkipWithError(("no GL session: " + g.error).c_str());
    return;
  }
  const View& view = kViews[state.range(0)];
  state.SetLabel(view.name);
  GameObject* player = g.session->engine().scene().FindById("Player");
  if (!player) {
    state.SkipWithError("no Player");
    return;
  }
  g.session->engine().qualityLevel = 2;
  player->transform().SetPosition(view.position);
  player->transform().SetRotation(math::Euler(Vec3(0, view.yaw, 0)));
  for (int i = 0; i < 3; ++i) g.session->Frame(1.0 / 60.0, g.target, kW, kH, false);
  glFinish();
  DrawUntilDone(state, *g.session, g.target);
}
BENCHMARK(BM_GameplayViewRender)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace murkel::testing
