/*
 * Checks how Localizer loads a directory of translation tables, switches between the enabled
 * languages, looks terms up and remembers the choice between runs. The first two tests read the
 * game's own tables and guard their content; the later ones build a small directory on disk, so
 * they can damage or replace single files. In these tests Load comes first, then UseDataDirectory
 * where a remembered choice matters, and then lookups. The last test reaches the same lookups
 * through the free function Localize, which finds the Localizer provided to the running engine.
 */
#include "platform/services/Localizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

const std::string kI18n = std::string(MURKEL_CONTENT_DIR) + "/i18n";

// Replaces the whole file if it exists. The stream closes on return, so a Load that follows sees
// the complete text.
void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
}

// A small translation directory: English and French enabled, Klingon listed but disabled.
struct SmallTables {
  test::TempDir dir;
  // English has no "enabled" field and is still offered, so the field defaults to true. No
  // tlh.json is written, which means every successful Load of this directory also shows that a
  // disabled language needs no table. The space at the end of "Night " is part of the text,
  // because callers append a number to it.
  SmallTables() {
    Write(dir / "languages.json", R"({ "source": "en", "languages": [
      { "code": "en", "name": "English" },
      { "code": "fr", "name": "Français", "enabled": true },
      { "code": "tlh", "name": "Klingon", "enabled": false } ] })");
    Write(dir / "en.json", R"({ "Night": "Night ", "Kitchen": "Kitchen" })");
    Write(dir / "fr.json", R"({ "Night": "Nuit ", "Kitchen": "Cuisine" })");
  }
};

TEST(Localizer, TheGamesTablesLoadAndEveryLanguageHasEveryTerm) {
  Localizer loc;
  std::string error;
  ASSERT_TRUE(loc.Load(kI18n, error)) << error;
  EXPECT_EQ(loc.sourceLanguage(), "en");
  EXPECT_EQ(loc.CurrentLanguage(), "English");
  ASSERT_GE(loc.LanguageNames().size(), 2u);
  // The term list of the source language is the yardstick. The comparison below fails for a term
  // too many as well as for one too few.
  const std::vector<std::string> source = loc.Terms("en");
  for (const LanguageInfo& lang : loc.languages()) {
    if (!lang.enabled) continue;
    SCOPED_TRACE(lang.code);
    EXPECT_EQ(loc.Terms(lang.code), source) << "a language without a term shows an empty text";
    ASSERT_TRUE(loc.SetCurrentLanguage(lang.code));
    // Having the term is not enough: an entry with an empty text would pass the comparison of term
    // lists and fail here.
    for (const std::string& term : source) EXPECT_FALSE(loc.Translate(term).empty()) << term;
  }
}

// The chore list finds a row by whether its text contains the chore's translated name, so no
// chore name may contain another one.
TEST(Localizer, NoChoreNameContainsAnother) {
  // These are the keys handed to Translate. A new chore has to be added here to be covered.
  const std::vector<std::string> chores = {"Play the Guitar", "Feed the Cat",  "Close the Windows",
                                           "Fix the Radio",   "Make Popcorn",  "Take a Bath",
                                           "Fix the Clock",   "Clean the Mirrors", "Clean the Pool"};
  Localizer loc;
  std::string error;
  ASSERT_TRUE(loc.Load(kI18n, error)) << error;
  for (const std::string& language : loc.LanguageNames()) {
    loc.SetCurrentLanguage(language);
    for (const auto& a : chores) {
      for (const auto& b : chores) {
        // Both orders of a pair are compared, since containment works one way only. A chore is not
        // compared with itself, because a text contains itself. An untranslated chore fails as
        // well: its text is empty, and find reports an empty text at position 0 instead of npos.
        if (a == b) continue;
        EXPECT_EQ(loc.Translate(a).find(loc.Translate(b)), std::string::npos)
            << language << ": \"" << loc.Translate(a) << "\" contains \"" << loc.Translate(b) << "\"";
      }
    }
  }
}

