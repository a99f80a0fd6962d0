// The caption table: the input is read as content/captions.json, then every clip it names is
// looked up, as the caption display does while sounds play.
#include <cstddef>
#include <cstdint>
#include <string>

#include "captions/CaptionTable.h"
#include "fuzz/FuzzFiles.h"

using namespace murkel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto table = LoadCaptionTable(fuzz::WriteScratch("captions.json", data, size), error);
  if (!table) return 0;
  for (const auto& caption : table->captions)
    for (const std::string& clip : caption.clips) table->CaptionOf(clip);
  for (const std::string& clip : table->uncaptioned) table->Lists(clip);
  return 0;
}
