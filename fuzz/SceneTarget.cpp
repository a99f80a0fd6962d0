// Scene files: parsed, built into the started game (every component the game registers) and run
// for two frames.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "fuzz/FuzzFiles.h"

using namespace murkel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<GameRuntime> runtime = [] {
    RuntimeOptions options;
    options.headless = true;
    options.dataDir = fuzz::ScratchDir() + "/data";
    auto r = std::make_unique<GameRuntime>(options);
    std::string error;
    if (!r->Start(error)) std::abort();
    return r;
  }();
  const std::string path = fuzz::WriteScratch("scene.json", data, size);
  std::string error;
  Engine& engine = runtime->engine();
  if (engine.LoadSceneNow(path, error)) {
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
  }
  return 0;
}
