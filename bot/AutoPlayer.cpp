/*
 * Plays the game by adding a bot's input to the engine's input sample. Sample takes a snapshot
 * with Observe, feeds it to the run record and, unless the run is done, lets the UI presser or
 * else the night driver act. A scene load resets those two, while the record carries on across
 * scenes. Install must register the object before it takes part; the destructor undoes that.
 */
#include "bot/AutoPlayer.h"

#include "chores/TaskManager.h"
#include "core/GameManagerNew.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace murkel {

// Both halves of the seed count: 0x100000002 seeds the generator with 2 ^ 1 = 3.
AutoPlayer::AutoPlayer(Engine& engine, UISystem& ui, TouchInput& input, LocalAdNetwork* ads, uint64_t seed)
    : engine_(&engine),
      input_(&input),
      random_(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))),
      presser_(engine, ui, ads),
      night_(engine, presser_) {}

AutoPlayer::~AutoPlayer() {
  if (!installed_) return;
  input_->RemoveSource(this);
  engine_->RemoveSystem(this);
}

void AutoPlayer::Install() {
  if (installed_) return;
  installed_ = true;
  engine_->AddSystem(this);
  input_->AddSource(this);
  Log::Info("bot: playing");
}

bool AutoPlayer::done() const {
  return record_.stuck() || (nightsWanted > 0 && record_.nightsEnded() >= nightsWanted);
}

// The night driver keeps raw pointers to scene objects, so they are dropped here. With lastNight_
// at -1, even the same night number counts as new after a reload.
void AutoPlayer::OnSceneLoaded(Engine& engine) {
  ++sceneLoads_;
  presser_.Reset();
  night_.Reset();
  lastNight_ = -1;
  Log::Info("bot: in the scene " + engine.activeSceneName());
}

BotFrameState AutoPlayer::Observe() const {
  BotFrameState s;
  s.frame = engine_->time.frameCount;
  s.time = engine_->time.unscaledTime;
  s.sceneLoads = sceneLoads_;
  if (GameManagerNew* gm = GameManagerNew::instance) {
    s.inNight = true;
    s.night = gm->currentNight;
    s.elapsed = gm->elapsedNightTime;
    s.duration = gm->nightDurationInSeconds;
    GameObject* death = gm->deathPanel.Get();
    s.deathShown = death && death->activeInHierarchy();
  }
  if (MurkelAI* enemy = MurkelAI::instance) s.enemySeen = enemy->beingSeen;
  // A row counts as done when its label is green, the same test as BotNight::RowDone.
  if (TaskManager* tasks = TaskManager::instance)
    for (const Ref<TaskObject>& row : tasks->activeTasks)
      if (const TaskObject* r = row.Get())
        if (const Text* label = r->taskText.Get(); label && label->color.g > 0.9f && label->color.r < 0.1f)
          ++s.choresDone;
  return s;
}

void AutoPlayer::Sample(const Time& time, InputSample& sample) {
  const BotFrameState state = Observe();
  BotRunRecord::NightEnd how{};
  if (record_.Observe(state, &how)) {
    // Indexed by the NightEnd value, so the order must follow that enum.
    static const char* const kHow[] = {"its chores done", "the clock ran out", "a death"};
    Log::Info("bot: night ended (" + std::string(kHow[static_cast<int>(how)]) + "), " +
              std::to_string(record_.nightsEnded()) + " so far");
    if (record_.nightsEnded() == 1) firstNightPeakKB_ = PeakResidentKB();
  }
  if (state.inNight && state.night != lastNight_) {
    lastNight_ = state.night;
    presser_.NewNight();
    night_.NewNight();
  }
  if (record_.stuck() && !reportedStuck_) {
    reportedStuck_ = true;
    Log::Error("bot: stuck: nothing advanced for " + std::to_string(static_cast<int>(record_.stuckSeconds)) +
               " s, night " + std::to_string(record_.stuckNight()) + ", frame " + std::to_string(record_.stuckFrame()));
  }
  if (done()) {
    engine_->RequestQuit();
    return;
  }
  const double now = time.unscaledTime;
  // A frame the presser claims gets no movement or look from the night driver.
  if (presser_.Step(now, random_)) return;
  const BotControls c = night_.Step(now, random_);
  // Added, not assigned, so that what the sample already holds is kept.
  sample.horizontal += c.horizontal;
  sample.vertical += c.vertical;
  sample.lookAxes += Vec2(c.lookX, c.lookY);
  if (c.sprint) sample.held.set(static_cast<size_t>(KeyCode::LeftShift));
}

}  // namespace murkel
