#pragma once
// One run of the game as the desktop program (window or screenshot) drives it: the runtime with
// its systems, and the GL renderer that draws its render world and UI.
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "platform/gles/GlesRenderer.h"

namespace murkel {


struct SessionOptions {
  std::string scene;
  std::string script;
  std::string dataDir;
  std::string adsConfig;
  std::string date;  // "YYYY-MM-DD": the device's date for this run; empty: the real one
  uint64_t seed = 1;
  bool bot = false;  // the autoplay bot plays
  bool headless = false;  // screenshots: no sound device, fixed steps
};

class DesktopSession {
 public:
  DesktopSession();
  ~DesktopSession();

  // Starts the runtime and loads the scene; `error` says what failed. `badInput` tells a wrong
  // scene or script apart from a failure of the machine.
  bool Start(const SessionOptions& options, std::string& error, bool& badInput);
  // Compiles the renderer (a GL context must be current).
  bool InitRenderer(std::string& error);
  // Tells the render world and the UI the drawable size (before a frame, so cameras and canvases
  // lay out for it).
  void SetScreenSize(int width, int height);
  // Runs one engine frame, then draws it into `target`.
  void Frame(double realDelta, unsigned target, int width, int height, bool draw = true);
  void Draw(unsigned target, int width, int height);
  void Shutdown();

  Engine& engine() { return runtime_->engine(); }
  GameRuntime& runtime() { return *runtime_; }
  GlesRenderer& renderer() { return renderer_; }
  RenderWorld* world() const { return &runtime_->render(); }
  UISystem* ui() const { return &runtime_->ui(); }
  TouchInput* input() const { return &runtime_->input(); }
  AudioSystem* audio() const { return &runtime_->audio(); }

 private:
  std::unique_ptr<GameRuntime> runtime_;
  GlesRenderer renderer_;
  int appliedQuality_ = -1;
};

// The folder of the game's fonts.
std::string FontDirectory();

}  // namespace murkel
