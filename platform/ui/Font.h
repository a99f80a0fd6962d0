#pragma once
// A TrueType font file, read for text measurement (the drawing backend makes its atlas from the
// same bytes).
#include <memory>
#include <string>
#include <vector>

namespace murkel {

class Font {
 public:
  ~Font();
  // Horizontal advance of a character at `fontSize` pixels per em, kerning with `next` when it
  // is not 0.
  float Advance(uint32_t codepoint, uint32_t next, float fontSize, bool kerning) const;
  // Distance between two baselines at `fontSize`.
  float LineHeight(float fontSize) const;
  const std::vector<unsigned char>& bytes() const { return bytes_; }
  const std::string& path() const { return path_; }

  static std::shared_ptr<Font> LoadFile(const std::string& absolutePath, std::string& error);

 private:
  struct Info;
  std::unique_ptr<Info> info_;
  std::vector<unsigned char> bytes_;
  std::string path_;
};

}  // namespace murkel
