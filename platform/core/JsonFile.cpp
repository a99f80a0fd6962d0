/*
 * Reads text files under a size cap, parses JSON text and narrows JSON values to plain numbers,
 * turning refusals into a false return or a message. ParseJsonText scans the nesting of a text and
 * then parses it; values from the result go through JsonFloat, JsonInt32 or JsonUnsigned, while
 * JsonKind and JsonShort word a value for a message. No state is shared between calls.
 */
#include "platform/core/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/TextPosition.h"

namespace murkel {

using nlohmann::json;

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
  // Non-blocking, so that opening a named pipe cannot wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  // fstat asks about the open descriptor, not the path, so this check and the reads below concern
  // the same file even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = path + ": not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    error = path + ": " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
            " that such a file may have";
    return false;
  }
  text.clear();
  text.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // One byte beyond the cap tells a file that grew since fstat.
  while (true) {
    // A full buffer is no proof of the file's end, so it grows and another read follows, which
    // returns 0 at the end. With maxBytes 4096 and a file of 4096 bytes the buffer grows to 4097:
    // a read of 0 accepts the file, while one more byte makes got 4097, which is refused below.
    if (got == text.size()) {
      if (text.size() > maxBytes) break;
      text.resize(std::min(maxBytes + 1, text.size() + 4096));
    }
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": read failed (" + std::strerror(errno) + ")";
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) {
    error = path + ": longer than the " + std::to_string(maxBytes) + " bytes that such a file may have";
    return false;
  }
  text.resize(got);
  return true;
}

std::string RelativePathProblem(const std::string& rel) {
  if (rel.empty()) return "an empty path";
  if (rel.front() == '/' || rel.front() == '\\') return "'" + rel + "' is absolute; name a file in the game's folder";
  std::string part;
  // The loop runs one step past the end so that the last part is compared too: "a/.." is refused,
  // while "a/..b" passes.
  for (size_t i = 0; i <= rel.size(); ++i) {
    if (i == rel.size() || rel[i] == '/' || rel[i] == '\\') {
      if (part == "..") return "'" + rel + "' climbs out of the game's folder";
      part.clear();
    } else if (rel[i] == '\0') {
      // C file functions stop at a zero byte and would open a shorter path than the one checked
      // here.
      return "a path with a zero byte";
    } else {
      part += rel[i];
    }
  }
  return "";
}

namespace {
// The byte (0-based) where nesting first goes deeper than `limit`, or npos.
size_t TooDeepAt(std::string_view text, int limit) {
  // Brackets inside strings do not count, and an escaped quote does not end a string. With limit
  // 2, "[[[" gives 2, the offset of the third bracket. Whether brackets match is left to the
  // parser.
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

TextPosition PositionOfOffset(std::string_view text, size_t offset) { return PositionOfByte(text, offset + 1); }
}  // namespace

bool ParseJsonText(std::string_view text, json& out, JsonProblem& problem) {
  if (size_t at = TooDeepAt(text, kMaxJsonDepth); at != std::string_view::npos) {
    TextPosition p = PositionOfOffset(text, at);
    problem = {p.line, p.column, "lists and objects nest more than " + std::to_string(kMaxJsonDepth) + " deep"};
    return false;
  }
  try {
    out = json::parse(text);
    return true;
  } catch (const json::parse_error& e) {
    TextPosition p = PositionOfByte(text, e.byte);
    problem = {p.line, p.column, ParseProblem(e.what())};
  } catch (const json::exception& e) {
    // A number too large for a double: the message quotes it, which places it.
    std::string what = e.what();
    if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    problem = {1, 1, what};
    auto open = what.find('\''), close = what.rfind('\'');
    if (open != std::string::npos && close > open + 1) {
      size_t at = text.find(std::string_view(what).substr(open + 1, close - open - 1));
      if (at != std::string_view::npos) {
        TextPosition p = PositionOfOffset(text, at);
        problem.line = p.line;
        problem.column = p.column;
      }
    }
  }
  return false;
}

std::string JsonKind(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "a list of " + std::to_string(v.size());
    case json::value_t::object: return "an object";
    default: return "a value";
  }
}

std::string JsonShort(const json& v) {
  constexpr size_t kLongest = 40;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // The cut after 40 bytes may split a UTF-8 character; the replace handler substitutes it,
    // where the default handler would throw.
    if (s.size() > kLongest) return json(s.substr(0, kLongest)).dump(-1, ' ', false, json::error_handler_t::replace) + "...";
    return v.dump(-1, ' ', false, json::error_handler_t::replace);
  }
  if (v.is_primitive()) return v.dump();
  return JsonKind(v);
}

bool JsonFloat(const json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // Checked as a double, because converting a value beyond float's range is undefined.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

namespace {
bool WholeInRange(const json& v, double lo, double hi, long long& out) {
  // Unsigned values come first because the library also counts them as integers: 2^64 - 1 read as
  // a signed number would become -1. This branch does not test lo, as both callers pass 0 or less.
  if (v.is_number_unsigned()) {
    auto u = v.get<unsigned long long>();
    if (static_cast<double>(u) > hi) return false;
    out = static_cast<long long>(u);
    return true;
  }
  if (v.is_number_integer()) {
    auto i = v.get<long long>();
    if (static_cast<double>(i) < lo || static_cast<double>(i) > hi) return false;
    out = i;
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Accepts 3.0 but not 3.5. The range is tested before the cast, which is undefined for a
    // double that does not fit.
    if (!std::isfinite(d) || d < lo || d > hi || d != std::floor(d)) return false;
    out = static_cast<long long>(d);
    return true;
  }
  return false;
}
}  // namespace

bool JsonInt32(const json& v, int& out) {
  long long n = 0;
  if (!WholeInRange(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n)) return false;
  out = static_cast<int>(n);
  return true;
}

bool JsonUnsigned(const json& v, unsigned& out) {
  long long n = 0;
  if (!WholeInRange(v, 0, std::numeric_limits<unsigned>::max(), n)) return false;
  out = static_cast<unsigned>(n);
  return true;
}

}  // namespace murkel
