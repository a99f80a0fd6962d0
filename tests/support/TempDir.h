#pragma once
// A fresh directory for one test, removed afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace murkel::test {

class TempDir {
 public:
  // mkdtemp fills in the six trailing X's.
  explicit TempDir(const std::string& prefix = "murkel-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

 private:
  std::string path_;
};

}  // namespace murkel::test
