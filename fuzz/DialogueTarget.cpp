// The dialogue database: one file's text read into it, then every conversation and line looked up.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/DialogueRuntimeDatabase.h"

using namespace murkel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DialogueDatabase db;
  DialogueDatabase::Checks checks;
  checks.operations = false;  // no components are registered here
  checks.voiceFiles = false;
  std::string error;
  if (db.AddText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", checks, error))
    for (const auto& c : db.conversations())
      for (const auto& line : c.lines) c.FindLine(line.id);
  return 0;
}
