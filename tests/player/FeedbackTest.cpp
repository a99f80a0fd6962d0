// The feedback line and the two timed activators.
#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "platform/core/Log.h"
#include "platform/services/Localizer.h"
#include "platform/ui/Text.h"
#include "player/DeactivateInSeconds.h"
#include "player/DelayActivate.h"
#include "player/FeedbackMessageObject.h"
#include "player/InteractionFeedback.h"

namespace murkel::test {
namespace {

// A player world with one feedback line and its label, ready to show messages in English. The
// localizer is loaded and provided to the engine before the line is created, and the label is
// assigned before the batch closes.
struct FeedbackWorld {
  PlayerWorld w;
  Localizer localizer;
  InteractionFeedback* line = nullptr;
  Text* label = nullptr;

  FeedbackWorld() {
    std::string error;
    EXPECT_TRUE(localizer.Load(ContentPath("i18n"), error)) << error;
    localizer.SetCurrentLanguage("en");
    w.engine.Provide(&localizer);
    w.scene().BeginBatch();
    GameObject& root = w.scene().CreateObject("Feedback line");
    label = w.scene().CreateObject("Label", &root.transform()).AddComponent<Text>();
    line = root.AddComponent<InteractionFeedback>();
    line->messageText = label;
    w.scene().EndBatch();
  }
  // Reads the label's own active flag, which is how the line shows and hides a message.
  bool shown() const { return label->gameObject().activeSelf(); }
};

TEST(Feedback, EveryCodeShowsItsTermInEveryLanguage) {
  FeedbackWorld s;
  // Pairs each message code with the term it should show. The two differ only for carkey, so a new
  // code needs its own term here.
  const std::pair<const char*, const char*> codes[] = {
      {"carkey", "carkeyText"}, {"gotkey", "gotkey"}, {"hole", "hole"}, {"atticDenied", "atticDenied"},
      {"cellardoor", "cellardoor"}, {"santa", "santa"}, {"xmass", "xmass"}, {"Computer", "Computer"}};
  for (const auto& language : s.localizer.languages()) {
    if (!language.enabled) continue;
    ASSERT_TRUE(s.localizer.SetCurrentLanguage(language.code));
    for (const auto& [code, term] : codes) {
      // The term must exist first. Otherwise the comparison below could match two results for a
      // missing term and prove nothing.
      ASSERT_TRUE(s.localizer.HasTerm(language.code, term)) << language.code << ": " << term;
      s.line->ShowMessage(code, 1);
      EXPECT_EQ(s.label->text, s.localizer.Translate(term)) << language.code << ": " << code;
      EXPECT_FALSE(s.label->text.empty());
    }
  }
  s.localizer.SetCurrentLanguage("en");
  s.line->ShowMessage("carkey", 1);
  // "carkey" has a translation different from the text shown, so the line must really go through
  // carkeyText and not use the code as the term.
  EXPECT_NE(s.label->text, s.localizer.Translate("carkey"));
}

TEST(Feedback, UnknownCodesAndWrongCaseShowTheFixedText) {
  FeedbackWorld s;
  // Codes are case-sensitive: "Computer" is known and "computer" is not. An empty code also gets
  // the fixed text.
  for (const char* code : {"computer", "nothing", ""}) {
    s.line->ShowMessage(code, 2);
    EXPECT_EQ(s.label->text, "Unknown message code!") << code;
  }
}

TEST(Feedback, ANewMessageCutsTheOldOneShort) {
  FeedbackWorld s;
  EXPECT_FALSE(s.shown());
  s.line->ShowMessage("hole", 5);
  EXPECT_TRUE(s.shown());
  s.w.Run(2);
  // The first message would end at 5 s. The second starts at 2 s and lasts 6 s, so it must hold
  // until 8 s. Still being shown at 5.5 s proves that the old timer no longer hides the label.
  s.line->ShowMessage("gotkey", 6);
  EXPECT_EQ(s.label->text, s.localizer.Translate("gotkey"));
  s.w.Run(3.5);  // 5.5 s after the first call
  EXPECT_TRUE(s.shown());
  s.w.Run(2.4);  // 7.9 s
  EXPECT_TRUE(s.shown());
  s.w.Run(0.2);  // 8.1 s
  EXPECT_FALSE(s.shown());
}

TEST(Feedback, ASecondLineRemovesItselfAndObjectsUseTheFirst) {
  FeedbackWorld s;
  GameObject& other = s.w.scene().CreateObject("Other line");
  other.AddComponent<InteractionFeedback>();
  // The second line gets a frame to remove itself. Its whole object goes, not just the component,
  // and Instance still points at the first.
  s.w.Frame();
  EXPECT_EQ(InteractionFeedback::Instance, s.line);
  EXPECT_EQ(s.w.scene().Find("Other line"), nullptr);

  GameObject& sign = s.w.scene().CreateObject("Sign");
  auto* message = sign.AddComponent<FeedbackMessageObject>();
  message->messageCode = "santa";
  message->duration = 3;
  // The sign holds no reference to the line. Its message has to reach the label through the shared
  // Instance.
  sign.SendInteraction();
  EXPECT_TRUE(s.shown());
  EXPECT_EQ(s.label->text, s.localizer.Translate("santa"));
}

// Uses a bare PlayerWorld with no feedback line in it. The interaction must end in a log message
// instead of failing on the absent Instance.
TEST(Feedback, AnObjectWithoutALineSaysSo) {
  PlayerWorld w;
  GameObject& sign = w.scene().CreateObject("Sign");
  sign.AddComponent<FeedbackMessageObject>()->messageCode = "santa";
  ScopedLogCapture log;
  sign.SendInteraction();
  EXPECT_TRUE(log->Contains("InteractionFeedback instance is not initialized in the scene."));
}

TEST(FeedbackActivators, DelayedActivationRunsInRealTimeWhilePaused) {
  PlayerWorld w;
  GameObject& target = w.scene().CreateObject("Target");
  target.SetActive(false);
  // Game time stands still from here on, so a delay counted in scaled time would never end.
  w.engine.time.timeScale = 0;
  w.scene().BeginBatch();
  auto* delay = w.scene().CreateObject("Delay").AddComponent<DelayActivate>();
  // Both fields are set before the batch closes. The checks at 2.9 s and 3.1 s enclose the 3 s
  // delay.
  delay->delayTime = 3;
  delay->ObjectActivate = &target;
  w.scene().EndBatch();
  w.Run(2.9);
  EXPECT_FALSE(target.activeSelf());
  w.Run(0.2);
  EXPECT_TRUE(target.activeSelf());
}

// The duration is left at its default, and the checks at 4.9 s and 5.1 s place it at about 5 s.
// The second round repeats both checks, so a timer that ran only once, or kept its old count,
// would fail.
TEST(FeedbackActivators, DeactivationCountsAgainFromEachEnable) {
  PlayerWorld w;
  GameObject& flash = w.scene().CreateObject("Flash");
  flash.AddComponent<DeactivateInSeconds>();
  w.Run(4.9);
  EXPECT_TRUE(flash.activeSelf());
  w.Run(0.2);
  EXPECT_FALSE(flash.activeSelf());
  flash.SetActive(true);
  w.Run(4.9);
  EXPECT_TRUE(flash.activeSelf());
  w.Run(0.2);
  EXPECT_FALSE(flash.activeSelf());
}

}  // namespace
}  // namespace murkel::test
