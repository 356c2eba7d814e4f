/*
 * Turns the text of a clip file into checked clips and poses objects from them. Faults are caught
 * while parsing, so sampling can rely on a length above zero and on key times that rise. The
 * parsed library, or the error that stands for it, sits in the engine's clip cache, and later
 * calls are answered from there. Posing resolves each track's path to an object, keeps the result
 * for as long as the object tree is unchanged, and then writes sampled values into local
 * transforms.
 */
#include "engine/anim/animation_clips.h"

#include <algorithm>
#include <cmath>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/resources.h"
#include "platform/transform.h"

namespace bd {

namespace {

constexpr const char* kClipFile = "tables/clips.json";

// Counts the newlines before a byte offset, with the first line as 1: a newline at index 1 and an
// offset of 3 give "2". An offset past the end counts the whole text.
std::string lineOf(const std::string& text, size_t byte) {
  size_t line = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
  }
  return std::to_string(line);
}

// Reads one clip file, carrying where it is so every fault names its place.
class ClipParser {
 public:
  explicit ClipParser(std::string file) : file_(std::move(file)) {}

  ClipLibrary parse(const Json& doc) {
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
      fail("top", "a clip file is {\"clips\": [ {\"name\": ..., \"length\": ..., \"tracks\": [...]}, ... ]}");
    }
    onlyKeys(doc, "top", {"comment", "clips"});
    ClipLibrary library;
    const Json& clips = doc["clips"];
    for (size_t i = 0; i < clips.size(); ++i) {
      AnimationClip clip = parseClip(clips[i], "clips[" + std::to_string(i) + "]");
      // This check has to come before add(), which would replace the earlier clip of that name
      // without a word.
      if (library.find(clip.name)) fail("clips[" + std::to_string(i) + "]", "a second clip named '" + clip.name + "'");
      library.add(std::move(clip));
    }
    return library;
  }

 private:
  // Never returns, which is why interpolation() can end on a call to it and why the checks below
  // go straight on to use the value they tested.
  [[noreturn]] void fail(const std::string& where, const std::string& why) const {
    throw ClipError(file_ + ": " + where + ": " + why);
  }

