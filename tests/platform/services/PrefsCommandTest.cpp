/*
 * Runs the prefs command inside the test process and checks its exit status and its two output
 * streams. The tests show three outcomes: 0 for success, 1 for a request that was understood but
 * could not be carried out, and 2 for wrong usage. Each call works on the store in the given data
 * directory, so a value set by one call is there for the next. Some tests open a SettingsStore
 * themselves, to read what the command wrote or to hold the store as a running game would.
 */
#include "platform/services/PrefsCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/services/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

struct PrefsRun {
  int status;
  std::string out, err;
};

// The arguments start at the prefs subcommand, without the program's name. Every run gets new
// streams, so no output carries over from an earlier one.
PrefsRun Prefs(std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = RunPrefsCommand(args, out, err);
  return {status, out.str(), err.str()};
}

TEST(PrefsCommand, WrongUsageIsExplainedWithStatus2) {
  test::TempDir dir;
  const std::string d = dir.path();
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The number cases cover trailing letters ("12x") and range: 3000000000 is all digits but
  // exceeds 2147483647, the largest 32-bit integer. The cases without a usable data directory have
  // to be refused on their words alone.
  const std::vector<Case> cases = {
      {{}, "missing command"},
      {{"show"}, "unknown command \"show\""},
      {{"get", "--data-dir", d}, "get needs a KEY"},
      {{"set", "Night", "--data-dir", d}, "set needs a VALUE"},
      {{"set", "Night", "12x", "--data-dir", d}, "\"12x\" is not a 32-bit integer"},
      {{"set", "Night", "3000000000", "--data-dir", d}, "not a 32-bit integer"},
      {{"set", "Volume", "loud", "--float", "--data-dir", d}, "is not a number"},
      {{"set", "K", "1", "--text", "--float", "--data-dir", d}, "either --text or --float"},
      {{"get", "Night", "--text", "--data-dir", d}, "go with set only"},
      {{"list", "extra", "--data-dir", d}, "too many words for list: \"extra\""},
      {{"list", "--verbose"}, "unknown option --verbose"},
      {{"list", "--data-dir"}, "--data-dir needs a directory"},
  };
  for (const Case& c : cases) {
    PrefsRun r = Prefs(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The usage text comes with every one of these errors, after or before the specific message.
    EXPECT_NE(r.err.find("usage: murkel prefs"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_empty(d)) << "wrong usage touches nothing";
}

TEST(PrefsCommand, SetGetListAndDeleteWorkOnTheStore) {
  test::TempDir dir;
  const std::string d = dir.path();
  EXPECT_EQ(Prefs({"set", "MaxReachedNight", "12", "--data-dir", d}).status, 0);
  EXPECT_EQ(Prefs({"set", "Difficulty", "hard", "--text", "--data-dir", d}).status, 0);
  // Options may stand before the subcommand, and --data-dir also takes its value after an equals
  // sign.
  EXPECT_EQ(Prefs({"--data-dir=" + d, "set", "Gain", "0.5", "--float"}).status, 0);
  // The lowest 32-bit integer checks the edge of the range, and also that a word starting with a
  // minus sign is taken as a value, not as an option.
  EXPECT_EQ(Prefs({"set", "Min", "-2147483648", "--data-dir", d}).status, 0);

  PrefsRun list = Prefs({"list", "--data-dir", d});
  EXPECT_EQ(list.status, 0);
  // Lines are sorted by key, not by the order of the set calls, and hold key, type and value with
  // tabs between them.
  EXPECT_EQ(list.out, "Difficulty\ttext\thard\nGain\tfloat\t0.5\nMaxReachedNight\tint\t12\nMin\tint\t-2147483648\n");
  EXPECT_EQ(Prefs({"get", "MaxReachedNight", "--data-dir", d}).out, "12\n");

  // What the command wrote is what the game reads.
  {
    // The scope closes this store before the delete below; while it is open the command would be
    // refused, as the next test shows.
    SettingsStore s;
    ASSERT_TRUE(s.Open(d).ok());
    EXPECT_EQ(s.GetString("Difficulty", "normal"), "hard");
    EXPECT_EQ(s.GetInt("MaxReachedNight", 1), 12);
  }

  EXPECT_EQ(Prefs({"delete", "Gain", "--data-dir", d}).status, 0);
  PrefsRun missing = Prefs({"get", "Gain", "--data-dir", d});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no key \"Gain\""), std::string::npos) << missing.err;
  // Deleting a key that is already gone gives status 1, so a script can tell it from a real
  // deletion.
  EXPECT_EQ(Prefs({"delete", "Gain", "--data-dir", d}).status, 1);
}

TEST(PrefsCommand, ChangesAreRefusedWhileTheGameRunsButReadingWorks) {
  test::TempDir dir;
  SettingsStore game;
  ASSERT_EQ(game.Open(dir.path()).status, SettingsOpenResult::Status::Ok);
  game.SetInt("Night", 5);
  // Puts the 5 on disk, where the command's own reading can find it while this store stays open.
  ASSERT_TRUE(game.Flush());

  PrefsRun set = Prefs({"set", "Night", "9", "--data-dir", dir.path()});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("in use"), std::string::npos) << set.err;
  PrefsRun get = Prefs({"get", "Night", "--data-dir", dir.path()});
  EXPECT_EQ(get.status, 0) << get.err;
  // Still 5, so the refused set changed nothing.
  EXPECT_EQ(get.out, "5\n");
}

TEST(PrefsCommand, ListingAnEmptyDataDirectoryCreatesNothing) {
  test::TempDir dir;
  // The path lies inside the temporary directory but does not exist. A listing must treat it as an
  // empty store and not create it.
  PrefsRun r = Prefs({"list", "--data-dir", dir / "never-played"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "never-played"));
}

}  // namespace
}  // namespace murkel
