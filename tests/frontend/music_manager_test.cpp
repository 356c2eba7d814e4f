// The music switch: "music" decides the volume and the two pictures, a frame
// after it changes; other values freeze both.
#include "frontend/music_manager.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace bd {
namespace {

const char* kScene = R"({"objects":[
  {"name":"Music","components":{"MusicManager":{"music_on":"On","music_off":"Off"}}},
  {"name":"On"},{"name":"Off"}]})";

class Music : public ::testing::Test {
 protected:
  MusicManager& music() { return *w.component<MusicManager>("Music"); }
  float volume() { return w.engine().audio().masterVolume(); }
  bool on() { return w.object("On")->activeSelf(); }
  bool off() { return w.object("Off")->activeSelf(); }
  test::TestWorld w;
};

TEST_F(Music, CreatedAsOnWhenItsObjectIsCreated) {
  w.load(kScene);
  EXPECT_EQ(w.prefs().getInt("music"), 1);  // before any frame
  w.engine().audio().setMasterVolume(0.3f);
  w.frames(1);
  EXPECT_FLOAT_EQ(volume(), 1.0f);
  EXPECT_TRUE(on());
  EXPECT_FALSE(off());
}

TEST_F(Music, StoredOffIsKept) {
  w.prefs().setInt("music", 0);
  w.load(kScene);
  w.frames(1);
  EXPECT_EQ(w.prefs().getInt("music"), 0);
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_FALSE(on());
  EXPECT_TRUE(off());
}

TEST_F(Music, SetMusicShowsInTheNextFrame) {
  w.load(kScene);
  w.frames(1);
  music().setMusic(0);
  EXPECT_EQ(w.prefs().getInt("music"), 0);
  EXPECT_TRUE(on());  // not yet
  w.frames(1);
  EXPECT_FLOAT_EQ(volume(), 0.0f);
  EXPECT_FALSE(on());
  EXPECT_TRUE(off());
}

TEST_F(Music, OtherValuesFreezePicturesAndVolume) {
  w.load(kScene);
  w.frames(1);
  music().setMusic(0);
  w.frames(1);
  music().setMusic(5);
  w.engine().audio().setMasterVolume(0.6f);  // someone else sets it: it stays
  w.frames(3);
  EXPECT_EQ(w.prefs().getInt("music"), 5);
  EXPECT_FLOAT_EQ(volume(), 0.6f);
  EXPECT_FALSE(on());
  EXPECT_TRUE(off());
}

}  // namespace
}  // namespace bd
