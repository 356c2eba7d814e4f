/*
 * Binds the members of three test components to text names and registers the classes, which lets
 * scenes and field paths reach them by name. Each describe function lists the names, and the
 * handlers below it change plain fields or write to the log, where a test can read what happened.
 */
#include "test_components.h"

#include "platform/engine.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scenes.h"

namespace bd::test {

namespace {
// The static reference makes the enum register once, on the first call. The names must keep the
// order of TestKind, since a stored 2 has to read as GAMMA.
const EnumInfo& testKindNames() {
  static const EnumInfo& info = EnumRegistry::instance().add({"TestKind", {"ALPHA", "BETA", "GAMMA"}});
  return info;
}
}  // namespace

// Scenes and paths use these strings, so renaming one breaks them even though the code still
// compiles.
void TestPanel::describe(ClassBuilder<TestPanel>& c) {
  c.field("count", &TestPanel::count);
  c.field("speed", &TestPanel::speed);
  c.field("flag", &TestPanel::flag);
  c.field("label", &TestPanel::label);
  c.enumField("kind", &TestPanel::kind, testKindNames());
  c.field("target", &TestPanel::target);
  c.field("caption", &TestPanel::caption);
  c.field("items", &TestPanel::items);
  c.field("offset", &TestPanel::offset);
  c.field("loadAfter", &TestPanel::loadAfter);
  c.field("updates", &TestPanel::updates);
  c.field("keyFrames", &TestPanel::keyFrames);
  c.op("bump", &TestPanel::bump);
  c.op("add", &TestPanel::add);
  c.op("scale", &TestPanel::scale);
  c.op("rename", &TestPanel::rename);
  c.op("goSecond", &TestPanel::goSecond);
  c.op("showChild", &TestPanel::showChild);
  c.op("hideChild", &TestPanel::hideChild);
  c.op("stop", &TestPanel::stop);
  c.op("askChannel", &TestPanel::askChannel);
}

void TestPanel::start() {
  // Zero, the default, means no load. The method is named by a string, so the compiler won't
  // notice if it is renamed.
  if (loadAfter > 0) invoke("goSecond", loadAfter);
}

void TestPanel::update() {
  ++updates;
  if (input().keyDown(Key::U)) ++keyFrames;
}

void TestPanel::goSecond() { scenes().load("second"); }
// Acts on whatever target refers to, child or not, and does nothing when it is empty.
void TestPanel::showChild() {
  if (target) target->setActive(true);
}
void TestPanel::hideChild() {
  if (target) target->setActive(false);
}
void TestPanel::stop() { engine().quit(); }
void TestPanel::askChannel() {
  // Without a current activity the label keeps its old text.
  if (Activity* a = host().currentActivity()) label = a->callString("getChannel");
}

BD_REGISTER(TestPanel)

void TestTrigger::describe(ClassBuilder<TestTrigger>& c) {
  c.field("enters", &TestTrigger::enters);
  c.field("exits", &TestTrigger::exits);
  c.field("downs", &TestTrigger::downs);
  c.field("ups", &TestTrigger::ups);
  c.field("lastOther", &TestTrigger::lastOther);
  c.field("lastTag", &TestTrigger::lastTag);
}

void TestTrigger::onTriggerEnter(Object& other) {
  ++enters;
  lastOther = other.name();
  lastTag = other.tag();
}

// Enter and exit share lastOther and lastTag, so after an exit they describe the object that left.
void TestTrigger::onTriggerExit(Object& other) {
  ++exits;
  lastOther = other.name();
  lastTag = other.tag();
}

BD_REGISTER(TestTrigger)

void TestReceiver::describe(ClassBuilder<TestReceiver>& c) {
  c.op("RewardSuccess", &TestReceiver::RewardSuccess);
  c.op("budan", &TestReceiver::budan);
}

void TestReceiver::RewardSuccess() { log().write("receiver RewardSuccess"); }
void TestReceiver::budan(std::string number) { log().write("receiver budan " + number); }

BD_REGISTER(TestReceiver)

}  // namespace bd::test
