/*
 * Keeps typed settings in memory and saves them to a SQLite file that one writing process at a
 * time holds through a lock file. Open takes the lock, checks the file and loads every usable row
 * into values_. From then on the getters read memory alone, while Set and DeleteKey change memory
 * and note the change in pending_. Flush writes pending_ in one transaction, and Close does so too
 * before it lets go of the database and the lock. A file that is damaged is moved aside and
 * replaced; one that merely cannot be written is loaded read-only.
 */
#include "platform/services/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/core/Log.h"

namespace murkel {

namespace fs = std::filesystem;

namespace {
// "MRKL": marks a database as ours, so a foreign SQLite file is recognised as such.
constexpr int kApplicationId = 0x4D524B4C;
// CreateSchema stores this as user_version. ReadFile refuses a file of ours with a higher number,
// so raise it when the tables change in a way this code could not read.
constexpr int kFormatVersion = 1;

// SQLite leaves the handle null only when it could not allocate one, hence the fixed text.
std::string SqliteError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// A file SQLite itself calls broken, as opposed to one it cannot use right now (full, busy,
// read-only, an I/O error).
bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }

// `problem` is written only on failure, so a caller can pass the same string through several
// calls. The message belongs to SQLite and must go back through sqlite3_free.
bool Exec(sqlite3* db, const char* sql, std::string& problem, int* code = nullptr) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (code) *code = rc;
  if (rc == SQLITE_OK) return true;
  problem = msg ? msg : SqliteError(db);
  sqlite3_free(msg);
  return false;
}

// Runs a one-row query and returns the first column as text; false when the query fails.
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& problem, int& code) {
  sqlite3_stmt* st = nullptr;
  if ((code = sqlite3_prepare_v2(db, sql, -1, &st, nullptr)) != SQLITE_OK) {
    problem = SqliteError(db);
    return false;
  }
  int rc = code = sqlite3_step(st);
  // A query that yields no row also succeeds and leaves `out` as it was.
  bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    // Copied before the finalize below, which frees the column text.
    out = t ? reinterpret_cast<const char*>(t) : "";
  } else if (!ok) {
    problem = SqliteError(db);
  }
  sqlite3_finalize(st);
  return ok;
}

// For example, the bytes 10 00 (hex) give 0x10 after the first round and 0x1000 = 4096 after the
// second.
uint32_t BigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// A file cut short passes SQLite's checks (the missing end of the last page reads as zeros), so
// its length is compared with the page count in its header. Only when the header's count is
// valid and no journal is waiting to be replayed: then the file alone is the whole save.
std::string ShortFileProblem(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0) return "";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  unsigned char h[100];
  struct stat st {};
  bool read = pread(fd, h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) && fstat(fd, &st) == 0;
  ::close(fd);
  if (!read || std::memcmp(h, "SQLite format 3", 16) != 0) return "";
  // The two-byte field cannot hold 65536, so the header stores 1 for it.
  uint64_t pageSize = BigEndian(h + 16, 2) == 1 ? 65536 : BigEndian(h + 16, 2);
  uint64_t pages = BigEndian(h + 28, 4);
  // The change counter at 24 must match the one noted at 92 when the page count was written. If
  // they differ, a writer changed the file without updating the count, and the count proves
  // nothing.
  bool countValid = BigEndian(h + 24, 4) == BigEndian(h + 92, 4);
  if (!countValid || pages == 0) return "";
  // With 3 pages of 4096 bytes the file needs 12288 bytes: 12000 is reported, 12288 or more
  // passes.
  if (static_cast<uint64_t>(st.st_size) >= pages * pageSize) return "";
  return "the file is " + std::to_string(st.st_size) + " bytes, shorter than the " + std::to_string(pages) +
         " pages of " + std::to_string(pageSize) + " bytes its header counts";
}

