#include "app/Modules.h"

namespace murkel {

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
}

}  // namespace murkel
