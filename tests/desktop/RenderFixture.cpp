/*
 * Probes for a usable GL context, writes a small room scene as JSON, and turns rendered pixels
 * into numbers a test can compare. A test first calls GlAvailable, which sets the environment and
 * shuts SDL down again, so the test starts video itself afterwards. The scene writer returns the
 * path the session loads. Pixels read back are then flipped into a top-first Image, and the two
 * measuring functions walk a rectangle of it. They do no bounds checks, so rectangles must lie
 * inside the images.
 */
#include "tests/desktop/RenderFixture.h"

#include <dlfcn.h>
#include <link.h>
#include <stb_image.h>

#include <cstdlib>
#include <fstream>

#include "app/desktop/GlWindow.h"

namespace murkel::testing {

void PrepareHeadlessGl() {
  // Either variable already set wins, so a developer's own display or driver choice is kept.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
}

namespace {
// The GL driver libraries SDL loads with a context stay loaded after SDL_Quit. Otherwise the
// leak checker of the sanitizer build, scanning at exit, no longer sees the driver's own globals
// and reports every allocation the driver keeps for its lifetime.
void PinGlDriver() {
  // Walks the loaded libraries while the probe's context is still open, because the driver must be
  // mapped to be found. RTLD_NOLOAD matches what is already loaded and loads nothing new;
  // RTLD_NODELETE is what keeps it mapped.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The name can be null, which std::string must not be built from; an empty one matches
        // none of the parts.
        std::string name = info->dlpi_name ? info->dlpi_name : "";
        for (const char* part : {"_dri.so", "libEGL", "libgbm", "libLLVM", "libGLESv2", "libglapi"})
          if (name.find(part) != std::string::npos) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero tells dl_iterate_phdr to go on to the next library.
        return 0;
      },
      nullptr);
}
}  // namespace

bool GlAvailable(std::string& why) {
  PrepareHeadlessGl();
  if (!InitVideo(true, why)) return false;
  bool ok = false;
  {
    // The inner scope destroys the probe window before SDL_Quit runs.
    GlWindow w;
    ok = w.Open("probe", 64, 64, SDL_WINDOW_HIDDEN, why);
    if (ok) PinGlDriver();
  }
  SDL_Quit();
  return ok;
}

bool Image::Load(const std::string& path) {
  int n = 0;
  // The final 4 makes stb_image expand the pixels to RGBA whatever the file holds; n receives the
  // file's own channel count and is not needed.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 4);
  if (!data) return false;
  rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
  stbi_image_free(data);
  return true;
}

float MeanLuma(const Image& img, PixelRect r) {
  double sum = 0;
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++n) sum += img.Luma(x, y);
  // An empty rectangle gives 0 instead of dividing by zero.
  return n ? static_cast<float>(sum / n) : 0.f;
}

float DifferingShare(const Image& a, const Image& b, PixelRect r, int threshold) {
  int differ = 0, n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++n) {
      const uint8_t *p = a.At(x, y), *q = b.At(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(q[c])) > threshold) {
          // Counts a pixel once, however many of its channels differ. With the default threshold
          // of 24, a channel going from 100 to 124 is still equal and 125 counts; alpha is
          // ignored.
          ++differ;
          break;
        }
    }
  return n ? static_cast<float>(differ) / static_cast<float>(n) : 0.f;
}

Image ImageFromBottomUp(const std::vector<uint8_t>& bottomUp, int width, int height) {
  Image img;
  img.width = width;
  img.height = height;
  img.rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // With a height of 180, output row 0 is copied from input row 179. The input must hold width *
  // height * 4 bytes.
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * row], row, &img.rgba[static_cast<size_t>(y) * row]);
  return img;
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const {
  std::filesystem::path p = path_ / name;
  // The stream is a temporary, so it is flushed and closed before the path is handed back for
  // reading.
  std::ofstream(p) << text;
  return p.string();
}

std::string WriteRoomScene(const TempFolder& f, const RoomOptions& o) {
  f.Write("grey.json", R"({ "shader": "Standard", "colors": { "_Color": [0.7, 0.7, 0.68, 1] } })");
  f.Write("red.json", R"({ "shader": "Standard", "colors": { "_Color": [0.8, 0.2, 0.15, 1] } })");
  f.Write("green.json", R"({ "shader": "Standard", "colors": { "_Color": [0.1, 0.8, 0.15, 1] } })");
  const std::string dir = f.path().string() + "/";
  // Materials are joined to the folder path, so crateMaterial has to be a file name inside this
  // folder.
  auto box = [&](const char* id, const char* pos, const char* scale, const std::string& material) {
    return std::string(R"({ "id": ")") + id + R"(", "position": )" + pos + R"(, "scale": )" + scale +
           R"(, "components": [ { "type": "MeshRenderer", "mesh": "builtin/box", "materials": [")" + dir + material +
           R"("] } ] })";
  };
  // The label and extraObjects are pasted in unescaped and must already be valid JSON text. The
  // side facing the camera has no wall, and the floor's top at 0.1 is where the one-metre crate
  // centred at 0.6 rests.
  std::string scene = R"({ "objects": [
  { "id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 1.6, -3.5], "rotation": [10, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 60, "aspect": 0 } ] },
  )" + box("floor", "[0, 0, 0]", "[8, 0.2, 8]", "grey.json") + ",\n" +
                      box("back", "[0, 1.5, 4]", "[8, 3, 0.2]", "grey.json") + ",\n" +
                      box("left", "[-4, 1.5, 0]", "[0.2, 3, 8]", "grey.json") + ",\n" +
                      box("right", "[4, 1.5, 0]", "[0.2, 3, 8]", "grey.json") + ",\n" +
                      box("crate", "[0.5, 0.6, 1]", "[1, 1, 1]", o.crateMaterial) + ",\n" + R"(
  { "id": "lamp", "name": "Lamp", "position": [-1, 2.5, 0],
    "components": [ { "type": "Light", "lightType": "Point", "color": [1, 0.85, 0.6, 1], "intensity": )" +
                      std::to_string(o.lampIntensity) + R"(, "range": 8 } ] },
  { "id": "canvas", "name": "Canvas",
    "components": [ { "type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720] } ] },
  { "id": "label", "name": "Night Label", "parent": "canvas",
    "components": [ { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                      "anchoredPosition": [0, -40], "sizeDelta": [600, 90] },
                    { "type": "Text", "text": ")" + o.label + R"(", "fontSize": 64, "alignment": "Center",
                      "color": [1, 1, 1, 1] } ] })" +
                      o.extraObjects + "\n] }\n";
  return f.Write("room.json", scene);
}

PixelRect LabelRect(int w, int h) {
  // Scales by width alone, which fits 16:9 shots. For 320 x 180, k is 0.25 and the result is {85,
  // 10, 235, 32}, since 22.5 rows truncate to 22.
  float k = static_cast<float>(w) / 1280.f;
  int half = static_cast<int>(300 * k), top = static_cast<int>(40 * k), height = static_cast<int>(90 * k);
  return {w / 2 - half, top, w / 2 + half, std::min(h, top + height)};
}

}  // namespace murkel::testing
