#pragma once
// The visitor at the front door. At the start of a night it picks, from the night number, which
// of the scene's visitors comes tonight and lets it knock; when the player answers, it opens the
// door, sets the player in front of it, turns the view, slides the visitor into the door frame
// with a scare sound and starts the visitor's conversation. A visitor who is not answered within
// the knocking leaves. The night's chores start only here (HandleTasks): after a night without a
// visitor, after an unanswered visitor has left, or from a conversation's end event.
//
// It sits on the use target at the front door: its collider is enabled only while a visitor waits.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/FirstPersonController.h"
#include "visitors/NPCCharacter.h"
#include "world/DoorSystem_Tween.h"

namespace murkel {

class NPCManager : public Component {
 public:
  std::vector<Ref<NPCCharacter>> npcs;  // the first active one is tonight's visitor
  Ref<DoorSystem_Tween> door;  // the front door
  Ref<AudioSource> jumpscareNpc;
  Ref<AudioSource> doorKnockSource;
  std::vector<Asset<AudioClip>> doorKnocks;
  Ref<FirstPersonController> player;  // found in the scene when created
  ObjectRef playerLookPosition;
  ObjectRef playerMoveToPosition;
  Ref<Collider> doorCollider;  // this object's own, found when created
  ObjectRef knockPanel;
  bool isIdleNpc = false;  // an idle visitor's conversation holds the chores back

  void HandleNPC();
  void Interaction() override;
  void LockForNight();
  void HandleTasks();
  void TurnOffIdle() { isIdleNpc = false; }
  void ReturnNPCPosition();
  // The first active visitor of the list, or none.
  NPCCharacter* ActiveNpc() const;

  void Awake() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Routine NoNPCRoutine();
  Routine KnockRoutine();
  Routine DeactivatePanelAfter();
  Routine NPCEvent();
  void ShowDoorMarker(bool shown);

  RoutineHandle knockRoutine_;
  bool knockStarted_ = false;
};

}  // namespace murkel
