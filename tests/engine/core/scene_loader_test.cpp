// Scene data: every name is checked at load, and faults say where they are.
#include <gtest/gtest.h>

#include "platform/render.h"
#include "engine/core/scene_loader.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {

// Gives scene data one field of several kinds to fill, a number, two lists and a reference, and
// two operations for clicks to call, one without an argument and one with. hits doubles as the
// record of which operations ran.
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

class TestShop : public Component {
  BD_COMPONENT(TestShop)
 public:
  // notEmpty looks at the list as a whole, atLeast at each entry: [] is refused for the field,
  // while [0, -1] is refused at price[1].
  static void describe(ClassBuilder<TestShop>& c) { c.field("price", &TestShop::price).notEmpty().atLeast(0); }
  std::vector<int> price;
};
BD_REGISTER(TestShop)

// A row per level: exactly three, each from 1 to 3, every scene must give them.
class TestLevels : public Component {
  BD_COMPONENT(TestLevels)
 public:
  static void describe(ClassBuilder<TestLevels>& c) {
    // length counts the entries, and the two limits apply to each of them, so [1, 4, 2] fails at
    // levels[1]. Leaving the field out is a fault as well, reported on the component because there
    // is no value to point at.
    c.field("levels", &TestLevels::levels).length(3).atLeast(1).atMost(3);
    // The choice is checked entry by entry too, and the fault lists the names that are allowed.
    c.field("cars", &TestLevels::cars).oneOf({"car1", "car2"});
  }
  std::vector<int> levels;
  std::vector<std::string> cars;
};
BD_REGISTER(TestLevels)

namespace {

// Returns an empty string if the scene loads, so a caller that looks for a message in it fails as
// it should. Exceptions other than SceneError pass through to the test.
std::string loadError(const std::string& json) {
  test::TestWorld w;
  try {
    w.load(json);
  } catch (const SceneError& e) {
    return e.what();
  }
  return "";
}

// One click runs both entries of the list: hit adds 1 and hitBy adds its arg of 10, which makes
// 11.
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

// A place reads object/class/field. Several click entries give no target, and the call is then
// looked up on the button's own object, which is why those rows put a TestTarget beside the
// Button. The last row is not valid JSON, so its fault carries a line number instead of a path.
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
    // Looks for the text anywhere in the error, so a row can give just the part that matters to
    // it.
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
  }
}

