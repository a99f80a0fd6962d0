#pragma once
// Tileable surface textures made from a seed: a colour map and a normal map (from a height
// field) for each kind of surface the level uses. All noise is periodic over the image, so a
// texture repeats without a seam; the same kind, seed and size give the same bytes on any machine.
//
// The colour map is a detail map: its mean is mid-grey in every channel, and the renderer
// multiplies it by two and by the material's own colour, so a material keeps the colour the
// layout gives it (and the light bake reads) while the texture adds the grain, seams and pattern.
#include <cstdint>
#include <string>
#include <vector>

namespace murkel::texturegen {

struct TextureMaps {
  int size = 0;
  std::vector<uint8_t> color;   // RGBA, top row first, size * size * 4
  std::vector<uint8_t> normal;  // RGBA: the tangent-space normal in rgb (x along u, y along v), height in a
};

// The kinds of surface, in the order the tool writes them.
const std::vector<std::string>& TextureKinds();
bool IsTextureKind(const std::string& kind);

// One kind's maps; size is a power of two from 16 to 512. An unknown kind gives size 0.
TextureMaps Synthesize(const std::string& kind, uint32_t seed, int size);

// One kind's colour (before the detail map's levelling) and height at u, v (any real numbers;
// the pattern repeats every whole unit). An unknown kind gives zeros.
struct SurfaceSample {
  float r = 0, g = 0, b = 0, h = 0;
};
SurfaceSample SampleSurface(const std::string& kind, uint32_t seed, float u, float v);

// The seed the tool uses for a kind (a hash of its name, so that adding a kind changes no other).
uint32_t DefaultSeed(const std::string& kind);

// Noise that repeats every `periodX` by `periodY` lattice cells over u, v in [0, 1).
float ValueNoise(float u, float v, int periodX, int periodY, uint32_t seed);  // [0, 1]
float GradientNoise(float u, float v, int periodX, int periodY, uint32_t seed);  // about [-1, 1]

}  // namespace murkel::texturegen
