#pragma once
// Translations of the texts shown to the player.
//
// Data: content/i18n/languages.json lists the languages,
//   { "source": "en",
//     "languages": [ { "code": "en", "name": "English", "enabled": true, "file": "en.json" }, ... ] }
// ("file" defaults to CODE.json), and each language's file maps term keys to texts:
//   { "Night": "Night ", "Kitchen": "Kitchen", ... }
// English is the source language; every enabled language must have every term.
//
// How to name a term so that the completeness test finds it (tests/platform/services): in C++
// (*.cpp, *.h), pass the key as a string literal straight to Translate, Localize or, for tables
// of keys, Term: `loc.Translate("Night")`, `Localize("Sleeping")`, `Term("Kitchen")`. In scene
// files (content/scenes/*.json), put it in a field named `termKey` or ending in `Term`, `TermKey`
// or `TextCode` (a text or a list of texts). A key that is built at run time or arrives from
// elsewhere (an item id, a room name sent by a trigger) is not found that way: also list it in
// a table of `Term` literals in the code that uses it.
//
// The current language is remembered between runs in its own small file in the data directory
// ("language"), apart from the game's settings keys.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace murkel {

// Marks a literal as a term key (for tables of keys); the key itself, unchanged.
constexpr std::string_view Term(std::string_view key) { return key; }

struct LanguageInfo {
  std::string code;  // "en"
  std::string name;  // shown in the language menu: "English"
  std::string file;  // under the i18n directory
  bool enabled = true;
};

class Localizer {
 public:
  static constexpr const char* kLanguageFile = "language";

  // Reads the manifest and the tables of the enabled languages. On problems (each named with its
  // file and place) keeps what could be read and returns false with `error` listing them.
  bool Load(const std::string& i18nDir, std::string& error);

  // Remembers the current language in `dataDir` from now on, and takes the one remembered there.
  void UseDataDirectory(const std::string& dataDir);

  // The term in the current language; the empty text when it has none (warned once per term).
  const std::string& Translate(std::string_view term) const;
  bool HasTerm(std::string_view languageCode, std::string_view term) const;
  // The terms of a language's table, sorted.
  std::vector<std::string> Terms(std::string_view languageCode) const;

  // Every language of the manifest, in its order, and the display names of the enabled ones.
  const std::vector<LanguageInfo>& languages() const { return languages_; }
  std::vector<std::string> LanguageNames() const;
  const std::string& sourceLanguage() const { return source_; }

  // The current language's display name ("English") and code ("en").
  std::string CurrentLanguage() const;
  const std::string& CurrentLanguageCode() const { return current_; }
  // By display name or code, enabled languages only; remembered when a data directory is set.
  // False (and nothing changes) for a language that is not offered.
  bool SetCurrentLanguage(std::string_view nameOrCode);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Table = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;
  const LanguageInfo* FindLanguage(std::string_view nameOrCode) const;
  void Remember() const;

  std::vector<LanguageInfo> languages_;
  std::unordered_map<std::string, Table, Hash, std::equal_to<>> tables_;
  std::string source_;
  std::string current_;
  std::string dataDir_;
  mutable std::unordered_set<std::string> warned_;
};

// The term in the current language of the running engine's Localizer; the empty text when the
// engine has none.
std::string Localize(std::string_view term);

}  // namespace murkel
