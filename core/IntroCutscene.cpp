/*
 * Moves a camera rig along waypoints and shows localized caption lines, both worked out from one
 * elapsed time, then activates an end object. Start sets the opening position and line, and Update
 * advances the time until the longer of the two tracks is over. Skip and the normal end both go
 * through Finish, and finished_ keeps it from running twice.
 */
#include "core/IntroCutscene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/Localizer.h"

namespace murkel {

float IntroCutscene::duration() const {
  // Five waypoints make four legs: at 3 s each the path takes 12 s, but three lines of 5 s stretch
  // the whole to 15 s.
  const float path = waypoints.size() > 1 ? legSeconds * static_cast<float>(waypoints.size() - 1) : 0;
  const float lines = lineSeconds * static_cast<float>(captionTerm.size());
  return std::max(path, lines);
}

void IntroCutscene::Start() {
  animator_ = gameObject().GetComponent<Animator>();
  PlaceCamera();
  ShowLine();
}

void IntroCutscene::Update() {
  if (finished_) return;
  // A disabled animator holds everything, the elapsed time included; with no animator the cutscene
  // simply runs.
  if (Animator* a = animator_.Get(); a && !a->enabled()) return;
  elapsed_ += engine().time.deltaTime;
  PlaceCamera();
  ShowLine();
  if (elapsed_ >= duration()) Finish();
}

void IntroCutscene::PlaceCamera() {
  GameObject* rig = cameraRig.Get();
  if (!rig || waypoints.empty()) return;
  const float legs = static_cast<float>(waypoints.size() - 1);
  // With legs of 4 s, 6 s gives 1.5, halfway from waypoint 1 to 2. The clamp rests the camera on
  // the last waypoint while captions continue; a leg time of zero goes straight there and avoids
  // dividing by zero.
  const float along = legSeconds > 0 ? std::clamp(elapsed_ / legSeconds, 0.f, legs) : legs;
  const size_t from = std::min(static_cast<size_t>(along), waypoints.size() - 1);
  const size_t to = std::min(from + 1, waypoints.size() - 1);
  GameObject* a = waypoints[from].Get();
  GameObject* b = waypoints[to].Get();
  if (!a || !b) return;
  float t = along - static_cast<float>(from);
  t = t * t * (3 - 2 * t);  // eased at both ends of every leg
  rig->transform().SetPositionAndRotation(glm::mix(a->transform().position(), b->transform().position(), t),
                                          glm::slerp(a->transform().rotation(), b->transform().rotation(), t));
}

void IntroCutscene::ShowLine() {
  Text* label = caption.Get();
  if (!label || captionTerm.empty()) return;
  const int line = lineSeconds > 0 ? static_cast<int>(elapsed_ / lineSeconds) : 0;
  // The text is set only when the line number changes; a number past the last term blanks the
  // label.
  if (line == shownLine_) return;
  shownLine_ = line;
  label->SetText(line < static_cast<int>(captionTerm.size()) ? Localize(captionTerm[static_cast<size_t>(line)])
                                                             : std::string());
}

void IntroCutscene::Skip() {
  if (finished_) return;
  Log::Info("Intro skipped");
  Finish();
}

void IntroCutscene::Finish() {
  finished_ = true;
  Log::Info("Intro over");
  if (GameObject* end = endObject.Get()) end->SetActive(true);
}

void IntroCutscene::Fields(FieldVisitor& v) {
  v("cameraRig", cameraRig);
  v("waypoints", waypoints);
  v("legSeconds", legSeconds);
  v("caption", caption);
  v("captionTerm", captionTerm);
  v("lineSeconds", lineSeconds);
  v("endObject", endObject);
}

void IntroCutscene::Operations(OperationBinder& b) { b("Skip", [this] { Skip(); }); }

}  // namespace murkel
