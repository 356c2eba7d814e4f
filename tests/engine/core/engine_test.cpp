// The frame, the scheduler and object lifetimes, as the game relies on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/engine.h"
#include "support/test_world.h"

namespace bd {

// Records what the engine calls, in order, into a shared journal.
class TestProbe : public Component {
  BD_COMPONENT(TestProbe)
 public:
  // Static, so the entries outlive each TestWorld and have to be cleared before every test.
  static std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
  }
  // These names are what scene data and calls by name can reach. fixedSteps is not among them, so
  // tests read it straight from the member.
  static void describe(ClassBuilder<TestProbe>& c) {
    c.field("label", &TestProbe::label);
    c.field("other", &TestProbe::other);
    c.field("count", &TestProbe::count);
    c.op("ping", &TestProbe::ping);
    c.op("add", &TestProbe::add);
    c.op("chain", &TestProbe::chain);
  }
  void awake() override { journal().push_back(label + ".awake"); }
  void start() override { journal().push_back(label + ".start"); }
  void update() override { journal().push_back(label + ".update"); }
  void lateUpdate() override { journal().push_back(label + ".late"); }
  void ping() { journal().push_back(label + ".ping"); }
  // Writes the tag of the other object, not of this one, so a zone touched by the truck logs
  // "zone.enter Player".
  void onTriggerEnter(Object& touched) override { journal().push_back(label + ".enter " + touched.tag()); }
  void onTriggerExit(Object& touched) override { journal().push_back(label + ".exit " + touched.tag()); }
  void add(int n) { count += n; }
  // Counted and not journalled, so the exact journal comparisons do not depend on how many fixed
  // steps a frame takes.
  void fixedUpdate() override { ++fixedSteps; }
  // Due now, it asks for a ping due now as well.
  void chain() {
    journal().push_back(label + ".chain");
    invoke(&TestProbe::ping, 0.0);
  }
  int fixedSteps = 0;
  std::string label = "probe";
  ObjRef other;
  int count = 0;
};
BD_REGISTER(TestProbe)

namespace {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { TestProbe::journal().clear(); }
  std::vector<std::string>& journal() { return TestProbe::journal(); }
  test::TestWorld w;
};

// The label appears in the awake line, which shows that fields are set before awake runs. A also
// refers to B, which comes later in the data, so references are resolved once both objects exist.
// Within the frame each phase covers both objects before the next one begins: starts, updates,
// then late updates.
TEST_F(EngineTest, AwakeAfterFieldsThenStartBeforeFirstUpdate) {
  w.load(R"({"objects":[{"name":"A","components":{"TestProbe":{"label":"a","other":"B"}}},
                        {"name":"B","components":{"TestProbe":{"label":"b"}}}]})");
  EXPECT_EQ(w.component<TestProbe>("A")->other.get(), w.object("B"));
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "b.awake"}));
  w.frames(1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "b.awake", "a.start", "b.start", "a.update", "b.update",
                                                 "a.late", "b.late"}));
}

TEST_F(EngineTest, InactiveObjectsWaitForActivation) {
  w.load(R"({"objects":[{"name":"P","active":false,"children":[
               {"name":"C","components":{"TestProbe":{"label":"c"}}}]}]})");
  w.frames(2);
  EXPECT_TRUE(journal().empty());
  Object* c = w.object("C");
  // The child's own flag stays true while its parent is off; only the combined state is false, and
  // that is what holds back awake.
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  w.object("P")->setActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
  w.frames(1);
  EXPECT_EQ(journal().front(), "c.awake");
  EXPECT_EQ(journal()[1], "c.start");
}

TEST_F(EngineTest, DelayedCallsRunOnScaledTimeEvenWhenDeactivated) {
  w.load(R"({"objects":[{"name":"A","components":{"TestProbe":{"label":"a"}}}]})");
  auto* a = w.component<TestProbe>("A");
  w.frames(1);
  journal().clear();
  // Scheduled by name, with the argument wrapped in a Value that reaches add as an int.
  a->invoke("add", 3.0, Value(2));
  a->object().setActive(false);
  w.engine().time().setTimeScale(0.0f);
  // Five seconds of frames at time scale 0 add nothing to the 3 s delay, so the whole wait is
  // still ahead when the clock runs again.
  w.seconds(5);
  EXPECT_EQ(a->count, 0) << "a frozen clock holds delayed calls";
  w.engine().time().setTimeScale(1.0f);
  // 3 s at 60 frames a second are 180 frames: the call must still be waiting after 179 and run on
  // the next.
  w.frames(179);
  EXPECT_EQ(a->count, 0);
  w.frames(1);  // exactly 3 s at 60 frames a second
  EXPECT_EQ(a->count, 2);
}

