/*
 * Checks how conversation flags become stored settings keys, and how those keys bring earned
 * objects back into a scene. The tests call the manager's setters, then look at the outcome
 * through the manager's own check, through a second store opened on the same folder, and through
 * the active state of scene objects.
 */
#include "visitors/ConversationFlagsManager.h"

#include <gtest/gtest.h>

#include "tests/visitors/VisitorWorld.h"

namespace murkel {
namespace {

using test::VisitorWorld;

TEST(ConversationFlagsTest, TheGiftsCountOnlyAllThreeTogether) {
  VisitorWorld w;
  w.Build({});
  struct Case {
    std::vector<void (ConversationFlagsManager::*)()> gifts;
    bool all;
  };
  using F = ConversationFlagsManager;
  // The third case makes three calls but names only two gifts, so counting calls is not enough;
  // the last makes four and is still complete.
  const std::vector<Case> cases = {
      {{}, false},
      {{&F::GivenMilk, &F::GivenMeat}, false},
      {{&F::GivenLettuce, &F::GivenLettuce, &F::GivenMeat}, false},
      {{&F::GivenMilk, &F::GivenMilk, &F::GivenLettuce, &F::GivenMeat}, true},
  };
  for (const Case& c : cases) {
    // The cases share one store. Without this, the milk of the second case would complete the
    // lettuce and meat of the third.
    for (const char* key : {"GiveMilk", "GiveLettuce", "GiveMeat"}) w.store.DeleteKey(key);
    for (auto gift : c.gifts) (w.flags->*gift)();
    EXPECT_EQ(w.flags->CheckGiven(), c.all) << c.gifts.size() << " gifts";
  }
}

TEST(ConversationFlagsTest, AFlagIsOnDiskAsSoonAsItIsWritten) {
  VisitorWorld w;
  w.Build({});
  using F = ConversationFlagsManager;
  for (auto [write, key] : {std::pair{&F::GivenMilk, "GiveMilk"}, std::pair{&F::GivenLettuce, "GiveLettuce"},
                            std::pair{&F::GivenMeat, "GiveMeat"}, std::pair{&F::SetCodeFound, "HasCode"},
                            std::pair{&F::SetHamburger, "HasHamb"}}) {
    (w.flags->*write)();
    // What a game killed now would find on its next start.
    SettingsStore reader;
    SettingsOpenOptions options;
    options.readOnly = true;
    reader.Open(w.dir_.path(), options);
    EXPECT_EQ(reader.GetInt(key), 1) << key;
  }
}

TEST(ConversationFlagsTest, EarnedObjectsShowFromTheStartAndASecondManagerLeavesAfterShowingItsOwn) {
  VisitorWorld w;
  w.store.SetInt("HasHamb", 1);
  Scene& scene = w.engine.scene();
  // The manager's pointers are filled in after AddComponent, so the batch stays open until both
  // are set. The checks follow EndBatch directly, with no frame in between.
  scene.BeginBatch();
  GameObject& hamburger = w.Object("Hamburger");
  GameObject& code = w.Object("Code");
  hamburger.SetActive(false);
  code.SetActive(false);
  GameObject& first = w.Object("Flags");
  auto* manager = first.AddComponent<ConversationFlagsManager>();
  manager->hamburger = &hamburger;
  manager->codeCode = &code;
  scene.EndBatch();
  EXPECT_TRUE(hamburger.activeSelf()) << "a hamburger received before the game was closed";
  EXPECT_FALSE(code.activeSelf());
  manager->SetCodeFound();
  EXPECT_TRUE(code.activeSelf());

  w.store.SetInt("HasCode", 1);
  scene.BeginBatch();
  GameObject& otherCode = w.Object("Other code");
  otherCode.SetActive(false);
  GameObject& second = w.Object("Second flags");
  second.AddComponent<ConversationFlagsManager>()->codeCode = &otherCode;
  scene.EndBatch();
  w.Run(VisitorWorld::kFrame);
  EXPECT_TRUE(otherCode.activeSelf());
  EXPECT_EQ(scene.Find("Second flags"), nullptr) << "the second manager removed its object";
  // The first manager has to stay the shared instance, although the second did show its own object
  // before going.
  EXPECT_EQ(ConversationFlagsManager::instance, manager);
}

}  // namespace
}  // namespace murkel
