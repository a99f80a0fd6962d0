#pragma once
// Puts out the notes of the night: at every night start only the notes written for that night
// lie in the house. It also closes the note panel, which lets the night go on.
#include <vector>

#include "core/NoteObject.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class NoteNightSpawner : public Component {
 public:
  void HandleNight(int currentNight);
  void CloseNote();

  const std::vector<Ref<NoteObject>>& allNoteObjects() const { return allNoteObjects_; }

  void Start() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  std::vector<Ref<NoteObject>> allNoteObjects_;
  ObjectRef notePanel_;
  Ref<MurkelAI> enemyAI_;
};

}  // namespace murkel