// Names where a file of the store should be but something else is (a directory, a device).
std::string NotAFileProblem(const std::string& path, bool companions) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    // The empty suffix comes first, so without companions only the main file is looked at.
    if (!companions && suffix[0]) break;
    std::error_code ec;
    // Links are not followed, so a symbolic link is reported even when it points to a regular
    // file.
    fs::file_status st = fs::symlink_status(path + suffix, ec);
    if (ec || st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular) continue;
    return path + suffix + " is not a file";
  }
  return "";
}

// "file:" URI of a path for sqlite3_open_v2 with SQLITE_OPEN_URI.
std::string FileUri(const std::string& path) {
  // In a URI `?` starts the parameters, `#` the fragment and `%` an escape, so these three are
  // escaped: "a?b" becomes "file:a%3Fb". The buffer holds exactly three characters and the
  // terminator.
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri;
}

// Resolves to one second, so MoveAside adds a number when two copies would get the same stamp.
std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to, int& err) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  err = errno;
  // EEXIST leaves here at once, and MoveAside answers it by trying the next name. Only "flag not
  // supported" goes on to the link.
  if (err != EINVAL && err != ENOSYS) return false;
  // File systems without renameat2 flags: a hard link fails on an existing name as well.
  if (link(from.c_str(), to.c_str()) != 0) {
    err = errno;
    return false;
  }
  // Until this call both names refer to the same file, so the data is never without a name.
  unlink(from.c_str());
  return true;
}
}  // namespace

std::string_view SettingTypeName(SettingType type) {
  switch (type) {
    case SettingType::Int: return "int";
    case SettingType::Float: return "float";
    case SettingType::Text: return "text";
  }
  return "?";
}

// The cast relies on SettingType listing its types in the same order as the alternatives of
// SettingValue. Change both together.
SettingType TypeOf(const SettingValue& value) { return static_cast<SettingType>(value.index()); }

std::string FormatSettingValue(const SettingValue& value) {
  if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&value)) {
    char buf[32];
    // Nine significant digits are enough to get the same float back: 0.1f prints as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
    return buf;
  }
  return std::get<std::string>(value);
}

std::string_view OpenStatusName(SettingsOpenResult::Status status) {
  switch (status) {
    case SettingsOpenResult::Status::Ok: return "ok";
    case SettingsOpenResult::Status::Recovered: return "recovered";
    case SettingsOpenResult::Status::ReadOnly: return "read-only";
    case SettingsOpenResult::Status::InUse: return "in use";
    case SettingsOpenResult::Status::Failed: return "failed";
  }
  return "?";
}

// Unsaved changes are still written here, but a failure can only be logged. Call Flush earlier to
// be able to react to it.
SettingsStore::~SettingsStore() { Close(); }

std::string SettingsStore::DefaultDataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored and HOME is tried next; with neither, the data goes under
  // the current directory.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "murkel").string();
  const char* home = std::getenv("HOME");
  if (home && home[0]) return (fs::path(home) / ".local" / "share" / "murkel").string();
  return (fs::current_path() / "murkel-data").string();
}

