#pragma once
// The frame loop of the engine contract, the systems that plug into it (physics, navigation,
// tweens, rendering), the services the game reaches through it, and scene loading.
#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace murkel {

// A part of the engine with work at fixed points of the frame. Systems never own game objects;
// they serve the components that register with them.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnFixedStep(Engine&) {}       // after the fixed updates: the physics step and its callbacks
  virtual void OnSampleInput(Engine&) {}     // before Start and Update
  virtual void OnAfterUpdate(Engine&) {}     // after Update: navigation agents move
  virtual void OnTweens(Engine&) {}          // after routines resume
  virtual void OnRender(Engine&) {}          // after LateUpdate: visibility, drawing, UI
  virtual void OnSceneUnloading(Engine&) {}  // before a scene's objects are destroyed
  virtual void OnSceneLoaded(Engine&) {}     // after a new scene's objects woke (navigation mesh build)
};

// A parsed scene file, ready to be built into objects; opaque to the core.
struct SceneDocument {
  virtual ~SceneDocument() = default;
  std::string name;
};

// Turns scene names into objects; scene_io provides the file-based one.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Reads and checks a scene; may run on a worker thread.
  virtual std::shared_ptr<SceneDocument> Parse(const std::string& name, std::string& error) = 0;
  // Creates the scene's objects on the main thread.
  virtual bool Build(const SceneDocument& doc, Scene& scene, std::string& error) = 0;
};

// A background scene load: the file is read on a worker thread; the scene replaces the current one
// at the end of the next frame.
class AsyncSceneLoad {
 public:
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

 private:
  friend class Engine;
  std::atomic<float> progress_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> parsed_{false};
  bool failed_ = false;
  std::string error_;
  std::string name_;
  int64_t requestFrame_ = 0;
  std::shared_ptr<SceneDocument> doc_;
  std::thread worker_;
};

struct EngineConfig {
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine whose frame is running (the last one created when none runs).
  static Engine* Current();

  Time time;
  Random random;
  Scene& scene() { return *scene_; }
  Scheduler& scheduler() { return scheduler_; }

  // One frame of the contract, `realDelta` seconds after the previous one.
  void Frame(double realDelta);
  // Frames at a fixed real step (headless runs).
  void RunFrames(int64_t frames, double realDelta);

  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // Services reached by type (settings store, localiser, physics world ...). Not owned. Each
  // type gets a slot number the first time it is named, so a lookup is an index, not a search.
  template <class T>
  T* Get() const {
    const size_t slot = ServiceSlot<T>();
    return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
  }
  template <class T>
  void Provide(T* service) {
    const size_t slot = ServiceSlot<T>();
    if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
    services_[slot] = service;
  }

  // Scenes by name.
  void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
  SceneSource* sceneSource() const { return sceneSource_; }
  // Replaces the current scene now (start-up, tests). False with `error` set when it fails.
  bool LoadSceneNow(const std::string& name, std::string& error);
  // Replaces the current scene at the end of this frame.
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
  const std::string& activeSceneName() const { return scene_->name(); }
  int scenesLoaded() const { return scenesLoaded_; }

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Application facts the game may ask for.
  std::string applicationVersion = "0.1.0";
  int systemMemoryMB = 4096;  // the device's memory; the game runtime reads the real figure
  int qualityLevel = 2;
  // The device's local date and time. A run may fix the date (--date), so that what the calendar
  // changes can be tested and seen; the time of day then is midnight.
  struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1-12, day 1-31
    int hour = 0, minute = 0, second = 0;
  };
  std::optional<LocalDateTime> fixedLocalDate;
  LocalDateTime LocalNow() const;
  // "YYYY-MM-DD" into a date, or false for anything else (a month of 13, a 30 February).
  static bool ParseDate(const std::string& text, LocalDateTime& out);
  // The display: the frame-rate cap and full screen, which the window follows every frame.
  int targetFrameRate = 60;
  bool fullScreen = false;
  bool hasWindow = false;  // a desktop window shows the game (full screen is offered)
  std::vector<std::string> qualityLevelNames{"Low", "Medium", "High"};

 private:
  void FinishPendingLoad();
  bool ReplaceScene(const SceneDocument& doc, std::string& error);

  std::unique_ptr<Scene> scene_;
  Scheduler scheduler_;
  std::vector<EngineSystem*> systems_;
  static size_t NextServiceSlot();
  template <class T>
  static size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
  }
  std::vector<void*> services_;
  SceneSource* sceneSource_ = nullptr;
  std::string pendingLoad_;
  std::shared_ptr<AsyncSceneLoad> asyncLoad_;
  double fixedAccumulator_ = 0;
  int scenesLoaded_ = 0;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace murkel
