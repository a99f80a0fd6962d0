// The rate-the-game prompt: when its rule lets it show, what it remembers between runs, and the
// dialog's three answers.
#include "platform/services/RatePrompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIModule.h"
#include "tests/support/TempDir.h"

namespace murkel::test {
namespace {

// Which of `count` requests showed the dialog, answering "later" each time.
std::vector<int> ShownRequests(RatePrompt& prompt, Engine& engine, int count) {
  std::vector<int> shown;
  for (int i = 1; i <= count; ++i) {
    if (prompt.Request(engine)) {
      // Records the prompt's own count rather than `i`, because that count is restored from disk
      // and may already be above zero when the loop starts.
      shown.push_back(prompt.requests());
      // Closes the dialog without a final answer. Left open, it would block the following
      // requests, as only one dialog shows at a time.
      prompt.Later();
    }
  }
  return shown;
}

// The dialog runs in an engine of its own, so the search goes through that scene and not the
// test's. It needs an open dialog, and gives null when no button has the name.
GameObject* Choice(RatePrompt& prompt, const std::string& name) {
  for (auto* b : prompt.dialog()->engine().scene().FindObjectsOfType<Button>())
    if (b->gameObject().name == name) return &b->gameObject();
  return nullptr;
}

TEST(RatePrompt, ShowsFromTheThirdRequestEveryEighthAtMostThreeTimes) {
  Engine engine;
  TempDir dir("murkel-rate");
  RatePrompt prompt;
  prompt.UseDataDirectory(dir.path());
  // The first showing is at request 3, then 3 + 8 = 11 and 11 + 8 = 19. Requests 27 and 35 would
  // be next and lie within the 40, so their absence proves the limit of three.
  EXPECT_EQ(ShownRequests(prompt, engine, 40), (std::vector<int>{3, 11, 19}));
}

TEST(RatePrompt, CountsAndAnswersSurviveARestart) {
  Engine engine;
  TempDir dir("murkel-rate");
  {
    // Two requests are counted and then the prompt is destroyed, so the next one can know of them
    // only through the data directory.
    RatePrompt prompt;
    prompt.UseDataDirectory(dir.path());
    EXPECT_FALSE(prompt.Request(engine));
    EXPECT_FALSE(prompt.Request(engine));
  }
  RatePrompt again;
  again.UseDataDirectory(dir.path());
  EXPECT_EQ(again.requests(), 2);
  // The first request of this prompt but the third overall, which is why it shows.
  ASSERT_TRUE(again.Request(engine));
  again.NeverAskAgain();
  EXPECT_FALSE(again.isShowing());
  RatePrompt third;
  third.UseDataDirectory(dir.path());
  EXPECT_EQ(third.answer(), RatePrompt::Answer::Never);
  // Thirty requests would be enough for several showings, had the answer not been restored.
  EXPECT_EQ(ShownRequests(third, engine, 30), std::vector<int>{}) << "never again, ever";
}

TEST(RatePrompt, ADamagedFileStartsAfresh) {
  Engine engine;
  TempDir dir("murkel-rate");
  std::filesystem::create_directories(dir.path());
  // Both lines have a known key with a value that cannot be used. The prompt must fall back to a
  // count of 0 and no answer, and then work normally.
  std::ofstream(std::filesystem::path(dir.path()) / RatePrompt::kStateFile) << "requests lots\nanswer maybe\n";
  RatePrompt prompt;
  prompt.UseDataDirectory(dir.path());
  EXPECT_EQ(prompt.requests(), 0);
  EXPECT_EQ(prompt.answer(), RatePrompt::Answer::None);
  EXPECT_EQ(ShownRequests(prompt, engine, 3), std::vector<int>{3});
}

TEST(RatePrompt, DialogButtonsAnswerAndClose) {
  // The dialog is built from UI components, which must be registered before it can be created.
  RegisterUIComponents();
  for (const char* choice : {"Rate now", "Later", "Never ask again"}) {
    SCOPED_TRACE(choice);
    Engine engine;
    TempDir dir("murkel-rate");
    RatePrompt prompt;
    prompt.UseDataDirectory(dir.path());
    int storeOpened = 0;
    prompt.openStorePage = [&] { ++storeOpened; };
    // The first two requests only raise the count; the third one opens the dialog.
    prompt.Request(engine);
    prompt.Request(engine);
    ASSERT_TRUE(prompt.Request(engine));
    ASSERT_TRUE(prompt.isShowing());
    EXPECT_FALSE(prompt.WouldShow()) << "one dialog at a time";
    GameObject* button = Choice(prompt, choice);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<Button>()->Press());
    // The press is followed by one engine frame before the outcome is checked, so the dialog may
    // close during that frame.
    engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(prompt.isShowing());
    const bool rated = std::string(choice) == "Rate now", never = std::string(choice) == "Never ask again";
    EXPECT_EQ(storeOpened, rated ? 1 : 0);
    // "Later" leaves the answer at None, which is what allows the prompt to come back.
    EXPECT_EQ(prompt.answer(), rated ? RatePrompt::Answer::Rated : never ? RatePrompt::Answer::Never : RatePrompt::Answer::None);
  }
}

}  // namespace
}  // namespace murkel::test
