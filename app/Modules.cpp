/*
 * Gathers the registration functions of the platform and game modules behind one call, which
 * GameRuntime::Start makes before it reads the project or loads a scene. A repeated call returns
 * at once, so a second runtime in the same process uses the first one's registrations.
 */
#include "app/Modules.h"

#include "ads/AdsModule.h"
#include "captions/CaptionsModule.h"
#include "chores/ChoresModule.h"
#include "core/CoreModule.h"
#include "effects/EffectsModule.h"
#include "enemy/EnemyModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/services/DialogueRuntimeTrigger.h"
#include "platform/ui/UIModule.h"
#include "player/PlayerModule.h"
#include "progression/ProgressionModule.h"
#include "visitors/VisitorsModule.h"
#include "world/WorldModule.h"

namespace murkel {

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  // Set before the list runs, so a registration that called back into this function would return
  // instead of starting the list again.
  done = true;
  RegisterPhysicsComponents();
  RegisterNavComponents();
  RegisterAudioComponents();
  RegisterRenderComponents();
  RegisterUIComponents();
  RegisterDialogueComponents();
  RegisterNightComponents();
  RegisterMenuComponents();
  RegisterEnemyComponents();
  RegisterPlayerComponents();
  RegisterWorldComponents();
  RegisterProgressionComponents();
  RegisterAdsComponents();
  RegisterChoresComponents();
  RegisterEffectsComponents();
  RegisterVisitorComponents();
  RegisterCaptionComponents();
}

}  // namespace murkel
