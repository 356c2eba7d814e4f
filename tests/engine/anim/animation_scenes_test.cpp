// The films of the real scenes: every pick-up film the points name is there
// with a "Take 001" that ends inside the time its point waits, every track of
// every clip finds its part, and the film's bins start and end where the
// point's own bins stand, so swapping one set for the other does not show.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "level/point_rows.h"
#include "platform/animation.h"
#include "engine/anim/animation_clips.h"
#include "support/test_world.h"

namespace bd {
namespace {

std::string sceneText(const std::string& file) {
  std::ifstream in(std::string(BINDAY_ASSET_DIR) + "/scenes/" + file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<Object*> objectsNamed(test::TestWorld& w, const std::string& name) {
  std::vector<Object*> found;
  for (Object* o : w.engine().allObjects()) {
    if (o->name() == name) found.push_back(o);
  }
  return found;
}

void expectNear(glm::vec3 got, glm::vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.z, want.z, 0.01f) << what;
}

class SceneFilms : public ::testing::Test {
 protected:
  void load(const std::string& file) {
    w.load(R"({"objects":[{"name":"NativeBridge","components":{"Constant":{"isTest":true}}}]})");
    ASSERT_NO_THROW(w.load(sceneText(file)));
  }
  test::TestWorld w;
};

TEST_F(SceneFilms, EveryPickupFilmFitsItsWindowAndHandsItsBinsBack) {
  load("gameplay.json");
  const AnimationClip* take = clipLibrary(w.engine()).find("Take 001");
  ASSERT_NE(take, nullptr);
  for (const PointRow& row : pointRows()) {
    if (!row.animationObject) continue;
    SCOPED_TRACE(std::string(row.className) + " films on " + row.animationObject);
    const std::vector<Object*> films = objectsNamed(w, row.animationObject);
    ASSERT_EQ(films.size(), 1u);
    Object& film = *films[0];
    auto* animation = film.get<Animation>();
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->hasClip("Take 001"));
    EXPECT_GT(animation->clipLength("Take 001"), 0.0f);
    EXPECT_LE(animation->clipLength("Take 001"), row.returnDelay());
    EXPECT_LE(take->length, row.returnDelay());

    // The point is the film's grandparent (point / TruckModel / film).
    ASSERT_NE(film.parent(), nullptr);
    Object* point = film.parent()->parent();
    ASSERT_NE(point, nullptr);
    for (float t : {0.0f, take->length}) {
      EXPECT_EQ(take->apply(film, t), 0) << "tracks that name no part at " << t << " s";
      for (int i = 1; i <= 3; ++i) {
        Object* filmBin = findByPath(film, "Lift" + std::to_string(i) + "/Bin");
        Object* can = findByPath(*point, "Cans/Can" + std::to_string(i));
        ASSERT_NE(filmBin, nullptr);
        ASSERT_NE(can, nullptr);
        expectNear(filmBin->transform().position(), can->transform().position(),
                   "bin " + std::to_string(i) + " at " + std::to_string(t) + " s");
      }
    }
  }
}

TEST_F(SceneFilms, TheUnloadingEndsBeforeTheWinAndMovesEveryPart) {
  load("gameplay.json");
  const std::vector<Object*> dropOffs = objectsNamed(w, "DropOff");
  ASSERT_EQ(dropOffs.size(), 1u);
  auto* animator = dropOffs[0]->get<Animator>();
  ASSERT_NE(animator, nullptr);
  const AnimationClip* unload = clipLibrary(w.engine()).find(animator->clip);
  ASSERT_NE(unload, nullptr);
  // The drop-off switches back to the driving camera 9 s after the unloading starts.
  EXPECT_LE(unload->length, 9.0f);
  EXPECT_EQ(unload->apply(*dropOffs[0], unload->length * 0.5f), 0);
}

TEST_F(SceneFilms, TheShowroomTruckDrivesInWithEveryPart) {
  load("store.json");
  int keyed = 0;
  for (Object* o : w.engine().allObjects()) {
    auto* animator = o->get<Animator>();
    if (!animator) continue;
    const AnimationClip* clip = clipLibrary(w.engine()).find(animator->clip);
    if (!clip) continue;  // a clip that is only timed
    ++keyed;
    SCOPED_TRACE(o->name() + " plays " + animator->clip);
    EXPECT_EQ(clip->apply(*o, clip->length * 0.5f), 0);
  }
  EXPECT_GE(keyed, 1);
}

}  // namespace
}  // namespace bd
