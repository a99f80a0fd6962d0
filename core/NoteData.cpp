/*
 * Reads a note from a JSON file and refuses anything doubtful: an unknown field, a wrong type or a
 * missing text term gives null and a message in `error`. Notes loaded as assets go through the
 * same Load.
 */
#include "core/NoteData.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"

namespace murkel {

std::shared_ptr<NoteData> NoteData::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return nullptr;
  }
  // With exceptions turned off, malformed JSON comes back as a discarded value and is reported
  // below.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = path + ": is not a JSON object";
    return nullptr;
  }
  auto note = std::make_shared<NoteData>();
  for (auto& [key, value] : j.items()) {
    if (key == "noteTextCode" && value.is_string()) {
      note->noteTextCode = value.get<std::string>();
    } else if (key == "nightToAppear" && value.is_number_integer()) {
      note->nightToAppear = value.get<int>();
    } else if (key == "someOtherFlag" && value.is_boolean()) {
      note->someOtherFlag = value.get<bool>();
    } else if (key != "comment") {
      // A known field of the wrong type also ends up here: "nightToAppear": "3" is a string, so it
      // fails its own branch. A "comment" field is skipped whatever its value.
      error = path + ": field '" + key + "': " +
              (key == "noteTextCode" || key == "nightToAppear" || key == "someOtherFlag" ? "has the wrong type"
                                                                                            : "is not a note field");
      return nullptr;
    }
  }
  // An empty term counts as missing. The other fields may be absent and keep their defaults.
  if (note->noteTextCode.empty()) {
    error = path + ": field 'noteTextCode': is missing";
    return nullptr;
  }
  return note;
}

void NoteData::RegisterAssetLoader() {
  AssetLoader<NoteData>::name = "note";
  AssetLoader<NoteData>::load = [](const std::string& path, std::string& error) { return Load(path, error); };
}

}  // namespace murkel
