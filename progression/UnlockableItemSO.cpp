/*
 * Reads item files and legacy-id tables from JSON into shared objects, and hands the two reading
 * functions to the asset system as its hooks. Each reader parses the text through one helper,
 * checks the shape as it goes and gives up at the first problem, so a caller gets a complete
 * object or nullptr, not a half-filled one. A table entry holds the item object itself and not its
 * path, so reading a table also loads the items it points to.
 */
#include "progression/UnlockableItemSO.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"

namespace murkel {

namespace {

// Gives the parsed document in `out`; on false, `error` holds the reason, which for a syntax
// problem is the path, line and column.
bool ReadJson(const std::string& path, nlohmann::json& out, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxTextFileBytes, text, error)) return false;
  JsonProblem problem;
  if (!ParseJsonText(text, out, problem)) {
    error = path + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.what;
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<UnlockableItemSO> LoadUnlockableItem(const std::string& absolutePath, std::string& error) {
  nlohmann::json j;
  if (!ReadJson(absolutePath, j, error)) return nullptr;
  if (!j.is_object()) {
    error = absolutePath + ": expected an object with id, description, icon and expRequired";
    return nullptr;
  }
  auto item = std::make_shared<UnlockableItemSO>();
  // The type test is part of each condition, so a known key with a wrong type falls through to the
  // last branch. Keys left out keep the struct's defaults, such as 100 for expRequired.
  for (auto& [key, value] : j.items()) {
    if (key == "id" && value.is_string()) {
      item->id = value.get<std::string>();
    } else if (key == "description" && value.is_string()) {
      item->description = value.get<std::string>();
    } else if (key == "expRequired" && value.is_number_integer()) {
      item->expRequired = value.get<int>();
    } else if (key == "icon" && value.is_string()) {
      // An empty icon text is accepted and leaves the item with a null icon.
      if (!value.get<std::string>().empty()) {
        if (std::string why = RelativePathProblem(value.get<std::string>()); !why.empty()) {
          error = absolutePath + ": field \"icon\": " + why;
          return nullptr;
        }
        item->icon = Texture::LoadShared(value.get<std::string>(), error);
        if (!item->icon) {
          // The right side is built before the assignment, so the reason LoadShared left in
          // `error` ends up behind the path and field.
          error = absolutePath + ": field \"icon\": " + error;
          return nullptr;
        }
      }
    } else if (key != "comment") {
      // A "comment" key of any type is skipped. Anything else ends here, and the message tells a
      // misspelt field from a known one holding the wrong type.
      error = absolutePath + ": field \"" + key + "\": " +
              (key == "id" || key == "description" || key == "icon" || key == "expRequired" ? "has the wrong type"
                                                                                            : "is not a field of an item");
      return nullptr;
    }
  }
  if (item->id.empty()) {
    error = absolutePath + ": field \"id\": an item needs an id (its settings key)";
    return nullptr;
  }
  // The reward screen shows experience as a share of this number, so it has to be positive.
  if (item->expRequired <= 0) {
    error = absolutePath + ": field \"expRequired\": must be above 0";
    return nullptr;
  }
  return item;
}

std::shared_ptr<IdRemapList> LoadIdRemapList(const std::string& absolutePath, std::string& error) {
  nlohmann::json j;
  if (!ReadJson(absolutePath, j, error)) return nullptr;
  // Both a bare list and an object wrapping it as "remaps" are accepted. The json assignment takes
  // its operand by value, so the child is copied before its parent is replaced.
  if (j.is_object() && j.contains("remaps")) j = j["remaps"];
  if (!j.is_array()) {
    error = absolutePath + ": expected a list of { \"oldId\", \"newItem\" }";
    return nullptr;
  }
  auto list = std::make_shared<IdRemapList>();
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    // Entries are counted from 0 in messages, so the second one is "entry 1".
    const std::string where = absolutePath + ": entry " + std::to_string(i);
    if (!e.is_object() || !e.contains("oldId") || !e["oldId"].is_string() || !e.contains("newItem") ||
        !e["newItem"].is_string()) {
      error = where + ": expected the texts \"oldId\" and \"newItem\"";
      return nullptr;
    }
    // One target that cannot be loaded fails the whole table. Its reason goes to a separate string
    // so that the entry number can be put in front.
    Asset<UnlockableItemSO> item;
    std::string itemError;
    if (!item.Load(e["newItem"].get<std::string>(), itemError)) {
      error = where + ": field \"newItem\": " + itemError;
      return nullptr;
    }
    list->entries.push_back({e["oldId"].get<std::string>(), item.shared()});
  }
  return list;
}

// Sets static hooks only, so a repeated call just assigns the same values again.
void RegisterProgressionAssetLoaders() {
  AssetLoader<UnlockableItemSO>::name = "unlockable item";
  AssetLoader<UnlockableItemSO>::load = LoadUnlockableItem;
  AssetLoader<IdRemapList>::name = "legacy id table";
  AssetLoader<IdRemapList>::load = LoadIdRemapList;
}

}  // namespace murkel