// Values of the wrong type or past their range, anywhere in the file, are
// faults naming the place: never another exception, never a wrapped number.
TEST(SceneLoaderTest, DamagedValuesAreFaultsNamingThePlace) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"objects":[{"name":"A","tag":5}]})", "test scene: A: tag is a string"},
      {R"({"objects":[{"name":"A","id":[1]}]})", "test scene: A: id is a string"},
      {R"({"objects":[{"name":7}]})", "an object needs a name"},
      {R"({"objects":[{"name":"A","active":"yes"}]})", "A: active is true or false"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{"enabled":1}}}]})", "A/TestTarget/enabled: enabled is true"},
      {R"({"objects":[{"prefab":3}]})", "objects: prefab is a string"},
      {R"({"prefabs":{"P":{"name":"P","children":5}},"objects":[{"prefab":"P","children":[{"name":"B"}]}]})", "children"},
      {R"({"include":[7],"objects":[]})", "include[0]: an included file's name is a string"},
      {R"({"include":"x","objects":[]})", "include: include is an array"},
      {R"({"objects":{"name":"A"}})", "objects: objects is an array"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{},"Button":{"onClick":[5]}}}]})", "A/Button/onClick[0]: a click is an object"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{},"Button":{"onClick":[{"call":4}]}}}]})", "onClick[0]: call is a string"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{},"Button":{"onClick":[{"target":[],"call":"TestTarget.hit"}]}}}]})", "onClick[0]: target is a string"},
      {R"({"materials":{"M":{"shader":3}},"objects":[]})", "materials/M/shader: shader is a string"},
      {R"({"materials":{"M":{"_Proj":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,"x"]}},"objects":[]})", "materials/M/_Proj: a material property"},
      {R"({"materials":{"M":5},"objects":[]})", "materials/M: a material is an object"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{"hits":2147483648}}}]})", "A/TestTarget/hits: the whole number 2147483648 is out of range"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{"hits":-1000000000000}}}]})", "A/TestTarget/hits: the whole number"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{"prices":[1, 18446744073709551615]}}}]})", "A/TestTarget/prices[1]: the whole number"},
      {"{\"objects\":[\n{\"name\":\"A\",\n\"position\":[1e400,0,0]}]}", "test scene:3:"},
      {R"({"objects":[{"name":"A","position":[1e39,0,0]}]})", "A: position, rotation and scale"},
      {R"({"objects":[{"name":"A","components":{"TestShop":{"price":[0,-1]}}}]})", "A/TestShop/price[1]: -1 is below the least value 0"},
      {R"({"objects":[{"name":"A","components":{"TestShop":{"price":[]}}}]})", "A/TestShop/price: 'price' may not be empty"},
      {R"({"objects":[{"name":"A","components":{"TestTarget":{"prices":{"$table":5}}}}]})", "A/TestTarget/prices: $table is a string"},
      {R"({"objects":[{"name":"A","components":{"TestLevels":{"levels":[1,2]}}}]})", "A/TestLevels/levels: 'levels' holds 3 entries, not 2"},
      {R"({"objects":[{"name":"A","components":{"TestLevels":{"levels":[1,4,2]}}}]})", "A/TestLevels/levels[1]: 4 is above the greatest value 3"},
      {R"({"objects":[{"name":"A","components":{"TestLevels":{"cars":["car1"]}}}]})", "A/TestLevels: 'TestLevels' needs its field 'levels'"},
      {R"({"objects":[{"name":"A","components":{"TestLevels":{"levels":[1,2,3],"cars":["car3"]}}}]})", "A/TestLevels/cars[0]: 'car3' is not one of car1, car2"},
  };
  for (const Case& c : cases) {
    std::string error;
    try {
      // A new world for each row, so nothing from a scene that failed halfway is there for the
      // next one.
      test::TestWorld w;
      w.load(c.json);
    } catch (const SceneError& e) {
      error = e.what();
    } catch (const std::exception& e) {
      // Any other exception type is a failure in itself. The row is then left, since there is no
      // scene error to compare, and the remaining rows still run.
      ADD_FAILURE() << c.json << "\n  escaped as " << e.what();
      continue;
    }
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
  }
}

// The object's own values win over the prefab's, so hits is 2 and not 1. What it does not mention,
// here the tag, comes from the prefab. Children are not merged but added after the prefab's, which
// gives Can and then Sign.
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
  // Fatal on a mismatch, because the next lines index both children.
  ASSERT_EQ(stop->children().size(), 2u);
  EXPECT_EQ(stop->children()[0]->name(), "Can");
  EXPECT_EQ(stop->children()[1]->name(), "Sign");
}

TEST(SceneLoaderTest, ListsComeFromSharedTablesAndRenderersOwnTheirMaterials) {
  test::TestWorld w;
  // Each $table entry takes one column of a shared table as a list. Two columns of the same table
  // have equal length, so one index means the same row in both lists.
  w.load(R"({"objects":[
    {"name":"Shop","components":{"TestTarget":{"prices":{"$table":"trucks","column":"price"},
                                               "mats":{"$table":"trucks","column":"material"}}}},
    {"name":"Body","components":{"MeshRenderer":{"materials":["TruckBody0"]}}}]})");
  auto* shop = w.component<TestTarget>("Shop");
  ASSERT_GE(shop->prices.size(), 5u);
  EXPECT_EQ(shop->prices[0], 0);
  ASSERT_EQ(shop->mats.size(), shop->prices.size());
  auto* body = w.component<MeshRenderer>("Body");
  // Changes the renderer's material through its own copy. If the renderer held the shared one,
  // this would repaint it, and the first two rows would then show the same colour in the last
  // check.
  body->material(0)->copyPropertiesFrom(*shop->mats[1]);
  EXPECT_EQ(body->material(0)->color(), shop->mats[1]->color());
  EXPECT_NE(shop->mats[0]->color(), shop->mats[1]->color()) << "the shared material was not repainted";
}

