/*
 * Looks up the label's term and writes the translation into the Text on the same object.
 */
#include "core/LocalizedLabel.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Localizer.h"
#include "platform/ui/Text.h"

namespace murkel {

void LocalizedLabel::Refresh() {
  const Localizer* localizer = engine().Get<Localizer>();
  Text* text = gameObject().GetComponent<Text>();
  // An empty term, like a missing service, leaves the text unchanged.
  if (!localizer || !text || termKey.empty()) return;
  text->SetText(localizer->Translate(termKey));
}

void LocalizedLabel::Fields(FieldVisitor& v) { v("termKey", termKey); }

}  // namespace murkel
