/*
 * Steps the overlay's alpha by elapsed time and repositions the player with the character
 * controller off.
 */
#include "world/ScreenFade.h"

#include <algorithm>

#include "platform/physics/CharacterController.h"

namespace murkel {

ScreenFade::ScreenFade(Ref<CanvasGroup> overlay, float from, float to, float seconds)
    : overlay_(overlay), from_(from), to_(to), seconds_(seconds) {
  CanvasGroup* group = overlay_.Get();
  if (!group) return;
  // running_ stays false here, so a caller's loop is skipped and Step never divides by zero.
  if (seconds_ <= 0) {
    group->alpha = to_;
    return;
  }
  group->blocksRaycasts = true;
  running_ = true;
}

void ScreenFade::Step(float deltaTime) {
  CanvasGroup* group = overlay_.Get();
  // An overlay that is gone mid-fade ends the fade, so a loop waiting on running() still finishes.
  if (!running_ || !group) {
    running_ = false;
    return;
  }
  elapsed_ += deltaTime;
  // From 0 to 1 over 0.5 s, 0.2 s elapsed gives 0.4; the clamp stops a long frame from
  // overshooting.
  group->alpha = from_ + (to_ - from_) * std::clamp(elapsed_ / seconds_, 0.f, 1.f);
  if (elapsed_ >= seconds_) {
    group->alpha = to_;
    group->blocksRaycasts = false;
    running_ = false;
  }
}

void MovePlayer(GameObject& player, const Vec3& position, const Quat* rotation) {
  auto* controller = player.GetComponent<CharacterController>();
  if (controller) controller->SetEnabled(false);
  if (rotation)
    player.transform().SetPositionAndRotation(position, *rotation);
  else
    player.transform().SetPosition(position);
  if (controller) controller->SetEnabled(true);
}

}  // namespace murkel
