// Level layouts: parsed, then the scene, the materials and the plan images made from them (painted,
// not PNG-encoded: the encoder is the image library's, and took four fifths of the time).
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/levelgen/Level.h"
#include "tools/levelgen/LevelGen.h"

using namespace murkel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  levelgen::Level level;
  std::string error;
  if (!levelgen::ParseLayout(text, "fuzz.layout", level, error)) return 0;
  levelgen::SceneText(level, "levels/fuzz.layout");
  levelgen::MaterialFiles(level);
  levelgen::PlanImages(level, levelgen::PlanEncoding::Raw);
  return 0;
}