// Covers both ways to schedule, an operation and a wait, each of which asks for another with no
// delay from inside the running pass. If new entries joined that pass, a call that kept
// rescheduling itself at 0 s would never let the frame end.
TEST_F(EngineTest, ACallScheduledWhileDelayedCallsRunWaitsForTheNextFrame) {
  w.load(R"({"objects":[{"name":"A","components":{"TestProbe":{"label":"a"}}}]})");
  auto* a = w.component<TestProbe>("A");
  w.frames(1);
  a->invoke(&TestProbe::chain, 0.0);
  bool waited = false;
  a->startWait(0.0, [&] { a->startWait(0.0, [&] { waited = true; }); });
  journal().clear();
  w.frames(1);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.chain"), 1);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.ping"), 0) << "not in the pass that scheduled it";
  EXPECT_FALSE(waited);
  journal().clear();
  w.frames(1);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.ping"), 1);
  EXPECT_TRUE(waited);
}

TEST_F(EngineTest, TimeBeyondTheFixedStepCapIsDroppedNotCaughtUp) {
  w.load(R"({"objects":[{"name":"A","components":{"TestProbe":{"label":"a"}}}]})");
  auto* a = w.component<TestProbe>("A");
  const double step = w.engine().time().fixedDeltaTime();
  // One frame of exactly one step first, so the count taken after it starts from a steady state.
  w.frames(1, step);
  const int before = a->fixedSteps;
  w.frames(1, 1.0);  // a one-second stall
  EXPECT_EQ(a->fixedSteps - before, Engine::kMaxFixedStepsPerFrame);
  // If the rest of the stalled second had been kept, this frame would run more steps than the one
  // it has time for.
  w.frames(1, step);
  EXPECT_EQ(a->fixedSteps - before, Engine::kMaxFixedStepsPerFrame + 1) << "the stall's leftover time was kept";
}

// The name is checked when the call is scheduled, not a second later when it falls due, and the
// failed attempt leaves nothing in the queue.
TEST_F(EngineTest, AMisspeltDelayedCallNamesTheClassAndTheName) {
  w.load(R"({"objects":[{"name":"A","components":{"TestProbe":{"label":"a"}}}]})");
  auto* a = w.component<TestProbe>("A");
  try {
    a->invoke("pnig", 1.0);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "no operation 'pnig' on TestProbe");
  }
  EXPECT_EQ(w.engine().pendingCalls(), 0u);
}

TEST_F(EngineTest, DestroyHappensAtFrameEndAndDropsPendingCalls) {
  w.load(R"({"objects":[{"name":"A","components":{"TestProbe":{"label":"a"}}},
                        {"name":"B","components":{"TestProbe":{"label":"b","other":"A"}}}]})");
  auto* a = w.component<TestProbe>("A");
  auto* b = w.component<TestProbe>("B");
  // Both delays end half a second from now, well after the object is gone, and the full second run
  // below passes that moment.
  a->invoke("ping", 0.5);
  bool waited = false;
  a->startWait(0.5, [&] { waited = true; });
  w.engine().destroy(&a->object());
  EXPECT_TRUE(b->other) << "still there until the frame ends";
  w.frames(1);
  EXPECT_FALSE(b->other) << "references read empty once the object is gone";
  EXPECT_EQ(w.engine().find("A"), nullptr);
  w.seconds(1);
  EXPECT_FALSE(waited);
  for (const auto& line : journal()) EXPECT_NE(line, "a.ping");
}

TEST_F(EngineTest, FindSeesOnlyActiveObjects) {
  w.load(R"({"objects":[{"name":"X","active":false},{"name":"Y"}]})");
  EXPECT_EQ(w.engine().find("X"), nullptr);
  EXPECT_NE(w.engine().find("Y"), nullptr);
}

