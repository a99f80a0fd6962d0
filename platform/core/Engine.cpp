/*
 * Drives the game one frame at a time and holds what its parts share: the time values, the current
 * scene, the scheduler and the registered systems. Systems are called in the order they were
 * added, at fixed points between the scene's own passes. Scene requests made during a frame wait
 * for its last step, after that frame's hooks have returned; LoadSceneNow acts at once.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/core/Log.h"

namespace murkel {

namespace {
Engine*& CurrentSlot() {
  static Engine* current = nullptr;
  return current;
}
}  // namespace

Engine* Engine::Current() { return CurrentSlot(); }

size_t Engine::NextServiceSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

Engine::Engine(EngineConfig config) : random(config.seed) {
  time.fixedDeltaTime = config.fixedDeltaTime;
  previous_ = CurrentSlot();
  CurrentSlot() = this;
  scene_ = std::make_unique<Scene>(*this);
  Log::Clock() = {};
}

Engine::~Engine() {
  // The worker writes into the load object, so it must end before anything is torn down. The
  // objects then go while scene_ and the scheduler still exist.
  if (asyncLoad_ && asyncLoad_->worker_.joinable()) asyncLoad_->worker_.join();
  scene_->DestroyEverything();
  scheduler_.Clear();
  scene_.reset();
  if (CurrentSlot() == this) CurrentSlot() = previous_;
}

void Engine::AddSystem(EngineSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}
void Engine::RemoveSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::Frame(double realDelta) {
  CurrentSlot() = this;
  // 1. Time.
  time.unscaledDeltaTime = static_cast<float>(realDelta);
  // The cap bounds how many fixed steps a stall can cause: a cap of 0.1 s with steps of 0.02 s
  // allows about five. unscaledTime still takes the full delta.
  time.deltaTime = std::min(static_cast<float>(realDelta) * time.timeScale, time.maximumDeltaTime);
  if (time.deltaTime < 0) time.deltaTime = 0;
  time.time += time.deltaTime;
  time.unscaledTime += realDelta;
  ++time.frameCount;
  Log::Clock() = {time.frameCount, time.time, time.unscaledTime};
  scheduler_.BeginFrame(time.time, time.unscaledTime);

  // 2. Fixed steps (Start first, so a new component's first fixed update follows its Start).
  scene_->RunStarts();
  fixedAccumulator_ += time.deltaTime;
  const double fixed = time.fixedDeltaTime;
  if (fixed > 0) {
    const float frameDelta = time.deltaTime;
    // With 0.05 s accumulated and steps of 0.02 s, two steps run and 0.01 s carries over to the
    // next frame. The 1e-9 keeps rounding error from putting off a step that is due.
    while (fixedAccumulator_ >= fixed - 1e-9) {
      fixedAccumulator_ -= fixed;
      time.inFixedStep = true;
      // Code that reads deltaTime inside a step gets the step length; the frame's own value comes
      // back afterwards.
      time.deltaTime = time.fixedDeltaTime;
      time.fixedTime += fixed;
      scene_->RunFixedUpdates();
      for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(*this);
      time.inFixedStep = false;
      time.deltaTime = frameDelta;
    }
  }

  // 3. Input.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSampleInput(*this);

  // 4. Start and Update.
  scene_->RunStarts();
  scene_->RunUpdates();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterUpdate(*this);

  // 5. Routines.
  scheduler_.ResumeFrame();

  // 6. Tweens.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnTweens(*this);

  // 7. LateUpdate.
  scene_->RunLateUpdates();

  // 8. Render and UI.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender(*this);

  // 9. End of frame.
  scheduler_.ResumeEndOfFrame();

  // 10. Removal, then a pending scene change.
  scene_->FlushDestroyed();
  FinishPendingLoad();
}

void Engine::RunFrames(int64_t frames, double realDelta) {
  for (int64_t i = 0; i < frames && !quitRequested_; ++i) Frame(realDelta);
}

// Expects sceneSource_ to be set. The old scene is unloaded before Build, so a failed build does
// not bring it back, and the systems then get no OnSceneLoaded.
bool Engine::ReplaceScene(const SceneDocument& doc, std::string& error) {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnloading(*this);
  scene_->DestroyAllForLoad();
  scene_->SetName(doc.name);
  if (!sceneSource_->Build(doc, *scene_, error)) return false;
  ++scenesLoaded_;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneLoaded(*this);
  return true;
}

bool Engine::LoadSceneNow(const std::string& name, std::string& error) {
  if (!sceneSource_) {
    error = "no scene source";
    return false;
  }
  // Parsing comes first so that an unreadable scene leaves the current one in place.
  auto doc = sceneSource_->Parse(name, error);
  if (!doc) return false;
  return ReplaceScene(*doc, error);
}

// The last name asked for in a frame wins.
void Engine::LoadScene(const std::string& name) { pendingLoad_ = name; }

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<AsyncSceneLoad>();
  load->name_ = name;
  if (!sceneSource_) {
    load->failed_ = true;
    load->error_ = "no scene source";
    load->done_ = true;
    return load;
  }
  // Destroying a std::thread that is still joinable ends the program, so the earlier worker is
  // joined before its load is replaced. This can block the caller.
  if (asyncLoad_ && asyncLoad_->worker_.joinable()) asyncLoad_->worker_.join();
  asyncLoad_ = load;
  load->requestFrame_ = time.frameCount;
  SceneSource* source = sceneSource_;
  AsyncSceneLoad* raw = load.get();
  // The raw pointer stays valid because asyncLoad_ holds the load until the worker is joined. With
  // a shared_ptr the thread could drop the last reference to the object that owns it.
  load->worker_ = std::thread([raw, source, name] {
    raw->progress_ = 0.1f;
    std::string error;
    raw->doc_ = source->Parse(name, error);
    if (!raw->doc_) raw->error_ = error;
    raw->progress_ = 0.9f;
    raw->parsed_ = true;
  });
  return load;
}

void Engine::FinishPendingLoad() {
  // A background load finishes at the end of the frame after the one that asked for it (waiting
  // for the parser if it is slower), so a seeded headless run stays reproducible.
  if (asyncLoad_ && time.frameCount > asyncLoad_->requestFrame_) {
    // A load asked for in frame 10 gets here at the end of frame 11. The slot is cleared first so
    // that a load started from a scene callback is kept.
    auto load = asyncLoad_;
    asyncLoad_.reset();
    if (load->worker_.joinable()) load->worker_.join();
    std::string error = load->error_;
    if (!load->doc_ || !ReplaceScene(*load->doc_, error)) {
      load->failed_ = true;
      load->error_ = error;
      Log::Error("scene '" + load->name_ + "' could not be loaded: " + error);
    }
    load->doc_.reset();
    load->progress_ = 1.f;
    // Set last, so whoever sees isDone() finds the failure flag and the error settled.
    load->done_ = true;
  }
  if (!pendingLoad_.empty()) {
    std::string name;
    // Taking the name out first keeps a LoadScene call made during this load for the end of the
    // next frame.
    name.swap(pendingLoad_);
    std::string error;
    if (!LoadSceneNow(name, error)) Log::Error("scene '" + name + "' could not be loaded: " + error);
  }
}

Engine::LocalDateTime Engine::LocalNow() const {
  if (fixedLocalDate) return *fixedLocalDate;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return t;
}

bool Engine::ParseDate(const std::string& text, LocalDateTime& out) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // The trailing %c must match nothing: a day written as "1x" keeps the length at 10 but yields
  // four conversions.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February of a leap year allows 28 + 1 = 29 days. The year 2100 divides by 100 but not by 400,
  // so its limit stays 28.
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
  out = LocalDateTime{y, m, d, 0, 0, 0};
  return true;
}

}  // namespace murkel
