#pragma once
// The game in a window (the window build only): the loop that feeds the
// window's events to the engine, runs a frame of the game on the wall
// clock and shows it.
#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/cli.h"
#include "app/pass_share.h"

namespace bd {

class GameApp;

// What a hook may do with the window between drawing a frame and showing it.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  // Saves the frame just drawn as a PNG picture.
  virtual bool saveScreenshot(const std::string& path, std::string& why) = 0;
  // A mouse press and release at a point of the 1280 x 720 reference canvas
  // (y down from the top, as on the screen), handled before the next frame.
  virtual void click(float x, float y) = 0;
  // A press at one point dragged to another and let go, the same way; or
  // held there until the next click or drag (a finger kept on the wheel).
  virtual void drag(float fromX, float fromY, float toX, float toY, bool letGo = true) = 0;
};

struct WindowRunOptions {
  // Without these the desktop settings decide (1280 x 720, windowed, auto by default).
  WindowMode mode = WindowMode::Default;
  std::optional<std::pair<int, int>> resolution;  // window size
  std::optional<long> frames;                     // stop after this many frames
  bool vsync = true;
  // Every frame advances the game by this many seconds instead of the wall
  // clock's time (screenshots that must come out the same on every run).
  std::optional<double> fixedStep;
  // After each frame is drawn, before it is shown; frame counts from 0.
  std::function<void(long frame, WindowControl&)> afterFrame;
  // Into the gameplay scene with this level once the first frame is shown, past the launch screens;
  // a steering-mode choice that freezes the level is made at once (timing runs).
  std::optional<int> playLevel;
  bool sound = true;
  std::optional<RenderQuality> quality;
  // A drawing pass left out of every other block of frames (--leave-out).
  std::string leaveOut;
};

struct WindowRunStats {
  std::optional<std::chrono::steady_clock::time_point> firstPresented;
  std::vector<double> frameMs;  // each frame's wall time: events, game, drawing and showing it
  std::vector<bool> leftOut;    // with a pass left out: whether each frame was drawn without it
};

WindowRunOptions windowOptionsFrom(const CliOptions& options);

// The four lines of --stats: first_frame_ms (from the start of the process),
// frame_ms_median, frame_ms_p99 and peak_rss_mb; with a pass left out, also
// frame_ms_median_with_pass and frame_ms_median_without_pass.
void printStats(const WindowRunStats& stats, std::ostream& out);

// Opens the window, launches the game if it is not yet, and runs it until
// the game quits, the window is closed or the frames are done. Returns the
// exit code; err gets one line for each problem.
int runWindowed(GameApp& app, const WindowRunOptions& options, std::ostream& err, WindowRunStats* stats = nullptr);

}  // namespace bd
