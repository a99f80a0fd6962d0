// murkel_texturegen: writes every surface texture of the level, a colour map <kind>.png and a
// normal map <kind>_normal.png each, into a folder of the build tree. The build runs it; the
// output is the same on every run and is not committed.
#include <CLI/CLI.hpp>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/texturegen/TextureSynth.h"

int main(int argc, char** argv) {
  using namespace murkel::texturegen;
  CLI::App app{"Synthesises the level's tileable textures"};
  std::string out;
  int size = 256;
  std::string stamp;
  app.add_option("--out", out, "Folder to write the textures into")->required();
  app.add_option("--size", size, "Width and height in texels (a power of two, 16 to 512)")->check(CLI::Range(16, 512));
  app.add_option("--stamp", stamp, "File to touch once every texture is written");
  CLI11_PARSE(app, argc, argv);
  if ((size & (size - 1)) != 0) {
    std::fprintf(stderr, "texturegen: --size %d is not a power of two\n", size);
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "texturegen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  for (const std::string& kind : TextureKinds()) {
    TextureMaps maps = Synthesize(kind, DefaultSeed(kind), size);
    for (auto [suffix, pixels] : {std::pair{"", &maps.color}, std::pair{"_normal", &maps.normal}}) {
      std::string path = out + "/" + kind + suffix + ".png";
      if (!stbi_write_png(path.c_str(), size, size, 4, pixels->data(), size * 4)) {
        std::fprintf(stderr, "texturegen: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  if (!stamp.empty()) std::ofstream(stamp) << TextureKinds().size() << " textures of " << size << " x " << size << "\n";
  std::printf("texturegen: %zu textures of %d x %d in %s\n", TextureKinds().size(), size, size, out.c_str());
  return 0;
}
