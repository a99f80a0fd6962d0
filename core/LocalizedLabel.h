#pragma once
// A fixed caption of the interface (a button's label, a panel's title or description) shown in the
// player's language: whenever it is shown, the Text on its object takes the translation of its
// term. The Text's own text stays as written when no translations are loaded.
#include <string>

#include "platform/core/Component.h"

namespace murkel {

class LocalizedLabel : public Component {
 public:
  std::string termKey;

  // Shows the translation in the current language now.
  void Refresh();
  void OnEnable() override { Refresh(); }
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
