#pragma once
// Shared assets (clips, meshes, materials, fonts, dialogues) referenced from scenes by their path
// under content/. One path loads once: two references to the same file share one object, so the
// game may compare identities (a physical material, for footsteps).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace murkel {

// Absolute path of a file under the content folder (settable for tests). The folders are, first
// found: MURKEL_CONTENT / MURKEL_GENERATED, an installed game's share/murkel/content and
// share/murkel/generated beside its bin/, then the checkout's content/ and the build's generated/.
// Content the build makes (the figures' meshes) lives under the generated-content root, a folder
// of the build tree laid out like content/: a path that names no file under the content folder
// but one under the generated root resolves there.
std::string ContentPath(const std::string& relative);
void SetContentRoot(const std::string& root);
const std::string& ContentRoot();
void SetGeneratedRoot(const std::string& root);
const std::string& GeneratedRoot();

class AssetBase {
 public:
  virtual ~AssetBase() = default;
  // Loads the asset at `path` (relative to content/); false with `error` set when it fails.
  virtual bool Load(const std::string& path, std::string& error) = 0;
  virtual std::string_view TypeName() const = 0;
  // Shares the other reference's asset (same type: template copies).
  virtual void CopyFrom(const AssetBase& other) = 0;
  const std::string& path() const { return path_; }

 protected:
  std::string path_;
};

// Each asset type registers how it is read from a file.
template <class T>
struct AssetLoader {
  static inline std::function<std::shared_ptr<T>(const std::string& absolutePath, std::string& error)> load;
  static inline const char* name = "asset";
};

class AssetCache {
 public:
  static std::shared_ptr<void> Find(std::type_index type, const std::string& path);
  static void Store(std::type_index type, const std::string& path, std::shared_ptr<void> asset);
  static void Clear();
};

template <class T>
class Asset : public AssetBase {
 public:
  Asset() = default;
  explicit Asset(std::shared_ptr<T> p) : ptr_(std::move(p)) {}
  T* get() const { return ptr_.get(); }
  T* operator->() const { return ptr_.get(); }
  explicit operator bool() const { return ptr_ != nullptr; }
  const std::shared_ptr<T>& shared() const { return ptr_; }
  bool operator==(const Asset& o) const { return ptr_ == o.ptr_; }

  bool Load(const std::string& path, std::string& error) override {
    path_ = path;
    if (path.empty()) {
      ptr_.reset();
      return true;
    }
    if (auto cached = AssetCache::Find(typeid(T), path)) {
      ptr_ = std::static_pointer_cast<T>(cached);
      return true;
    }
    if (!AssetLoader<T>::load) {
      error = std::string("no loader for ") + AssetLoader<T>::name + " assets";
      return false;
    }
    ptr_ = AssetLoader<T>::load(ContentPath(path), error);
    if (!ptr_) return false;
    AssetCache::Store(typeid(T), path, ptr_);
    return true;
  }
  std::string_view TypeName() const override { return AssetLoader<T>::name; }
  void CopyFrom(const AssetBase& other) override {
    if (auto* o = dynamic_cast<const Asset<T>*>(&other)) {
      ptr_ = o->ptr_;
      path_ = o->path_;
    }
  }

 private:
  std::shared_ptr<T> ptr_;
};

}  // namespace murkel
