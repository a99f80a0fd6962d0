// Objects, transforms, searches, template copies, messages and scene events.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneEvent.h"

using namespace murkel;

namespace {
// Small scenes are built in a fresh engine and checked directly, mostly without running a frame,
// since transforms, searches, copies, messages and events take effect within the call. Pointer
// presents its references and its number to a field visitor, which gives the template test
// something to copy and remap. Door receives interactions and offers named operations, which the
// message and event tests trigger. The last test concerns the random generator and needs no
// engine.
struct Pointer : Component {
  ObjectRef target;
  Ref<Pointer> peer;
  std::vector<ObjectRef> list;
  float speed = 1;
  void Fields(FieldVisitor& v) override {
    v("target", target);
    v("peer", peer);
    v("list", list);
    v("speed", speed);
  }
};

// Interaction and the Open operation raise the same counter, so a test can read the effect of
// either from `used`.
struct Door : Component {
  int used = 0;
  std::string lastRoom;
  void Interaction() override { ++used; }
  // The parameter list of each lambda decides what argument the operation takes: Open takes none
  // and SetRoom takes a text. The lambdas hold `this`, so they may be called only while the door
  // exists.
  void Operations(OperationBinder& b) override {
    b("Open", [this] { ++used; });
    b("SetRoom", [this](const std::string& r) { lastRoom = r; });
  }
};

::testing::AssertionResult Near(const Vec3& a, const Vec3& b) {
  // Rotations leave small rounding errors, so points closer than 0.0001 count as equal. On failure
  // both points are printed.
  if (glm::length(a - b) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}
}  // namespace

TEST(Transforms, ParentingComposesAndReparentingKeepsOrResetsWorldPose) {
  Engine engine;
  auto& parent = engine.scene().CreateObject("p");
  auto& child = engine.scene().CreateObject("c");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  child.transform().SetPosition({0, 0, 5});
  // With true the child keeps its world position, so its local values are recomputed against the
  // turned parent.
  child.transform().SetParent(&parent.transform(), true);
  EXPECT_TRUE(Near(child.transform().position(), {0, 0, 5}));
  // Detaching with true leaves the child at world (0, 0, 5), which is now also its local position.
  // Attaching with false keeps those local numbers: the yaw of 90 turns 5 along z into 5 along x,
  // and the parent's 10 makes it 15.
  child.transform().SetParent(nullptr, true);
  child.transform().SetParent(&parent.transform(), false);
  EXPECT_TRUE(Near(child.transform().position(), {15, 0, 0})) << "local (0,0,5) turned by the parent's yaw of 90";
  EXPECT_TRUE(Near(parent.transform().forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(parent.transform().InverseTransformPoint(child.transform().position()), {0, 0, 5}));
}

TEST(Transforms, ListenersHearTheirOwnAndTheirParentsMoves) {
  struct Counter : TransformListener {
    int heard = 0;
    void OnTransformChanged(Transform&) override { ++heard; }
  } counter;
  Engine engine;
  auto& parent = engine.scene().CreateObject("p");
  auto& child = engine.scene().CreateObject("c");
  child.transform().SetParent(&parent.transform());
  // Added after the parenting, so that SetParent is not among the three changes counted: the
  // child's own move, the parent's turn and the parent's scale.
  child.transform().AddListener(&counter);
  child.transform().SetLocalPosition({1, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});  // the child is still dirty from the turn: heard anyway
  EXPECT_EQ(counter.heard, 3);
  child.transform().RemoveListener(&counter);
  // Would raise the count to 4 if the listener were still registered.
  parent.transform().SetPosition({5, 0, 0});
  EXPECT_EQ(counter.heard, 3);
}

TEST(Transforms, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3{0, 0, 0}, Vec3{30, 0, 0}, Vec3{0, 270, 0}, Vec3{10, 45, 20}, Vec3{350, 100, 0}}) {
    Vec3 back = math::EulerAngles(math::Euler(e));
    Quat a = math::Euler(e), b = math::Euler(back);
    // The rotations are compared and not the angles, because different angle triples can describe
    // one rotation, such as 350 and -10 degrees. The absolute value is needed because a quaternion
    // and its negative are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Searches, SkipInactiveObjectsUnlessAskedAndNeverSeeTemplates) {
  Engine engine;
  Scene& s = engine.scene();
  auto& a = s.CreateObject("a");
  a.tag = "StalkPoint";
  auto& b = s.CreateObject("b");
  b.tag = "StalkPoint";
  // The three objects share a tag but differ in state: `a` is active, `b` is inactive and `t`
  // becomes a template. Doors go only on `b` and `t`, so the plain type search has nothing to
  // return.
  b.SetActive(false);
  auto& t = s.CreateObject("t");
  t.tag = "StalkPoint";
  t.AddComponent<Door>();
  s.MakeTemplate(t);
  b.AddComponent<Door>();
  EXPECT_EQ(s.FindGameObjectsWithTag("StalkPoint").size(), 1u);
  EXPECT_EQ(s.FindWithTag("StalkPoint"), &a);
  EXPECT_EQ(s.FindObjectOfType<Door>(), nullptr);
  EXPECT_EQ(s.FindObjectsOfType<Door>(true).size(), 1u) << "the inactive one, not the template";
}

TEST(Templates, CopiesRemapInnerReferencesAndKeepOuterOnes) {
  Engine engine;
  Scene& s = engine.scene();
  auto& outside = s.CreateObject("outside");
  auto& root = s.CreateObject("root");
  auto& inner = s.CreateObject("inner", &root.transform());
  auto* rp = root.AddComponent<Pointer>();
  auto* ip = inner.AddComponent<Pointer>();
  rp->target = &inner;
  rp->peer = ip;
  // One entry inside the copied tree and one outside, so a single list shows both rules at once:
  // inner references must move to the copy and outer ones must stay.
  rp->list = {ObjectRef(&inner), ObjectRef(&outside)};
  rp->speed = 3;
  ip->target = &outside;
  s.MakeTemplate(root);

  GameObject& copy = s.Instantiate(root, Vec3{1, 2, 3}, Quat(1, 0, 0, 0));
  EXPECT_TRUE(copy.activeInHierarchy());
  auto* cp = copy.GetComponent<Pointer>();
  // Fatal, since the checks below dereference the pointer.
  ASSERT_NE(cp, nullptr);
  // The copy's counterpart of `inner`. Comparing against it, and not just against something other
  // than the original, proves that references land on the matching object in the same copy.
  GameObject* copiedInner = &copy.transform().GetChild(0)->gameObject();
  EXPECT_EQ(cp->target.Get(), copiedInner);
  EXPECT_EQ(cp->peer.Get(), copiedInner->GetComponent<Pointer>());
  EXPECT_EQ(cp->list[0].Get(), copiedInner);
  EXPECT_EQ(cp->list[1].Get(), &outside);
  EXPECT_EQ(copiedInner->GetComponent<Pointer>()->target.Get(), &outside);
  EXPECT_FLOAT_EQ(cp->speed, 3);
  EXPECT_TRUE(Near(copy.transform().position(), {1, 2, 3}));
  EXPECT_FALSE(root.activeInHierarchy()) << "the template itself stays out of play";
}

TEST(Messages, InteractionReachesEveryReceiverOnTheObject) {
  Engine engine;
  auto& o = engine.scene().CreateObject("o");
  auto* d1 = o.AddComponent<Door>();
  auto* d2 = o.AddComponent<Door>();
  o.AddComponent<Pointer>();
  // The result tells whether any component took the message. Both doors answer, while Pointer does
  // not override Interaction, which is why the second object returns false.
  EXPECT_TRUE(o.SendInteraction());
  EXPECT_EQ(d1->used + d2->used, 2);
  auto& plain = engine.scene().CreateObject("plain");
  plain.AddComponent<Pointer>();
  EXPECT_FALSE(plain.SendInteraction());
}

TEST(SceneEvents, ActionsCallOperationsThenListeners) {
  Engine engine;
  auto& o = engine.scene().CreateObject("o");
  auto* d = o.AddComponent<Door>();
  SceneEvent ev;
  ev.actions.push_back({ObjectRef(&o), "", "Open", {}});
  ev.actions.push_back({ObjectRef(&o), "", "SetRoom", std::string("Kitchen")});
  int heard = 0;
  // Adds the door's counter as it stands when the listener runs. Before the actions that would be
  // 0, so a total of 1 proves the order.
  int id = ev.AddListener([&] { heard += d->used; });
  ev.Invoke();
  EXPECT_EQ(d->used, 1);
  EXPECT_EQ(d->lastRoom, "Kitchen");
  EXPECT_EQ(heard, 1) << "listeners run after the actions";
  ev.RemoveListener(id);
  // The action runs again and `used` becomes 2. A listener still registered would bring `heard` to
  // 3.
  ev.Invoke();
  EXPECT_EQ(heard, 1);
  std::string error;
  // A number is refused where the operation takes a text, with the reason in `error`. A name that
  // the door does not bind is refused as well.
  EXPECT_FALSE(CheckOperation(o, "", "SetRoom", 3, error));
  EXPECT_NE(error.find("takes a text"), std::string::npos) << error;
  EXPECT_FALSE(CheckOperation(o, "", "Close", {}, error));
}

TEST(RandomNumbers, RangesAndReproducibility) {
  Random a(42), b(42);
  bool sawMin = false;
  for (int i = 0; i < 10000; ++i) {
    int v = a.Range(0, 10);
    ASSERT_EQ(v, b.Range(0, 10));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    // With ten possible values and 10000 draws the minimum has to turn up, which shows that the
    // lower bound is included while the upper one is not.
    sawMin |= v == 0;
    float f = a.Range(2.f, 3.f);
    // The result is not used, but `b` must make the same draws in the same order as `a`, or the
    // integer comparison in the next round would fail.
    b.Range(2.f, 3.f);
    ASSERT_GE(f, 2.f);
    ASSERT_LE(f, 3.f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its minimum";
  // New generators, because `a` and `b` have moved on: the first draws of two different seeds are
  // compared.
  Random c(43);
  Random d(42);
  EXPECT_NE(c.NextU32(), d.NextU32());
}
