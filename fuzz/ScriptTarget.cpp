// Scripts of timed steps: read, and when they load, played for two frames into an empty scene.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/services/ScriptPlayer.h"
#include "platform/services/TouchInput.h"

using namespace murkel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine engine;
  TouchInput input(engine);
  ScriptPlayer player(engine);
  std::string error;
  if (player.LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", error)) {
    player.Install(&input);
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
  }
  return 0;
}
