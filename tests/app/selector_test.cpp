// Selectors and field paths on a small scene, without the script runner.
#include "app/automation/selector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_world.h"
#include "test_components.h"

namespace bd::test {
namespace {

using ::testing::HasSubstr;

// Dots and slashes inside the braces belong to the condition's value, so label=a.b/c stays whole
// and the steps begin after the closing brace. The bracket makes a step of its own:
// .items[12]/Child.x gives Field items, Index 12, Child Child and then x, which is four.
TEST(ParsePath, SplitsRootConditionsAndSteps) {
  Path p = parsePath("TestPanel{kind=BETA,label=a.b/c}.items[12]/Child.x");
  EXPECT_EQ(p.root, "TestPanel");
  EXPECT_FALSE(p.byName);
  EXPECT_EQ(p.rootText, "TestPanel{kind=BETA,label=a.b/c}");
  ASSERT_EQ(p.conditions.size(), 2u);
  EXPECT_EQ(p.conditions[1], (std::pair<std::string, std::string>{"label", "a.b/c"}));
  ASSERT_EQ(p.steps.size(), 4u);
  EXPECT_EQ(p.steps[0].kind, PathStep::Kind::Field);
  EXPECT_EQ(p.steps[0].name, "items");
  EXPECT_EQ(p.steps[1].kind, PathStep::Kind::Index);
  EXPECT_EQ(p.steps[1].index, 12u);
  EXPECT_EQ(p.steps[2].kind, PathStep::Kind::Child);
  EXPECT_EQ(p.steps[2].name, "Child");
  EXPECT_EQ(p.steps[3].name, "x");

  // After @ the root is an object's name, which may hold a space and runs up to the slash. The
  // root drops the @, while rootText keeps the root as written.
  Path byName = parsePath("@Level Manager/img");
  EXPECT_TRUE(byName.byName);
  EXPECT_EQ(byName.root, "Level Manager");
  EXPECT_EQ(byName.rootText, "@Level Manager");
}

// Each pair holds a malformed path and a fragment of the message it must give.
class BadPaths : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

// Checks the wording as well as the throw, because a path refused for the wrong reason would
// mislead whoever wrote it. FAIL returns from the test, so it can't land in the catch below.
TEST_P(BadPaths, AreRejectedWithTheReason) {
  try {
    parsePath(GetParam().first);
    FAIL() << GetParam().first << " parsed";
  } catch (const PathError& e) {
    EXPECT_THAT(e.what(), HasSubstr(GetParam().second));
  }
}

// In "A/..." the first two dots are the step to the parent, so the complaint is about the third,
// which has no name after it.
INSTANTIATE_TEST_SUITE_P(Cases, BadPaths,
                         ::testing::Values(std::pair{"", "empty selector"}, std::pair{".count", "does not start with a class name"},
                                           std::pair{"@", "@ is followed by an object name"},
                                           std::pair{"A{x=1", "{ without }"}, std::pair{"A{x}", "write FIELD=VALUE"},
                                           std::pair{"A.", "a name must follow '.'"}, std::pair{"A/", "a name must follow '/'"},
                                           std::pair{"A/...", "a name must follow '.'"},
                                           std::pair{"A.list[x]", "[N] with N from 0"},
                                           std::pair{"A.list[-1]", "[N] with N from 0"},
                                           std::pair{"A.list[2", "[N] with N from 0"}, std::pair{"A}", "unexpected '}'"}));

class ResolveOnAScene : public ::testing::Test {
 protected:
  // Kid is inactive, so each reference to it must resolve to a hidden object. Neither Twin sets a
  // kind, which leaves both at ALPHA and makes GAMMA unique to Panel; the counts 3, 4 and 5 tell
  // all three panels apart.
  void SetUp() override {
    w.load(R"({"objects": [
      {"name": "Panel", "components": {"TestPanel": {"count": 3, "kind": "GAMMA", "target": "Panel/Kid", "items": ["Panel/Kid"]}},
       "children": [{"name": "Kid", "active": false, "components": {"TestTrigger": {}}}]},
      {"name": "Twin", "components": {"TestPanel": {"count": 4}}},
      {"name": "Twin", "active": false, "components": {"TestPanel": {"count": 5}}}
    ]})");
  }
  // Parses and resolves in one call, so a PathError expected here may come from either stage.
  Target resolve(const char* path) { return resolvePath(w.engine(), parsePath(path)); }
  TestWorld w;
};

