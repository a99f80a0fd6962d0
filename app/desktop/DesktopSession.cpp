#include "app/desktop/DesktopSession.h"

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/render/RenderWorld.h"

namespace murkel {

std::string FontDirectory() { return ContentPath("fonts"); }

DesktopSession::DesktopSession() = default;

DesktopSession::~DesktopSession() {
  Shutdown();
  runtime_.reset();
}

bool DesktopSession::Start(const SessionOptions& options, std::string& error, bool& badInput) {
  badInput = false;
  RuntimeOptions ro;
  ro.seed = options.seed;
  ro.dataDir = options.dataDir;
  ro.adsConfig = options.adsConfig;
  ro.date = options.date;
  ro.headless = options.headless;
  // A screenshot is silent; the window plays through the default device when one opens (the
  // audio system falls back to silence by itself when none does).
  ro.soundDevice = !options.headless;
  runtime_ = std::make_unique<GameRuntime>(ro);
  if (!runtime_->Start(error)) return false;
  if (!options.script.empty() && !runtime_->LoadScript(options.script, error)) {
    badInput = true;
    return false;
  }
  if (options.bot) runtime_->EnableBot(options.seed);
  if (!runtime_->LoadFirstScene(options.scene, error)) {
    badInput = true;
    return false;
  }
  return true;
}

bool DesktopSession::InitRenderer(std::string& error) {
  if (!renderer_.Init(FontDirectory(), error)) return false;
  Log::Info("renderer: " + renderer_.contextDescription());
  return true;
}

void DesktopSession::SetScreenSize(int width, int height) { runtime_->SetScreenSize(width, height); }

void DesktopSession::Frame(double realDelta, unsigned target, int width, int height, bool draw) {
  SetScreenSize(width, height);
  runtime_->engine().Frame(realDelta);
  if (draw) Draw(target, width, height);
}

void DesktopSession::Draw(unsigned target, int width, int height) {
  // The quality level is the engine's, so that the menu's drop-down changes it at run time.
  int q = runtime_->engine().qualityLevel;
  if (q != appliedQuality_) {
    renderer_.SetQualityLevel(q);
    appliedQuality_ = q;
    Log::Info("renderer: quality " + GlesRenderer::QualityLevels()[static_cast<size_t>(renderer_.qualityLevel())].name);
  }
  renderer_.RenderFrame(world(), ui(), target, width, height);
}

void DesktopSession::Shutdown() {
  if (runtime_) runtime_->Shutdown();
}

}  // namespace murkel
