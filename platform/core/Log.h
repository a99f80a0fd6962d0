#pragma once
// The engine's debug log. Game code writes plain lines; every line carries the frame number, game
// time and real time of the engine that is running, so a log reads like a timeline of a night.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace murkel {

enum class LogLevel { Info, Warning, Error };
std::string_view LogLevelName(LogLevel level);

struct LogEntry {
  int64_t frame = 0;
  double gameTime = 0;
  double realTime = 0;
  LogLevel level = LogLevel::Info;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

// Where the stamps come from; the engine installs itself while it runs.
struct LogClock {
  int64_t frame = 0;
  double gameTime = 0;
  double realTime = 0;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
  static LogClock& Clock();
};

// Keeps every entry in memory; tests read what the player's log would show.
class CaptureSink : public LogSink {
 public:
  void Write(const LogEntry& entry) override { entries.push_back(entry); }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  std::vector<LogEntry> entries;
};

// One line per entry: frame, game time, real time, level, text; tab-separated.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool ok() const { return file_ != nullptr; }
  void Write(const LogEntry& entry) override;

 private:
  std::FILE* file_ = nullptr;
};

// The same line format on standard output (or error for warnings and errors when asked).
class ConsoleSink : public LogSink {
 public:
  void Write(const LogEntry& entry) override;
};

std::string FormatLogLine(const LogEntry& entry);

// Installs a capture sink for the lifetime of the object (tests).
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  CaptureSink& operator*() { return *sink_; }
  CaptureSink* operator->() { return sink_.get(); }

 private:
  std::shared_ptr<CaptureSink> sink_;
};

}  // namespace murkel