// A renderer's list written as null, or with a null entry, loads empty there
// (the fuzzer found the copying of each renderer's materials reading them).
TEST(SceneLoaderTest, NullMaterialListsLoadEmpty) {
  // A null in place of the list gives an empty list, while a null entry keeps its slot as an empty
  // pointer. The size stays 2, so later materials do not move to another index, and code that
  // walks the list has to test each entry.
  test::TestWorld w;
  w.load(R"({"objects":[
    {"name":"None","components":{"MeshRenderer":{"materials":null}}},
    {"name":"Gap","components":{"MeshRenderer":{"materials":["TruckBody0",null]}}}]})");
  EXPECT_TRUE(w.component<MeshRenderer>("None")->materials.empty());
  const auto& gap = w.component<MeshRenderer>("Gap")->materials;
  ASSERT_EQ(gap.size(), 2u);
  EXPECT_TRUE(gap[0]);
  EXPECT_FALSE(gap[1]);
}

// "../B" climbs to the parent of the object that holds the reference and goes down to B from
// there. "#root" is looked up by id instead, so it does not depend on where the holder stands in
// the tree.
TEST(SceneLoaderTest, RelativeAndIdReferences) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Root","id":"root","children":[
    {"name":"A","components":{"TestTarget":{"other":"../B"}}},
    {"name":"B","components":{"TestTarget":{"other":"#root"}}}]}]})");
  EXPECT_EQ(w.component<TestTarget>("A")->other.get(), w.object("B"));
  EXPECT_EQ(w.component<TestTarget>("B")->other.get(), w.object("Root"));
}

// A colour is given by its palette name, and "@" with a number after it sets the alpha and leaves
// red, green and blue alone. Without it, go has an alpha of 1. An unknown name and a part after
// "@" that is not a number are both faults.
TEST(SceneLoaderTest, ColoursComeFromThePalette) {
  test::TestWorld w;
  w.load(R"({"objects":[
    {"name":"Plain","components":{"Image":{"color":"go"}}},
    {"name":"Faint","components":{"Image":{"color":"go@0.25"}}}]})");
  const glm::vec4 go = w.component<Image>("Plain")->color;
  EXPECT_GT(go.g, go.r);
  EXPECT_EQ(go.a, 1.0f);
  const glm::vec4 faint = w.component<Image>("Faint")->color;
  EXPECT_EQ(glm::vec3(faint), glm::vec3(go));
  EXPECT_FLOAT_EQ(faint.a, 0.25f);
  EXPECT_NE(loadError(R"({"objects":[{"name":"A","components":{"Image":{"color":"mauve"}}}]})")
                .find("A/Image/color: no colour 'mauve' in the palette"),
            std::string::npos);
  EXPECT_NE(loadError(R"({"objects":[{"name":"A","components":{"Image":{"color":"go@x"}}}]})").find("after @"),
            std::string::npos);
}

TEST(SceneLoaderTest, AnIncludeCanKeepOnlySomeClasses) {
  // The town as scenery: its meshes come along, what drives it does not.
  test::TestWorld w;
  w.load(R"({"include":[{"file":"gameplay/town.json","keep":["MeshRenderer"]}],"objects":[]})");
  size_t meshes = 0, others = 0;
  for (Object* o : w.engine().allObjects()) {
    // The condition picks one of the two counters, and the ++ outside the brackets raises the one
    // picked.
    for (const auto& c : o->components()) (c->classInfo().name == "MeshRenderer" ? meshes : others)++;
  }
  // Shows that the included file really brought objects along; with an empty world the zero count
  // below would prove nothing.
  EXPECT_GT(meshes, 50u);
  EXPECT_EQ(others, 0u);
  // A class name in keep is checked like any other, so a misspelt one is a fault and does not
  // quietly drop the components it was meant to keep.
  EXPECT_NE(loadError(R"({"include":[{"file":"gameplay/town.json","keep":["NoSuchClass"]}]})").find("keep names"),
            std::string::npos);
}

}  // namespace
}  // namespace bd