// Closes the previous store first, which flushes its changes to the old path. A read-only open
// takes no lock and creates nothing; a normal one holds the lock from before the first look at the
// database until Close, so the checks, the move aside and the new file cannot race with another
// copy of the game.
SettingsOpenResult SettingsStore::Open(const std::string& dataDir, SettingsOpenOptions options) {
  Close();
  using Status = SettingsOpenResult::Status;
  SettingsOpenResult result;
  dir_ = dataDir;
  path_ = (fs::path(dataDir) / kFileName).string();
  readOnly_ = options.readOnly;
  immutable_ = false;
  result.path = path_;

  // Ends in a store without a file: getters return defaults, Set and DeleteKey work in memory, and
  // Flush reports an error. The game can therefore go on after any failure.
  auto fail = [&](Status status, std::string message) {
    CloseDb();
    ReleaseLock();
    values_.clear();
    pending_.clear();
    result.status = status;
    result.message = std::move(message);
    Log::Error(result.message);
    return result;
  };

  if (readOnly_) {
    std::error_code ec;
    if (!fs::exists(path_, ec)) {  // nothing saved yet: an empty store
      result.status = Status::Ok;
      return result;
    }
  } else {
    std::error_code ec;
    // An existing directory is no error, so `ec` is tested and not the return value.
    fs::create_directories(dataDir, ec);
    if (ec) return fail(Status::Failed, "Cannot create the data directory " + dataDir + ": " + ec.message() +
                                            ". Nothing will be saved this session.");
    std::string lockPath = (fs::path(dataDir) / kLockName).string();
    // The flock lasts as long as any copy of this descriptor, so it must not pass to a program
    // started from here: that program would keep the save locked after the game has ended. The
    // lock file itself stays on disk.
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      // Nobody can write here, so nobody can change the save under us: read it without the lock.
      std::string why = std::strerror(errno);
      return ReadWithoutWriting(result, "the data directory " + dataDir + " cannot be written (" + why + ")");
    }
    if (lockFd_ < 0)
      return fail(Status::Failed, "Cannot open " + lockPath + ": " + std::strerror(errno) +
                                      ". Nothing will be saved this session.");
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
      // Saved at once, because the pread and close below may change errno.
      int err = errno;
      char pid[32] = {};
      ssize_t n = pread(lockFd_, pid, sizeof pid - 1, 0);
      std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : "";
      holder.erase(std::remove(holder.begin(), holder.end(), '\n'), holder.end());
      ::close(lockFd_);
      lockFd_ = -1;
      if (err == EWOULDBLOCK)
        return fail(Status::InUse, "The save in " + dataDir + " is in use by another running copy of the game" +
                                       (holder.empty() ? std::string() : " (process " + holder + ")") +
                                       ". Close it and start again; nothing will be saved this session.");
      return fail(Status::Failed, "Cannot lock " + lockPath + ": " + std::strerror(err) +
                                      ". Nothing will be saved this session.");
    }
    // Emptied first, since a shorter pid would leave old digits behind: "99" over "12345" would be
    // read back as "9945".
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(lockFd_, 0) != 0 || pwrite(lockFd_, pid.data(), pid.size(), 0) < 0) {
      // The pid is only for the message a second program shows; the lock itself holds.
    }
  }

  std::string problem;
  bool damaged = false;
  if (ReadFile(problem, damaged)) {
    result.status = Status::Ok;
    return result;
  }
  // ReadFile marks this case with a prefix of six characters, which substr(6) removes.
  // "newer:format 2" is shown as "format 2".
  if (problem.rfind("newer:", 0) == 0)
    return fail(Status::Failed, "The saved settings in " + path_ + " were written by a newer version of the game (" +
                                    problem.substr(6) + "). The file is left untouched; nothing will be saved this session.");
  // A read-only open never moves or replaces the file, not even a damaged one.
  if (readOnly_) return fail(Status::Failed, "The saved settings in " + path_ + " cannot be read: " + problem + ".");
  // A sound file that cannot be used now stays exactly as it is, for the next start.
  if (!damaged) return ReadWithoutWriting(result, problem);

  // The database is closed before its files are renamed, so no open connection still refers to
  // them.
  CloseDb();
  values_.clear();
  std::string movedTo, moveProblem;
  if (!MoveAside(movedTo, moveProblem))
    return fail(Status::Failed, "The saved settings in " + path_ + " cannot be read (" + problem +
                                    ") and cannot be moved aside (" + moveProblem +
                                    "). Nothing will be saved this session.");
  // A separate string, because `problem` is still needed for the messages and ReadFile keeps a
  // text that is already there. The path is free now, so this second call creates an empty
  // database and its schema.
  std::string fresh;
  if (!ReadFile(fresh, damaged))
    return fail(Status::Failed, "The saved settings in " + path_ + " could not be read (" + problem +
                                    "; the file is now " + movedTo + "), and a new store cannot be created: " + fresh +
                                    ". Nothing will be saved this session.");
  result.status = Status::Recovered;
  result.movedTo = movedTo;
  result.message = "The saved settings in " + path_ + " could not be read (" + problem + "). The old file is now " +
                   movedTo + "; the game starts with empty settings.";
  Log::Warning(result.message);
  return result;
}

