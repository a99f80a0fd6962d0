/*
 * Being enabled is the whole trigger: it logs and requests the gameplay scene.
 */
#include "core/LoadGameplay.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace murkel {

void LoadGameplay::OnEnable() {
  Log::Info("LoadGameplay: loading MurkelGameplay");
  engine().LoadScene("MurkelGameplay");
}

}  // namespace murkel
