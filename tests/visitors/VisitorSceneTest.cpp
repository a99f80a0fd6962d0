// The visitors as the gameplay scene has them: every conversation event and dialogue trigger of
// the shipped database reaches something in the scene, the schedule has its visitors, and a
// conversation cut off by a restart does not hold up the next scene's.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/GameRuntime.h"
#include "platform/core/Scene.h"
#include "platform/services/DialogueRuntime.h"
#include "platform/services/DialogueRuntimeTrigger.h"
#include "tests/support/TempDir.h"
#include "visitors/NPCManager.h"

namespace murkel {
namespace {

TEST(VisitorSceneTest, EveryConversationEventAndTriggerOfTheGameReachesTheGameplayScene) {
  test::TempDir dir("murkel-visitor-scene");
  RuntimeOptions options;
  options.dataDir = dir.path();
  GameRuntime game(options);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  ASSERT_TRUE(game.LoadFirstScene("MurkelGameplay", error)) << error;
  Scene& scene = game.engine().scene();
  DialogueRuntime* runtime = game.engine().Get<DialogueRuntime>();
  ASSERT_NE(runtime, nullptr);

  for (const DialogueConversation& c : runtime->database().conversations()) {
    std::vector<const std::vector<DialogueCall>*> lists = {&c.onStart, &c.onEnd};
    for (const DialogueLine& l : c.lines) lists.insert(lists.end(), {&l.onStart, &l.onEnd});
    for (const auto* calls : lists)
      for (const DialogueCall& call : *calls) {
        GameObject* target = scene.FindById(call.target);
        ASSERT_NE(target, nullptr) << c.id << ": no object " << call.target;
        std::string why;
        EXPECT_TRUE(CheckOperation(*target, call.component, call.operation, call.arg, why)) << c.id << ": " << why;
      }
  }
  std::set<std::string> triggered;
  for (DialogueTrigger* t : scene.FindObjectsOfType<DialogueTrigger>(true)) {
    EXPECT_NE(runtime->database().Find(t->conversation), nullptr) << t->gameObject().name << ": " << t->conversation;
    triggered.insert(t->conversation);
  }
  for (const DialogueConversation& c : runtime->database().conversations())
    EXPECT_TRUE(triggered.count(c.id)) << "no trigger starts " << c.id;

  // The door visitors: what each conversation gives or asks, by night.
  NPCManager* manager = scene.FindObjectOfType<NPCManager>(true);
  ASSERT_NE(manager, nullptr);
  std::multimap<int, std::string> schedule;
  for (const Ref<NPCCharacter>& ref : manager->npcs) {
    NPCCharacter* npc = ref.Get();
    ASSERT_NE(npc, nullptr) << "a visitor of the list is missing";
    auto* trigger = npc->gameObject().GetComponent<DialogueTrigger>();
    ASSERT_NE(trigger, nullptr) << npc->gameObject().name;
    EXPECT_FALSE(trigger->startWhenUsed) << "the door event starts a visitor's conversation";
    EXPECT_GE(npc->nightToAppear, 2);
    EXPECT_LE(npc->nightToAppear, 66);
    std::string what;
    const DialogueConversation* c = runtime->database().Find(trigger->conversation);
    for (const DialogueLine& l : c->lines)
      for (const DialogueCall& call : l.onStart) what += call.operation + " ";
    schedule.emplace(npc->nightToAppear, what);
  }
  std::string all;
  for (auto& [night, what] : schedule) all += what;
  for (const char* gift : {"GivenMilk", "GivenLettuce", "GivenMeat", "SetCodeFound", "SetHamburger"})
    EXPECT_NE(all.find(gift), std::string::npos) << "no visitor's conversation calls " << gift;
  EXPECT_EQ(schedule.count(66), 1u) << "the last night's visitor";

  // A restart in the middle of a conversation: the new scene can talk again.
  ASSERT_TRUE(runtime->StartConversation("IdleVisitor", scene.FindById("IdleVisitor"), scene.FindById("Player")));
  ASSERT_TRUE(game.LoadFirstScene("MurkelGameplay", error)) << error;
  EXPECT_FALSE(runtime->isActive());
  Scene& again = game.engine().scene();
  EXPECT_TRUE(runtime->StartConversation("IdleVisitor", again.FindById("IdleVisitor"), again.FindById("Player")));
}

}  // namespace
}  // namespace murkel
