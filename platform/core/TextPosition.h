#pragma once
// Where in a text file a parser stopped, for messages that name the file and the place.
#include <cstddef>
#include <string>
#include <string_view>

namespace murkel {

struct TextPosition {
  size_t line = 1;
  size_t column = 1;
};

// The line and column of the 1-based byte offset that the JSON parser reports.
TextPosition PositionOfByte(std::string_view text, size_t byte);
// "file:line:column".
std::string FilePlace(const std::string& file, std::string_view text, size_t byte);
// The JSON library's message without its own prefix and position:
// "[json.exception.parse_error.101] parse error at line 3, column 21: syntax error ..." -> "syntax error ...".
std::string ParseProblem(const std::string& what);

}  // namespace murkel
