/*
 * Checks keyframe clips at three levels: sampling one curve, parsing clip text into a library, and
 * posing a tree of scene objects. The curve and clip-time tests build their data by hand and need
 * no world. The file tests hand JSON text to parseClips and expect either a ClipLibrary or a
 * ClipError whose text leads to the fault. The pose tests load a small scene, parse a clip for it
 * and compare transforms after apply, which returns how many tracks found no object, so 0 means
 * that each path led somewhere.
 */
#include "engine/anim/animation_clips.h"

#include <gtest/gtest.h>

#include "platform/transform.h"
#include "platform/animation.h"
#include "support/test_world.h"

namespace bd {
namespace {

// The keys start at 1 s and are unevenly spaced, so a sampler that assumed a start at 0 or equal
// spans would miss the expected values. Only y changes in the last span.
ClipCurve curve(Interpolation mode) {
  ClipCurve c;
  c.interpolation = mode;
  c.keys = {{1.0f, {0, 0, 0}}, {3.0f, {10, -4, 2}}, {4.0f, {10, 0, 2}}};
  return c;
}

struct SampleCase {
  const char* what;
  Interpolation mode;
  float t;
  glm::vec3 expected;
};

// With u as the share of a span already covered, 1.5 s lies at u = (1.5 - 1) / (3 - 1) = 0.25.
// Linear gives 0.25 * (10, -4, 2) = (2.5, -1, 0.5). Smooth weighs by u * u * (3 - 2u) = 0.15625,
// hence 1.5625 on x. At u = 0.5 both weights are 0.5, so the halfway row alone could not tell
// smooth from linear.
TEST(ClipCurveTest, SamplesAtBetweenAndBeyondItsKeys) {
  const SampleCase cases[] = {
      {"before the first key", Interpolation::Linear, 0.0f, {0, 0, 0}},
      {"on the first key", Interpolation::Linear, 1.0f, {0, 0, 0}},
      {"on a middle key", Interpolation::Linear, 3.0f, {10, -4, 2}},
      {"a quarter of the way", Interpolation::Linear, 1.5f, {2.5f, -1, 0.5f}},
      {"into the last span", Interpolation::Linear, 3.5f, {10, -2, 2}},
      {"past the end", Interpolation::Linear, 9.0f, {10, 0, 2}},
      {"smooth on a key", Interpolation::Smooth, 3.0f, {10, -4, 2}},
      {"smooth halfway", Interpolation::Smooth, 2.0f, {5, -2, 1}},
      {"smooth eases out of a key", Interpolation::Smooth, 1.5f, {1.5625f, -0.625f, 0.3125f}},
      {"smooth past the end", Interpolation::Smooth, 5.0f, {10, 0, 2}},
      {"step holds the earlier key", Interpolation::Step, 2.9f, {0, 0, 0}},
      {"step takes a key at its time", Interpolation::Step, 3.0f, {10, -4, 2}},
  };
  for (const auto& c : cases) {
    glm::vec3 v = curve(c.mode).sample(c.t);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-4f) << c.what << ", axis " << i;
  }
}

// One key leaves no span to interpolate over, so times on either side of 2 s must both give its
// value.
TEST(ClipCurveTest, ASingleKeyHoldsEverywhere) {
  ClipCurve c;
  c.keys = {{2.0f, {1, 2, 3}}};
  EXPECT_EQ(c.sample(0.0f), glm::vec3(1, 2, 3));
  EXPECT_EQ(c.sample(5.0f), glm::vec3(1, 2, 3));
}

// Without loop the time is clamped to 0 up to length, so -1 gives 0 and 9 gives 4. With loop it
// wraps: 9 s is two rounds of 4 s and 1 s more.
TEST(AnimationClipTest, PlayingTimeHoldsAtTheEndOrWraps) {
  AnimationClip once{.name = "once", .length = 4.0f};
  AnimationClip looped{.name = "looped", .length = 4.0f, .loop = true};
  EXPECT_FLOAT_EQ(once.clipTimeAt(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(once.clipTimeAt(3.0f), 3.0f);
  EXPECT_FLOAT_EQ(once.clipTimeAt(9.0f), 4.0f);
  EXPECT_FLOAT_EQ(looped.clipTimeAt(9.0f), 1.0f);
}

// The interpolation given on a clip is the default for its tracks, and a track may override it:
// the first track of lift takes smooth from the clip, the second sets step for itself.
TEST(ClipFileTest, ReadsClipsTracksAndTheirInterpolation) {
  ClipLibrary lib = parseClips(R"({"clips": [
    {"name": "lift", "length": 2, "interpolation": "smooth", "tracks": [
      {"path": "Arm/Bin", "position": [[0, 0, 0, 0], [2, 0, 3, 0]]},
      {"path": "", "interpolation": "step", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]], "scale": [[0, 1, 1, 1]]}
    ]},
    {"name": "spin", "length": 1, "loop": true, "tracks": [{"path": "Fan", "rotation": [[0, 0, 0, 0], [1, 0, 360, 0]]}]}
  ]})",
                               "clips.json");
  ASSERT_EQ(lib.clips().size(), 2u);
  const AnimationClip* lift = lib.find("lift");
  ASSERT_NE(lift, nullptr);
  EXPECT_FLOAT_EQ(lift->length, 2.0f);
  EXPECT_FALSE(lift->loop);
  // Fatal on a mismatch, because the lines below index both tracks.
  ASSERT_EQ(lift->tracks.size(), 2u);
  EXPECT_EQ(lift->tracks[0].path, "Arm/Bin");
  EXPECT_EQ(lift->tracks[0].position.interpolation, Interpolation::Smooth);
  // A channel the file leaves out stays an empty curve, which is how a track says it does not key
  // it.
  EXPECT_TRUE(lift->tracks[0].rotation.empty());
  EXPECT_EQ(lift->tracks[1].rotation.interpolation, Interpolation::Step);
  EXPECT_EQ(lift->tracks[1].scale.keys.size(), 1u);
  EXPECT_TRUE(lib.find("spin")->loop);
  // An unknown name gives null and no exception, so callers have to test the result.
  EXPECT_EQ(lib.find("missing"), nullptr);
}

