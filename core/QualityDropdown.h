#pragma once
// The menu's quality choice: the engine's quality levels by name; picking one sets it at once.
#include "platform/core/Component.h"
#include "platform/ui/Selectable.h"

namespace murkel {

class QualityDropdown : public Component {
 public:
  Ref<Dropdown> qualityDropdown;

  void Start() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
