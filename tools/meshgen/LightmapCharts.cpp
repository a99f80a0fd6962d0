#include "tools/meshgen/LightmapCharts.h"

#include <algorithm>
#include <cmath>

namespace murkel::meshgen {
namespace {
// The baker gives a renderer at least this many texels a side and aims at this density
// (tools/lightbaker/ChartLayout.h); the gutter is sized so that it stays this many texels wide.
constexpr float kBakerMinChartTexels = 48, kBakerTexelsPerMetre = 6, kGutterTexels = 2.5f;

struct Rect {
  int chart;
  Vec2 min{1e30f}, max{-1e30f};
  Vec2 at{0};  // where its lower corner goes, metres
};

// Shelf packing, tallest first; returns the side of the square that holds it all (metres).
float Pack(std::vector<Rect*>& order, float gutter) {
  float area = 0, widest = 0;
  for (Rect* r : order) {
    Vec2 s = r->max - r->min + Vec2(gutter);
    area += s.x * s.y;
    widest = std::max(widest, s.x);
  }
  const float shelfWidth = std::max(widest, std::sqrt(area) * 1.1f);
  float x = gutter, y = gutter, shelf = 0, right = 0;
  for (Rect* r : order) {
    Vec2 s = r->max - r->min;
    if (x + s.x + gutter > shelfWidth + gutter && x > gutter) {
      x = gutter;
      y += shelf + gutter;
      shelf = 0;
    }
    r->at = {x, y};
    x += s.x + gutter;
    right = std::max(right, x);
    shelf = std::max(shelf, s.y);
  }
  return std::max(right, y + shelf + gutter);
}
}  // namespace

std::vector<Vec2> PackLightmapCharts(const MeshData& mesh) {
  std::vector<Rect> rects(static_cast<size_t>(mesh.chartCount));
  for (size_t i = 0; i < rects.size(); ++i) rects[i].chart = static_cast<int>(i);
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    Rect& r = rects[static_cast<size_t>(mesh.chart[v])];
    r.min = glm::min(r.min, mesh.chartUV[v]);
    r.max = glm::max(r.max, mesh.chartUV[v]);
  }
  std::vector<Rect*> order;
  for (Rect& r : rects)
    if (r.max.x >= r.min.x) order.push_back(&r);
  std::stable_sort(order.begin(), order.end(), [](const Rect* a, const Rect* b) {
    return a->max.y - a->min.y > b->max.y - b->min.y;
  });
  // The gutter depends on how many texels the baker gives the whole square, which depends on the
  // square's size: two rounds settle it.
  float gutter = 0.05f, side = 1;
  for (int round = 0; round < 3; ++round) {
    side = Pack(order, gutter);
    float texels = std::max(kBakerMinChartTexels, side * kBakerTexelsPerMetre);
    gutter = kGutterTexels * side / texels;
  }
  side = Pack(order, gutter);
  std::vector<Vec2> uv1(mesh.positions.size());
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    const Rect& r = rects[static_cast<size_t>(mesh.chart[v])];
    uv1[v] = glm::clamp((mesh.chartUV[v] - r.min + r.at) / side, Vec2(0), Vec2(1));
  }
  return uv1;
}

}  // namespace murkel::meshgen