struct BadFile {
  const char* text;
  const char* message;  // the whole place and reason
};

TEST(ClipFileTest, AFaultNamesTheFileAndThePlace) {
  const BadFile cases[] = {
      {R"({"clips": [)", "anim.json:1: "},
      {"{\n\"clips\": [\n  {\"name\": \"a\",, }\n]}", "anim.json:3: "},
      {R"({"clip": []})", "anim.json: top: a clip file is"},
      {R"({"clips": [{"length": 1, "tracks": []}]})", "anim.json: clips[0]: a clip needs a name"},
      {R"({"clips": [{"name": "a", "length": 0, "tracks": []}]})",
       "anim.json: clips[0] (a): length must be a number of seconds above 0"},
      {R"({"clips": [{"name": "a", "length": 1, "tracks": [], "wrap": true}]})",
       "anim.json: clips[0] (a): unknown key 'wrap'"},
      {R"({"clips": [{"name": "a", "length": 1, "tracks": []}, {"name": "a", "length": 2, "tracks": []}]})",
       "anim.json: clips[1]: a second clip named 'a'"},
      {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"position": [[0, 0, 0, 0]]}]}]})",
       "anim.json: clips[0] (a).tracks[0]: a track needs a path"},
      {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"path": "X"}]}]})",
       "anim.json: clips[0] (a).tracks[0]: a track keys at least one of position, rotation, scale"},
      {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"path": "X", "scale": [[0, 1, 1]]}]}]})",
       "anim.json: clips[0] (a).tracks[0].scale[0]: a key is [time, x, y, z]"},
      {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"path": "X", "position": [[0, 0, 0, 0], [2, 0, 0, 0]]}]}]})",
       "anim.json: clips[0] (a).tracks[0].position[1]: time 2.0 is outside the clip (0 to 1.0)"},
      {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"path": "X", "rotation": [[0.5, 0, 0, 0], [0.5, 0, 0, 0]]}]}]})",
       "anim.json: clips[0] (a).tracks[0].rotation[1]: key times must rise"},
      {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"path": "X", "interpolation": "cubic", "scale": [[0, 1, 1, 1]]}]}]})",
       "anim.json: clips[0] (a).tracks[0].interpolation: interpolation is \"linear\", \"smooth\" or \"step\""},
  };
  for (const auto& c : cases) {
    try {
      parseClips(c.text, "anim.json");
      // Reached only if the parser accepted the text; without it such a row would pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ClipError& e) {
      // Searching backwards from position 0 can match only at the start, so a result of 0 means
      // the error begins with the message. What follows it is left open.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// At 1 s each two-key track is halfway: Boom is turned -45 degrees about x, Claw sits at z = 3
// between 2 and 4, and its scale is 1.5. Boom/Hook names nothing, which adds 1 to the count but
// does not keep the other tracks from being applied.
TEST(ClipPoseTest, TracksPoseTheObjectsTheirPathsName) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Rig","children":[
    {"name":"Boom","position":[0,1,0],"children":[{"name":"Claw","position":[0,0,2]}]}]}]})");
  ClipLibrary lib = parseClips(R"({"clips": [{"name": "reach", "length": 2, "tracks": [
    {"path": "Boom", "rotation": [[0, 0, 0, 0], [2, -90, 0, 0]]},
    {"path": "Boom/Claw", "position": [[0, 0, 0, 2], [2, 0, 0, 4]], "scale": [[0, 1, 1, 1], [2, 2, 2, 2]]},
    {"path": "Boom/Hook", "position": [[0, 0, 0, 0]]}
  ]}]})",
                               "clips.json");
  Object& rig = *w.object("Rig");
  EXPECT_EQ(lib.find("reach")->apply(rig, 1.0f), 1) << "one track names no object";
  Object* boom = findByPath(rig, "Boom");
  // A leading "./" is allowed and leads to the same object as the path without it.
  Object* claw = findByPath(rig, "./Boom/Claw");
  ASSERT_TRUE(boom && claw);
  EXPECT_EQ(boom->transform().localPosition(), glm::vec3(0, 1, 0)) << "unkeyed channels stay";
  EXPECT_EQ(claw->transform().localPosition(), glm::vec3(0, 0, 3));
  EXPECT_EQ(claw->transform().localScale(), glm::vec3(1.5f));
  glm::vec3 clawWorld = claw->transform().position();
  // Boom pitched up 45 degrees carries the claw, 3 m out, up and forward.
  EXPECT_NEAR(clawWorld.y, 1.0f + 3.0f * std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(clawWorld.z, 3.0f * std::sqrt(0.5f), 1e-4f);
  // The empty path names the starting object itself, so a track can key the object the clip is
  // applied to.
  EXPECT_EQ(findByPath(rig, ""), &rig);
  EXPECT_EQ(findByPath(rig, "Boom/Nothing"), nullptr);
}

