#pragma once
// Keyframed clips as data (assets/tables/clips.json; the format is in
// docs/scene-format.md). A clip poses the children of the object that plays
// it: each track names a child by path and keys its position, rotation
// (Euler degrees) and scale. Clips only move visuals; how long a scene's
// clip lasts is still the scene's business.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/scene_loader.h"

namespace bd {

class Engine;
class Object;
struct ClipTargets;

// A bad clip file; the message names the file and the place in it.
class ClipError : public SceneError {
 public:
  using SceneError::SceneError;
};

enum class Interpolation {
  Linear,  // straight from key to key
  Smooth,  // eases out of every key and into the next (no overshoot)
  Step,    // holds each key's value until the next key
};

struct ClipKey {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

// One channel's keys, in rising time.
struct ClipCurve {
  std::vector<ClipKey> keys;
  Interpolation interpolation = Interpolation::Linear;
  bool empty() const { return keys.empty(); }
  // Before the first key its value, after the last key the last value.
  glm::vec3 sample(float t) const;
};

struct ClipTrack {
  std::string path;  // "Boom/Arm" below the playing object; "" is the object itself
  ClipCurve position;
  ClipCurve rotation;  // Euler degrees, interpolated as angles (so 0 to 360 is a full turn)
  ClipCurve scale;
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<ClipTrack> tracks;

  // The clip time for a playing time: wrapped when looping, else held at the end.
  float clipTimeAt(float playTime) const;
  // Poses root's children (and root for path "") at clip time t. Returns the
  // number of tracks whose path names no object below root.
  int apply(Object& root, float t) const;
  // The same through targets found before, while they still hold.
  int apply(Object& root, float t, ClipTargets& targets) const;
};

class ClipLibrary {
 public:
  const AnimationClip* find(const std::string& name) const;
  const std::map<std::string, AnimationClip>& clips() const { return clips_; }
  void add(AnimationClip clip);
  // Stands for a clip file that could not be read: every use reports why.
  static ClipLibrary unreadable(std::string error) {
    ClipLibrary l;
    l.error_ = std::move(error);
    return l;
  }
  const std::string& error() const { return error_; }

 private:
  std::map<std::string, AnimationClip> clips_;
  std::string error_;
};

// Reads a clip file's text; file names it in errors. Throws ClipError.
ClipLibrary parseClips(const std::string& text, const std::string& file);

// The object below root at path ("A/B"; "" or "." is root), active or not.
Object* findByPath(Object& root, const std::string& path);

// The game's clips (assets/tables/clips.json), read once per engine and kept
// on it (Engine::clipCache); none
// when the file is absent. Throws ClipError for a bad file.
const ClipLibrary& clipLibrary(Engine& engine);

}  // namespace bd