// Tries an ordinary read-only open first and then an immutable one. On success the lock, if Open
// got it, stays held until Close; on failure it is released here. Since readOnly_ stays set, Flush
// refuses for the rest of the session.
SettingsOpenResult SettingsStore::ReadWithoutWriting(SettingsOpenResult& result, const std::string& why) {
  using Status = SettingsOpenResult::Status;
  CloseDb();
  values_.clear();
  pending_.clear();
  readOnly_ = true;
  std::string problem;
  bool damaged = false;
  std::error_code ec;
  // A missing file counts as read: the store is just empty.
  bool read = !fs::exists(path_, ec) || ReadFile(problem, damaged);
  if (!read && NotAFileProblem(path_, false).empty()) {
    // Without a writable folder SQLite cannot make the shared-memory index a reader needs; a file
    // that nobody can write while we hold it can be read as it is.
    CloseDb();
    immutable_ = true;
    // sqlFailed fills only an empty `problem`, so the text of the first attempt has to go.
    problem.clear();
    read = ReadFile(problem, damaged);
  }
  if (read) {
    result.status = Status::ReadOnly;
    result.message = "The saved settings in " + path_ + " cannot be written: " + why +
                     ". The saved progress is loaded read-only; nothing will be saved this session.";
    Log::Warning(result.message);
    return result;
  }
  CloseDb();
  values_.clear();
  ReleaseLock();
  result.status = Status::Failed;
  result.message = "The saved settings in " + path_ + " cannot be used now (" + why + (problem.empty() ? "" : "; " + problem) +
                   "). The file is left as it is and will be used again at the next start; nothing will be saved this session.";
  Log::Error(result.message);
  return result;
}

