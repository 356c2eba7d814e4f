// Scene data: every name is checked at load, and faults say where they are.
#include <gtest/gtest.h>

#include "platform/render.h"
#include "engine/core/scene_loader.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {

class TestTarget : public Component {
  BD_COMPONENT(TestTarget)
 public:
  static void describe(ClassBuilder<TestTarget>& c) {
    c.field("hits", &TestTarget::hits);
    c.field("prices", &TestTarget::prices);
    c.field("mats", &TestTarget::mats);
    c.field("other", &TestTarget::other);
    c.op("hit", &TestTarget::hit);
    c.op("hitBy", &TestTarget::hitBy);
  }
  void hit() { ++hits; }
  void hitBy(int n) { hits += n; }
  int hits = 0;
  std::vector<int> prices;
  std::vector<MaterialPtr> mats;
  ObjRef other;
};
BD_REGISTER(TestTarget)

namespace {

std::string loadError(const std::string& json) {
  test::TestWorld w;
  try {
    w.load(json);
  } catch (const SceneError& e) {
    return e.what();
  }
  return "";
}

TEST(SceneLoaderTest, ClickListsAreCheckedAndRun) {
  test::TestWorld w;
  w.load(R"({"objects":[
    {"name":"Target","components":{"TestTarget":{}}},
    {"name":"Button","components":{"Button":{"onClick":[
        {"target":"Target","call":"TestTarget.hit"},
        {"target":"Target","call":"TestTarget.hitBy","arg":10}]}}}]})");
  w.component<Button>("Button")->click();
  EXPECT_EQ(w.component<TestTarget>("Target")->hits, 11);
}

TEST(SceneLoaderTest, FaultsNameThePlace) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"objects":[{"name":"A","components":{"NoSuchClass":{}}}]})", "A: no component class 'NoSuchClass'"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{"hitz":1}}}]})", "A/TestTarget/hitz: 'TestTarget' has no field"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{"hits":"x"}}}]})", "A/TestTarget/hits: expected a whole number"},
      {R"({"objects":[{"name":"A","components":{"Button":{"onClick":[{"target":"Nowhere","call":"TestTarget.hit"}]}}}]})",
       "no object 'Nowhere'"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{},"Button":{"onClick":[{"call":"TestTarget.hitBy"}]}}}]})",
       "'TestTarget.hitBy' needs an argument"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{},"Button":{"onClick":[{"call":"TestTarget.nope"}]}}}]})",
       "'TestTarget' has no operation 'nope'"},
      {R"({"objects":[{"name":"A","colour":1}]})", "A: unknown key 'colour'"},
      {R"({"objects":[{"name":"A","components":["TestTarget"]}]})", "A: components is an object"},
      {R"({"objects":[{"name":"A","children":{"name":"B"}}]})", "A: children is an array"},
      {"{\"objects\":[\n{\"name\":\"A\",}\n]}", "test scene:2:"},
  };
  for (const Case& c : cases) {
    std::string error = loadError(c.json);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
  }
}

TEST(SceneLoaderTest, PrefabsMergeComponentsAndAppendChildren) {
  test::TestWorld w;
  w.load(R"({
    "prefabs":{"Stop":{"name":"Stop","tag":"Bin","components":{"TestTarget":{"hits":1}},
                       "children":[{"name":"Can"}]}},
    "objects":[{"prefab":"Stop","name":"Stop 2","components":{"TestTarget":{"hits":2}},
                "children":[{"name":"Sign"}]}]})");
  Object* stop = w.object("Stop 2");
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->tag(), "Bin");
  EXPECT_EQ(stop->get<TestTarget>()->hits, 2);
  ASSERT_EQ(stop->children().size(), 2u);
  EXPECT_EQ(stop->children()[0]->name(), "Can");
  EXPECT_EQ(stop->children()[1]->name(), "Sign");
}

TEST(SceneLoaderTest, ListsComeFromSharedTablesAndRenderersOwnTheirMaterials) {
  test::TestWorld w;
  w.load(R"({"objects":[
    {"name":"Shop","components":{"TestTarget":{"prices":{"$table":"trucks","column":"price"},
                                               "mats":{"$table":"trucks","column":"material"}}}},
    {"name":"Body","components":{"MeshRenderer":{"materials":["TruckBody0"]}}}]})");
  auto* shop = w.component<TestTarget>("Shop");
  ASSERT_GE(shop->prices.size(), 5u);
  EXPECT_EQ(shop->prices[0], 0);
  ASSERT_EQ(shop->mats.size(), shop->prices.size());
  auto* body = w.component<MeshRenderer>("Body");
  body->material(0)->copyPropertiesFrom(*shop->mats[1]);
  EXPECT_EQ(body->material(0)->color(), shop->mats[1]->color());
  EXPECT_NE(shop->mats[0]->color(), shop->mats[1]->color()) << "the shared material was not repainted";
}

TEST(SceneLoaderTest, RelativeAndIdReferences) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Root","id":"root","children":[
    {"name":"A","components":{"TestTarget":{"other":"../B"}}},
    {"name":"B","components":{"TestTarget":{"other":"#root"}}}]}]})");
  EXPECT_EQ(w.component<TestTarget>("A")->other.get(), w.object("B"));
  EXPECT_EQ(w.component<TestTarget>("B")->other.get(), w.object("Root"));
}

}  // namespace
}  // namespace bd
