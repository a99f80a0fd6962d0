// The save when the machine, not the file, is at fault: a full disk, an I/O error, a busy file,
// a directory where a file should be, a read-only file or data directory. None of them may move
// the save aside or change a byte of it, and the next start uses it again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

namespace fs = std::filesystem;
using Status = SettingsOpenResult::Status;

// A SQLite file system that fails chosen operations, as a full disk or a failing card does.
struct Faults {
  int write = SQLITE_OK;  // xWrite and xTruncate
  int read = SQLITE_OK;   // xRead
  int lock = SQLITE_OK;   // xLock
  int shm = SQLITE_OK;    // xShmMap: the shared-memory index beside a WAL file
};
Faults g_faults;

struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK; }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
  return g_faults.read ? g_faults.read : Real(f)->pMethods->xRead(Real(f), p, n, o);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  return g_faults.write ? g_faults.write : Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) {
  return g_faults.write ? g_faults.write : Real(f)->pMethods->xTruncate(Real(f), n);
}
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); }
int Lock(sqlite3_file* f, int l) { return g_faults.lock ? g_faults.lock : Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return g_faults.shm ? g_faults.shm : Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

const sqlite3_io_methods kFaultMethods = {3,        Close,       Read,     Write,      Truncate,   Sync,
                                          FileSize, Lock,        Unlock,   CheckReservedLock, FileControl,
                                          SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier,
                                          ShmUnmap, Fetch,       Unfetch};

sqlite3_vfs* g_unix = nullptr;
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* ff = reinterpret_cast<FaultFile*>(f);
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  int rc = g_unix->xOpen(g_unix, name, ff->real, flags, outFlags);
  f->pMethods = rc == SQLITE_OK ? &kFaultMethods : nullptr;
  return rc;
}

// Installs the faulty file system as SQLite's default while it lives.
class FaultyDisk {
 public:
  explicit FaultyDisk(Faults faults) {
    g_unix = sqlite3_vfs_find("unix");
    vfs_ = *g_unix;
    vfs_.zName = "murkel-faults";
    vfs_.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_unix->szOsFile;
    vfs_.xOpen = Open;
    vfs_.pNext = nullptr;
    sqlite3_vfs_register(&vfs_, 1);
    g_faults = faults;
  }
  // Files opened through it fail from now on as `faults` says.
  void Fail(Faults faults) { g_faults = faults; }
  ~FaultyDisk() {
    g_faults = {};
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(g_unix, 1);
  }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

 private:
  sqlite3_vfs vfs_{};
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Everything in the data directory that holds progress: name -> length and hash of the bytes
// (directories as "<dir>").
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name == SettingsStore::kLockName) continue;
    if (e.is_directory()) {
      files[name] = "<dir>";
      continue;
    }
    std::string bytes = ReadBytes(e.path().string());
    // The shared-memory index holds no progress (SQLite rebuilds it); an empty journal neither.
    bool companion = name.ends_with("-shm") || (name.ends_with("-wal") && bytes.empty());
    if (!companion)
      files[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

// A save with progress in it, closed cleanly (no journal beside it).
void WriteSave(const std::string& dir) {
  SettingsStore s;
  ASSERT_EQ(s.Open(dir).status, Status::Ok);
  s.SetInt("MaxReachedNight", 7);
  s.SetString("Difficulty", "hard");
  ASSERT_TRUE(s.Flush());
}

// Runs `check` in a child process that cannot write where root could: as nobody when the tests
// run as root. Returns the child's exit code (0 when every expectation held).
int AsAnOrdinaryUser(const std::function<int()>& check) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

struct FaultCase {
  const char* name;
  Faults faults;                                   // while the game starts
  std::function<void(const std::string&)> before;  // what is done to the data directory first
  std::function<void(const std::string&)> after;   // what puts it right again
  bool valuesRead;                                 // the saved progress is there this session
};

class SettingsStoreFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SettingsStoreFault, LeavesTheSaveUntouchedAndUsesItAgainAtTheNextStart) {
  const FaultCase& c = GetParam();
  test::TempDir dir;
  WriteSave(dir.path());
  if (c.before) c.before(dir.path());
  const auto before = Snapshot(dir.path());
  {
    ScopedLogCapture log;
    FaultyDisk disk(c.faults);
    SettingsStore s;
    SettingsOpenResult r = s.Open(dir.path());
    EXPECT_FALSE(r.persistent()) << r.message;
    EXPECT_NE(r.message.find("nothing will be saved"), std::string::npos) << r.message;
    EXPECT_TRUE(r.movedTo.empty()) << r.message;
    if (c.valuesRead) {
      EXPECT_EQ(r.status, Status::ReadOnly) << r.message;
      EXPECT_EQ(s.GetInt("MaxReachedNight"), 7);
      EXPECT_EQ(s.GetString("Difficulty"), "hard");
    }
    s.SetInt("MaxReachedNight", 8);
    EXPECT_FALSE(s.Flush()) << "a flush that cannot write says so";
    EXPECT_EQ(s.GetInt("MaxReachedNight"), 8) << "the session goes on with its values";
  }
  EXPECT_EQ(Snapshot(dir.path()), before) << "no file moved, written or added";
  if (c.after) c.after(dir.path());
  SettingsStore s;
  SettingsOpenResult r = s.Open(dir.path());
  ASSERT_EQ(r.status, Status::Ok) << r.message;
  EXPECT_EQ(s.GetInt("MaxReachedNight"), 7);
  EXPECT_EQ(s.GetString("Difficulty"), "hard");
}

