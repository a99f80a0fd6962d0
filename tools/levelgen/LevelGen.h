#pragma once
// The level generator: layout in, scene file, render materials, plan images and the table of
// named places out. The program and the tests call the same functions.
#include <map>
#include <string>

#include "tools/levelgen/Level.h"

namespace murkel::levelgen {

// The scene file's text: pretty-printed JSON, objects in layout order, so that a change to the
// layout gives a readable diff.
std::string SceneText(const Level& level, const std::string& layoutPath);

// Render material files by path under content/ ("levels/materials/wood.json") with their text.
std::map<std::string, std::string> MaterialFiles(const Level& level);

// The named-places table (Markdown) that docs/LEVEL.md carries between its markers.
std::string PlaceTable(const Level& level);
// `doc` with the text between "<!-- places:begin -->" and "<!-- places:end -->" replaced by the
// table; false when the markers are missing.
bool ReplacePlaceTable(std::string& doc, const std::string& table);

// One PNG per plan: file name ("house.png") to the encoded image; with `Raw`, to its pixels
// (rows of RGB) unencoded, for callers that check the painting and not the file.
enum class PlanEncoding { Png, Raw };
std::map<std::string, std::string> PlanImages(const Level& level, PlanEncoding encoding = PlanEncoding::Png);

struct Outputs {
  std::string contentDir;  // scene and materials go under here
  std::string plansDir;    // empty: no plans
  std::string docPath;     // empty: no place table
};
// Reads `layoutPath`, writes every output; false with `error` on the first problem.
bool GenerateLevel(const std::string& layoutPath, const Outputs& out, std::string& error);

// The generated scene, under content/. The gameplay scene includes it and adds the game's own
// objects.
inline const char* const kSceneFile = "scenes/gameplay.json";

// Parses a layout file from disk.
bool LoadLayoutFile(const std::string& path, Level& level, std::string& error);

}  // namespace murkel::levelgen
