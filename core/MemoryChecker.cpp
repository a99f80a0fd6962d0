/*
 * Shows or hides the low-memory warning at start.
 */
#include "core/MemoryChecker.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace murkel {

void MemoryChecker::Start() {
  int gigabytes = MemoryGigabytes(engine().systemMemoryMB);
  Log::Info("Total System Memory (GB): " + std::to_string(gigabytes));
  // Whole gigabytes are compared: 2047 MB counts as 1 and warns, 2048 MB counts as 2 and does not.
  if (GameObject* warning = lowMemoryWarningObject.Get()) warning->SetActive(gigabytes < 2);
}

void MemoryChecker::Fields(FieldVisitor& v) { v("lowMemoryWarningObject", lowMemoryWarningObject); }

}  // namespace murkel
