/*
 * Loads a caption table from JSON, refusing the whole file at the first problem, and answers
 * look-ups by clip name. LoadCaptionTable reads and parses the text, checks each field while
 * filling `captions` and `uncaptioned`, and calls Index last. CaptionOf and Lists consult only the
 * map that Index builds, so a change to the two lists has no effect on them until Index runs
 * again.
 */
#include "captions/CaptionTable.h"

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/JsonFile.h"

namespace murkel {

namespace {

// Longer than any file name or term key of ours; a longer one is a broken file.
constexpr size_t kMaxNameLength = 200;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Why `v` cannot be a clip's file name, or empty.
std::string ClipNameProblem(const nlohmann::json& v) {
  // The type is checked first because get_ref throws when the value is not a string.
  if (!v.is_string()) return "expected a sound's file name, not " + JsonKind(v);
  const std::string& name = v.get_ref<const std::string&>();
  if (name.empty()) return "an empty file name";
  if (name.size() > kMaxNameLength) return "a file name longer than " + std::to_string(kMaxNameLength) + " characters";
  // The explicit length 3 puts the zero character into the set; a plain literal would end before
  // it. A JSON string can contain one, written as an escape.
  if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    return Quoted(name) + " is not a file name (the clips are named as in content/sounds/, without a folder)";
  return "";
}

}  // namespace

// Both an uncaptioned clip and an unlisted one give -1; Lists tells them apart.
int CaptionTable::CaptionOf(std::string_view clip) const {
  auto it = index_.find(clip);
  return it == index_.end() ? -1 : it->second;
}

bool CaptionTable::Lists(std::string_view clip) const { return index_.find(clip) != index_.end(); }

// emplace keeps the first entry for a name. In a table filled by hand with duplicates, the earlier
// caption therefore wins over a later one, and a caption over `uncaptioned`. The loader refuses
// such duplicates beforehand.
void CaptionTable::Index() {
  index_.clear();
  for (size_t i = 0; i < captions.size(); ++i)
    for (const std::string& clip : captions[i].clips) index_.emplace(clip, static_cast<int>(i));
  for (const std::string& clip : uncaptioned) index_.emplace(clip, -1);
}

std::shared_ptr<CaptionTable> LoadCaptionTable(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxTextFileBytes, text, error)) return nullptr;
  nlohmann::json j;
  JsonProblem problem;
  if (!ParseJsonText(text, j, problem)) {
    error = path + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.what;
    return nullptr;
  }
  // Sets the message and gives back a null pointer, so a check can report and leave in one
  // statement. `where` brings its own colon and space, or is empty when the problem concerns the
  // whole file.
  auto fail = [&](const std::string& where, const std::string& why) {
    error = path + ": " + where + why;
    return nullptr;
  };
  if (!j.is_object()) return fail("", "expected an object with \"captions\" and \"uncaptioned\", not " + JsonKind(j));
  auto table = std::make_shared<CaptionTable>();
  // Where each clip was first named, to say both places of a clip named twice.
  std::unordered_map<std::string, std::string> seen;
  // Returns an empty string when the clip is new, otherwise the complaint with its first place.
  // One map serves both lists, so a clip under caption 0 that is also uncaptioned is refused with
  // "already named at caption 0".
  auto claim = [&](const std::string& clip, const std::string& where) -> std::string {
    auto [it, fresh] = seen.emplace(clip, where);
    return fresh ? "" : Quoted(clip) + " is already named at " + it->second;
  };
  bool hasCaptions = false;
  // nlohmann::json keeps object keys sorted, so "captions" is handled before "uncaptioned"
  // whatever their order in the file. For a clip in both lists, the error is thus reported at the
  // uncaptioned item.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& value = it.value();
    const std::string field = "field " + Quoted(key) + ": ";
    if (key == "comment") {
      if (!value.is_string()) return fail(field, "expected a text, not " + JsonKind(value));
    } else if (key == "captions") {
      hasCaptions = true;
      if (!value.is_array()) return fail(field, "expected a list of captions, not " + JsonKind(value));
      for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& e = value[i];
        const std::string where = "caption " + std::to_string(i) + ": ";
        if (!e.is_object())
          return fail(where, "expected an object with \"textTerm\" and \"clips\", not " + JsonKind(e));
        CaptionTable::Caption caption;
        bool hasClips = false;
        for (auto f = e.begin(); f != e.end(); ++f) {
          const std::string at = where + "field " + Quoted(f.key()) + ": ";
          if (f.key() == "comment") {
            if (!f->is_string()) return fail(at, "expected a text, not " + JsonKind(*f));
          } else if (f.key() == "textTerm") {
            if (!f->is_string() || f->get_ref<const std::string&>().empty())
              return fail(at, "expected the term key of the caption's text, not " + JsonShort(*f));
            if (f->get_ref<const std::string&>().size() > kMaxNameLength)
              return fail(at, "a term key longer than " + std::to_string(kMaxNameLength) + " characters");
            caption.textTerm = f->get<std::string>();
          } else if (f.key() == "clips") {
            hasClips = true;
            // A caption without clips could never appear, so an empty list is refused here, while
            // an empty "uncaptioned" list is accepted.
            if (!f->is_array() || f->empty())
              return fail(at, "expected a list of one or more sound file names, not " + JsonShort(*f));
            for (size_t c = 0; c < f->size(); ++c) {
              const std::string item = at + "item " + std::to_string(c) + ": ";
              if (std::string why = ClipNameProblem((*f)[c]); !why.empty()) return fail(item, why);
              const std::string clip = (*f)[c].get<std::string>();
              if (std::string why = claim(clip, "caption " + std::to_string(i)); !why.empty()) return fail(item, why);
              caption.clips.push_back(clip);
            }
          } else {
            return fail(at, "is not a field of a caption (textTerm, clips, comment)");
          }
        }
        // An empty term was already refused above, so empty here means that the field is absent.
        if (caption.textTerm.empty()) return fail(where, "a caption needs a \"textTerm\"");
        if (!hasClips) return fail(where, "a caption needs its \"clips\"");
        // Every faulty caption ends the load, so none is skipped and the position in `captions`
        // equals the number used in the error messages.
        table->captions.push_back(std::move(caption));
      }
    } else if (key == "uncaptioned") {
      if (!value.is_array()) return fail(field, "expected a list of sound file names, not " + JsonKind(value));
      for (size_t c = 0; c < value.size(); ++c) {
        const std::string item = field + "item " + std::to_string(c) + ": ";
        if (std::string why = ClipNameProblem(value[c]); !why.empty()) return fail(item, why);
        const std::string clip = value[c].get<std::string>();
        if (std::string why = claim(clip, "uncaptioned item " + std::to_string(c)); !why.empty()) return fail(item, why);
        table->uncaptioned.push_back(clip);
      }
    } else {
      return fail(field, "is not a field of a caption table (captions, uncaptioned, comment)");
    }
  }
  // Only the key is required: an empty "captions" list passes, and "uncaptioned" may be left out.
  if (!hasCaptions) return fail("", "a caption table needs its \"captions\"");
  table->Index();
  return table;
}

// Only assigns the loader's static members, so a repeated call changes nothing.
void RegisterCaptionAssetLoader() {
  AssetLoader<CaptionTable>::name = "caption table";
  AssetLoader<CaptionTable>::load = LoadCaptionTable;
}

}  // namespace murkel
