/*
 * Drives the radio through one audio source that carries both the looping static and the one-shot
 * scary sounds. StartRadioQuest starts the static and sets taskToDo, which makes the next use
 * begin a fill instead of playing a sound. When the fill ends, its callback runs CompleteRadio,
 * which reports the chore and stops the static. The source's loop flag is how PlayRadioRandom
 * tells static from a scary sound.
 */
#include "chores/RadioManager.h"

#include "chores/FillTaskManager.h"
#include "chores/TaskManager.h"
#include "chores/WaypointObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

RadioManager* RadioManager::instance = nullptr;

namespace {
constexpr float kRadioFillSeconds = 8;
}

void RadioManager::Awake() {
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  radioCollider = gameObject().GetComponent<Collider>();
  TaskManager::SetDevice(TaskManager::Chore::Radio, this);
}

void RadioManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  TaskManager::ClearDevice(TaskManager::Chore::Radio, this);
}

void RadioManager::StartRadioQuest() {
  if (AudioSource* source = audioRadio.Get()) {
    source->loop = true;
    source->clip = radioStatic;
    source->Play();
  }
  taskToDo = true;
}

void RadioManager::Interaction() {
  if (!taskToDo) {
    PlayRadioRandom();
    return;
  }
  WaypointObject::Retire(radioFind);
  // Off during the fill, so that a second use cannot start another; CompleteRadio turns it back
  // on.
  if (Collider* c = radioCollider.Get()) c->SetEnabled(false);
  if (FillTaskManager* fill = FillTaskManager::instance) {
    // The fill outlives this call, so the callback holds a Ref and checks it instead of relying on
    // this.
    Ref<RadioManager> self(this);
    fill->StartFill(kRadioFillSeconds, [self] {
      if (RadioManager* radio = self.Get()) radio->CompleteRadio();
    });
  }
}

void RadioManager::PlayRadioRandom() {
  AudioSource* source = audioRadio.Get();
  if (!source) return;
  // Looping static is stopped first, or the isPlaying test below would return and leave it
  // running.
  if (source->loop) {
    source->loop = false;
    source->Stop();
  }
  // A scary sound already playing is left to finish.
  if (source->isPlaying() || scarySounds.empty()) return;
  const int index = engine().random.Range(0, static_cast<int>(scarySounds.size()));
  source->clip = scarySounds[static_cast<size_t>(index)];
  source->Play();
  Log::Info("Radio plays " + source->clip.path());
}

void RadioManager::CompleteRadio() {
  taskToDo = false;
  if (Collider* c = radioCollider.Get()) c->SetEnabled(true);
  if (TaskManager::instance) TaskManager::instance->CompleteRadioQuest();
  // The static ends with one scary sound.
  PlayRadioRandom();
}

void RadioManager::ResetRadio() { WaypointObject::SetCompleted(radioFind, false); }

void RadioManager::Fields(FieldVisitor& v) {
  v("audioRadio", audioRadio);
  v("radioStatic", radioStatic);
  v("scarySounds", scarySounds);
  v("radioFind", radioFind);
}

void RadioManager::Operations(OperationBinder& b) {
  b("StartRadioQuest", [this] { StartRadioQuest(); });
  b("CompleteRadio", [this] { CompleteRadio(); });
  b("ResetRadio", [this] { ResetRadio(); });
  b("ResetTask", [this] { ResetTask(); });
  b("PlayRadioRandom", [this] { PlayRadioRandom(); });
  b("Interaction", [this] { Interaction(); });
}

}  // namespace murkel
