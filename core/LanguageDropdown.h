#pragma once
// The menu's language choice: the languages the game offers; picking one switches every text
// shown from then on, and the choice is remembered.
#include "platform/core/Component.h"
#include "platform/ui/Selectable.h"

namespace murkel {

class LanguageDropdown : public Component {
 public:
  Ref<Dropdown> languageDropdown;

  void Start() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
