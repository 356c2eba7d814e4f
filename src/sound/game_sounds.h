#pragma once
// The game's sounds, drawn at start-up on the engine's synthesiser: the
// button click, the coin chime, the arm's pick-up, the drop-off's unloading,
// the win and fail tunes, the countdown's tick and the music loop.
#include "platform/synth.h"

namespace bd {

namespace sounds {
inline constexpr const char* kClick = "click";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kArm = "arm";
inline constexpr const char* kUnload = "unload";
inline constexpr const char* kWin = "win";
inline constexpr const char* kFail = "fail";
inline constexpr const char* kTick = "tick";  // the countdown's last seconds
inline constexpr const char* kMusic = "music";  // the one that loops
}  // namespace sounds

const synth::Library& gameSounds();

}  // namespace bd
