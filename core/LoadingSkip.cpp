/*
 * Checks at start whether the game has been played before and, if so, goes past the intro.
 */
#include "core/LoadingSkip.h"

#include "core/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"

namespace murkel {

void LoadingSkip::Start() {
  auto* store = engine().Get<SettingsStore>();
  // Without a store, or with any value but 1, nothing is touched.
  if (!store || store->GetInt(SaveKeys::PlayedOnce, 0) != 1) return;
  Log::Info("LoadingSkip: played before, the intro is skipped");
  // The intro cutscene plays only while this animator is enabled, so disabling it stops the
  // cutscene too.
  if (Animator* a = animator.Get()) a->SetEnabled(false);
  if (GameObject* screen = loadingScreen.Get()) screen->SetActive(true);
  engine().LoadScene("MurkelGameplay");
}

void LoadingSkip::Fields(FieldVisitor& v) {
  v("animator", animator);
  v("loadingScreen", loadingScreen);
}

}  // namespace murkel
