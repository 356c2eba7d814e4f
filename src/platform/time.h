#pragma once
// The one clock of the game. Scaled time stops while the time scale is 0;
// unscaled time always runs.
namespace bd {

class Time {
 public:
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

  // This frame's step: scaled by the time scale, and as the wall clock saw it.
  // Inside a physics step deltaTime() is the fixed step.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : static_cast<float>(deltaTime_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  // Seconds of scaled game time since launch, and of wall time.
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  long frameCount() const { return frameCount_; }

  // The physics step, in scaled seconds; independent of the frame rate.
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float step) { fixedDeltaTime_ = step; }

 private:
  friend class Engine;
  void beginFrame(double unscaledDt) {
    unscaledDeltaTime_ = unscaledDt;
    deltaTime_ = unscaledDt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDt;
    ++frameCount_;
  }

  float timeScale_ = 1.0f;
  double deltaTime_ = 0.0;
  double unscaledDeltaTime_ = 0.0;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  long frameCount_ = 0;
  float fixedDeltaTime_ = 1.0f / 60.0f;
  bool inFixedStep_ = false;
};

}  // namespace bd
