#pragma once
// Lightmap charts: each lightmapped surface gets its own rectangle of texels in
// an atlas, sized so that its mesh's lightmap coordinates give it the wanted
// texels per metre, with a gutter around it so that filtering never reads a
// neighbour. The layout depends on the geometry only, so it can be checked
// without baking.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "tools/lightbaker/BakeScene.h"

namespace murkel::lightbaker {

struct ChartSettings {
  float texelsPerMetre = 6;
  int atlasSize = 2048;
  int gutter = 2; // texels of padding on each side of a chart
  int minChartSize =
      48; // so that the cells of a small box still get a texel of margin each
  int maxChartSize = 512;
};

struct Chart {
  int surface = -1; // index into BakeScene::surfaces
  int atlas = 0;    // the lightmap index
  int x = 0, y = 0; // bottom-left texel, rows counted from the bottom
  int width = 0, height = 0;
  float texelsPerMetre =
      0; // what the chart gives its surface (lower when capped)
  // The renderer's lightmap placement: lightmap uv = mesh uv * (x, y) + (z, w).
  Vec4 scaleOffset(int atlasSize) const;
};

struct ChartLayout {
  std::vector<Chart> charts; // one per lightmapped surface, in surface order
  int atlasCount = 0;
  int atlasSize = 0;
};

// The chart size (texels) that `surface` needs at `settings.texelsPerMetre`.
void ChartSize(const BakeSurface &surface, const ChartSettings &settings,
               int &width, int &height, float &density);

// Packs every lightmapped surface of `scene` into atlases; false with `error`
// when a chart cannot fit an atlas.
bool LayOutCharts(const BakeScene &scene, const ChartSettings &settings,
                  ChartLayout &layout, std::string &error);

} // namespace murkel::lightbaker
