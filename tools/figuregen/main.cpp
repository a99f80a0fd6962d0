// Writes every character figure as a mesh file: murkel_figuregen --out DIR
// (the build runs it into its generated/meshes/figures/).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "tools/figuregen/FigureFile.h"
#include "tools/figuregen/Figures.h"

int main(int argc, char** argv) {
  CLI::App app{"Builds the character figures"};
  std::string out;
  app.add_option("--out", out, "the folder to write the figures into")->required();
  CLI11_PARSE(app, argc, argv);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "figuregen: %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& figure : murkel::figures::AllFigures()) {
    std::string error;
    if (!murkel::figures::WriteFigure(figure, out + "/" + figure.name + ".json", error)) {
      std::fprintf(stderr, "figuregen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
