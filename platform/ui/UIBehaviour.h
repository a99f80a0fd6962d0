#pragma once
// The base of every user-interface component: it makes sure its object has a RectTransform and
// tells it which parts it carries, so that layout and hit tests never search components.
#include "platform/core/Component.h"

namespace murkel {

class RectTransform;

class UIBehaviour : public Component {
 public:
  RectTransform& rectTransform();
  // Subclasses that override these call them first.
  void Awake() override;
  void OnDestroy() override;
  ~UIBehaviour() override;

 private:
  friend class RectTransform;
  RectTransform* rect_ = nullptr;
};

}  // namespace murkel