// Languages can be chosen by display name or by code; both ways are used here, and the getters
// report the name and the code separately.
TEST(Localizer, TranslatesInTheCurrentLanguageAndOffersOnlyEnabledOnes) {
  SmallTables t;
  Localizer loc;
  std::string error;
  ASSERT_TRUE(loc.Load(t.dir.path(), error)) << error;
  EXPECT_EQ(loc.LanguageNames(), (std::vector<std::string>{"English", "Français"}));
  // The space between word and number comes from the table's "Night ", not from the caller.
  EXPECT_EQ(loc.Translate("Night") + "3", "Night 3");
  EXPECT_TRUE(loc.SetCurrentLanguage("Français"));
  EXPECT_EQ(loc.Translate("Kitchen"), "Cuisine");
  EXPECT_TRUE(loc.SetCurrentLanguage("en"));
  EXPECT_EQ(loc.CurrentLanguage(), "English");

  ScopedLogCapture log;
  // Klingon is in the manifest but disabled, and Deutsch is not in it at all. Both are refused,
  // and the current language stays as it was.
  EXPECT_FALSE(loc.SetCurrentLanguage("Klingon"));
  EXPECT_FALSE(loc.SetCurrentLanguage("Deutsch"));
  EXPECT_EQ(loc.CurrentLanguageCode(), "en");
}

TEST(Localizer, AMissingTermIsEmptyAndWarnedOnce) {
  SmallTables t;
  Localizer loc;
  std::string error;
  ASSERT_TRUE(loc.Load(t.dir.path(), error));
  // Capturing starts after Load, so the first entry checked below comes from Translate.
  ScopedLogCapture log;
  EXPECT_EQ(loc.Translate("Garage"), "");
  EXPECT_EQ(loc.Translate("Garage"), "");
  // Two lookups of the same term leave one line in the log, so a text asked for on every frame
  // does not flood it.
  EXPECT_EQ(log->Count("No translation of \"Garage\" in English"), 1);
  EXPECT_EQ(log->entries.at(0).level, LogLevel::Warning);
}

TEST(Localizer, TheLanguageIsRememberedInItsOwnFile) {
  SmallTables t;
  test::TempDir data;
  {
    // The inner scope destroys this Localizer before the next one starts, so the choice can reach
    // `next` only through the data directory.
    Localizer loc;
    std::string error;
    ASSERT_TRUE(loc.Load(t.dir.path(), error));
    loc.UseDataDirectory(data.path());
    ASSERT_TRUE(loc.SetCurrentLanguage("Français"));
  }
  // The data directory started empty, so the first entry the iterator gives is the file written by
  // SetCurrentLanguage.
  EXPECT_EQ(std::filesystem::directory_iterator(data.path())->path().filename(), Localizer::kLanguageFile);
  Localizer next;
  std::string error;
  ASSERT_TRUE(next.Load(t.dir.path(), error));
  // Called after Load, as the remembered code has to be matched against the languages the manifest
  // offers.
  next.UseDataDirectory(data.path());
  EXPECT_EQ(next.CurrentLanguage(), "Français");
  EXPECT_EQ(next.Translate("Night"), "Nuit ");

  // A remembered language that is no longer offered falls back to the source language.
  Write(t.dir / "languages.json", R"({ "languages": [ { "code": "en", "name": "English" },
      { "code": "fr", "name": "Français", "enabled": false } ] })");
  ScopedLogCapture log;
  Localizer later;
  // The manifest just written names no "source" and disables French, while the data directory
  // still holds "fr". Load succeeds all the same, and the remembered choice is dropped with a log
  // line instead of an error.
  ASSERT_TRUE(later.Load(t.dir.path(), error)) << error;
  later.UseDataDirectory(data.path());
  EXPECT_EQ(later.CurrentLanguage(), "English");
  EXPECT_TRUE(log->Contains("\"fr\" is not offered"));
}

