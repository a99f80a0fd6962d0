#pragma once
// The autoplay bot: plays the game from whatever is on screen (the title card, the menu, a night)
// through the same input a player gives: it is a source of the input layer (movement and look
// axes, keys) and presses the UI's buttons. Seeded, so that a run repeats. It keeps the record of
// the nights it plays and asks the engine to stop once it has played the nights wanted or once
// nothing has advanced for too long.
#include <cstdint>
#include <random>

#include "bot/BotNight.h"
#include "bot/BotRunRecord.h"
#include "bot/BotUiPresser.h"
#include "platform/core/Engine.h"
#include "platform/services/TouchInput.h"

namespace murkel {

class LocalAdNetwork;
class UISystem;

class AutoPlayer : public EngineSystem, public InputSource {
 public:
  AutoPlayer(Engine& engine, UISystem& ui, TouchInput& input, LocalAdNetwork* ads, uint64_t seed);
  ~AutoPlayer() override;
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  // Starts playing: joins the engine and the input layer.
  void Install();

  int nightsWanted = 0;  // 0: plays on until the program ends
  const BotRunRecord& record() const { return record_; }
  BotRunRecord& record() { return record_; }
  // The nights wanted are played, or the run is stuck.
  bool done() const;
  // The peak memory (VmHWM) when the first night had ended, in kB.
  long firstNightPeakKB() const { return firstNightPeakKB_; }

  void Sample(const Time& time, InputSample& sample) override;
  void OnSceneLoaded(Engine& engine) override;

 private:
  BotFrameState Observe() const;

  Engine* engine_;
  TouchInput* input_;
  std::mt19937 random_;
  BotUiPresser presser_;
  BotNight night_;
  BotRunRecord record_;
  uint64_t sceneLoads_ = 0;
  int lastNight_ = -1;
  bool installed_ = false;
  bool reportedStuck_ = false;
  long firstNightPeakKB_ = 0;
};

}  // namespace murkel
