/*
 * Loads the list of languages and one term table for each enabled language, then answers text
 * lookups in the current one. Load comes first and fills the tables that the lookups read. The
 * current language is held as a code: Load picks it, UseDataDirectory replaces it with the choice
 * remembered on disk, and SetCurrentLanguage changes it and has Remember write it back. Localize
 * is the free-function way in, through the running engine.
 */
#include "platform/services/Localizer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/TextPosition.h"

namespace murkel {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Translate returns a reference, so a missing term needs a string that outlives the call.
const std::string kEmpty;

// A read failure keeps the reader's own message; a syntax error becomes path:line:column: reason.
bool ParseJson(const std::string& path, json& out, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxTextFileBytes, text, error)) return false;
  JsonProblem problem;
  if (ParseJsonText(text, out, problem)) return true;
  error = path + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.what;
  return false;
}
}  // namespace

// An unreadable or misshapen manifest stops the load with nothing listed. Later problems are
// collected, one per line in `error`, and whatever was good stays usable even though the result is
// false. References and pointers handed out earlier do not survive a reload.
bool Localizer::Load(const std::string& i18nDir, std::string& error) {
  languages_.clear();
  tables_.clear();
  warned_.clear();
  source_.clear();
  std::vector<std::string> problems;
  const std::string manifestPath = (fs::path(i18nDir) / "languages.json").string();

  json manifest;
  std::string e;
  if (!ParseJson(manifestPath, manifest, e)) {
    error = e;
    return false;
  }
  if (!manifest.is_object() || !manifest.contains("languages") || !manifest["languages"].is_array()) {
    error = manifestPath + ": expected an object with a \"languages\" list";
    return false;
  }
  const json& list = manifest["languages"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    std::string where = manifestPath + ": languages[" + std::to_string(i) + "]";
    if (!entry.is_object()) {
      problems.push_back(where + ": expected an object");
      continue;
    }
    LanguageInfo info;
    // Leaves `out` untouched when the field is absent or not a text, so the caller sees the
    // default value.
    auto text = [&](const char* field, std::string& out, bool required) {
      auto it = entry.find(field);
      if (it == entry.end()) {
        if (required) problems.push_back(where + ": field \"" + field + "\" is missing");
        return;
      }
      if (!it->is_string()) {
        problems.push_back(where + ": field \"" + field + "\" must be a text");
        return;
      }
      out = it->get<std::string>();
    };
    text("code", info.code, true);
    text("name", info.name, true);
    text("file", info.file, false);
    if (auto it = entry.find("enabled"); it != entry.end()) {
      if (it->is_boolean())
        info.enabled = it->get<bool>();
      else
        problems.push_back(where + ": field \"enabled\" must be true or false");
    }
    if (info.code.empty() || info.name.empty()) continue;
    if (!info.file.empty()) {
      if (std::string why = RelativePathProblem(info.file); !why.empty()) {
        problems.push_back(where + ": field \"file\": " + why + " (name a file beside languages.json)");
        continue;
      }
    }
    // Lookups accept a code or a name, so both must be unique across the two: after "de"/"German",
    // an entry named "de" is refused as well. Disabled entries count too.
    if (FindLanguage(info.code) || FindLanguage(info.name)) {
      problems.push_back(where + ": language \"" + info.code + "\" (" + info.name + ") is listed twice");
      continue;
    }
    if (info.file.empty()) info.file = info.code + ".json";
    languages_.push_back(info);
  }
  if (auto it = manifest.find("source"); it != manifest.end() && it->is_string())
    source_ = it->get<std::string>();
  else if (!languages_.empty())
    source_ = languages_.front().code;
  // This pointer goes into languages_, which must not grow or shrink from here to the end of the
  // function.
  const LanguageInfo* src = FindLanguage(source_);
  if (!src || !src->enabled)
    problems.push_back(manifestPath + ": the source language \"" + source_ + "\" is not an enabled language");

  for (const LanguageInfo& lang : languages_) {
    // A disabled language gets no table, so HasTerm and Terms find nothing for it.
    if (!lang.enabled) continue;
    const std::string path = (fs::path(i18nDir) / lang.file).string();
    json doc;
    if (!ParseJson(path, doc, e)) {
      problems.push_back(e);
      continue;
    }
    if (!doc.is_object()) {
      problems.push_back(path + ": expected an object of term keys and texts");
      continue;
    }
    Table& table = tables_[lang.code];
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (!it.value().is_string()) {
        problems.push_back(path + ": term \"" + it.key() + "\": the text must be a string");
        continue;
      }
      table[it.key()] = it.value().get<std::string>();
    }
  }

  // A reload keeps the current language if it is still enabled and otherwise falls back to the
  // source language.
  if (!FindLanguage(current_) || !FindLanguage(current_)->enabled) current_ = src ? src->code : "";
  // The remembered choice can only be matched once the list exists, so a directory given before
  // Load is applied here.
  if (!dataDir_.empty()) UseDataDirectory(dataDir_);
  error.clear();
  for (auto& p : problems) error += (error.empty() ? "" : "\n") + p;
  return problems.empty();
}

