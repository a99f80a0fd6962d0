#pragma once
// The game's persistent key-value store: one SQLite file in the player's data directory.
//
// Reads come from memory, so a value written is read back at once. Writes are buffered until
// Flush, which writes every buffered change in one transaction (WAL journal, synchronous FULL):
// after Flush returns true the changes survive a crash of the game, and a crash never leaves half
// of a flush behind. Keys are typed: an integer key read as text (or as a float) gives the
// reader's default.
//
// A store file that is damaged (SQLite says it is not a database or is corrupt, it fails the
// integrity check, it is shorter than its header says, its table layout is not ours) is moved
// aside under a time-stamped name, never overwritten, and the game starts with an empty store;
// Open says where the old file went. A file that is sound but cannot be used right now (a full
// disk, an I/O error, a busy or read-only file, a directory where a file should be, a read-only
// data directory) is never moved or written: the store reads what it can, read-only, says that
// nothing will be saved, and the same file is used again at the next start. Only one running program may use a data directory at
// a time (an flock on "settings.lock", released by the kernel if the holder dies); a second one is
// told that the save is in use and gets a store that lives in memory only.
//
// Game code reaches the store as a service: `if (auto* s = engine().Get<SettingsStore>()) ...`.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace murkel {

enum class SettingType { Int, Float, Text };
std::string_view SettingTypeName(SettingType type);

using SettingValue = std::variant<int32_t, float, std::string>;
SettingType TypeOf(const SettingValue& value);
// The value as a person reads it: 12, 0.5, hard.
std::string FormatSettingValue(const SettingValue& value);

struct SettingsOpenResult {
  enum class Status {
    Ok,         // the store file was read (or created)
    Recovered,  // the old file was damaged; it was moved to `movedTo`, the store is empty
    ReadOnly,   // the save was read but cannot be written this session; the file is left as it is
    InUse,      // another program holds the data directory; the store lives in memory only
    Failed      // the directory or the file cannot be used at all; the store lives in memory only
  };
  Status status = Status::Failed;
  std::string path;     // the store file
  std::string movedTo;  // Recovered: where the unreadable file is now
  std::string message;  // for the log and the screen; empty when Ok
  bool ok() const { return status == Status::Ok || status == Status::Recovered; }
  // The store writes to disk (Ok or Recovered).
  bool persistent() const { return ok(); }
};
std::string_view OpenStatusName(SettingsOpenResult::Status status);

struct SettingsOpenOptions {
  // Read without taking the lock, never move a file aside, never write (the prefs tool's list
  // and get, which may run beside the game).
  bool readOnly = false;
};

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.db";
  static constexpr const char* kLockName = "settings.lock";

  SettingsStore() = default;
  ~SettingsStore();  // flushes
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // `$XDG_DATA_HOME/murkel`, or `~/.local/share/murkel`.
  static std::string DefaultDataDirectory();

  // Opens (creating if needed) the store in `dataDir`. Whatever the result, the store is usable
  // afterwards; the result says whether it is backed by the file. Problems are also logged.
  SettingsOpenResult Open(const std::string& dataDir, SettingsOpenOptions options = {});
  // Flushes and releases the file and the lock; the store is then empty.
  void Close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int32_t value) { Set(key, SettingValue(value)); }
  void SetFloat(std::string_view key, float value) { Set(key, SettingValue(value)); }
  void SetString(std::string_view key, std::string_view value) { Set(key, SettingValue(std::string(value))); }
  void Set(std::string_view key, SettingValue value);
  bool HasKey(std::string_view key) const;
  std::optional<SettingType> TypeOfKey(std::string_view key) const;
  const SettingValue* Find(std::string_view key) const;
  // Returns whether the key existed.
  bool DeleteKey(std::string_view key);
  // Every key, sorted.
  std::vector<std::string> Keys() const;

  // Writes the buffered changes in one transaction. True when nothing was buffered or the
  // transaction committed; false (the changes stay buffered) with `error` set otherwise.
  bool Flush(std::string* error = nullptr);
  size_t pendingChanges() const { return pending_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, SettingValue, Hash, std::equal_to<>>;

  // `damaged` tells a file that is broken from one that cannot be used right now.
  bool ReadFile(std::string& problem, bool& damaged);
  SettingsOpenResult ReadWithoutWriting(SettingsOpenResult& result, const std::string& why);
  bool CreateSchema(std::string& problem, int& code);
  bool MoveAside(std::string& movedTo, std::string& problem);
  void CloseDb();
  void ReleaseLock();

  Map values_;
  std::map<std::string, std::optional<SettingValue>, std::less<>> pending_;  // nullopt: delete
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::string path_;
  std::string dir_;
  int lockFd_ = -1;
  bool readOnly_ = false;
  bool immutable_ = false;  // read the file as it is on disk, without the shared-memory index
};

}  // namespace murkel