  // Refuses keys outside the list, so a misspelt optional key such as "lop" is reported instead of
  // leaving the clip quietly unlooped.
  void onlyKeys(const Json& j, const std::string& where, std::initializer_list<const char*> allowed) const {
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
        fail(where, "unknown key '" + key + "'");
      }
    }
  }

  Interpolation interpolation(const Json& j, const std::string& where) const {
    if (j == "linear") return Interpolation::Linear;
    if (j == "smooth") return Interpolation::Smooth;
    if (j == "step") return Interpolation::Step;
    fail(where, "interpolation is \"linear\", \"smooth\" or \"step\"");
  }

  // The place is taken by value because the clip's name is added to it once known; later faults
  // then read like "clips[2] (wave).tracks[0]".
  AnimationClip parseClip(const Json& j, std::string where) {
    if (!j.is_object()) fail(where, "a clip is an object");
    AnimationClip clip;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      fail(where, "a clip needs a name");
    }
    clip.name = j["name"].get<std::string>();
    where += " (" + clip.name + ")";
    onlyKeys(j, where, {"comment", "name", "length", "loop", "interpolation", "tracks"});
    // Tested as a float, so a tiny number that rounds to 0 is refused too. clipTimeAt() takes a
    // remainder by this length, and zero would give it NaN.
    if (!j.contains("length") || !j["length"].is_number() || !(j["length"].get<float>() > 0.0f)) {
      fail(where, "length must be a number of seconds above 0");
    }
    // Must be set before the tracks are read: parseCurve() checks every key's time against it.
    clip.length = j["length"].get<float>();
    if (j.contains("loop")) {
      if (!j["loop"].is_boolean()) fail(where + ".loop", "true or false");
      clip.loop = j["loop"].get<bool>();
    }
    // The clip's mode replaces linear, and a track's own mode replaces the clip's.
    Interpolation byDefault = Interpolation::Linear;
    if (j.contains("interpolation")) byDefault = interpolation(j["interpolation"], where + ".interpolation");
    if (!j.contains("tracks") || !j["tracks"].is_array()) fail(where, "tracks must be a list");
    const Json& tracks = j["tracks"];
    for (size_t i = 0; i < tracks.size(); ++i) {
      clip.tracks.push_back(parseTrack(tracks[i], clip, byDefault, where + ".tracks[" + std::to_string(i) + "]"));
    }
    return clip;
  }

  ClipTrack parseTrack(const Json& j, const AnimationClip& clip, Interpolation byDefault, const std::string& where) {
    if (!j.is_object()) fail(where, "a track is an object");
    onlyKeys(j, where, {"comment", "path", "interpolation", "position", "rotation", "scale"});
    ClipTrack track;
    if (!j.contains("path") || !j["path"].is_string()) fail(where, "a track needs a path (\"\" for the object itself)");
    track.path = j["path"].get<std::string>();
    Interpolation mode = byDefault;
    if (j.contains("interpolation")) mode = interpolation(j["interpolation"], where + ".interpolation");
    // The pairs point into the local track, so one loop fills all three channels. A channel that
    // is not in the file keeps an empty curve, and apply() then leaves that part of the transform
    // alone.
    for (auto [name, curve] : {std::pair{"position", &track.position}, std::pair{"rotation", &track.rotation},
                               std::pair{"scale", &track.scale}}) {
      if (j.contains(name)) *curve = parseCurve(j[name], clip, mode, where + "." + name);
    }
    if (track.position.empty() && track.rotation.empty() && track.scale.empty()) {
      fail(where, "a track keys at least one of position, rotation, scale");
    }
    return track;
  }

  ClipCurve parseCurve(const Json& j, const AnimationClip& clip, Interpolation mode, const std::string& where) {
    if (!j.is_array() || j.empty()) fail(where, "a list of keys [time, x, y, z]");
    ClipCurve curve;
    curve.interpolation = mode;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string at = where + "[" + std::to_string(i) + "]";
      const Json& k = j[i];
      if (!k.is_array() || k.size() != 4 ||
          std::any_of(k.begin(), k.end(), [](const Json& n) { return !n.is_number(); })) {
        fail(at, "a key is [time, x, y, z]");
      }
      ClipKey key{k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}};
      // Both ends are allowed: in a clip of length 2, keys at 0 and 2 pass and one at 2.1 fails.
      if (key.time < 0.0f || key.time > clip.length) {
        fail(at, "time " + Json(key.time).dump() + " is outside the clip (0 to " + Json(clip.length).dump() + ")");
      }
      // Equal times are refused as well, since sample() divides by the gap between neighbouring
      // keys. Times 0, 1, 1 fail at the third key.
      if (!curve.keys.empty() && key.time <= curve.keys.back().time) fail(at, "key times must rise");
      curve.keys.push_back(key);
    }
    return curve;
  }

  std::string file_;
};

}  // namespace

