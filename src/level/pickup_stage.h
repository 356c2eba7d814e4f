#pragma once
// One truck in the pick-up. While a point's (or the drop-off's) animation
// camera films, the player's truck is not drawn and the film's truck stands
// in its place: where the player stopped, facing the same way, in the
// player's paint, with the film's bins beside it and the animation camera
// carried along so that it frames the truck as it framed the film's own
// place. When the camera goes off, the player's truck is drawn again and the
// film's truck no longer is, in that same frame. Only drawing changes: no
// object is switched on or off here, and nothing moves the player's truck.
#include <vector>

#include "platform/component.h"
#include "platform/render.h"

namespace bd {

class PickupStage : public Component {
  BD_COMPONENT(PickupStage)
 public:
  static void describe(ClassBuilder<PickupStage>& c);
  void lateUpdate() override;
  void onDisable() override;

  // The film shows while this camera is active.
  ObjRef camera;
  // What is moved to the player's truck: the film's truck with its bins.
  ObjRef stage;
  // Where the film's truck stands when the film starts, in stage's own frame
  // (the truck's origin, and its turn about the vertical in degrees).
  glm::vec3 truckAt{0.0f};
  float truckYaw = 0.0f;
  // The player's truck, not drawn while the film shows.
  ObjRef player;
  // The painted bodies: the player's paint is copied onto the film's. With
  // no film body given, the stage's first part named "Body" is painted.
  ObjRef playerBody;
  ObjRef filmBody;

  bool showing() const { return showing_; }

  // Where the film's truck stands as the scene placed it, before any film
  // carried the stage off, and the way it faces (flat): the place in the
  // bay a truck stops on to be filmed.
  struct Spot {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
  };
  Spot filmSpot() const;

 private:
  struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  void beginFilm();
  void endFilm();
  void placeStage();
  void paintFilmTruck();

  bool showing_ = false;
  bool hasOriginals_ = false;
  Pose stageLocal_, cameraLocal_;  // as the scene placed them
  std::vector<MeshRenderer*> hiddenPlayer_;
};

// Draws or hides every renderer of the object and below it; returns those it
// changed, so that a hide can be undone without touching any other.
std::vector<MeshRenderer*> setDrawn(Object& root, bool drawn);

}  // namespace bd
