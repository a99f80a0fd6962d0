/*
 * Exercises the settings store against real directories and real SQLite files. A test typically
 * opens a store in a fresh temporary directory, checks the status and message, sets values,
 * flushes, and opens again to learn what reached the disk. While no store has the save open,
 * ReadBytes, WriteBytes and Sql inspect, damage or replace it behind the store's back. The
 * outcomes told apart are a normal open, a recovery that moves the old file aside, a save already
 * in use, and a failure that leaves the session in memory.
 */
#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

namespace fs = std::filesystem;
using Status = SettingsOpenResult::Status;

// Binary mode keeps the bytes as they are, NULs included, which the byte-for-byte comparisons
// below depend on. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(SettingsStore, KeysAreTypedAndReadWithTheReadersDefault) {
  test::TempDir dir;
  SettingsStore s;
  ASSERT_EQ(s.Open(dir.path()).status, Status::Ok);
  s.SetInt("MaxReachedNight", 7);
  s.SetFloat("Volume", 0.25f);
  s.SetString("Difficulty", "hard");
  s.SetInt("PopTask", 0);  // a flag written with 0 still counts as present

  EXPECT_EQ(s.GetInt("MaxReachedNight", 1), 7);
  EXPECT_EQ(s.GetString("MaxReachedNight", "none"), "none");
  // Numbers are not converted: the stored int 7 is not read as 7.0, so the caller's -1 comes back.
  EXPECT_EQ(s.GetFloat("MaxReachedNight", -1), -1);
  EXPECT_EQ(s.GetFloat("Volume", 1), 0.25f);
  EXPECT_EQ(s.GetInt("Volume", 3), 3);
  EXPECT_EQ(s.GetString("Difficulty", "normal"), "hard");
  EXPECT_EQ(s.GetInt("Difficulty", 5), 5);
  EXPECT_TRUE(s.HasKey("PopTask"));
  EXPECT_EQ(s.GetInt("Absent", 42), 42);
  EXPECT_EQ(s.GetString("Absent", "normal"), "normal");
  EXPECT_FALSE(s.HasKey("absent"));
  EXPECT_FALSE(s.HasKey("maxreachednight")) << "keys are case-sensitive";

  s.SetString("MaxReachedNight", "x");  // a write of another type replaces the type
  EXPECT_EQ(s.GetInt("MaxReachedNight", 1), 1);
  EXPECT_TRUE(s.DeleteKey("PopTask"));
  EXPECT_FALSE(s.DeleteKey("PopTask"));
  EXPECT_FALSE(s.HasKey("PopTask"));
}

TEST(SettingsStore, FlushedValuesAndDeletionsSurviveReopening) {
  test::TempDir dir;
  {
    SettingsStore s;
    ASSERT_EQ(s.Open(dir.path()).status, Status::Ok);
    s.SetInt("Night", 12);
    s.SetInt("Min", INT32_MIN);
    s.SetFloat("Third", 1.f / 3.f);
    s.SetString("Name", "Grüße \"ß\"\n");
    s.SetInt("Gone", 1);
    ASSERT_TRUE(s.Flush());
    s.DeleteKey("Gone");
    s.SetInt("Night", 13);
    // Deleting "Gone" and changing "Night" make two; the five writes before the first flush no
    // longer count.
    EXPECT_EQ(s.pendingChanges(), 2u);
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(s.pendingChanges(), 0u);
  }
  // The first store was destroyed at the end of its scope without a Close, so these values can
  // only come from the file.
  SettingsStore s;
  ASSERT_EQ(s.Open(dir.path()).status, Status::Ok);
  EXPECT_EQ(s.GetInt("Night"), 13);
  EXPECT_EQ(s.GetInt("Min"), INT32_MIN);
  EXPECT_EQ(s.GetFloat("Third"), 1.f / 3.f) << "a float comes back bit for bit";
  EXPECT_EQ(s.GetString("Name"), "Grüße \"ß\"\n");
  EXPECT_FALSE(s.HasKey("Gone"));
  EXPECT_EQ(s.Keys(), (std::vector<std::string>{"Min", "Name", "Night", "Third"}));
}

TEST(SettingsStore, DataDirectoryFollowsXdgDataHome) {
  // Copied into strings because setenv may invalidate the pointer getenv returned; the environment
  // is shared by the whole process and is put back at the end.
  std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(SettingsStore::DefaultDataDirectory(), "/data/xdg/murkel");
  // The XDG rules accept absolute paths only, so a relative value counts as unset and HOME
  // decides.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(SettingsStore::DefaultDataDirectory(), "/home/player/.local/share/murkel");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SettingsStore::DefaultDataDirectory(), "/home/player/.local/share/murkel");
  if (!oldXdg.empty()) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  setenv("HOME", oldHome.c_str(), 1);
}

