// murkel_lightbaker: bakes the house's lightmaps from the generated gameplay
// scene.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/Asset.h"
#include "tools/lightbaker/LightBaker.h"
#include "tools/lightbaker/LightmapFiles.h"

namespace {

// Creates the parent folders first; that error is dropped because a folder that could not be made
// shows up as a stream that fails to open, which is reported below.
bool Write(const std::filesystem::path &path, const std::string &bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // Binary mode keeps the PNG bytes as they are on platforms that translate line ends in text
  // files.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out)
    std::fprintf(stderr, "murkel_lightbaker: %s: cannot be written\n",
                 path.string().c_str());
  return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv) {
  using namespace murkel;
  using namespace murkel::lightbaker;
  CLI::App app{"Bakes content/levels/lightmaps/ and "
               "content/scenes/gameplay_lightmaps.json from "
               "content/scenes/gameplay.json"};
  // The defaults have to be in place before parsing: an option the command line leaves out keeps
  // the value its variable already holds.
  std::string content = std::string(MURKEL_SOURCE_DIR) + "/content";
  BakeSettings settings;
  app.add_option("--content", content,
                 "the content folder read from and written to (default: the "
                 "repository's)");
  app.add_option("--texels-per-metre", settings.charts.texelsPerMetre,
                 "lightmap texels per metre of surface");
  app.add_option("--threads", settings.threads,
                 "threads to trace with (default: one per core it may run on)");
  app.add_option("--gather-samples", settings.gatherSamples,
                 "hemisphere rays per texel and bounce");
  app.add_option("--shadow-samples", settings.shadowSamples,
                 "shadow rays per light and texel");
  app.add_option("--bounces", settings.bounces,
                 "bounces of indirect light (at least 1)");
  // On a bad option, or after printing the help, this macro returns from main, so nothing below
  // runs.
  CLI11_PARSE(app, argc, argv);
  // Must follow the parsing, which may have replaced `content`.
  SetContentRoot(content);

  auto start = std::chrono::steady_clock::now();
  BakeScene scene;
  std::string error;
  const std::string scenePath = content + "/scenes/gameplay.json";
  if (!ReadBakeScene(scenePath, scene, error)) {
    std::fprintf(stderr, "murkel_lightbaker: %s\n", error.c_str());
    return 1;
  }
  ChartLayout layout;
  if (!LayOutCharts(scene, settings.charts, layout, error)) {
    std::fprintf(stderr, "murkel_lightbaker: %s: %s\n", scenePath.c_str(),
                 error.c_str());
    return 1;
  }
  std::vector<BakedAtlas> atlases;
  BakeStats stats;
  if (!Bake(scene, layout, settings, atlases, stats, error)) {
    std::fprintf(stderr, "murkel_lightbaker: %s\n", error.c_str());
    return 1;
  }
  namespace fs = std::filesystem;
  // Atlases of an earlier, bigger bake would linger as unused files.
  for (int i = layout.atlasCount;; ++i) {
    std::error_code ec;
    // remove() returns false once no file has that index, so the loop ends at the first gap. If an
    // earlier bake left atlases 0 to 3 and this one made 2, it deletes 2 and 3 and stops at 4. It
    // runs only after a successful bake, so a failed one leaves the old atlases alone.
    if (!fs::remove(fs::path(content) / AtlasPath(i), ec))
      break;
  }
  bool ok = true;
  // Write stands to the left of `&& ok` so that one failure does not skip the files after it; each
  // failure prints its own message and the exit code still becomes 1.
  for (size_t i = 0; i < atlases.size(); ++i)
    ok = Write(fs::path(content) / AtlasPath(static_cast<int>(i)),
               EncodeAtlasPng(atlases[i])) &&
         ok;
  ok = Write(fs::path(content) / kLightmapScene,
             LightmapSceneText(scene, layout)) &&
       ok;
  // Only the chart settings are handed to the record. Sample counts, bounces and the thread count
  // are not, so baking with other values for those does not show there.
  ok = Write(fs::path(content) / kBakeRecord,
             BakeRecordText(BakeInputFingerprint(scene), settings.charts,
                            layout)) &&
       ok;
  if (!ok)
    return 1;
  // The time covers reading the scene, laying out, baking, encoding and writing.
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  std::printf("murkel_lightbaker: %zu surfaces, %zu lights, %zu charts in %d "
              "atlas(es) of %d x %d\n",
              scene.surfaces.size(), scene.lights.size(), layout.charts.size(),
              layout.atlasCount, layout.atlasSize, layout.atlasSize);
  std::printf("murkel_lightbaker: texel density %.1f texels/m (large surfaces "
              "down to %.1f), %lld texels on surfaces, "
              "%lld inside other geometry\n",
              static_cast<double>(settings.charts.texelsPerMetre),
              static_cast<double>(stats.minTexelsPerMetre), stats.texels,
              stats.insideTexels);
  std::printf(
      "murkel_lightbaker: baked in %.1f s (%.1f million rays, %d bounce(s))\n",
      seconds, static_cast<double>(stats.rays) / 1e6, settings.bounces);
  return 0;
}
