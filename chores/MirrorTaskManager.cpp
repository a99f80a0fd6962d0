/*
 * Runs the mirror chore over the listed mirrors, whose isCleanMirror flags record the progress.
 * StartMirror dirties them, each wipe calls back into CheckMirror, and the call that finds no
 * unclean mirror reports to the task manager. The live instance registers itself as the chore's
 * device.
 */
#include "chores/MirrorTaskManager.h"

#include "chores/TaskManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

MirrorTaskManager* MirrorTaskManager::instance = nullptr;

void MirrorTaskManager::Awake() {
  if (instance && instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  instance = this;
  TaskManager::SetDevice(TaskManager::Chore::CleanMirrors, this);
}

void MirrorTaskManager::OnDestroy() {
  // A duplicate destroyed by Awake must not unregister the live manager.
  if (instance != this) return;
  instance = nullptr;
  TaskManager::ClearDevice(TaskManager::Chore::CleanMirrors, this);
}

void MirrorTaskManager::StartMirror() {
  taskToDo = true;
  DirtAllMirror();
}

void MirrorTaskManager::DirtAllMirror() {
  for (const Ref<MirrorObject>& ref : mirrors)
    if (MirrorObject* mirror = ref.Get()) {
      mirror->DirtyMirror();
      // DirtyMirror leaves this flag alone; left true, Clean would return at once.
      mirror->isCleanMirror = false;
    }
}

void MirrorTaskManager::CheckMirror() {
  // With three mirrors and two wiped, the third returns here; empty references are skipped.
  for (const Ref<MirrorObject>& ref : mirrors)
    if (MirrorObject* mirror = ref.Get(); mirror && !mirror->isCleanMirror) return;
  taskToDo = false;
  if (TaskManager::instance) TaskManager::instance->CompleteCleanMirrorsQuest();
}

void MirrorTaskManager::ResetTask() {
  for (const Ref<MirrorObject>& ref : mirrors)
    if (MirrorObject* mirror = ref.Get()) mirror->ResetMirror();
}

void MirrorTaskManager::Fields(FieldVisitor& v) { v("mirrors", mirrors); }

void MirrorTaskManager::Operations(OperationBinder& b) {
  b("StartMirror", [this] { StartMirror(); });
  b("CheckMirror", [this] { CheckMirror(); });
  b("ResetTask", [this] { ResetTask(); });
}

}  // namespace murkel