// A store file that cannot be read is moved aside untouched and the game starts empty.
TEST(SettingsStore, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
  // spoil gets the path of a cleanly closed save with 400 rows; reason must appear in the message,
  // so a case cannot pass by being rejected on other grounds.
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> spoil;
    const char* reason;  // part of the message
  };
  const std::vector<Case> cases = {
      {"garbage bytes", [](const std::string& p) { WriteBytes(p, std::string(3000, '\x5a') + "not sqlite"); },
       "not a database"},
      {"truncated database",
       [](const std::string& p) {
         // The first half keeps SQLite's header, so the file still passes for a database and the
         // loss shows only in its pages.
         std::string bytes = ReadBytes(p);
         WriteBytes(p, bytes.substr(0, bytes.size() / 2));
       },
       "malformed"},
      {"another program's tables",
       [](const std::string& p) {
         fs::remove(p);
         Sql(p, "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
       },
       "no settings table (tables: scores)"},
      {"settings table with other columns",
       [](const std::string& p) {
         // CREATE TABLE would fail on the existing settings table if the old file stayed.
         fs::remove(p);
         Sql(p, "CREATE TABLE settings (name TEXT, data BLOB, kind INTEGER);");
       },
       "columns (name, data, kind)"},
      {"one byte short",
       [](const std::string& p) {
         std::string bytes = ReadBytes(p);
         WriteBytes(p, bytes.substr(0, bytes.size() - 1));
       },
       "shorter than the"},
      {"keys out of order",
       [](const std::string& p) {
         // Two keys of one length swapped in place: every page still parses, the tree is unsorted.
         std::string bytes = ReadBytes(p);
         // Both places are found before either is changed, since a search for key19 after the
         // first replacement could hit the new text. A match may be the head of a longer key such
         // as key110; equal lengths keep the record sizes valid either way.
         size_t a = bytes.find("key11"), b = bytes.find("key19");
         ASSERT_TRUE(a != std::string::npos && b != std::string::npos);
         bytes.replace(a, 5, "key19");
         bytes.replace(b, 5, "key11");
         WriteBytes(p, bytes);
       },
       "not in PRIMARY KEY order"},
      {"foreign application id",
       [](const std::string& p) {
         fs::remove(p);
         Sql(p, "PRAGMA application_id=1234; CREATE TABLE settings (key TEXT, value);");
       },
       "another program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string file = dir / SettingsStore::kFileName;
    {
      SettingsStore s;
      ASSERT_EQ(s.Open(dir.path()).status, Status::Ok);
      // Enough rows for the file to span many pages, so that truncation cuts into them.
      for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
      ASSERT_TRUE(s.Flush());
    }
    // SQLite could replay a leftover journal over the spoiled file and hide the damage.
    ASSERT_FALSE(fs::exists(file + "-wal")) << "a clean close leaves no journal";
    c.spoil(file);
    const std::string spoiled = ReadBytes(file);

    ScopedLogCapture log;
    SettingsStore s;
    SettingsOpenResult r = s.Open(dir.path());
    ASSERT_EQ(r.status, Status::Recovered) << r.message;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(r.movedTo), std::string::npos) << "the message says where the old file is";
    EXPECT_TRUE(log->Contains(r.movedTo));
    EXPECT_EQ(fs::path(r.movedTo).parent_path(), fs::path(dir.path()));
    EXPECT_NE(fs::path(r.movedTo).filename().string().find("settings.db.unreadable-20"), std::string::npos);
    EXPECT_TRUE(ReadBytes(r.movedTo) == spoiled) << "the old file is kept byte for byte";
    EXPECT_TRUE(s.Keys().empty());

    // Recovery must leave a store that saves: the next open reports Ok, not Recovered, and finds
    // the new value.
    s.SetInt("Night", 2);
    ASSERT_TRUE(s.Flush());
    s.Close();
    ASSERT_EQ(s.Open(dir.path()).status, Status::Ok);
    EXPECT_EQ(s.GetInt("Night"), 2);
  }
}