const LanguageInfo* Localizer::FindLanguage(std::string_view nameOrCode) const {
  for (const LanguageInfo& l : languages_)
    if (l.code == nameOrCode || l.name == nameOrCode) return &l;
  return nullptr;
}

void Localizer::UseDataDirectory(const std::string& dataDir) {
  dataDir_ = dataDir;
  std::string remembered, why;
  // Without a readable file there is no remembered choice, and the current language stands.
  if (!ReadRegularFile((fs::path(dataDir) / kLanguageFile).string(), kMaxSmallFileBytes, remembered, why)) return;
  // Removes the newline that Remember writes. The cast matters because isspace is undefined for
  // negative char values.
  remembered.erase(std::remove_if(remembered.begin(), remembered.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                   remembered.end());
  const LanguageInfo* l = FindLanguage(remembered);
  // With an empty list the mismatch stays silent, since Load will try again. The file itself is
  // left as it was.
  if (l && l->enabled)
    current_ = l->code;
  else if (!remembered.empty() && !languages_.empty())
    Log::Warning("The remembered language \"" + remembered + "\" is not offered; using " + CurrentLanguage());
}

// Without a data directory the choice lasts only as long as this object. Failures are logged and
// not returned.
void Localizer::Remember() const {
  if (dataDir_.empty()) return;
  std::error_code ec;
  // The result is not checked here; if the directory is missing, opening the file below fails and
  // is reported.
  fs::create_directories(dataDir_, ec);
  const fs::path file = fs::path(dataDir_) / kLanguageFile;
  const fs::path temp = fs::path(dataDir_) / (std::string(kLanguageFile) + ".new");
  {
    // The enclosing block closes the stream before the rename, so the text has left its buffer by
    // then.
    std::ofstream out(temp, std::ios::trunc);
    out << current_ << "\n";
    if (!out) {
      Log::Warning("Cannot remember the language in " + file.string());
      return;
    }
  }
  fs::rename(temp, file, ec);  // a crash leaves either the old choice or the new one
  if (ec) Log::Warning("Cannot remember the language in " + file.string() + ": " + ec.message());
}

// A term present with an empty text counts as translated and gives no warning. The reference holds
// until the next Load.
const std::string& Localizer::Translate(std::string_view term) const {
  auto t = tables_.find(current_);
  if (t != tables_.end()) {
    auto it = t->second.find(term);
    if (it != t->second.end()) return it->second;
  }
  // The language is part of the key, so a term missing in two languages is warned about once in
  // each, however often it is drawn.
  std::string key = current_ + "\n" + std::string(term);
  if (warned_.insert(key).second)
    Log::Warning("No translation of \"" + std::string(term) + "\" in " + CurrentLanguage() + " (" + current_ + ")");
  return kEmpty;
}

bool Localizer::HasTerm(std::string_view languageCode, std::string_view term) const {
  auto t = tables_.find(languageCode);
  return t != tables_.end() && t->second.find(term) != t->second.end();
}

std::vector<std::string> Localizer::Terms(std::string_view languageCode) const {
  std::vector<std::string> out;
  auto t = tables_.find(languageCode);
  if (t == tables_.end()) return out;
  for (auto& [k, v] : t->second) out.push_back(k);
  // Sorted so that the result does not depend on how the table orders its keys.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Localizer::LanguageNames() const {
  std::vector<std::string> names;
  for (const LanguageInfo& l : languages_)
    if (l.enabled) names.push_back(l.name);
  return names;
}

// Gives the display name, or the bare code when the list does not contain it.
std::string Localizer::CurrentLanguage() const {
  const LanguageInfo* l = FindLanguage(current_);
  return l ? l->name : current_;
}

// On refusal the current language and the remembered file stay unchanged. True means the switch
// happened, even if it could not be written to disk.
bool Localizer::SetCurrentLanguage(std::string_view nameOrCode) {
  const LanguageInfo* l = FindLanguage(nameOrCode);
  if (!l || !l->enabled) {
    Log::Warning("The language \"" + std::string(nameOrCode) + "\" is not offered");
    return false;
  }
  current_ = l->code;
  Remember();
  return true;
}

// Gives an empty text, with no warning, when there is no current engine or it has no Localizer.
// Returns a copy, so a later reload does not affect it.
std::string Localize(std::string_view term) {
  Engine* engine = Engine::Current();
  Localizer* loc = engine ? engine->Get<Localizer>() : nullptr;
  return loc ? loc->Translate(term) : std::string();
}

}  // namespace murkel
