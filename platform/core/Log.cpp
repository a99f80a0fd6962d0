/*
 * Stamps each logged text with the current clock values and passes it to the installed sinks in
 * the order they were added. The sink list and the clock are shared by the whole program, and no
 * entry is built while the list is empty. FormatLogLine gives the file and console sinks their
 * common line.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace murkel {

namespace {
std::vector<std::shared_ptr<LogSink>>& Sinks() {
  static std::vector<std::shared_ptr<LogSink>> sinks;
  return sinks;
}
}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

LogClock& Log::Clock() {
  static LogClock clock;
  return clock;
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& sinks = Sinks();
  if (sinks.empty()) return;
  LogEntry e{Clock().frame, Clock().gameTime, Clock().realTime, level, std::string(text)};
  // Copy: a sink may add or remove sinks while writing.
  auto copy = sinks;
  // The copy also keeps a sink alive while it removes itself; a sink added meanwhile does not get
  // this entry.
  for (auto& s : copy) s->Write(e);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) { Sinks().push_back(std::move(sink)); }
void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  auto& s = Sinks();
  s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}
void Log::ClearSinks() { Sinks().clear(); }

bool CaptureSink::Contains(std::string_view text) const { return Count(text) > 0; }
// Counts entries, not occurrences: an entry holding the text twice adds one.
int CaptureSink::Count(std::string_view text) const {
  int n = 0;
  for (auto& e : entries)
    if (e.text.find(text) != std::string::npos) ++n;
  return n;
}

std::string FormatLogLine(const LogEntry& e) {
  // Only the stamps go through the fixed buffer, where snprintf stops at 95 characters; the text
  // is appended whole.
  char head[96];
  std::snprintf(head, sizeof head, "%lld\t%.3f\t%.3f\t%s\t", static_cast<long long>(e.frame), e.gameTime,
                e.realTime, LogLevelName(e.level).data());
  return std::string(head) + e.text;
}

FileSink::FileSink(const std::string& path) { file_ = std::fopen(path.c_str(), "w"); }
FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}
void FileSink::Write(const LogEntry& e) {
  if (!file_) return;
  std::string line = FormatLogLine(e);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), file_);
  // Flushed after each line, so that a later crash does not lose it in the stream's buffer.
  std::fflush(file_);
}

void ConsoleSink::Write(const LogEntry& e) {
  std::string line = FormatLogLine(e);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) { Log::AddSink(sink_); }
ScopedLogCapture::~ScopedLogCapture() { Log::RemoveSink(sink_); }

}  // namespace murkel