// Thirty frames of 1/30 s at 6 units a second make 6 units, the same distance as at any other
// frame rate. With time scale 0 another thirty frames must not move the box.
TEST_F(EngineTest, PhysicsStepsFollowScaledTimeNotFrames) {
  w.load(R"({"objects":[{"name":"Box","components":{"Rigidbody":{"velocity":[0,0,6]}}}]})");
  Object* box = w.object("Box");
  w.frames(30, 1.0 / 30.0);  // one second at 30 frames a second
  EXPECT_NEAR(box->transform().position().z, 6.0f, 1e-3f);
  w.engine().time().setTimeScale(0.0f);
  w.frames(30);
  EXPECT_NEAR(box->transform().position().z, 6.0f, 1e-3f);
}

// The truck starts at z = 10 and covers 20 units in 120 frames, two seconds at 60 a second, so it
// ends near z = -10, past the zone at the origin. Many physics steps overlap the zone on the way,
// yet one enter and one exit are expected.
TEST_F(EngineTest, TriggersReportBeginAndEndOnce) {
  w.load(R"({"objects":[
    {"name":"Zone","components":{"Collider":{"isTrigger":true,"size":[4,2,4]},"TestProbe":{"label":"zone"}}},
    {"name":"Truck","tag":"Player","position":[0,0,10],"components":{"Collider":{},"Rigidbody":{"velocity":[0,0,-10]}}}]})");
  w.frames(120);  // drives through the zone and out the other side
  std::vector<std::string> contacts;
  for (const auto& line : journal()) {
    // Drops the awake, start and update lines, so that just the contacts are compared.
    if (line.find(".enter") != std::string::npos || line.find(".exit") != std::string::npos) contacts.push_back(line);
  }
  EXPECT_EQ(contacts, (std::vector<std::string>{"zone.enter Player", "zone.exit Player"}));
}

TEST_F(EngineTest, HostMessagesReachOperationsByName) {
  w.load(R"({"objects":[{"name":"NativeBridge","components":{"TestProbe":{"label":"n"}}}]})");
  w.frames(1);
  // The host sends text; "5" is turned into the int that add takes.
  w.engine().sendMessage("NativeBridge", "add", "5");
  EXPECT_EQ(w.component<TestProbe>("NativeBridge")->count, 0) << "delivered between frames";
  w.frames(1);
  EXPECT_EQ(w.component<TestProbe>("NativeBridge")->count, 5);
}

// A yaw of 90 degrees turns +z to +x. The object sits at the origin, so looking at (0, 0, -5)
// means facing -z, and the check on up makes sure it got there by turning round and not by tipping
// over.
TEST(TransformTest, ForwardIsPlusZAndYawTurnsItRight) {
  test::TestWorld w;
  Object* o = w.engine().createObject("o");
  EXPECT_NEAR(glm::distance(o->transform().forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  o->transform().setRotation(eulerDegrees(glm::vec3(0, 90, 0)));
  EXPECT_NEAR(glm::distance(o->transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  o->transform().lookAt(glm::vec3(0, 0, -5));
  EXPECT_NEAR(glm::distance(o->transform().forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(o->transform().up(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
}

// The parent's yaw of 90 degrees turns the child's local offset (0, 0, 2) into (2, 0, 0), and
// adding the parent's (1, 0, 0) gives (3, 0, 0). Setting a world position goes the other way:
// placing the child on its parent must leave a local position of zero.
TEST(TransformTest, ChildrenFollowTheirParent) {
  test::TestWorld w;
  Object* p = w.engine().createObject("p");
  Object* c = w.engine().createObject("c", p);
  c->transform().setLocalPosition(glm::vec3(0, 0, 2));
  p->transform().setLocalPosition(glm::vec3(1, 0, 0));
  p->transform().setLocalRotation(eulerDegrees(glm::vec3(0, 90, 0)));
  EXPECT_NEAR(glm::distance(c->transform().position(), glm::vec3(3, 0, 0)), 0.0f, 1e-5f);
  c->transform().setPosition(glm::vec3(1, 0, 0));
  EXPECT_NEAR(glm::length(c->transform().localPosition()), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace bd

namespace bd {
namespace {

// The load call does not throw, so for a misspelt scene name the log line is what tells of the
// mistake.
TEST(SceneLoads, AnUnknownSceneIsLoggedNotSilentlyIgnored) {
  test::TestWorld w;
  w.engine().scenes().load("gameplai");
  EXPECT_TRUE(w.logged("scene 'gameplai' is not in the build; the load was ignored"));
  EXPECT_FALSE(w.engine().scenes().pending());
}

}  // namespace
}  // namespace bd