TEST_F(ResolveOnAScene, ConditionsPickOneComponentAndStepsWalkReferences) {
  Target t = resolve("TestPanel{kind=GAMMA}");
  ASSERT_EQ(t.kind, Target::Kind::Component);
  EXPECT_EQ(t.object->name(), "Panel");

  // The object was reached through a reference field, which fromField records; the child step to
  // the same Kid further down leaves it false.
  t = resolve("TestPanel{count=3}.target");
  ASSERT_EQ(t.kind, Target::Kind::Object);
  EXPECT_EQ(t.object->name(), "Kid");
  EXPECT_TRUE(t.fromField);

  // A class name after an object steps to that component: items[0] is Kid, then its TestTrigger,
  // then enters, still 0. The owner is the component that holds the value, not the panel the path
  // began at.
  t = resolve("TestPanel{count=3}.items[0].TestTrigger.enters");
  ASSERT_EQ(t.kind, Target::Kind::Value);
  EXPECT_EQ(formatTarget(t), "0");
  ASSERT_NE(t.owner, nullptr);
  EXPECT_EQ(t.owner->classInfo().name, "TestTrigger");

  t = resolve("TestPanel{count=3}/Kid");
  EXPECT_EQ(t.object, w.object("Kid"));
  EXPECT_FALSE(t.fromField);

  // Goes to Kid, up to Panel, down to Kid and up again. Panel is a root, so one more step up from
  // it throws.
  t = resolve("TestPanel{count=3}.target/../Kid/..");
  EXPECT_EQ(t.object, w.object("Panel"));
  EXPECT_THROW(resolve("TestPanel{count=3}/.."), PathError);
}

TEST_F(ResolveOnAScene, AnEmptyReferenceIsNoErrorButNothingBehindItIsNone) {
  w.component<TestPanel>("Panel")->target = ObjRef();
  Target t = resolve("TestPanel{count=3}.target");
  EXPECT_EQ(t.kind, Target::Kind::Empty);
  // The reason quotes the path up to the reference that was empty.
  EXPECT_EQ(t.why, "TestPanel{count=3}.target is none");
  EXPECT_TRUE(targetMatches(t, "none"));

  // Both results are Empty, yet only the reference itself equals none. Otherwise a check for none
  // on a later field would pass just because an earlier link was missing.
  t = resolve("TestPanel{count=3}.target.activeSelf");
  EXPECT_EQ(t.kind, Target::Kind::Empty);
  EXPECT_FALSE(targetMatches(t, "none"));
}

TEST_F(ResolveOnAScene, AnObjectNameMayBeSharedWhenOnlyOneIsActive) {
  // The active Twin, with count 4, wins over the hidden one. Once it is hidden too, nothing
  // singles out either and the name is refused.
  EXPECT_EQ(resolve("@Twin.count").value.toInt(), 4);
  w.object("Twin")->setActive(false);
  EXPECT_THROW(resolve("@Twin"), PathError);
}

TEST_F(ResolveOnAScene, ADestroyedComponentNoLongerMatches) {
  w.engine().destroy(w.object("Panel"));
  // The lookup comes a frame after destroy, so this covers the state after that frame and not the
  // moment of the call.
  w.frames(1);
  try {
    resolve("TestPanel{kind=GAMMA}");
    FAIL() << "matched a destroyed panel";
  } catch (const PathError& e) {
    // The two panels listed are the Twins; the inactive one counts too.
    EXPECT_THAT(e.what(), HasSubstr("no TestPanel{kind=GAMMA} (the 2 TestPanel components have kind=ALPHA; kind=ALPHA)"));
  }
}

struct MatchCase {
  Value value;
  FieldKind kind;
  const char* text;
  bool matches;
};

TEST(ValueMatches, ComparesByTheFieldsKind) {
  const EnumInfo* kinds = EnumRegistry::instance().find("TestKind");
  ASSERT_NE(kinds, nullptr);
  // The 0.302 row keeps any float tolerance below 0.002. An enum matches by name or by number, so
  // 2 equals both GAMMA and "2".
  const MatchCase cases[] = {
      {Value(true), FieldKind::Bool, "true", true},      {Value(false), FieldKind::Bool, "true", false},
      {Value(-4), FieldKind::Int, "-4", true},           {Value(4), FieldKind::Int, "5", false},
      {Value(0.3f), FieldKind::Float, "0.3", true},      {Value(0.3f), FieldKind::Float, "0.302", false},
      {Value("a b"), FieldKind::String, "a b", true},    {Value(""), FieldKind::String, "", true},
      {Value(2), FieldKind::Enum, "GAMMA", true},        {Value(2), FieldKind::Enum, "BETA", false},
      {Value(2), FieldKind::Enum, "2", true},            {Value(), FieldKind::Object, "none", true},
      {Value(glm::vec2(1, 2)), FieldKind::Vec2, "1 2", true}, {Value(glm::vec2(1, 2)), FieldKind::Vec2, "(1, 2.5)", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(valueMatches(c.value, c.kind, kinds, c.text), c.matches) << c.text;
  }
  // Text that can't be read as the field's kind throws instead of counting as a mismatch. "1.0.0"
  // and "1 2 3" begin well, so the whole text has to be used up.
  EXPECT_THROW(valueMatches(Value(1), FieldKind::Int, nullptr, "one"), PathError);
  EXPECT_THROW(valueMatches(Value(1.0f), FieldKind::Float, nullptr, "1.0.0"), PathError);
  EXPECT_THROW(valueMatches(Value(glm::vec2(1, 2)), FieldKind::Vec2, nullptr, "1 2 3"), PathError);
  EXPECT_THROW(valueMatches(Value(0), FieldKind::Enum, kinds, "DELTA"), PathError);
}

}  // namespace
}  // namespace bd::test
