#pragma once
// A door: the moving part of anything hinged or sliding that the player opens (room doors, the
// front door, cupboards, the microwave and safe doors). Using it unlocks it when the player
// carries its key, then closes it when open and opens it when closed, with an eased animation, a
// sound and a change to where the enemy can walk: a closed unlocked door does not block the
// enemy's paths, an open leaf does where it stands, and a locked door keeps the carving the scene
// gave its navigation obstacle. A swinging door turns its collider off for 2 s on each use, so that
// the player can pass through its swing and cannot use it again meanwhile.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/services/Tweener.h"

namespace murkel {

class DoorSystem_Tween : public Component {
 public:
  enum class DoorType { Rotation = 0, Translation = 1 };

  DoorType doorType = DoorType::Rotation;
  Vec3 rotationAxis{0, 1, 0};  // Euler axis of the swing, local
  float rotationAngle = 90;    // degrees
  Vec3 translationAxis{0, 0, 1};
  float translationDistance = 1;
  float duration = 2;
  bool locked = false;
  std::string keyCode;  // the item code of the key that unlocks it; empty: no key does
  Asset<AudioClip> openSound, closeSound, lockedSound;
  bool colliderAlwaysOn = false;
  bool isOpen = false;
  bool hasCarve = false;  // the door has a navigation obstacle

  virtual void OpenDoor();
  virtual void CloseDoor();
  virtual void Unlock();
  // The player carries an item whose code is `codeCheck` (never true for an empty code).
  bool CheckForKey(const std::string& codeCheck);

  void Interaction() override;
  void Awake() override;
  void Start() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 protected:
  // The shared part of an opening or closing; an empty tween when the door refused (locked) or
  // when there is no tweener (the door then stands at the end pose at once).
  bool OpenCore(Tween& animation);
  void CloseCore(Tween& animation);
  void PlaySound(const Asset<AudioClip>& clip);

 private:
  Tween Animate(const Vec3& localPosition, const Quat& localRotation, bool slide);
  Routine ColliderRoutine();
  Routine CarveRoutine(bool on);
  void SetCarving(bool on);

  Quat closedRotation_{1, 0, 0, 0};
  Vec3 closedPosition_{0};
  Ref<AudioSource> audioSource_;
  Ref<NavMeshObstacle> obstacle_;
};

}  // namespace murkel
