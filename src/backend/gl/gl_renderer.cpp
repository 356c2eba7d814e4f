#include "backend/gl/gl_renderer.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include <stb/stb_image_write.h>

#include "backend/gl/gl_api.h"
#include "backend/gl/gl_util.h"
#include "backend/gl/interface_renderer.h"
#include "backend/gl/render_target.h"
#include "backend/gl/scene_renderer.h"
#include "engine/render/scene_fade.h"
#include "engine/ui/ui_layout.h"
#include "platform/engine.h"
#include "platform/screen_capture.h"

namespace bd {

namespace {

// A free name in dir for a new screenshot, stamped with the local time.
std::string screenshotPath(const std::string& dir) {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  namespace fs = std::filesystem;
  fs::path base = dir.empty() ? fs::current_path() : fs::path(dir);
  fs::path p = base / (std::string("screenshot-") + stamp + ".png");
  for (int n = 2; fs::exists(p); ++n) p = base / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
  return p.string();
}

// The game's own screenshots (its developer key): kept until the frame is shown.
class FrameCapture : public ScreenCapture {
 public:
  struct Asked {
    std::string path;
    int scale;
  };
  explicit FrameCapture(const std::string& dir) : dir_(dir) {}
  std::string baseDir() const override { return dir_.empty() ? std::filesystem::current_path().string() : dir_; }
  bool save(const std::string& path, int scale) override {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return false;
    asked_.push_back({path, std::clamp(scale, 1, kMaxScale)});
    return true;
  }
  std::vector<Asked> take() { return std::exchange(asked_, {}); }
  // A larger picture than this many times the window is more memory than it is worth.
  static constexpr int kMaxScale = 5;

 private:
  std::string dir_;
  std::vector<Asked> asked_;
};

}  // namespace

struct GlRenderer::Impl {
  explicit Impl(const DrawSurface& w) : window(w) {}
  const DrawSurface& window;
  RendererSettings settings;
  std::unique_ptr<FrameCapture> capture;
  std::unique_ptr<gl::TextureCache> textures;
  const Resources* texturesFor = nullptr;
  std::unique_ptr<SceneRenderer> scene = std::make_unique<SceneRenderer>();
  std::unique_ptr<InterfaceRenderer> ui = std::make_unique<InterfaceRenderer>();
  RenderQuality quality = RenderQuality::High;
  QualityPreset preset = presetFor(RenderQuality::High);
  // The 3D picture when it is drawn smaller than the window, then stretched over it.
  gl::RenderTarget sceneTarget;
  std::string warning;
  // A new scene fades in from black over its first frames drawn. The fade
  // counts drawn frames' time, each at most a twentieth of a second, so the
  // long first frame after a load does not skip it; it only draws, and
  // nothing waits for it.
  int fadeForLoad = -1;
  float fadeAge = 0.0f;
  // A timing run's pass left out of every other block of frames.
  std::string leftOutPass;
  int leaveOutBlock = 0;
  long framesDrawn = 0;
  bool leftOutLast = false;

