// Reading the layout from disk and writing every output next to where the game reads it.
#include "tools/levelgen/LevelGen.h"

#include "platform/core/JsonFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace murkel::levelgen {
namespace {


// Creates the parent folders first. The result of that call is not checked on its own: without a
// folder the open fails, and the stream test after the write reports it.
bool WriteText(const std::filesystem::path& path, const std::string& text, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // Binary mode matters because the PNG images pass through here too, and a text-mode stream may
  // translate line ends on some platforms.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    error = path.string() + ": cannot be written";
    return false;
  }
  return true;
}

std::string Escape(const std::string& s) {
  std::string out;
  // A bare '|' would end the table cell early, so "a|b" is written as "a\|b".
  for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

}  // namespace

bool LoadLayoutFile(const std::string& path, Level& level, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxTextFileBytes, text, error)) return false;
  // Messages name the layout as it sits under content/, wherever the checkout is.
  std::string name = path;
  // The last "content/" in the path counts, and 8 is its length: "/src/content/levels/a.layout"
  // becomes "levels/a.layout". A path without it is kept whole.
  if (auto at = name.rfind("content/"); at != std::string::npos) name = name.substr(at + 8);
  return ParseLayout(text, name, level, error);
}

std::string PlaceTable(const Level& level) {
  std::ostringstream t;
  t << "| id | tag | area | position (world) | purpose |\n|---|---|---|---|---|\n";
  for (auto& a : level.areas)
    for (auto& p : a.places) {
      V3 w = WorldPosition(level, a, p);
      char pos[64];
      std::snprintf(pos, sizeof pos, "%.2f, %.2f, %.2f", w.x, w.y, w.z);
      std::string tag = p.tag.empty() ? "" : "`" + p.tag + "`";
      std::string note = p.note;
      if (p.probe) note += note.empty() ? "with a visibility probe" : " (with a visibility probe)";
      t << "| `" << p.id << "` | " << tag << " | " << a.title << " | " << pos << " | " << Escape(note) << " |\n";
    }
  return t.str();
}

bool ReplacePlaceTable(std::string& doc, const std::string& table) {
  const std::string begin = "<!-- places:begin -->", end = "<!-- places:end -->";
  // Both markers stay in the document, so the next run finds them again. An end marker ahead of
  // the begin marker counts as missing, and `doc` is then left untouched.
  auto b = doc.find(begin), e = doc.find(end);
  if (b == std::string::npos || e == std::string::npos || e < b) return false;
  doc = doc.substr(0, b + begin.size()) + "\n" + table + doc.substr(e);
  return true;
}

// The layout is parsed before anything is written, so a layout error leaves all outputs as they
// were. After that the files are written one at a time, and a later failure leaves the earlier
// ones replaced.
bool GenerateLevel(const std::string& layoutPath, const Outputs& out, std::string& error) {
  Level level;
  if (!LoadLayoutFile(layoutPath, level, error)) return false;
  namespace fs = std::filesystem;
  fs::path content(out.contentDir);
  if (!WriteText(content / kSceneFile, SceneText(level, "levels/house.layout"), error)) return false;
  for (auto& [path, text] : MaterialFiles(level))
    if (!WriteText(content / path, text, error)) return false;
  if (!out.plansDir.empty())
    for (auto& [file, png] : PlanImages(level))
      if (!WriteText(fs::path(out.plansDir) / file, png, error)) return false;
  if (!out.docPath.empty()) {
    std::string doc;
    if (!ReadRegularFile(out.docPath, kMaxTextFileBytes, doc, error)) return false;
    if (!ReplacePlaceTable(doc, PlaceTable(level))) {
      error = out.docPath + ": the markers <!-- places:begin --> and <!-- places:end --> are missing";
      return false;
    }
    if (!WriteText(out.docPath, doc, error)) return false;
  }
  return true;
}

}  // namespace murkel::levelgen
