#include "app/GameRuntime.h"

#include "app/Modules.h"
#include "bot/AutoPlayer.h"
#include "core/TutorialManager.h"

#include <unistd.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LightmapCoord.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/DialogueRuntime.h"
#include "platform/services/RatePrompt.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/Services.h"
#include "platform/ui/UISystem.h"

namespace murkel {

namespace {
// The machine's physical memory, as a phone reports its system memory size.
int DeviceMemoryMB() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}
}  // namespace

// The systems join the engine in the order their phases must run within a frame step: physics
// before navigation, visibility before the UI.
// Marks the tutorial of every scene that loads as done, before its first frame.
class TutorialSkipper : public EngineSystem {
 public:
  void OnSceneLoaded(Engine& engine) override {
    for (TutorialManager* t : engine.scene().FindObjectsOfType<TutorialManager>(true)) t->didTutorial = true;
  }
};

struct GameRuntime::Systems {
  explicit Systems(Engine& e) : services(e), dialogue(e), ads(e), physics(e), navigation(e), render(e), ui(e) {}
  PlatformServices services;
  DialogueRuntime dialogue;
  LocalAdNetwork ads;
  RatePrompt ratePrompt;
  PhysicsWorld physics;
  NavSystem navigation;
  RenderWorld render;
  UISystem ui;
  std::unique_ptr<AudioSystem> audio;
  std::unique_ptr<ScriptPlayer> script;
  TutorialSkipper tutorialSkipper;
  // Last, so that it leaves the input layer and the engine before they go.
  std::unique_ptr<AutoPlayer> bot;
};

GameRuntime::GameRuntime(RuntimeOptions options) : options_(std::move(options)) {
  if (!options_.contentDir.empty()) SetContentRoot(options_.contentDir);
  // Which folders a run reads is the first question about a package that misbehaves.
  std::string folders = "content from " + ContentRoot();
  if (!GeneratedRoot().empty()) folders += ", generated assets from " + GeneratedRoot();
  Log::Info(folders);
  EngineConfig config;
  config.seed = options_.seed;
  engine_ = std::make_unique<Engine>(config);
}

GameRuntime::~GameRuntime() {
  Shutdown();
  // Components leave their systems as they go, so the scene goes first.
  if (engine_) engine_->scene().DestroyEverything();
  if (systems_ && systems_->audio) systems_->audio->Detach();
  if (systems_ && options_.skipTutorial) engine_->RemoveSystem(&systems_->tutorialSkipper);
  systems_.reset();
  engine_.reset();
}

