// Chart sizes from the mesh's lightmap coordinates and the world size of its
// triangles; shelf packing, tallest first, in a fixed order so the layout is
// the same on every run.
#include "tools/lightbaker/ChartLayout.h"

#include <algorithm>
#include <cmath>

namespace murkel::lightbaker {

namespace {
// Triangles smaller than this share of the surface's biggest one do not size
// its chart.
constexpr float kSliverShare = 0.1f;
} // namespace

Vec4 Chart::scaleOffset(int atlasSize) const {
  float a = static_cast<float>(atlasSize);
  return {static_cast<float>(width) / a, static_cast<float>(height) / a,
          static_cast<float>(x) / a, static_cast<float>(y) / a};
}

void ChartSize(const BakeSurface &s, const ChartSettings &settings, int &width,
               int &height, float &density) {
  // Metres per unit of lightmap u and v, the largest over the triangles: every
  // triangle then gets at least the wanted density along both of its lightmap
  // axes. Slivers (the top of a long thin wall, which a unit box maps as big as
  // its sides) are left out, or they would size the chart.
  float biggestArea = 0;
  for (size_t t = 0; t + 2 < s.indices.size(); t += 3)
    biggestArea = std::max(
        biggestArea,
        glm::length(glm::cross(
            s.positions[s.indices[t + 1]] - s.positions[s.indices[t]],
            s.positions[s.indices[t + 2]] - s.positions[s.indices[t]])));
  float mu = 0, mv = 0;
  for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
    uint32_t i0 = s.indices[t], i1 = s.indices[t + 1], i2 = s.indices[t + 2];
    Vec3 e1 = s.positions[i1] - s.positions[i0],
         e2 = s.positions[i2] - s.positions[i0];
    if (glm::length(glm::cross(e1, e2)) < kSliverShare * biggestArea)
      continue;
    Vec2 d1 = s.lightmapUVs[i1] - s.lightmapUVs[i0],
         d2 = s.lightmapUVs[i2] - s.lightmapUVs[i0];
    float det = d1.x * d2.y - d2.x * d1.y;
    if (std::fabs(det) < 1e-12f)
      continue;
    Vec3 ju = (e1 * d2.y - e2 * d1.y) / det, jv = (e2 * d1.x - e1 * d2.x) / det;
    mu = std::max(mu, glm::length(ju));
    mv = std::max(mv, glm::length(jv));
  }
  float w = mu * settings.texelsPerMetre, h = mv * settings.texelsPerMetre;
  density = settings.texelsPerMetre;
  float biggest = std::max(w, h);
  if (biggest > static_cast<float>(settings.maxChartSize)) {
    float k = static_cast<float>(settings.maxChartSize) / biggest;
    w *= k, h *= k;
    density *= k;
  }
  width = std::max(settings.minChartSize, static_cast<int>(std::ceil(w)));
  height = std::max(settings.minChartSize, static_cast<int>(std::ceil(h)));
  width = std::min(width, settings.maxChartSize);
  height = std::min(height, settings.maxChartSize);
}

bool LayOutCharts(const BakeScene &scene, const ChartSettings &settings,
                  ChartLayout &layout, std::string &error) {
  layout = {};
  layout.atlasSize = settings.atlasSize;
  std::vector<Chart> charts;
  for (size_t i = 0; i < scene.surfaces.size(); ++i) {
    if (!scene.surfaces[i].lightmapped)
      continue;
    Chart c;
    c.surface = static_cast<int>(i);
    ChartSize(scene.surfaces[i], settings, c.width, c.height, c.texelsPerMetre);
    if (c.width + 2 * settings.gutter > settings.atlasSize ||
        c.height + 2 * settings.gutter > settings.atlasSize) {
      error = "object '" + scene.surfaces[i].objectId + "': its chart (" +
              std::to_string(c.width) + " x " + std::to_string(c.height) +
              " texels) does not fit a " + std::to_string(settings.atlasSize) +
              " atlas";
      return false;
    }
    charts.push_back(c);
  }
  std::vector<size_t> order(charts.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (charts[a].height != charts[b].height)
      return charts[a].height > charts[b].height;
    return charts[a].width > charts[b].width;
  });
  const int g = settings.gutter, size = settings.atlasSize;
  int atlas = 0, x = 0, y = 0, shelf = 0;
  for (size_t k : order) {
    Chart &c = charts[k];
    int w = c.width + 2 * g, h = c.height + 2 * g;
    if (x + w > size) { // next shelf
      x = 0;
      y += shelf;
      shelf = 0;
    }
    if (y + h > size) { // next atlas
      ++atlas;
      x = y = shelf = 0;
    }
    c.atlas = atlas;
    c.x = x + g;
    c.y = y + g;
    x += w;
    shelf = std::max(shelf, h);
  }
  layout.atlasCount = charts.empty() ? 0 : atlas + 1;
  layout.charts = std::move(charts);
  return true;
}

} // namespace murkel::lightbaker
