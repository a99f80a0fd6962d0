/*
 * Installs the caption table's asset loader, then adds CaptionDisplay to the global component
 * registry.
 */
#include "captions/CaptionsModule.h"

#include "captions/CaptionDisplay.h"
#include "captions/CaptionTable.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterCaptionComponents() {
  RegisterCaptionAssetLoader();
  ComponentRegistry::Global().Add<CaptionDisplay>("CaptionDisplay");
}

}  // namespace murkel
