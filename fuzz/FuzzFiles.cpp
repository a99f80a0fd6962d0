#include "fuzz/FuzzFiles.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/Asset.h"

namespace murkel::fuzz {

namespace {
// Made at first use, removed when the process ends.
struct Scratch {
  std::string dir;
  Scratch() {
    // Fuzzing writes a file per input: keep it off the disk when /dev/shm exists.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    dir = base + "/murkel-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) std::abort();
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
}  // namespace

const std::string& ScratchDir() {
  static const Scratch scratch;
  return scratch.dir;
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
