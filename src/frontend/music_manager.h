#pragma once
// The music switch: "music" (1 on, 0 off) decides the master volume and
// which of the two pictures shows, every frame. Any other stored value
// leaves both as they last were.
#include "platform/component.h"

namespace bd {

class MusicManager : public Component {
  BD_COMPONENT(MusicManager)
 public:
  static void describe(ClassBuilder<MusicManager>& c);
  void awake() override;
  void update() override;

  // Bound to the music buttons with 1 and 0; shows in the next frame.
  void setMusic(int num);

  ObjRef music_on;
  ObjRef music_off;
};

}  // namespace bd
