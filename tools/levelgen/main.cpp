// murkel_levelgen: builds the gameplay scene, its render materials, the plan images and the table
// of named places from the house layout.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/levelgen/LevelGen.h"

// Fills in the paths that the options leave empty, hands them to one GenerateLevel call and turns
// its result into an exit code: 0 with the scene path on stdout, or 1 with the error on stderr.
// Defaults are derived from the root after parsing, so --root moves every path that is not given
// itself.
int main(int argc, char** argv) {
  CLI::App app{"Builds content/scenes/gameplay.json and docs/plans/*.png from content/levels/house.layout"};
  std::string root = MURKEL_SOURCE_DIR;
  std::string layout, content, plans, doc;
  app.add_option("--root", root, "the repository (defaults to the one this program was built from)");
  app.add_option("--layout", layout, "the layout file (default <root>/content/levels/house.layout)");
  app.add_option("--content", content, "where scenes/ and levels/materials/ are written (default <root>/content)");
  app.add_option("--plans", plans, "where the plan images go (default <root>/docs/plans; \"-\" for none)");
  app.add_option("--doc", doc, "the document whose place table is refreshed (default <root>/docs/LEVEL.md; \"-\" for none)");
  CLI11_PARSE(app, argc, argv);
  if (layout.empty()) layout = root + "/content/levels/house.layout";
  if (content.empty()) content = root + "/content";
  if (plans.empty()) plans = root + "/docs/plans";
  if (doc.empty()) doc = root + "/docs/LEVEL.md";
  // The dash becomes an empty path only here: before this point empty means that the option was
  // not given, from here on it means no output.
  murkel::levelgen::Outputs out{content, plans == "-" ? "" : plans, doc == "-" ? "" : doc};
  std::string error;
  if (!murkel::levelgen::GenerateLevel(layout, out, error)) {
    std::fprintf(stderr, "murkel_levelgen: %s\n", error.c_str());
    return 1;
  }
  std::printf("murkel_levelgen: wrote %s/%s\n", content.c_str(), murkel::levelgen::kSceneFile);
  return 0;
}
