// The caption table: the shipped one covers every sound the game has in every language, and a
// broken one is refused with the file and the place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "captions/CaptionDisplay.h"
#include "captions/CaptionTable.h"
#include "captions/CaptionsModule.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/scene_io/SceneLoader.h"
#include "platform/services/Localizer.h"
#include "platform/ui/UIModule.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

namespace fs = std::filesystem;

// What keeps a caption table from covering the sounds of `soundsDir` in every enabled language. A
// caption may name a sound that is not there (yet): a misspelt name still leaves the real file
// unlisted.
std::vector<std::string> CoverageProblems(const CaptionTable& table, const fs::path& soundsDir, const Localizer& loc) {
  std::vector<std::string> problems;
  // Looks at the files directly in the folder, not in subfolders, and in no fixed order. A test
  // that compares the whole list should therefore leave at most one file unlisted.
  for (const auto& e : fs::directory_iterator(soundsDir)) {
    const std::string ext = e.path().extension().string();
    // Other kinds of file in the folder are passed over and need no entry in the table.
    if (ext != ".wav" && ext != ".ogg") continue;
    const std::string name = e.path().filename().string();
    // Either list satisfies this check, and the bare file name is compared, without its folder.
    if (!table.Lists(name)) problems.push_back(name + " is neither captioned nor listed as uncaptioned");
  }
  // Problems with texts follow all the problems with files, one for each pair of caption and
  // enabled language that lacks a text. A language that is not enabled may lack them.
  for (const auto& caption : table.captions)
    for (const LanguageInfo& lang : loc.languages())
      if (lang.enabled && !loc.HasTerm(lang.code, caption.textTerm))
        problems.push_back(caption.textTerm + " has no text in " + lang.code);
  return problems;
}

// Binary mode keeps line ends as written. An existing file is replaced, which lets one path serve
// many cases, but missing folders are not created, so a test makes them first.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(CaptionContent, EverySoundOfTheGameIsCaptionedInEveryLanguageOrListedAsUncaptioned) {
  // Reads the content in the source tree, so adding a sound file without an entry in the table, or
  // a caption without its translations, fails here.
  const fs::path root = MURKEL_SOURCE_DIR;
  std::string error;
  auto table = LoadCaptionTable((root / "content/captions.json").string(), error);
  ASSERT_TRUE(table) << error;
  Localizer loc;
  ASSERT_TRUE(loc.Load((root / "content/i18n").string(), error)) << error;
  // Each problem is reported as its own failure and the loop goes on, so one run lists everything
  // that is missing.
  for (const std::string& p : CoverageProblems(*table, root / "content/sounds", loc)) ADD_FAILURE() << "content/captions.json: " << p;
  // The cues themselves carry a caption, not a blank.
  for (const char* cue : {"knock_1.wav", "enemy_talk_1.wav", "enemy_chase_loop.wav", "radio_static.wav",
                          "static_burst.wav", "microwave_run.wav", "cat_meow_1.wav", "door_open.wav", "door_locked.wav",
                          "visitor_murmur.wav", "scare_sting.wav", "horn_blast.wav", "breaker_on.wav"})
    EXPECT_GE(table->CaptionOf(cue), 0) << cue;
  // The opposite check: CaptionOf gives -1 for a sound without a caption. Giving footsteps a
  // caption would satisfy the coverage check above but fail here.
  for (const char* quiet : {"footstep_wood_1.wav", "ambience_house.wav", "ui_click.wav"})
    EXPECT_EQ(table->CaptionOf(quiet), -1) << quiet;
}