TEST(SettingsStore, AMovedAsideFileIsNeverOverwritten) {
  test::TempDir dir;
  const std::string file = dir / SettingsStore::kFileName;
  std::vector<std::string> moved;
  for (int i = 0; i < 3; ++i) {  // within the same second: the time stamps collide
    // The text differs in each round, so a moved file replaced by a later one would show in the
    // loop below.
    WriteBytes(file, "broken number " + std::to_string(i) + std::string(600, '#'));
    SettingsStore s;
    SettingsOpenResult r = s.Open(dir.path());
    ASSERT_EQ(r.status, Status::Recovered);
    moved.push_back(r.movedTo);
    s.Close();
    fs::remove(file);
  }
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ReadBytes(moved[static_cast<size_t>(i)]).substr(0, 15), "broken number " + std::to_string(i));
}

TEST(SettingsStore, AStoreOfANewerFormatIsLeftUntouched) {
  test::TempDir dir;
  const std::string file = dir / SettingsStore::kFileName;
  // With this application id the store takes the file as its own, unlike the 1234 above, and
  // user_version 9 makes it too new. That gives Failed and no move instead of Recovered.
  Sql(file, "PRAGMA application_id=1297238860; PRAGMA user_version=9; CREATE TABLE settings (key TEXT, value);");
  const std::string before = ReadBytes(file);
  SettingsStore s;
  SettingsOpenResult r = s.Open(dir.path());
  EXPECT_EQ(r.status, Status::Failed);
  EXPECT_NE(r.message.find("newer version"), std::string::npos) << r.message;
  s.SetInt("Night", 3);  // the session still works, in memory
  EXPECT_EQ(s.GetInt("Night"), 3);
  EXPECT_FALSE(s.Flush());
  s.Close();
  EXPECT_TRUE(ReadBytes(file) == before) << "the newer save is left as it was";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "no file moved aside";
}

TEST(SettingsStore, ASecondProgramIsToldTheSaveIsInUse) {
  test::TempDir dir;
  SettingsStore first;
  ASSERT_EQ(first.Open(dir.path()).status, Status::Ok);
  first.SetInt("Night", 4);
  ASSERT_TRUE(first.Flush());

  SettingsStore second;
  // Both stores live in one process, so the hold must work between two stores and not only between
  // processes; the process named in the message is therefore the test itself.
  SettingsOpenResult r = second.Open(dir.path());
  EXPECT_EQ(r.status, Status::InUse);
  EXPECT_NE(r.message.find("in use"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("process " + std::to_string(getpid())), std::string::npos) << r.message;
  EXPECT_FALSE(second.HasKey("Night")) << "the second program does not see or touch the save";
  second.SetInt("Night", 99);
  std::string error;
  EXPECT_FALSE(second.Flush(&error));

  // A reader beside the game sees what the game flushed.
  SettingsStore reader;
  // A read-only open succeeds while the first store still holds the save, and the 4 it reads shows
  // that the refused 99 did not reach the file.
  ASSERT_EQ(reader.Open(dir.path(), {.readOnly = true}).status, Status::Ok);
  EXPECT_EQ(reader.GetInt("Night"), 4);

  first.Close();
  // Opening again drops the 99 kept in memory and loads the saved 4.
  ASSERT_EQ(second.Open(dir.path()).status, Status::Ok);
  EXPECT_EQ(second.GetInt("Night"), 4);
}

TEST(SettingsStore, ALockHeldByACrashedProgramIsFree) {
  test::TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    SettingsStore s;
    char ok = s.Open(dir.path()).status == Status::Ok ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    // Keeps the store open until the kill, so no destructor or Close gets to release the lock.
    pause();
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 instead of
  // blocking forever.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  close(ready[0]);

  SettingsStore s;
  SettingsOpenResult r = s.Open(dir.path());
  EXPECT_EQ(r.status, Status::InUse);
  EXPECT_NE(r.message.find("process " + std::to_string(child)), std::string::npos) << r.message;

  kill(child, SIGKILL);
  // kill can return before the child is gone; waiting for its exit ensures the kernel has closed
  // its descriptors and dropped its locks before the next Open.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(s.Open(dir.path()).status, Status::Ok);
}

TEST(SettingsStore, AnUnusableDirectoryLeavesAWorkingStoreInMemory) {
  test::TempDir dir;
  WriteBytes(dir / "file", "x");
  SettingsStore s;
  // A directory cannot be created below a regular file even by root, so this fails without relying
  // on permissions.
  SettingsOpenResult r = s.Open(dir / "file/below");
  EXPECT_EQ(r.status, Status::Failed);
  EXPECT_NE(r.message.find(dir / "file/below"), std::string::npos) << r.message;
  s.SetString("Difficulty", "easy");
  EXPECT_EQ(s.GetString("Difficulty"), "easy");
}

}  // namespace
}  // namespace murkel
