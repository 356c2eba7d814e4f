#pragma once
// Small component classes for the automation tests: a panel with fields of
// every kind and operations to call, a trigger that records what touched it,
// and a receiver for host messages. Only these tests use them.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/widgets.h"

namespace bd::test {

enum class TestKind { ALPHA, BETA, GAMMA };

class TestPanel : public Component {
  BD_COMPONENT(TestPanel)
 public:
  static void describe(ClassBuilder<TestPanel>& c);
  void start() override;
  void update() override;

  void bump() { ++count; }
  void add(int n) { count += n; }
  void scale(float f) { speed *= f; }
  void rename(std::string s) { label = std::move(s); }
  void goSecond();
  void showChild();
  void hideChild();
  void stop();
  void askChannel();

  int count = 0;
  float speed = 0.0f;
  bool flag = false;
  std::string label;
  TestKind kind = TestKind::ALPHA;
  ObjRef target;
  Ref<Text> caption;
  std::vector<ObjRef> items;
  glm::vec3 offset{0.0f};
  float loadAfter = 0.0f;  // seconds after start at which "second" loads
  int updates = 0;
  int keyFrames = 0;       // frames in which U went down
};

class TestTrigger : public Component {
  BD_COMPONENT(TestTrigger)
 public:
  static void describe(ClassBuilder<TestTrigger>& c);
  void onTriggerEnter(Object& other) override;
  void onTriggerExit(Object& other) override;
  void onPointerDown() override { ++downs; }
  void onPointerUp() override { ++ups; }

  int enters = 0;
  int exits = 0;
  int downs = 0;
  int ups = 0;
  std::string lastOther;  // name of the last object that touched it
  std::string lastTag;
};

class TestReceiver : public Component {
  BD_COMPONENT(TestReceiver)
 public:
  static void describe(ClassBuilder<TestReceiver>& c);
  void RewardSuccess();
  void budan(std::string number);
};

}  // namespace bd::test
