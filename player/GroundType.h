#pragma once
// One kind of ground the player can walk on: the physical material that identifies it, the
// footstep clips heard on it, and the walk feel it may impose. The controller lists them in order;
// the first is the ground assumed when nothing else matches. Kept on objects of their own so that
// a scene lists each ground as a record.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/physics/PhysicMaterial.h"

namespace murkel {

class GroundType : public Component {
 public:
  std::string name;
  Asset<PhysicMaterial> phyMat;
  std::vector<Asset<AudioClip>> footstepSounds;  // at least two: the last one played is never picked
  bool changeWalkSpped = false;
  bool changeHeadBobSpeed = false;
  bool overrideVolume = false;
  float volume = 0;
  float walkSpeed = 1.5f;
  float sprintSpeed = 2;
  float sprintBobSpeed = 0;
  float sprintBobAmount = 0;

  void Fields(FieldVisitor& v) override {
    v("name", name);
    v("phyMat", phyMat);
    v("footstepSounds", footstepSounds);
    v("changeWalkSpped", changeWalkSpped);
    v("changeHeadBobSpeed", changeHeadBobSpeed);
    v("overrideVolume", overrideVolume);
    v("volume", volume);
    v("walkSpeed", walkSpeed);
    v("sprintSpeed", sprintSpeed);
    v("sprintBobSpeed", sprintBobSpeed);
    v("sprintBobAmount", sprintBobAmount);
  }
};

}  // namespace murkel
