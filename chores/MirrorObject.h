#pragma once
// A mirror of the mirror chore: the chore dirties it and makes it usable; one wipe cleans it,
// retires its marker and tells the mirror manager.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace murkel {

class MirrorObject : public Component {
 public:
  ObjectRef mirrorFinder;  // this mirror's marker
  bool isCleanMirror = false;
  ObjectRef mirrorDirt;  // the dirt drawn over the glass
  Ref<Collider> colliderMirror;  // the mirror's own box collider, taken when it is created

  void Clean();
  void DirtyMirror();
  // The night-end reset: marked not clean again, but the dirt and the collider stay as they are.
  void ResetMirror();

  void Awake() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
