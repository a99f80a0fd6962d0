#pragma once
// Small notices that slide up into view, stay a few seconds and slide away. A notice that comes
// while another is on screen waits in a queue; each one that ends starts the next.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace murkel {

struct NotificationData {
  NotificationData(std::string message, std::shared_ptr<Texture> icon, float duration,
                   std::function<void()> onComplete)
      : message(std::move(message)), icon(std::move(icon)), duration(duration), onComplete(std::move(onComplete)) {}
  std::string message;
  std::shared_ptr<Texture> icon;  // optional
  float duration;                 // seconds; 0 or less: the system's default
  std::function<void()> onComplete;
};

class NotificationSystem : public Component {
 public:
  static NotificationSystem* Instance;

  Ref<RectTransform> popupRect;
  Ref<Text> popupText;
  Ref<Image> popupIcon;
  float popupDisplayDuration = 3.5f;
  float popupAnimInDuration = 0.4f;
  float popupAnimOutDuration = 0.3f;
  Ref<AudioSource> notificationAudioSource;
  Asset<AudioClip> popupSound;

  void ShowNotification(const std::string& message, std::shared_ptr<Texture> icon = nullptr, float duration = -1,
                        std::function<void()> onComplete = nullptr);
  void ShowMessage(const std::string& message) { ShowNotification(message, nullptr, -1, nullptr); }
  void ShowMessageTimed(const std::string& message, float duration) {
    ShowNotification(message, nullptr, duration, nullptr);
  }
  // Hides the notice now, without its callback; the queue waits for the next ShowNotification.
  void HidePopup();
  // The term in the player's language, or the term itself when it has no translation.
  static std::string GetCurrentTranslation(const std::string& translationCode);

  bool isShowingPopup() const { return isShowingPopup_; }
  size_t queued() const { return notificationQueue_.size(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void InitializePopup();
  void StartDisplay(NotificationData data);
  Routine DisplayPopupRoutine(NotificationData data);
  void KillPanelTweens();

  Ref<CanvasGroup> popupCanvasGroup_;
  Vec2 popupStartPos_{0};
  std::deque<NotificationData> notificationQueue_;
  RoutineHandle activePopupRoutine_;
  bool isShowingPopup_ = false;
};

}  // namespace murkel
