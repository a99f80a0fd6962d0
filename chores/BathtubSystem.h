#pragma once
// A tub that fills once when used (14 s of running water) and then stays full until reset. It
// belongs to no chore.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class BathtubSystem : public Component {
 public:
  ObjectRef tubWater;
  ObjectRef fillingWater;
  Ref<AudioSource> fillingSound;

  bool isFilling() const { return isFilling_; }
  bool isFilled() const { return isFilled_; }
  void ResetBath();

  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Routine FillTub();
  bool isFilling_ = false;
  bool isFilled_ = false;
};

}  // namespace murkel
