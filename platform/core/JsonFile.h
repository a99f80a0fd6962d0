#pragma once
// Reading the game's text files safely: only regular files, never more than a cap that fits the
// kind of file, JSON nested no deeper than any of our files needs, and numbers that fit the field
// they go into. Every loader goes through these, so a broken or hostile file is a message, never
// a crash, a hang or an allocation the size of the disk.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace murkel {

// Size caps by kind of file.
inline constexpr size_t kMaxSceneFileBytes = 32u << 20;
inline constexpr size_t kMaxTextFileBytes = 8u << 20;  // scripts, translations, layouts, dialogue
inline constexpr size_t kMaxSmallFileBytes = 4096;      // one remembered choice

// Deeper than any file of ours; far below what would overflow the stack when a value is copied.
inline constexpr int kMaxJsonDepth = 64;

// Reads `path` whole. Refuses what is not a regular file (a directory, a device, a pipe) and a
// file longer than `maxBytes`; the error names the file.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

// A path that must name a file below a folder (content/, the plans folder): relative, with no
// ".." part and no zero byte. Empty when it is fine, otherwise why not.
std::string RelativePathProblem(const std::string& path);

// Where and why a text is not acceptable JSON.
struct JsonProblem {
  size_t line = 1, column = 1;
  std::string what;
};
// Parses `text`, refusing nesting deeper than kMaxJsonDepth before the parser sees it. Any error
// of the JSON library (syntax, a number too large for a double) becomes a JsonProblem.
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonProblem& problem);

// "a text", "a list of 3", "an integer"...: the kind of a value, for messages.
std::string JsonKind(const nlohmann::json& v);
// A value as it is written, for messages: scalars in full (long texts cut), lists and objects by kind.
std::string JsonShort(const nlohmann::json& v);

// Numbers that fit the field they are read into. Each returns false when `v` is not a number
// of that range; `out` is only written on success.
bool JsonFloat(const nlohmann::json& v, float& out);   // finite and within float's range
bool JsonInt32(const nlohmann::json& v, int& out);     // a whole number (1 or 1.0) within int32
bool JsonUnsigned(const nlohmann::json& v, unsigned& out);  // a whole number within uint32

}  // namespace murkel
