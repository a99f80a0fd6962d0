/*
 * Settles the content and generated folders, resolves relative asset paths against them and holds
 * the process-wide cache of loaded assets. Each folder is chosen on first use and kept until its
 * setter replaces it. That leaves the cache as it is, so paths already loaded keep their old
 * object until Clear.
 */
#include "platform/core/Asset.h"

#include <cstdlib>
#include <filesystem>

namespace murkel {

namespace {
// An installed game keeps its data beside its program: <prefix>/bin/murkel reads
// <prefix>/share/murkel/content and <prefix>/share/murkel/generated. A program run from the build
// tree has no such folder and reads the checkout's content/ and the build's generated/ instead.
std::string Installed(const char* kind) {
  // Two steps up from /opt/murkel/bin/murkel give /opt/murkel, so "content" is sought in
  // /opt/murkel/share/murkel/content. The error code keeps a missing link or folder from throwing.
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) return {};
  const std::filesystem::path dir = program.parent_path().parent_path() / "share" / "murkel" / kind;
  return std::filesystem::is_directory(dir, ec) ? dir.string() : std::string();
}
std::string& Root() {
  static std::string root = [] {
    if (const char* env = std::getenv("MURKEL_CONTENT")) return std::string(env);
    if (std::string installed = Installed("content"); !installed.empty()) return installed;
#ifdef MURKEL_CONTENT_DIR
    return std::string(MURKEL_CONTENT_DIR);
#else
    return std::string("content");
#endif
  }();
  return root;
}
std::string& Generated() {
  static std::string root = [] {
    if (const char* env = std::getenv("MURKEL_GENERATED")) return std::string(env);
    if (std::string installed = Installed("generated"); !installed.empty()) return installed;
#ifdef MURKEL_GENERATED_DIR
    return std::string(MURKEL_GENERATED_DIR);
#else
    return std::string();
#endif
  }();
  return root;
}
// The type in the key makes it valid to cast the void pointer back to its asset type.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache() {
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  return cache;
}
}  // namespace

std::string ContentPath(const std::string& relative) {
  if (!relative.empty() && relative[0] == '/') return relative;
  std::string inContent = Root() + "/" + relative;
  // An empty generated root means there is none; a file found in neither folder gives the content
  // path.
  if (!Generated().empty()) {
    std::error_code ec;
    if (!std::filesystem::exists(inContent, ec)) {
      std::string made = Generated() + "/" + relative;
      if (std::filesystem::exists(made, ec)) return made;
    }
  }
  return inContent;
}
void SetContentRoot(const std::string& root) { Root() = root; }
const std::string& ContentRoot() { return Root(); }
void SetGeneratedRoot(const std::string& root) { Generated() = root; }
const std::string& GeneratedRoot() { return Generated(); }

std::shared_ptr<void> AssetCache::Find(std::type_index type, const std::string& path) {
  auto it = Cache().find({type, path});
  return it == Cache().end() ? nullptr : it->second;
}
void AssetCache::Store(std::type_index type, const std::string& path, std::shared_ptr<void> asset) {
  Cache()[{type, path}] = std::move(asset);
}
// Only the cache's references go: assets still in use live on, but a later Load makes a new
// object.
void AssetCache::Clear() { Cache().clear(); }

}  // namespace murkel
