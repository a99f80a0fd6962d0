/*
 * Turns a parser's byte offset and message into a short report with a place, by counting newlines
 * and cutting the message's prefix.
 */
#include "platform/core/TextPosition.h"

#include <algorithm>

namespace murkel {

TextPosition PositionOfByte(std::string_view text, size_t byte) {
  TextPosition p;
  size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::string FilePlace(const std::string& file, std::string_view text, size_t byte) {
  TextPosition p = PositionOfByte(text, byte);
  return file + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
}

std::string ParseProblem(const std::string& what) {
  auto column = what.find("column ");
  // Without this pattern the message is returned whole.
  auto colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace murkel