TEST(CaptionContent, TheCoverageCheckFindsAnUncaptionedCueAndAMissingTranslation) {
  test::TempDir dir;
  fs::create_directories(dir / "sounds");
  fs::create_directories(dir / "i18n");
  // The files can be empty, as the coverage check reads their names and not their sound.
  for (const char* f : {"knock.wav", "step.wav", "new_cue.wav", "gone.wav"}) Write(dir / ("sounds/" + std::string(f)), "");
  // Neither language says whether it is enabled, and the missing German text is still reported
  // below, so a language counts as enabled unless told otherwise.
  Write(dir / "i18n/languages.json", R"({ "source": "en", "languages": [ { "code": "en", "name": "English" },
                                          { "code": "de", "name": "Deutsch" } ] })");
  Write(dir / "i18n/en.json", R"({ "Caption_Knock": "Knocking", "Caption_Gone": "Gone" })");
  Write(dir / "i18n/de.json", R"({ "Caption_Knock": "Klopfen" })");
  // Both captions name their real files, step.wav is listed as silent, and new_cue.wav is left out
  // of both lists. The name later.wav has no file, which must not be reported.
  Write(dir / "captions.json", R"({ "captions": [ { "textTerm": "Caption_Knock", "clips": ["knock.wav"] },
                                                  { "textTerm": "Caption_Gone", "clips": ["gone.wav", "later.wav"] } ],
                                    "uncaptioned": ["step.wav"] })");
  std::string error;
  auto table = LoadCaptionTable(dir / "captions.json", error);
  ASSERT_TRUE(table) << error;
  Localizer loc;
  loc.Load(dir / "i18n", error);  // de lacks a term: reported here and below
  const auto problems = CoverageProblems(*table, dir / "sounds", loc);
  // The whole list is compared, so a false report fails as well as a missed one. The file comes
  // first, then the caption without a German text.
  EXPECT_EQ(problems, (std::vector<std::string>{"new_cue.wav is neither captioned nor listed as uncaptioned",
                                                "Caption_Gone has no text in de"}));
}

TEST(CaptionTableFile, BrokenTablesAreRefusedWithTheFileAndThePlace) {
  test::TempDir dir;
  struct Case {
    const char* text;
    const char* message;  // after "<file>: "
  };
  // Captions and items are counted from 0, so "caption 1" is the second one. Lines and columns are
  // counted from 1: the first text has 16 characters, and the error is at column 17, just past its
  // end.
  const Case cases[] = {
      {R"({ "captions": [ )", "1:17: syntax error"},
      {R"([ { "textTerm": "Caption_Knock", "clips": ["knock_1.wav"] } ])",
       "expected an object with \"captions\" and \"uncaptioned\", not a list of 1"},
      {R"({ "uncaptioned": [] })", "a caption table needs its \"captions\""},
      {R"({ "captions": { "Caption_Knock": "knock_1.wav" } })", "field \"captions\": expected a list of captions"},
      {R"({ "captions": [ "knock_1.wav" ] })", "caption 0: expected an object with \"textTerm\" and \"clips\", not a text"},
      {R"({ "captions": [ { "textTerm": 7, "clips": ["a.wav"] } ] })",
       "caption 0: field \"textTerm\": expected the term key of the caption's text, not 7"},
      {R"({ "captions": [ { "clips": ["a.wav"] } ] })", "caption 0: a caption needs a \"textTerm\""},
      {R"({ "captions": [ { "textTerm": "T", "clips": ["a.wav"] }, { "textTerm": "U", "clips": [] } ] })",
       "caption 1: field \"clips\": expected a list of one or more sound file names, not a list of 0"},
      {R"({ "captions": [ { "textTerm": "T", "clips": ["a.wav", 3] } ] })",
       "caption 0: field \"clips\": item 1: expected a sound's file name, not an integer"},
      {R"({ "captions": [ { "textTerm": "T", "clips": ["sounds/a.wav"] } ] })",
       "caption 0: field \"clips\": item 0: \"sounds/a.wav\" is not a file name"},
      {R"({ "captions": [ { "textTerm": "T", "clips": ["a.wav"] }, { "textTerm": "U", "clips": ["b.wav", "a.wav"] } ] })",
       "caption 1: field \"clips\": item 1: \"a.wav\" is already named at caption 0"},
      {R"({ "captions": [ { "textTerm": "T", "clips": ["a.wav"] } ], "uncaptioned": ["c.wav", "a.wav"] })",
       "field \"uncaptioned\": item 1: \"a.wav\" is already named at caption 0"},
      {R"({ "captions": [ { "textTerm": "T", "clip": "a.wav" } ] })",
       "caption 0: field \"clip\": is not a field of a caption (textTerm, clips, comment)"},
      {R"({ "captions": [], "uncaptioned": "a.wav" })", "field \"uncaptioned\": expected a list of sound file names"},
      {R"({ "captions": [], "extra": 1 })", "field \"extra\": is not a field of a caption table"},
  };
  for (const Case& c : cases) {
    // The same path is written again for each case, so the prefix to look for stays the same and
    // just the text changes.
    const std::string path = dir / "captions.json";
    Write(path, c.text);
    std::string error;
    EXPECT_FALSE(LoadCaptionTable(path, error)) << c.text;
    // Searching backwards from position 0 can match at the start alone, so this asks that the
    // message begins with the file's path. The next check accepts the wanted text anywhere in it.
    EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
  }
  // Nesting deeper than any file of ours, a file that is not a file, a file that is not there.
  std::string deep = R"({ "captions": )" + std::string(200, '[') + std::string(200, ']') + "}";
  // The 200 nested lists are well-formed JSON, so it is the depth and not the syntax that has to
  // be refused.
  Write(dir / "deep.json", deep);
  std::string error;
  EXPECT_FALSE(LoadCaptionTable(dir / "deep.json", error));
  EXPECT_NE(error.find("deep.json:1:"), std::string::npos) << error;
  EXPECT_NE(error.find("deep"), std::string::npos) << error;
  // A folder given as the table must fail with its path in the message, rather than pass for an
  // empty table.
  EXPECT_FALSE(LoadCaptionTable(dir.path(), error));
  EXPECT_NE(error.find(dir.path()), std::string::npos) << error;
  EXPECT_FALSE(LoadCaptionTable(dir / "none.json", error));
  EXPECT_NE(error.find("none.json"), std::string::npos) << error;
}

