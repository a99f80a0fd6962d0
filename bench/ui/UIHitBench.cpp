// Pointer presses and the per-frame layout pass on a busy screen of 500 elements.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace murkel {
namespace {

// 25 panels (each with a canvas group and a mask) of 19 elements: a label and 18 buttons, each
// button with a label of its own: 25 + 25 * 19 = 500 elements.
struct Screen {
  // `ui` is constructed from `engine`, so `engine` must stay declared before it: members are built
  // in this order and destroyed in reverse.
  Engine engine;
  UISystem ui{engine};
  int presses = 0;

  Screen() {
    ui.screenWidth = 1920;
    ui.screenHeight = 1080;
    GameObject& root = engine.scene().CreateObject("Canvas");
    root.AddComponent<Canvas>();
    int elements = 0;
    // One pass adds 20 to the count: the panel, its title, and nine buttons with a label each (1 +
    // 1 + 9 * 2). 25 panels therefore reach 500; the root canvas is not counted.
    for (int p = 0; p < 25; ++p) {
      GameObject& panel = engine.scene().CreateObject("Panel", &root.transform());
      RectTransform& prt = RectTransform::Of(panel);
      prt.anchorMin = prt.anchorMax = {0, 0};
      prt.sizeDelta = {380, 210};
      // Panels stand in a grid of five columns and five rows. Panel 7 is column 2, row 1: x = 200
      // + 380 * 2 = 960, y = 110 + 215 = 325.
      prt.anchoredPosition = {200.f + 380.f * static_cast<float>(p % 5), 110.f + 215.f * static_cast<float>(p / 5)};
      panel.AddComponent<Image>();
      panel.AddComponent<CanvasGroup>();
      panel.AddComponent<RectMask>();
      ++elements;
      GameObject& title = engine.scene().CreateObject("Title", &panel.transform());
      title.AddComponent<Text>()->text = "Panel";
      ++elements;
      for (int b = 0; b < 9; ++b) {
        GameObject& go = engine.scene().CreateObject("Button", &panel.transform());
        RectTransform& rt = RectTransform::Of(go);
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.sizeDelta = {110, 60};
        rt.anchoredPosition = {70.f + 120.f * static_cast<float>(b % 3), 40.f + 65.f * static_cast<float>(b / 3)};
        go.AddComponent<Image>();
        // The listener holds a pointer to this Screen, so a Screen must stay where it was built;
        // both benchmarks construct it in place.
        go.AddComponent<Button>()->onClick.AddListener([this] { ++presses; });
        GameObject& label = engine.scene().CreateObject("Label", &go.transform());
        label.AddComponent<Text>()->text = "Press";
        elements += 2;
      }
    }
    // Fill up to exactly 500 with plain images on the last panel.
    while (elements < 500) {
      GameObject& go = engine.scene().CreateObject("Decor", &root.transform());
      go.AddComponent<Image>()->raycastTarget = false;
      ++elements;
    }
  }
};

void BM_PressAt(benchmark::State& state) {
  Screen screen;
  // The points are drawn before the timed loop, which keeps the random generator's cost out of the
  // result.
  std::vector<Vec2> points;
  for (int i = 0; i < 256; ++i)
    points.push_back({screen.engine.random.Range(0.f, 1920.f), screen.engine.random.Range(0.f, 1080.f)});
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index because the point count is a power of two: press 256 uses point 0
    // again.
    UISystem::Hit hit = screen.ui.PressAt(points[i++ & 255]);
    benchmark::DoNotOptimize(hit.pressed);
  }
  state.counters["presses_acted"] = static_cast<double>(screen.presses);
}
BENCHMARK(BM_PressAt)->Unit(benchmark::kMicrosecond);

void BM_LayoutFrame(benchmark::State& state) {
  Screen screen;
  // Nothing on the screen changes between iterations, so this times repeated passes over the same
  // layout.
  for (auto _ : state) screen.ui.OnRender(screen.engine);
}
BENCHMARK(BM_LayoutFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace murkel
