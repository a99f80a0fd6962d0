#pragma once
// One item of the unlock track, a data file under content/progression/items/: its id (which is
// also the settings-store key of its unlock flag), the translation keys of its description, its
// icon and the experience it takes. Shared and read-only, like every asset.
//
//   { "id": "AtticKey", "description": "Desc_AtticKey", "icon": "progression/icons/attic_key.png",
//     "expRequired": 100 }
//
// The legacy-id table (content/progression/legacy_ids.json) names ids of earlier versions and the
// item file that now stands for each:  [ { "oldId": "Key_Attic", "newItem": "progression/items/attic_key.json" } ]
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/render/Texture.h"

namespace murkel {

struct UnlockableItemSO {
  std::string id = "UndergroundKey";
  std::string description = "Desc_UndergroundKey";
  std::shared_ptr<Texture> icon;
  int expRequired = 100;
};

struct IdRemap {
  std::string oldId;
  std::shared_ptr<UnlockableItemSO> newItem;
};

struct IdRemapList {
  std::vector<IdRemap> entries;
};

// Reads an item file; nullptr with `error` naming the file and the field when it is wrong.
std::shared_ptr<UnlockableItemSO> LoadUnlockableItem(const std::string& absolutePath, std::string& error);
std::shared_ptr<IdRemapList> LoadIdRemapList(const std::string& absolutePath, std::string& error);
// Lets scene files name item and remap files as asset fields.
void RegisterProgressionAssetLoaders();

}  // namespace murkel