TEST(CaptionTableFile, ASceneWithABrokenTableNamesTheSceneTheObjectTheFieldAndTheTablesPlace) {
  test::TempDir dir;
  // The component types are registered before the scene is parsed and built, so that the name
  // "CaptionDisplay" in its text can be resolved.
  RegisterUIComponents();
  RegisterCaptionComponents();
  // The content root is shared by the whole process. The old one is kept and put back after the
  // build, so that later tests find their own content.
  const std::string previousRoot = ContentRoot();
  SetContentRoot(dir.path());
  // Naming a sound twice within one caption is refused in the same way as naming it in two
  // captions.
  Write(dir / "broken_captions.json", R"({ "captions": [ { "textTerm": "T", "clips": ["a.wav", "a.wav"] } ] })");
  Engine engine;
  FileSceneSource source({});
  std::string error;
  // Parsing succeeds although the table is broken: the scene's text just names the table, and the
  // failure comes when the scene is built.
  auto doc = source.ParseText(R"({ "objects": [ { "id": "CaptionsCanvas", "name": "Captions", "components": [
      { "type": "CaptionDisplay", "table": "broken_captions.json" } ] } ] })",
                              "captions_scene.json", error);
  ASSERT_TRUE(doc) << error;
  EXPECT_FALSE(source.Build(*doc, engine.scene(), error));
  SetContentRoot(previousRoot);
  // The message leads from the outside in: scene file, object id, field, the table as the scene
  // names it, then the table's own error. The last part joins the temporary folder's path to the
  // text that must follow it.
  for (const std::string& part : {std::string("captions_scene.json"), std::string("CaptionsCanvas"), std::string("field 'table'"),
                                  std::string("caption table 'broken_captions.json' could not be loaded"),
                                  dir / "broken_captions.json: caption 0: field \"clips\": item 1: \"a.wav\" is already named at caption 0"})
    EXPECT_NE(error.find(part), std::string::npos) << "no \"" << part << "\" in: " << error;
}

}  // namespace
}  // namespace murkel
