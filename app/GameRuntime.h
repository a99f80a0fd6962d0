#pragma once
// One running game: the engine, its systems and services, the project's scenes. The headless
// runner, the screenshot command and the desktop window all start the game through this.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/scene_io/SceneLoader.h"

namespace murkel {

class AudioSystem;
class AutoPlayer;
class NavSystem;
class PhysicsWorld;
class RenderWorld;
class ScriptPlayer;
class SettingsStore;
class TouchInput;
class UISystem;
struct PlatformServices;

struct RuntimeOptions {
  uint64_t seed = 1;
  std::string dataDir;     // empty: the user's data directory
  std::string contentDir;  // empty: the built-in content folder
  bool headless = true;
  // The sound device; headless runs use the silent backend unless asked.
  bool soundDevice = false;
  // The screen the UI lays out on and the cameras' aspect (headless runs pretend a phone's).
  int screenWidth = 1280;
  int screenHeight = 720;
  // The local ad network's settings; empty: content/ads/network.json.
  std::string adsConfig;
  std::string date;  // "YYYY-MM-DD": the device's date for this run; empty: the real one
  // Every gameplay scene of the run plays as if its first night's tutorial were done, without
  // marking the save (so the night start leaves the visitor alone, as a save from before the
  // tutorial did). Scripted runs of other parts of the game use it.
  bool skipTutorial = false;
};

class GameRuntime {
 public:
  explicit GameRuntime(RuntimeOptions options);
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  // Reads the project, opens the saved progress, the translations and every system. False with
  // `error` set when the game cannot start at all; problems it can live with (a damaged save
  // moved aside, a save in use) are logged and kept in `startupNotice()` for the screen.
  bool Start(std::string& error);
  bool LoadFirstScene(const std::string& name, std::string& error);
  bool LoadScript(const std::string& path, std::string& error);
  // Flushes what must survive (the settings store). Called by the destructor too.
  void Shutdown();

  Engine& engine() { return *engine_; }
  const std::string& startupNotice() const { return startupNotice_; }
  SettingsStore& settings();
  TouchInput& input();
  PhysicsWorld& physics();
  NavSystem& navigation();
  RenderWorld& render();
  UISystem& ui();
  AudioSystem& audio();
  void SetScreenSize(int width, int height);
  // Replaces the audio backend (the window opens the sound device).
  void UseAudio(std::unique_ptr<AudioSystem> audio);
  ScriptPlayer* script();
  // Lets the autoplay bot play, seeded with `seed`, through the input layer and the UI's presses.
  AutoPlayer& EnableBot(uint64_t seed);
  AutoPlayer* bot();

 private:
  struct Systems;
  RuntimeOptions options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<FileSceneSource> scenes_;
  std::unique_ptr<Systems> systems_;
  std::string startupNotice_;
  bool savePersistent_ = false;
  bool shutDown_ = false;
};

}  // namespace murkel