bool GameRuntime::Start(std::string& error) {
  RegisterAllComponents();
  ProjectSettings project;
  if (!LoadProject(ContentPath("project.json"), project, error)) return false;
  scenes_ = std::make_unique<FileSceneSource>(std::move(project));
  engine_->SetSceneSource(scenes_.get());

  systems_ = std::make_unique<Systems>(*engine_);
  // Ray hits report the lightmap coordinate of the point they hit (character lighting).
  systems_->physics.lightmapCoordHook = [](const Collider& c, const Vec3& p, int, int& index, Vec2& uv) {
    return LightmapCoordAtObject(c.gameObject(), p, index, uv);
  };
  SetScreenSize(options_.screenWidth, options_.screenHeight);
  std::string dataDir = options_.dataDir.empty() ? SettingsStore::DefaultDataDirectory() : options_.dataDir;
  auto report = systems_->services.Install(*engine_, dataDir, ContentPath("i18n"));
  if (!report.settings.message.empty()) startupNotice_ = report.settings.message;
  savePersistent_ = report.settings.persistent();
  systems_->ratePrompt.UseDataDirectory(dataDir);
  if (options_.skipTutorial) engine_->AddSystem(&systems_->tutorialSkipper);
  engine_->Provide(&systems_->ratePrompt);
  // Panels that answer the arrows, the d-pad and Return themselves keep the keys' focus away, in
  // the window and in headless and scripted runs alike.
  systems_->ui.navigation().ownKeyComponents = {"KeypadSystem", "ConversationScreen", "RewardScreenPopupObject"};
  if (int memory = DeviceMemoryMB(); memory > 0) engine_->systemMemoryMB = memory;
  if (!options_.date.empty()) {
    Engine::LocalDateTime date;
    if (!Engine::ParseDate(options_.date, date)) {
      error = "--date: '" + options_.date + "' is not a date of the form YYYY-MM-DD";
      return false;
    }
    engine_->fixedLocalDate = date;
  }
  if (!report.translationsOk) {
    error = report.translationErrors;
    return false;
  }
  // A broken dialogue database stops the game here, never in the middle of a conversation.
  if (!systems_->dialogue.Load(ContentPath("dialogue"), &systems_->services.localizer, error)) return false;
  engine_->Provide<DialogueRuntime>(&systems_->dialogue);
  // Advertisements come from our own network; no request leaves the machine.
  LocalAdSettings adSettings;
  const std::string adsPath = options_.adsConfig.empty() ? ContentPath("ads/network.json") : options_.adsConfig;
  if (!LocalAdSettings::Load(adsPath, adSettings, error)) return false;
  systems_->ads.Configure(adSettings);
  systems_->ads.Install();
  if (options_.soundDevice) {
    systems_->audio = AudioSystem::CreateDefault();
  } else {
    systems_->audio = AudioSystem::CreateSilent();
  }
  systems_->audio->Attach(*engine_);
  return true;
}

bool GameRuntime::LoadFirstScene(const std::string& name, std::string& error) {
  return engine_->LoadSceneNow(name, error);
}

bool GameRuntime::LoadScript(const std::string& path, std::string& error) {
  auto player = std::make_unique<ScriptPlayer>(*engine_);
  if (!player->Load(path, error)) return false;
  UISystem* ui = &systems_->ui;
  player->pressButton = [ui](GameObject& button) { return ui->PressButton(button); };
  player->Install(&systems_->services.input);
  systems_->script = std::move(player);
  return true;
}

void GameRuntime::Shutdown() {
  if (shutDown_ || !systems_) return;
  shutDown_ = true;
  // A store that lives in memory only (the save was in use) has nowhere to write; it said so at start.
  std::string error;
  if (savePersistent_ && !systems_->services.settings.Flush(&error))
    Log::Error("the saved progress could not be written: " + error);
}

SettingsStore& GameRuntime::settings() { return systems_->services.settings; }
TouchInput& GameRuntime::input() { return systems_->services.input; }
PhysicsWorld& GameRuntime::physics() { return systems_->physics; }
NavSystem& GameRuntime::navigation() { return systems_->navigation; }
RenderWorld& GameRuntime::render() { return systems_->render; }
UISystem& GameRuntime::ui() { return systems_->ui; }
AudioSystem& GameRuntime::audio() { return *systems_->audio; }
ScriptPlayer* GameRuntime::script() { return systems_ ? systems_->script.get() : nullptr; }

AutoPlayer& GameRuntime::EnableBot(uint64_t seed) {
  if (!systems_->bot) {
    systems_->bot = std::make_unique<AutoPlayer>(*engine_, systems_->ui, systems_->services.input, &systems_->ads, seed);
    systems_->bot->Install();
  }
  return *systems_->bot;
}
AutoPlayer* GameRuntime::bot() { return systems_ ? systems_->bot.get() : nullptr; }

void GameRuntime::SetScreenSize(int width, int height) {
  systems_->render.screenWidth = width;
  systems_->render.screenHeight = height;
  systems_->ui.screenWidth = width;
  systems_->ui.screenHeight = height;
}

void GameRuntime::UseAudio(std::unique_ptr<AudioSystem> audio) {
  if (!audio) return;
  if (systems_->audio) systems_->audio->Detach();
  systems_->audio = std::move(audio);
  systems_->audio->Attach(*engine_);
}

}  // namespace murkel