void MakeDirectory(const std::string& path) { fs::create_directory(path); }

INSTANTIATE_TEST_SUITE_P(
    Faults, SettingsStoreFault,
    ::testing::Values(
        // A full disk cannot make the shared-memory index that a WAL reader needs.
        FaultCase{"FullDiskAtStart", {.write = SQLITE_FULL, .shm = SQLITE_IOERR_SHMSIZE}, nullptr, nullptr, true},
        FaultCase{"IoErrorOnEveryRead", {.read = SQLITE_IOERR_READ}, nullptr, nullptr, false},
        FaultCase{"BusyFile", {.lock = SQLITE_BUSY}, nullptr, nullptr, true},
        FaultCase{"DirectoryWhereTheJournalGoes", {},
                  [](const std::string& d) { MakeDirectory(d + "/settings.db-wal"); },
                  [](const std::string& d) { fs::remove(d + "/settings.db-wal"); }, true},
        FaultCase{"DirectoryWhereTheIndexGoes", {},
                  [](const std::string& d) { MakeDirectory(d + "/settings.db-shm"); },
                  [](const std::string& d) { fs::remove(d + "/settings.db-shm"); }, true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(SettingsStoreFaults, AFullDiskWhileFlushingKeepsTheChangesAndTheLastSave) {
  test::TempDir dir;
  WriteSave(dir.path());
  FaultyDisk disk({});
  SettingsStore s;
  ASSERT_EQ(s.Open(dir.path()).status, Status::Ok);
  s.SetInt("MaxReachedNight", 8);
  std::string error;
  disk.Fail({.write = SQLITE_FULL});
  EXPECT_FALSE(s.Flush(&error));
  EXPECT_NE(error.find("full"), std::string::npos) << error;
  EXPECT_EQ(s.pendingChanges(), 1u) << "the change waits for the next flush";
  disk.Fail({});
  ASSERT_TRUE(s.Flush(&error)) << "once there is room, it is written: " << error;
  s.Close();
  ASSERT_EQ(s.Open(dir.path()).status, Status::Ok);
  EXPECT_EQ(s.GetInt("MaxReachedNight"), 8);
}

TEST(SettingsStoreFaults, ADirectoryWhereTheSaveShouldBeIsLeftAlone) {
  test::TempDir dir;
  fs::create_directory(dir / SettingsStore::kFileName);
  std::ofstream(dir / "settings.db/keep") << "mine";
  {
    SettingsStore s;
    SettingsOpenResult r = s.Open(dir.path());
    EXPECT_EQ(r.status, Status::Failed) << r.message;
    EXPECT_NE(r.message.find("is not a file"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("used again at the next start"), std::string::npos) << r.message;
    EXPECT_TRUE(r.movedTo.empty());
  }
  EXPECT_EQ(ReadBytes(dir / "settings.db/keep"), "mine");
  EXPECT_EQ(Snapshot(dir.path()).size(), 1u) << "nothing moved aside, nothing created";
}

// SQLite opens a file it may not write read-only; the store must not mistake the failing write
// for damage.
TEST(SettingsStoreFaults, AReadOnlySaveIsLoadedReadOnly) {
  test::TempDir dir;
  WriteSave(dir.path());
  const std::string file = dir / SettingsStore::kFileName;
  chmod(dir.path().c_str(), 0777);
  chmod(file.c_str(), 0444);
  chmod((dir / SettingsStore::kLockName).c_str(), 0666);
  const auto before = Snapshot(dir.path());
  int code = AsAnOrdinaryUser([&] {
    SettingsStore s;
    SettingsOpenResult r = s.Open(dir.path());
    if (r.status != Status::ReadOnly) return fprintf(stderr, "%s\n", r.message.c_str()), 1;
    if (s.GetInt("MaxReachedNight") != 7) return 2;
    s.SetInt("MaxReachedNight", 9);
    return s.Flush() ? 3 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST(SettingsStoreFaults, AReadOnlyDataDirectoryLoadsTheProgressReadOnlyAndSaysSo) {
  test::TempDir dir;
  WriteSave(dir.path());
  fs::remove(dir / SettingsStore::kLockName);
  chmod(dir.path().c_str(), 0555);
  const auto before = Snapshot(dir.path());
  int code = AsAnOrdinaryUser([&] {
    SettingsStore s;
    SettingsOpenResult r = s.Open(dir.path());
    if (r.status != Status::ReadOnly) return fprintf(stderr, "%s\n", r.message.c_str()), 1;
    if (r.message.find("cannot be written") == std::string::npos) return 2;
    if (r.message.find("loaded read-only") == std::string::npos) return 3;
    if (s.GetInt("MaxReachedNight") != 7 || s.GetString("Difficulty") != "hard") return 4;
    return 0;
  });
  chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Snapshot(dir.path()), before);
}

}  // namespace
}  // namespace murkel