// On success db_ stays open and values_ is filled. On failure db_ may be open too, and the caller
// must call CloseDb. `damaged` decides what Open does next: true moves the file aside, false
// leaves it in place. Set it only for a file that will never be readable as a save, not for a lack
// of space or rights.
bool SettingsStore::ReadFile(std::string& problem, bool& damaged) {
  damaged = false;
  int rc = SQLITE_OK;
  // Judges by `rc`, so the failing call must have stored its code there. A text already set by
  // QueryText or Exec is kept.
  auto sqlFailed = [&] {
    if (problem.empty()) problem = SqliteError(db_);
    damaged = IsDamage(rc);
    return false;
  };
  // Read as it is on disk, the file alone is used: its journal and index may be anything.
  if (std::string notFile = NotAFileProblem(path_, !immutable_); !notFile.empty()) {
    problem = notFile;
    return false;
  }
  int flags = readOnly_ ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  std::string name = path_;
  if (immutable_) {
    flags |= SQLITE_OPEN_URI;
    name = FileUri(path_) + "?immutable=1";
  }
  if ((rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr)) != SQLITE_OK) return sqlFailed();
  sqlite3_extended_result_codes(db_, 1);
  // SQLite quietly opens a file read-only when it may not write it. Caught here, with `damaged`
  // still false, it sends Open to ReadWithoutWriting and not to a failing first Flush.
  if (!readOnly_ && sqlite3_db_readonly(db_, "main") == 1) {
    problem = "the file is read-only";
    return false;
  }
  // A reader beside the running game may meet a checkpoint; wait for it briefly.
  sqlite3_busy_timeout(db_, 2000);

  // The first statement reads the header: this is where "file is not a database" shows up.
  // Everything is checked before anything is written, so a file that is moved aside or left
  // alone stays byte for byte as it was.
  std::string appId, version;
  if (!QueryText(db_, "PRAGMA application_id", appId, problem, rc)) return sqlFailed();
  if (!QueryText(db_, "PRAGMA user_version", version, problem, rc)) return sqlFailed();
  // Comes before the checks of tables and columns, because a newer format may differ there and
  // would then be moved aside as damaged.
  if (std::atoi(appId.c_str()) == kApplicationId && std::atoi(version.c_str()) > kFormatVersion) {
    problem = "newer:format " + version;
    return false;
  }
  // From here on, a check that fails means the file is not a save we can read.
  if (std::atoi(appId.c_str()) != kApplicationId && std::atoi(appId.c_str()) != 0) {
    // An id of 0 is let through, since a database that was just created has it. The table check
    // below decides about such a file.
    problem = "it belongs to another program (application id " + appId + ")";
    // The comma sets the flag and returns false in one statement.
    return damaged = true, false;
  }
  if (std::string shortFile = ShortFileProblem(path_); !shortFile.empty()) {
    problem = "the database is damaged: " + shortFile;
    return damaged = true, false;
  }
  // The store is a few pages: the full check (keys in order, indexes agreeing) costs nothing.
  std::string check;
  // The argument stops the check at the first fault, which is all the message needs.
  if (!QueryText(db_, "PRAGMA integrity_check(1)", check, problem, rc)) return sqlFailed();
  if (check != "ok") {
    problem = "the database is damaged: " + check;
    return damaged = true, false;
  }

  std::vector<std::string> tables;
  {
    sqlite3_stmt* st = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_schema WHERE type='table' ORDER BY name", -1, &st,
                                 nullptr)) != SQLITE_OK)
      return sqlFailed();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      if (const unsigned char* t = sqlite3_column_text(st, 0)) tables.emplace_back(reinterpret_cast<const char*>(t));
    sqlite3_finalize(st);
    // The loop ends on SQLITE_DONE or on an error, and only `rc` tells them apart. A list cut
    // short by an error must not pass for an empty database.
    if (rc != SQLITE_DONE) return sqlFailed();
  }
  if (std::find(tables.begin(), tables.end(), "settings") == tables.end()) {
    // No tables at all means a new file, which gets its schema below. Other tables without
    // "settings" mean that the file is not a save.
    if (!tables.empty()) {
      std::string list;
      for (auto& t : tables) list += (list.empty() ? "" : ", ") + t;
      problem = "it has no settings table (tables: " + list + ")";
      return damaged = true, false;
    }
  } else {
    std::vector<std::string> columns;
    sqlite3_stmt* st = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('settings') ORDER BY cid", -1, &st,
                                 nullptr)) != SQLITE_OK)
      return sqlFailed();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      if (const unsigned char* c = sqlite3_column_text(st, 0)) columns.emplace_back(reinterpret_cast<const char*>(c));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return sqlFailed();
    // Names and order must both match, so (value, key) is refused. Value types are not checked
    // here; the load loop sorts them out row by row.
    if (columns != std::vector<std::string>{"key", "value"}) {
      std::string list;
      for (auto& c : columns) list += (list.empty() ? "" : ", ") + c;
      problem = "its settings table has the columns (" + list + "), expected (key, value)";
      return damaged = true, false;
    }
  }

  const bool empty = tables.empty();
  // No statements are prepared on this path, and Flush stops at readOnly_ before it would need
  // them.
  if (readOnly_ && empty) return true;  // an empty database: nothing saved yet
  if (!readOnly_) {
    std::string mode;
    // SQLite answers with the mode now in force and does not fail when it cannot switch, so the
    // answer has to be compared.
    if (!QueryText(db_, "PRAGMA journal_mode=WAL", mode, problem, rc)) return sqlFailed();
    if (mode != "wal") {
      problem = "cannot switch to the WAL journal (got " + mode + ")";
      return false;
    }
    // In WAL mode this syncs the journal on each commit, so a Flush that returned true survives a
    // power cut.
    if (!Exec(db_, "PRAGMA synchronous=FULL", problem, &rc)) return sqlFailed();
    if (empty && !CreateSchema(problem, rc)) return sqlFailed();
  }

  sqlite3_stmt* st = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &st, nullptr)) != SQLITE_OK)
    return sqlFailed();
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st, 0);
    if (!k) continue;
    // Built with its length, so a zero byte inside a key does not cut it short.
    std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    switch (sqlite3_column_type(st, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(st, 1);
        // Tested before the cast, which would wrap: 2147483648 would load as -2147483648. Only
        // this key is skipped, and its row stays in the file.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
          Log::Warning("Settings key \"" + key + "\" in " + path_ + " holds " + std::to_string(v) +
                       ", beyond a 32-bit integer; the key is ignored");
          continue;
        }
        values_[key] = static_cast<int32_t>(v);
        break;
      }
      // Flush stores floats as doubles, so narrowing one of them gives back the exact value.
      case SQLITE_FLOAT: values_[key] = static_cast<float>(sqlite3_column_double(st, 1)); break;
      case SQLITE_TEXT:
        values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                   static_cast<size_t>(sqlite3_column_bytes(st, 1)));
        break;
      default:
        Log::Warning("Settings key \"" + key + "\" in " + path_ + " holds no integer, float or text; the key is ignored");
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    // Rows loaded before the error are dropped, so a partial set is never taken for the whole
    // save.
    values_.clear();
    return sqlFailed();
  }

  if (!readOnly_) {
    // Both statements live until CloseDb and serve every Flush. Preparing them here shows a
    // problem at Open and not at the first save.
    if ((rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1,
                                 SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db_, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_,
                                 nullptr)) != SQLITE_OK)
      return sqlFailed();
  }
  return true;
}

