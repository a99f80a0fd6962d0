/*
 * Runs one `murkel prefs` command against a SettingsStore and returns its exit status. The
 * arguments are sorted into options and plain words, then the command, KEY and VALUE are checked,
 * and only after that is the store opened, so wrong usage returns 2 without touching the save.
 * Changes are made in the opened store and saved by the Flush at the end; list and get return
 * before it.
 */
#include "platform/services/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/services/SettingsStore.h"

namespace murkel {

namespace {
constexpr const char* kUsage =
    "usage: murkel prefs list [--data-dir DIR]\n"
    "       murkel prefs get KEY [--data-dir DIR]\n"
    "       murkel prefs set KEY VALUE [--text | --float] [--data-dir DIR]\n"
    "       murkel prefs delete KEY [--data-dir DIR]\n";

int Usage(std::ostream& err, const std::string& problem) {
  err << "murkel prefs: " << problem << "\n" << kUsage;
  return 2;
}

// from_chars takes no leading space or plus sign, and the pointer test refuses a leftover, so "12"
// passes while "12x", "3.5" and "2147483648" fail.
bool ParseInt(const std::string& s, int32_t& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && !s.empty();
}

// Stricter than strtof alone: the whole text must be used, and infinities and NaN are refused, so
// "1e999" fails although strtof reads it as infinity.
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}
}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> words;
  std::string dataDir;
  bool text = false, asFloat = false, dirGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--data-dir") {
      if (i + 1 >= args.size()) return Usage(err, "--data-dir needs a directory");
      dataDir = args[++i];
      dirGiven = true;
    } else if (a.rfind("--data-dir=", 0) == 0) {
      dataDir = a.substr(11);
      dirGiven = true;
    } else if (a == "--text") {
      text = true;
    } else if (a == "--float") {
      asFloat = true;
    } else if (a == "-h" || a == "--help") {
      out << kUsage;
      return 0;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      // A single dash is let through as a plain word, so `set volume -5` can store a negative
      // number.
      return Usage(err, "unknown option " + a);
    } else {
      words.push_back(a);
    }
  }
  // `--data-dir=` with nothing after it would otherwise fall through to the default directory
  // below and change the wrong save.
  if (dirGiven && dataDir.empty()) return Usage(err, "--data-dir needs a directory");
  if (words.empty()) return Usage(err, "missing command (list, get, set or delete)");
  const std::string& cmd = words[0];
  // The count includes the command itself: `set KEY VALUE` is 3 words, and 0 marks an unknown
  // command.
  size_t wantWords = cmd == "list" ? 1 : cmd == "get" || cmd == "delete" ? 2 : cmd == "set" ? 3 : 0;
  if (wantWords == 0) return Usage(err, "unknown command \"" + cmd + "\"");
  if (words.size() != wantWords) {
    if (words.size() < wantWords)
      return Usage(err, cmd + (cmd == "set" && words.size() == 2 ? " needs a VALUE" : " needs a KEY"));
    return Usage(err, "too many words for " + cmd + ": \"" + words[wantWords] + "\"");
  }
  if ((text || asFloat) && cmd != "set") return Usage(err, "--text and --float go with set only");
  if (text && asFloat) return Usage(err, "give either --text or --float, not both");
  if (wantWords >= 2 && words[1].empty()) return Usage(err, "the KEY is empty");

  SettingValue value;
  if (cmd == "set") {
    const std::string& raw = words[2];
    if (text) {
      value = raw;
    } else if (asFloat) {
      float f;
      if (!ParseFloat(raw, f)) return Usage(err, "\"" + raw + "\" is not a number (--float)");
      value = f;
    } else {
      int32_t i;
      if (!ParseInt(raw, i))
        return Usage(err, "\"" + raw + "\" is not a 32-bit integer (use --text for a text, --float for a float)");
      value = i;
    }
  }

  if (dataDir.empty()) dataDir = SettingsStore::DefaultDataDirectory();
  const bool reading = cmd == "list" || cmd == "get";
  SettingsStore store;
  SettingsOpenResult opened = store.Open(dataDir, {.readOnly = reading});
  if (!opened.ok()) {
    err << "murkel prefs: " << opened.message << "\n";
    return 1;
  }
  // A recovered store is usable, so the message is only a warning and the command goes on.
  if (opened.status == SettingsOpenResult::Status::Recovered) err << "murkel prefs: " << opened.message << "\n";

  if (cmd == "list") {
    for (const std::string& key : store.Keys()) {
      // The key comes from Keys(), so Find has a value to point to here.
      const SettingValue* v = store.Find(key);
      out << key << "\t" << SettingTypeName(TypeOf(*v)) << "\t" << FormatSettingValue(*v) << "\n";
    }
    return 0;
  }
  const std::string& key = words[1];
  if (cmd == "get") {
    const SettingValue* v = store.Find(key);
    if (!v) {
      err << "murkel prefs: no key \"" << key << "\" in " << opened.path << "\n";
      return 1;
    }
    out << FormatSettingValue(*v) << "\n";
    return 0;
  }
  if (cmd == "delete") {
    // An absent key returns before Flush, so nothing is saved for it.
    if (!store.DeleteKey(key)) {
      err << "murkel prefs: no key \"" << key << "\" in " << opened.path << "\n";
      return 1;
    }
  } else {
    store.Set(key, value);
  }
  std::string error;
  if (!store.Flush(&error)) {
    err << "murkel prefs: could not save: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace murkel
