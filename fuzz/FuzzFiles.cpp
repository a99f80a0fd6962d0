#include "fuzz/FuzzFiles.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/Asset.h"

namespace murkel::fuzz {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    // Fuzzing writes a file per input: keep it off the disk when /dev/shm exists.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/murkel-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchDir(), ec);
    });
    return pattern;
  }();
  return dir;
}

std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = ScratchDir() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

std::string Content(const std::string& relative) { return ContentPath(relative); }

}  // namespace murkel::fuzz
