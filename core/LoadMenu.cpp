/*
 * Runs one routine from start: it waits out the delay, begins the menu load, checks it once a
 * frame and logs an error if it failed.
 */
#include "core/LoadMenu.h"

#include "platform/core/Log.h"

namespace murkel {

void LoadMenu::Start() { StartRoutine(LoadMenuRoutine()); }

Routine LoadMenu::LoadMenuRoutine() {
  co_await WaitForSeconds(delaySeconds);
  load_ = engine().LoadSceneAsync("MENU");
  while (!load_->isDone()) co_await NextFrame();
  if (load_->failed()) Log::Error("LoadMenu: the menu could not be loaded: " + load_->error());
}

void LoadMenu::Fields(FieldVisitor& v) { v("delaySeconds", delaySeconds); }

}  // namespace murkel
