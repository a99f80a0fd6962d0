#pragma once
// Numbers as the debug log and the labels write them: ordinary decimal notation, as short as
// reads back exactly ("10", "8.5", "0.1"), never an exponent.
#include <charconv>
#include <string>

namespace murkel {

inline std::string DecimalText(float value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

inline const char* TruthText(bool value) { return value ? "True" : "False"; }

}  // namespace murkel
