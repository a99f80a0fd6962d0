#pragma once
// A note lying in the house. Using it opens the note panel with its text in the player's
// language; while it is open the night clock stands still and the enemy keeps still.
#include "core/NoteData.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace murkel {

class NoteObject : public Component {
 public:
  Asset<NoteData> noteData;

  void Interaction() override;

  void Start() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  ObjectRef notePanel_;
  Ref<Text> noteText_;
  Ref<MurkelAI> enemyAI_;
};

}  // namespace murkel
