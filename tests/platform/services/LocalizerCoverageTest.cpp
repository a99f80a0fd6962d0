// Every term the game uses exists in every enabled language. Terms are found by the naming rule
// written down in platform/services/Localizer.h: string literals passed to Translate, Localize or
// Term in the code, and fields named termKey / *Term / *TermKey / *TextCode in the content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "platform/services/Localizer.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

namespace fs = std::filesystem;

// One occurrence of a term, not one distinct term: a term used in three places gives three
// entries, so a failure can point at each of them.
struct Use {
  std::string term;
  std::string where;  // file:line, or file and field
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Turns the text between the quotes of a C++ literal into the string the program sees, since that
// is what the language tables are asked for. Apart from \n and \t, an escaped character stands for
// itself, so \" becomes a plain quote. A lone backslash at the very end is copied as it is.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

void ScanCode(const fs::path& file, const fs::path& root, std::vector<Use>& uses) {
  // The \b keeps longer names out, so GetTerm("nope") does not match. The group takes a backslash
  // together with the character after it, so an escaped quote does not end the literal. The whole
  // file is searched at once and \s* spans newlines, so a literal on the line after the
  // parenthesis is still found.
  static const std::regex call(R"(\b(?:Translate|Localize|Term)\(\s*"((?:[^"\\]|\\.)*)\")");
  const std::string text = ReadAll(file);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + it->position(), '\n'));
    uses.push_back({Unescape((*it)[1].str()), fs::relative(file, root).string() + ":" + std::to_string(line)});
  }
}

bool IsTermField(const std::string& name) {
  // The strict > means a suffix alone is no match: "labelTerm" is a term field, "Term" is not.
  // "termKey" needs its own test because its small t does not fit "TermKey".
  auto ends = [&](const std::string& suffix) {
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return name == "termKey" || ends("Term") || ends("TermKey") || ends("TextCode");
}

void ScanJson(const nlohmann::json& j, const std::string& where, std::vector<Use>& uses) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (IsTermField(it.key())) {
        if (it->is_string() && !it->get<std::string>().empty()) uses.push_back({it->get<std::string>(), where + ": " + it.key()});
        if (it->is_array())
          for (auto& e : *it)
            if (e.is_string() && !e.get<std::string>().empty()) uses.push_back({e.get<std::string>(), where + ": " + it.key()});
      }
      // Runs for term fields too, so objects nested inside one are still searched. Strings passed
      // down this way add nothing, so no use is recorded twice.
      ScanJson(*it, where, uses);
    }
  } else if (j.is_array()) {
    for (auto& e : j) ScanJson(e, where, uses);
  }
}

// Every use of a term under `root` (a source tree laid out like ours).
std::vector<Use> FindTermUses(const fs::path& root, std::vector<std::string>& problems) {
  std::vector<Use> uses;
  const std::vector<std::string> codeDirs = {"app",   "core",    "enemy",       "player", "chores", "world",
                                             "visitors", "progression", "ads",   "effects", "captions", "platform", "tools"};
  for (const std::string& d : codeDirs) {
    // Directories that do not exist are skipped, which lets a test scan a tree with only a few of
    // them.
    if (!fs::is_directory(root / d)) continue;
    for (auto& e : fs::recursive_directory_iterator(root / d)) {
      if (!e.is_regular_file()) continue;
      auto ext = e.path().extension();
      if (ext == ".cpp" || ext == ".h") ScanCode(e.path(), root, uses);
    }
  }
  if (fs::is_directory(root / "content")) {
    for (auto& e : fs::recursive_directory_iterator(root / "content")) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      const std::string rel = fs::relative(e.path(), root).string();
      // The tables define the terms rather than use them. rfind from position 0 matches only at
      // the start of the path.
      if (rel.rfind("content/i18n/", 0) == 0) continue;
      // With exceptions turned off, a broken file gives a discarded value, so it is reported and
      // the scan goes on to the others.
      auto j = nlohmann::json::parse(ReadAll(e.path()), nullptr, false);
      if (j.is_discarded()) {
        problems.push_back(rel + ": not valid JSON");
        continue;
      }
      ScanJson(j, rel, uses);
    }
  }
  return uses;
}

std::set<std::string> Terms(const std::vector<Use>& uses) {
  std::set<std::string> t;
  for (auto& u : uses) t.insert(u.term);
  return t;
}

TEST(LocalizerCoverage, TheScannerFindsTermsByTheNamingRule) {
  test::TempDir dir;
  fs::create_directories(dir / "player");
  fs::create_directories(dir / "content/scenes");
  fs::create_directories(dir / "content/i18n");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // scan. The raw string opens with a newline, which puts the Translate line at 2 and the Kitchen
  // line at 3.
  std::ofstream(dir / "player/Feedback.cpp") << R"(
    label = loc->Translate("carkeyText") + Localize( "Say \"hi\"" );
    constexpr std::string_view kRooms[] = {Term("Kitchen"), Term("Living Room")};
    Log::Info("Translate me not"); auto s = GetTerm("nope"); Translate(variable);
  )";
  std::ofstream(dir / "content/scenes/house.json") << R"({ "objects": [ { "components": [
    { "type": "NoteObject", "noteTextCode": "Note_3", "other": "not a term" },
    { "type": "Row", "termKey": "Fix the Radio", "labelTerm": ["Unlocked", "Bomb"], "nested": { "titleTermKey": "Night" } }
  ] } ] })";
  std::ofstream(dir / "content/i18n/en.json") << R"({ "ignored": "the tables themselves" })";
  std::vector<std::string> problems;
  auto uses = FindTermUses(dir.path(), problems);
  EXPECT_TRUE(problems.empty());
  // Comparing whole sets also proves what must not be found, such as "nope", "not a term" and the
  // key in en.json.
  EXPECT_EQ(Terms(uses), (std::set<std::string>{"carkeyText", "Say \"hi\"", "Kitchen", "Living Room", "Note_3",
                                                "Fix the Radio", "Unlocked", "Bomb", "Night"}));
  bool lineFound = false;
  for (auto& u : uses) lineFound |= u.term == "Kitchen" && u.where == "player/Feedback.cpp:3";
  EXPECT_TRUE(lineFound);
}

TEST(LocalizerCoverage, EveryTermUsedInTheGameExistsInEveryEnabledLanguage) {
  const fs::path root = MURKEL_SOURCE_DIR;
  Localizer loc;
  std::string error;
  ASSERT_TRUE(loc.Load((root / "content/i18n").string(), error)) << error;
  std::vector<std::string> problems;
  const std::vector<Use> uses = FindTermUses(root, problems);
  for (auto& p : problems) ADD_FAILURE() << p;
  std::map<std::string, std::vector<std::string>> missing;  // language -> "term (where)"
  for (const LanguageInfo& lang : loc.languages()) {
    if (!lang.enabled) continue;
    // Goes by use, so a term missing at two places is listed with both.
    for (const Use& u : uses)
      if (!loc.HasTerm(lang.code, u.term)) missing[lang.code].push_back("\"" + u.term + "\" (" + u.where + ")");
  }
  for (auto& [lang, list] : missing) {
    std::string all;
    for (auto& m : list) all += "\n  " + m;
    ADD_FAILURE() << "content/i18n: language " << lang << " lacks " << list.size() << " term(s):" << all;
  }
}

}  // namespace
}  // namespace murkel