// The ids and the table are committed together, so an interrupted start leaves an empty database
// and not a half-made one. `value` has no declared type on purpose: SQLite then keeps each value
// as it was bound. With a REAL column the integer 1 would come back as a float, and GetInt would
// return its default.
bool SettingsStore::CreateSchema(std::string& problem, int& code) {
  std::string sql = "BEGIN IMMEDIATE;"
                    "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
                    "PRAGMA user_version=" + std::to_string(kFormatVersion) + ";"
                    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                    "COMMIT;";
  if (Exec(db_, sql.c_str(), problem, &code)) return true;
  // Keeps a failing ROLLBACK from replacing the first error in `problem`.
  std::string ignored;
  Exec(db_, "ROLLBACK", ignored);
  return false;
}

// Tries the plain stamped name, then the same with "-2" up to "-999", and never overwrites an
// earlier copy.
bool SettingsStore::MoveAside(std::string& movedTo, std::string& problem) {
  const std::string base = path_ + ".unreadable-" + TimeStamp();
  for (int n = 1; n < 1000; ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    std::error_code ec;
    // The journal companions are taken along under the same name, so nothing is left to be
    // replayed into the new store.
    if (fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec)) continue;
    int err = 0;
    if (!RenameNoReplace(path_, candidate, err)) {
      // The name was taken between the check above and the rename, so the next number is tried.
      if (err == EEXIST) continue;
      problem = std::strerror(err);
      return false;
    }
    if (fs::exists(path_ + "-wal", ec)) RenameNoReplace(path_ + "-wal", candidate + "-wal", err);
    // The -shm file is only an index that SQLite rebuilds from the journal, so it need not be
    // kept.
    fs::remove(path_ + "-shm", ec);
    movedTo = candidate;
    return true;
  }
  problem = "too many unreadable copies beside it";
  return false;
}