// A clip keeps the objects it found between frames; a rename, a new parent,
// a new child or a destroyed one makes it look again, so it never moves an
// object its paths no longer name.
TEST(ClipPoseTest, KeptTargetsFollowTheTreeAsItChanges) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Rig","children":[{"name":"Arm"}]}, {"name":"Elsewhere"}]})");
  // Both keys hold the same position, so an apply that reaches its target leaves y at 1 whatever
  // the time.
  ClipLibrary lib = parseClips(R"({"clips": [{"name": "lift", "length": 1, "tracks": [
    {"path": "Arm", "position": [[0, 0, 1, 0], [1, 0, 1, 0]]}]}]})",
                               "clips.json");
  const AnimationClip& lift = *lib.find("lift");
  Object& rig = *w.object("Rig");
  Object* arm = w.object("Arm");
  // The same kept targets go through each apply below, so an entry left over from an earlier step
  // would show.
  ClipTargets kept;
  EXPECT_EQ(lift.apply(rig, 0.5f, kept), 0);
  EXPECT_EQ(arm->transform().localPosition(), glm::vec3(0, 1, 0));

  arm->setName("OldArm");
  // Back to zero, so that a write through a stale target would be seen as y = 1.
  arm->transform().setLocalPosition(glm::vec3(0));
  EXPECT_EQ(lift.apply(rig, 0.5f, kept), 1) << "the renamed arm is no longer 'Arm'";
  EXPECT_EQ(arm->transform().localPosition(), glm::vec3(0));

  // The apply before this one found nothing. That miss must not be remembered once a child of the
  // right name appears.
  Object* fresh = w.engine().createObject("Arm", &rig);
  EXPECT_EQ(lift.apply(rig, 0.5f, kept), 0);
  EXPECT_EQ(fresh->transform().localPosition(), glm::vec3(0, 1, 0));

  // The object keeps its name here and only leaves the rig, so comparing names alone would not
  // notice the change.
  fresh->setParent(w.object("Elsewhere"));
  fresh->transform().setLocalPosition(glm::vec3(0));
  EXPECT_EQ(lift.apply(rig, 0.5f, kept), 1);
  EXPECT_EQ(fresh->transform().localPosition(), glm::vec3(0));

  arm->setName("Arm");
  // Fills the kept targets with the arm again, so the destruction below hits an entry in use.
  EXPECT_EQ(lift.apply(rig, 0.5f, kept), 0);
  w.engine().destroy(arm);
  // Destruction takes effect at the end of a frame, so one has to pass before the target is gone.
  w.frames(1);
  EXPECT_EQ(lift.apply(rig, 0.5f, kept), 1) << "a destroyed target is let go";
}

}  // namespace
}  // namespace bd