TEST(Localizer, BadFilesAreNamedWithThePlace) {
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    const char* says;
  };
  // Each case replaces one file of a good directory and gives a part of the message that must
  // result. Positions are line:column. In 3:21 the column is the last character of "Cuisine", the
  // unexpected token: two spaces, nine characters, a space, then nine more. In 2:14 it is the
  // first digit of 1e999. In 1:65 it is the first bracket beyond the permitted depth of 64.
  const std::vector<Case> cases = {
      {"syntax error", "fr.json", "{\n  \"Night\": \"Nuit \",\n  \"Kitchen\" \"Cuisine\"\n}", "fr.json:3:21: syntax error while parsing object separator"},
      {"text that is no string", "fr.json", R"({ "Night": 7, "Kitchen": "Cuisine" })",
       "fr.json: term \"Night\": the text must be a string"},
      {"table that is a list", "en.json", R"(["Night"])", "en.json: expected an object"},
      {"manifest without languages", "languages.json", R"({ "source": "en" })",
       "languages.json: expected an object with a \"languages\" list"},
      {"language without name", "languages.json", R"({ "languages": [ { "code": "en", "name": "English" }, { "code": "fr" } ] })",
       "languages.json: languages[1]: field \"name\" is missing"},
      {"disabled source", "languages.json", R"({ "source": "en", "languages": [ { "code": "en", "name": "English", "enabled": false } ] })",
       "the source language \"en\" is not an enabled language"},
      {"number beyond a double", "fr.json", "{ \"Night\": \"Nuit \",\n  \"Kitchen\": 1e999 }", "fr.json:2:14: number overflow"},
      {"nesting too deep", "fr.json", std::string(100000, '[') , "fr.json:1:65: lists and objects nest more than 64 deep"},
      {"table outside the folder", "languages.json",
       R"({ "languages": [ { "code": "en", "name": "English" }, { "code": "fr", "name": "F", "file": "../../etc/passwd" } ] })",
       "languages[1]: field \"file\": '../../etc/passwd' climbs out"},
      {"table by absolute path", "languages.json",
       R"({ "languages": [ { "code": "en", "name": "English" }, { "code": "fr", "name": "F", "file": "/dev/zero" } ] })",
       "languages[1]: field \"file\": '/dev/zero' is absolute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh tables for each case, so the damage done by one does not leak into the next.
    SmallTables t;
    Write(t.dir / c.file, c.text);
    Localizer loc;
    std::string error;
    EXPECT_FALSE(loc.Load(t.dir.path(), error));
    // Compares a part of the message, because the full text may also carry the path of the
    // temporary directory.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }

  // A missing table of an enabled language is an error; of a disabled one it is not.
  SmallTables t;
  // The manifest still lists French as enabled, so Load has to look for this file.
  std::filesystem::remove(t.dir / "fr.json");
  Localizer loc;
  std::string error;
  EXPECT_FALSE(loc.Load(t.dir.path(), error));
  EXPECT_NE(error.find("fr.json: cannot be read"), std::string::npos) << error;
  // Load returned false, yet the English table is in use: a failed Load reports the problem
  // without leaving the Localizer empty.
  EXPECT_EQ(loc.Translate("Kitchen"), "Kitchen") << "the readable tables still serve";

  // A directory where a table should be is refused, not read.
  std::filesystem::create_directory(t.dir / "fr.json");
  // Loads again into the same Localizer, with `error` still holding the earlier message, so the
  // check below also shows that the new one is reported.
  EXPECT_FALSE(loc.Load(t.dir.path(), error));
  EXPECT_NE(error.find("fr.json: not a regular file"), std::string::npos) << error;
}

TEST(Localizer, LocalizeUsesTheRunningEnginesService) {
  SmallTables t;
  Engine engine;
  // The engine exists but nothing has been provided to it yet, and Localize copes with that
  // instead of failing.
  EXPECT_EQ(Localize("Night"), "") << "no localiser: the empty text";
  Localizer loc;
  std::string error;
  ASSERT_TRUE(loc.Load(t.dir.path(), error));
  loc.SetCurrentLanguage("fr");
  // The engine is handed a pointer to the local object, and the language set just before is the
  // one Localize uses.
  engine.Provide<Localizer>(&loc);
  EXPECT_EQ(Localize("Night"), "Nuit ");
}

}  // namespace
}  // namespace murkel
