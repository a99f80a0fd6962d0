#pragma once
// The intro: the camera glides along a few points towards the house while short lines of text
// tell the player why they are here; at the end (or when the player skips it) it switches on
// the object that loads the first night. It plays while the intro's animation state machine on
// its object is enabled, so stopping that machine stops the intro.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"

namespace murkel {

class IntroCutscene : public Component {
 public:
  ObjectRef cameraRig;               // moved along the points
  std::vector<ObjectRef> waypoints;  // the camera's poses, in order
  float legSeconds = 4;              // from one point to the next
  Ref<Text> caption;
  std::vector<std::string> captionTerm;  // the lines, one after another
  float lineSeconds = 3.5f;
  ObjectRef endObject;  // switched on at the end: it loads the gameplay scene

  // Jumps to the end.
  void Skip();
  float duration() const;
  bool finished() const { return finished_; }

  void Start() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void PlaceCamera();
  void ShowLine();
  void Finish();

  Ref<Animator> animator_;
  float elapsed_ = 0;
  int shownLine_ = -1;
  bool finished_ = false;
};

}  // namespace murkel