// Blends between the last key at or before t and the first one after it. The two early returns for
// the ends guarantee that both neighbours exist. With keys at 1 and 3, t = 1.5 gives u = 0.25;
// Linear uses that as it is, while Smooth turns it into 0.15625.
glm::vec3 ClipCurve::sample(float t) const {
  if (keys.empty()) return glm::vec3(0.0f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Looks for a key strictly later than t, so a t that falls exactly on a key starts from that
  // key, and Step changes value at that moment.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const ClipKey& k) { return v < k.time; });
  const ClipKey& b = *next;
  const ClipKey& a = *(next - 1);
  float u = (t - a.time) / (b.time - a.time);
  switch (interpolation) {
    case Interpolation::Step:
      return a.value;
    case Interpolation::Smooth:
      u = u * u * (3.0f - 2.0f * u);
      break;
    case Interpolation::Linear:
      break;
  }
  return glm::mix(a.value, b.value, u);
}

// With length 2, a playing time of 5 becomes 1 when looping and 2 when not. A looping clip wraps
// to 0 at exactly its length, and times below 0 give 0 either way.
float AnimationClip::clipTimeAt(float playTime) const {
  if (playTime <= 0.0f) return 0.0f;
  if (!loop) return std::min(playTime, length);
  return std::fmod(playTime, length);
}

// The targets are thrown away afterwards, so each call searches all the paths again. Code that
// poses every frame does better to keep its own ClipTargets.
int AnimationClip::apply(Object& root, float t) const {
  ClipTargets once;
  return apply(root, t, once);
}

int AnimationClip::apply(Object& root, float t, ClipTargets& targets) const {
  const unsigned long tree = root.engine().treeVersion();
  // Found objects are reused only for the same clip and the same tree version; after any change to
  // either, all paths are looked up afresh.
  if (targets.clip != this || targets.tree != tree || targets.objects.size() != tracks.size()) {
    targets.clip = this;
    targets.tree = tree;
    targets.objects.clear();
    targets.missing = 0;
    for (const ClipTrack& track : tracks) {
      // A missing object is stored as null rather than skipped, because the loop below pairs
      // objects with tracks by index.
      targets.objects.push_back(findByPath(root, track.path));
      if (!targets.objects.back()) ++targets.missing;
    }
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    Object* target = targets.objects[i];
    if (!target) continue;
    const ClipTrack& track = tracks[i];
    Transform& tr = target->transform();
    if (!track.position.empty()) tr.setLocalPosition(track.position.sample(t));
    if (!track.rotation.empty()) tr.setLocalRotation(eulerDegrees(track.rotation.sample(t)));
    if (!track.scale.empty()) tr.setLocalScale(track.scale.sample(t));
  }
  // Counted when the paths were looked up, so later frames report the same number without
  // searching.
  return targets.missing;
}

// The pointer stays good while other clips are added, since map entries do not move, but it must
// not outlive the library.
const AnimationClip* ClipLibrary::find(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

void ClipLibrary::add(AnimationClip clip) {
  // The key is a copy of its own, so moving the clip into the map cannot empty it.
  std::string name = clip.name;
  clips_.insert_or_assign(std::move(name), std::move(clip));
}

ClipLibrary parseClips(const std::string& text, const std::string& file) {
  Json doc;
  // A parse error is also a Json::exception, so it is caught first; only it carries the byte
  // offset that gives the line.
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw ClipError(file + ":" + lineOf(text, e.byte) + ": " + e.what());
  } catch (const Json::exception& e) {
    throw ClipError(file + ": " + e.what());
  }
  try {
    return ClipParser(file).parse(doc);
  } catch (const Json::exception& e) {
    // A value of a type the checks did not foresee.
    throw ClipError(file + ": " + e.what());
  }
}

// Goes down one name per turn and stops with null at the first that is not found. Empty parts and
// "." are skipped, so "A//B" and "./A/B/" lead to the same object as "A/B".
Object* findByPath(Object& root, const std::string& path) {
  Object* at = &root;
  size_t begin = 0;
  while (at && begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + begin, end - begin);
    if (!part.empty() && part != ".") at = at->child(part);
    begin = end + 1;
  }
  return at;
}

const ClipLibrary& clipLibrary(Engine& engine) {
  if (!engine.clipCache()) {
    std::shared_ptr<const ClipLibrary> loaded;
    if (auto text = engine.resources().loadText(kClipFile)) {
      try {
        loaded = std::make_shared<const ClipLibrary>(parseClips(*text, kClipFile));
      } catch (const ClipError& e) {
        // The failure is cached too: the file is parsed once, and the check below throws the same
        // message on each later call.
        loaded = std::make_shared<const ClipLibrary>(ClipLibrary::unreadable(e.what()));
      }
    } else {
      // An empty library is cached for an absent file, so it is not looked for again and every
      // find() gives null.
      loaded = std::make_shared<const ClipLibrary>();
    }
    engine.setClipCache(std::move(loaded));
  }
  const ClipLibrary& clips = *engine.clipCache();
  if (!clips.error().empty()) throw ClipError(clips.error());
  return clips;
}

}  // namespace bd