  ~Impl() { sceneTarget.release(); }
  void addWarning(const std::string& what) { warning = warning.empty() ? what : warning + "; " + what; }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::create(const DrawSurface& window, const RendererSettings& settings,
                                               std::string& why) {
  auto impl = std::make_unique<Impl>(window);
  impl->settings = settings;
  impl->capture = std::make_unique<FrameCapture>(settings.screenshotDir);
  if (!impl->scene->init(why)) return nullptr;
  std::string fontWhy;
  if (!impl->ui->init(settings.fontPath, fontWhy)) {
    why = fontWhy;
    return nullptr;
  }
  if (!fontWhy.empty()) impl->addWarning(fontWhy + "; texts are not drawn");
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  std::unique_ptr<GlRenderer> made(new GlRenderer(std::move(impl)));
  made->setQuality(settings.quality);
  return made;
}

void GlRenderer::render(Engine& engine) {
  Impl& r = *impl_;
  if (!r.textures || r.texturesFor != &engine.resources()) {
    r.textures = std::make_unique<gl::TextureCache>(engine.resources());
    r.texturesFor = &engine.resources();
  }
  r.textures->setTrilinear(r.preset.trilinear);
  engine.renderSettings().setParticleShare(r.preset.particleShare);
  const glm::ivec2 d = r.window.drawableSize();
  const glm::ivec2 s = scaledSize(d, r.preset.renderScale);
  const glm::vec4 fade(0.0f, 0.0f, 0.0f, sceneVeil(engine));
  ++r.framesDrawn;
  r.leftOutLast = r.leaveOutBlock > 0 && (r.framesDrawn / r.leaveOutBlock) % 2 == 1;
  const auto drawn = [&](const char* pass) { return !r.leftOutLast || r.leftOutPass != pass; };
  // Drawn off screen at every size, full size too: the window has no depth
  // buffer (window_backend.cpp).
  if (r.sceneTarget.ensure(s, gl::RenderTarget::Kind::ColourAndDepth)) {
    if (drawn("scene")) r.scene->draw(engine, r.sceneTarget.framebuffer(), s, *r.textures);
    // The stretch covers every pixel of the window: the interface's dims and
    // the fade are laid on it and on the quads under them, not drawn.
    const ColourFold fold = r.ui->prepare(r.window.layout(engine), *r.textures, fade);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, d.x, d.y);
    // Pixel for pixel, the nearest texel is the exact one, and the copy Mesa
    // does fastest.
    if (drawn("stretch")) r.scene->stretch(r.sceneTarget.texture(), r.preset.sharpStretch || s == d, fold);
    if (drawn("interface")) r.ui->submit(d, *r.textures);
  } else {
    // A driver that refuses the target: the scene straight onto the window,
    // without depth testing there, is still a picture.
    r.scene->draw(engine, 0, d, *r.textures);
    r.ui->draw(r.window.layout(engine), d, *r.textures, fade);
  }
}

float GlRenderer::sceneVeil(Engine& engine) {
  Impl& r = *impl_;
  const int load = engine.scenes().loadsCompleted();
  if (load != r.fadeForLoad) {
    r.fadeForLoad = load;
    r.fadeAge = 0.0f;
  } else {
    r.fadeAge += std::min(engine.time().unscaledDeltaTime(), kLongestFadeStep);
  }
  return sceneFadeVeil(r.fadeAge);
}

std::string GlRenderer::writeScreenshots(bool screenshotKey) {
  Impl& r = *impl_;
  std::string saved;
  if (screenshotKey) {
    std::string path = screenshotPath(r.settings.screenshotDir), why;
    if (saveScreenshot(path, why)) saved = path;
    else r.addWarning(why);
  }
  for (const FrameCapture::Asked& asked : r.capture->take()) {
    std::string why;
    if (!writeFrame(asked.path, asked.scale, why)) r.addWarning(why);
  }
  return saved;
}

ScreenCapture& GlRenderer::screenCapture() { return *impl_->capture; }

bool GlRenderer::saveScreenshot(const std::string& path, std::string& why) { return writeFrame(path, 1, why); }

bool GlRenderer::writeFrame(const std::string& path, int scale, std::string& why) {
  const glm::ivec2 d = impl_->window.drawableSize();
  if (d.x <= 0 || d.y <= 0) {
    why = "the window has no pixels to save";
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<size_t>(d.x) * d.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, d.x, d.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The picture is opaque whatever blending left in the alpha channel.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  glm::ivec2 size = d;
  if (scale > 1) {
    // Each pixel becomes a square of scale x scale.
    size = d * scale;
    std::vector<unsigned char> big(static_cast<size_t>(size.x) * size.y * 4);
    for (int y = 0; y < size.y; ++y) {
      const unsigned char* row = pixels.data() + static_cast<size_t>(y / scale) * d.x * 4;
      unsigned char* out = big.data() + static_cast<size_t>(y) * size.x * 4;
      for (int x = 0; x < size.x; ++x) std::copy_n(row + static_cast<size_t>(x / scale) * 4, 4, out + static_cast<size_t>(x) * 4);
    }
    pixels = std::move(big);
  }
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(path.c_str(), size.x, size.y, 4, pixels.data(), size.x * 4)) {
    why = "cannot write the screenshot " + path;
    return false;
  }
  return true;
}

RenderQuality GlRenderer::quality() const { return impl_->quality; }

void GlRenderer::setQuality(RenderQuality asked) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  impl_->quality = resolveQuality(asked, renderer ? renderer : "");
  impl_->preset = presetFor(impl_->quality);
  impl_->scene->setQuality(impl_->preset);
}

void GlRenderer::leaveOutEveryOther(const std::string& pass, int frames) {
  impl_->leftOutPass = pass;
  impl_->leaveOutBlock = std::max(frames, 1);
  impl_->framesDrawn = 0;
}

bool GlRenderer::leftOutLastFrame() const { return impl_->leftOutLast; }

std::string GlRenderer::takeWarning() {
  std::string w = std::move(impl_->warning);
  impl_->warning.clear();
  return w;
}

}  // namespace bd