// Statements go first, because sqlite3_close refuses to close while one is left. Handles are set
// to null, so a second call does nothing. values_ and pending_ are not touched.
void SettingsStore::CloseDb() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (erase_) sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SettingsStore::ReleaseLock() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing drops the flock
  lockFd_ = -1;
}

void SettingsStore::Close() {
  // Without a database there is nowhere to write. Changes that cannot be saved are logged here and
  // then dropped with the rest below.
  if (db_ && !pending_.empty()) {
    std::string error;
    if (!Flush(&error)) Log::Error("Settings could not be saved when closing " + path_ + ": " + error);
  }
  // The database is closed before the lock is released, so the next process never meets a
  // connection of ours.
  CloseDb();
  ReleaseLock();
  values_.clear();
  pending_.clear();
}

// The pointer refers into values_ and must not be kept across DeleteKey, Close or Open.
const SettingValue* SettingsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Types are not converted: a key that holds the float 3 gives the default here, although HasKey is
// true for it.
int32_t SettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const SettingValue* v = Find(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  const SettingValue* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const SettingValue* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<SettingType> SettingsStore::TypeOfKey(std::string_view key) const {
  const SettingValue* v = Find(key);
  if (!v) return std::nullopt;
  return TypeOf(*v);
}

// The new value is visible to the getters at once but reaches the file only with Flush. pending_
// keeps one entry per key, so setting a key five times costs one write.
void SettingsStore::Set(std::string_view key, SettingValue value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  auto p = pending_.find(key);
  if (p == pending_.end())
    pending_.emplace(std::string(key), std::move(value));
  else
    p->second = std::move(value);
}

// An empty optional in pending_ stands for "delete this row". It also replaces a value set since
// the last Flush, so that value is never written. An unknown key records nothing.
bool SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  auto p = pending_.find(key);
  if (p == pending_.end())
    pending_.emplace(std::string(key), std::nullopt);
  else
    p->second = std::nullopt;
  return true;
}

std::vector<std::string> SettingsStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (auto& [k, v] : values_) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Writes all pending changes or none. On failure pending_ is kept, so a later call tries the same
// changes again. With nothing pending it returns true even for a read-only or failed store.
bool SettingsStore::Flush(std::string* error) {
  if (pending_.empty()) return true;
  std::string problem;
  auto failed = [&](std::string what) {
    if (error) *error = what;
    return false;
  };
  if (readOnly_) return failed("the store was opened read-only");
  if (!db_) return failed("the store is not backed by a file (see the message when it was opened)");

  // Takes the write lock now, so a busy database fails here and not halfway through the changes.
  if (!Exec(db_, "BEGIN IMMEDIATE", problem)) return failed(path_ + ": " + problem);
  for (auto& [key, value] : pending_) {
    sqlite3_stmt* st = value ? upsert_ : erase_;
    // SQLITE_STATIC makes SQLite use the bytes in place. They belong to pending_, which must not
    // change before the bindings are cleared below.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
      if (auto* i = std::get_if<int32_t>(&*value))
        sqlite3_bind_int(st, 2, *i);
      else if (auto* f = std::get_if<float>(&*value))
        sqlite3_bind_double(st, 2, static_cast<double>(*f));
      else {
        const std::string& s = std::get<std::string>(*value);
        sqlite3_bind_text(st, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
      // Read before the ROLLBACK, which would replace SQLite's last error.
      problem = SqliteError(db_);
      std::string ignored;
      Exec(db_, "ROLLBACK", ignored);
      return failed(path_ + ": writing \"" + key + "\": " + problem);
    }
  }
  if (!Exec(db_, "COMMIT", problem)) {
    std::string ignored;
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    Exec(db_, "ROLLBACK", ignored);
    return failed(path_ + ": " + problem);
  }
  // Cleared only after the commit, since until then these are the only record of what is still
  // unsaved.
  pending_.clear();
  return true;
}

}  // namespace murkel
