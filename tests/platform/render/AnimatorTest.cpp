/*
 * Drives an Animator through both of its parameter modes. With declared lists, calls that use an
 * unknown name, the wrong type or an unknown state must be logged and leave the stored values
 * alone. With nothing declared, any parameter is taken without a log entry. Log output is read
 * through a scoped capture, so that object has to exist before the calls under test.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/render/Animator.h"

namespace murkel {
namespace {

TEST(Animator, DeclaredParametersAreCheckedByNameAndType) {
  Engine engine;
  GameObject& cat = engine.scene().CreateObject("Cat");
  // The object stays inactive until the lists are filled, so activation comes after the whole
  // declaration is in place.
  cat.SetActive(false);
  auto* anim = cat.AddComponent<Animator>();
  anim->boolParameters = {"Awake"};
  anim->intParameters = {"Mood"};
  anim->triggerParameters = {"Jump"};
  anim->states = {"Sleep", "Idle"};
  cat.SetActive(true);

  EXPECT_EQ(anim->currentState(), "Sleep") << "the first state is the default";
  anim->SetBool("Awake", true);
  anim->SetInteger("Mood", 3);
  EXPECT_TRUE(anim->GetBool("Awake"));
  EXPECT_EQ(anim->GetInteger("Mood"), 3);

  ScopedLogCapture cap;
  anim->SetBool("awake", true);   // wrong case
  anim->SetFloat("Mood", 1.5f);   // wrong type
  anim->Play("Run");              // no such state
  EXPECT_TRUE(cap->Contains("Animator on Cat: parameter \"awake\" does not exist"));
  EXPECT_TRUE(cap->Contains("parameter \"Mood\" is a int, not a float"));
  EXPECT_TRUE(cap->Contains("no state named \"Run\""));
  EXPECT_EQ(anim->GetInteger("Mood"), 3);
  EXPECT_FALSE(anim->HasParameter("awake"));
  EXPECT_EQ(anim->currentState(), "Sleep");

  anim->SetTrigger("Jump");
  anim->SetTrigger("Jump");
  EXPECT_TRUE(anim->IsTriggerSet("Jump"));
  // Resetting clears the flag but not the tally: two sets and one reset still count 2.
  anim->ResetTrigger("Jump");
  EXPECT_FALSE(anim->IsTriggerSet("Jump"));
  EXPECT_EQ(anim->TriggerCount("Jump"), 2);

  // The clock has to leave zero first, or the entry time checked below could not be told from a
  // default of 0.
  engine.Frame(0.5);
  std::string error;
  ASSERT_TRUE(InvokeOperation(cat, "", "Play", std::string("Idle"), &error)) << error;
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_GT(anim->stateEnteredAt(), 0.0);
}

TEST(Animator, UndeclaredAnimatorAcceptsAnyParameter) {
  Engine engine;
  auto* anim = engine.scene().CreateObject("Door").AddComponent<Animator>();
  ScopedLogCapture cap;
  anim->SetFloat("Speed", 2.5f);
  anim->SetTrigger("Open");
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.5f);
  EXPECT_TRUE(anim->IsTriggerSet("Open"));
  EXPECT_FALSE(anim->GetBool("Speed")) << "reading as another type gives the default";
  EXPECT_TRUE(cap->entries.empty());
}

}  // namespace
}  // namespace murkel
