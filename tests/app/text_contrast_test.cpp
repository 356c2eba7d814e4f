// Every text of every screen against what lies behind it: the panels, plates
// and buttons it sits on, over the brightest and the darkest picture the
// view behind them may show. A player must read each at 4.5:1 or better.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/game_app.h"
#include "engine/ui/ui_layout.h"
#include "frontend/price_tint.h"
#include "level/countdown_warning.h"
#include "platform/engine.h"
#include "platform/scenes.h"
#include "platform/widgets.h"

namespace bd {
namespace {

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(glm::vec3 c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }
float contrast(glm::vec3 a, glm::vec3 b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
glm::vec3 over(glm::vec4 top, glm::vec3 under) { return glm::vec3(top) * top.a + under * (1.0f - top.a); }

std::string pathOf(const Object* o) {
  std::string p = o->name();
  for (const Object* a = o->parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

// The worst contrast of the text at node over a white and over a black view:
// every plain image drawn before it (its own included) that covers its middle
// lies between, in drawing order. Pictures (icons, level art) are their own
// business: a text is not written on one.
float worstContrast(const UiLayout& layout, int node, glm::vec4 color) {
  const UiNode& t = layout.nodes[node];
  const glm::vec2 middle = (t.min + t.max) * 0.5f;
  float worst = 1e9f;
  for (glm::vec3 view : {glm::vec3(1.0f), glm::vec3(0.0f)}) {
    glm::vec3 bg = view;
    for (int i = 0; i <= node; ++i) {
      const UiNode& n = layout.nodes[i];
      if (n.image && !n.image->shownSprite() && n.contains(middle)) bg = over(n.image->color, bg);
    }
    worst = std::min(worst, contrast(over(color, bg), bg));
  }
  return worst;
}

std::string describeBehind(const UiLayout& layout, int node) {
  const UiNode& t = layout.nodes[node];
  const glm::vec2 middle = (t.min + t.max) * 0.5f;
  std::string out = "on";
  for (int i = 0; i <= node; ++i) {
    const UiNode& n = layout.nodes[i];
    if (n.image && !n.image->shownSprite() && n.contains(middle)) {
      const glm::vec4 c = n.image->color;
      out += " " + n.object->name() + "(" + std::to_string(c.r).substr(0, 4) + "," + std::to_string(c.g).substr(0, 4) +
             "," + std::to_string(c.b).substr(0, 4) + "," + std::to_string(c.a).substr(0, 4) + ")";
    }
  }
  return out;
}

// Shows the object and every hidden parent of it while check runs, then hides them again.
template <class F>
void whileShown(Object* o, F check) {
  std::vector<Object*> shown;
  for (Object* a = o; a; a = a->parent()) {
    if (!a->activeSelf()) shown.push_back(a);
  }
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) (*it)->setActive(true);
  check();
  for (Object* a : shown) a->setActive(false);
}

TEST(TextContrast, EveryTextOfEveryScreenReadsAtFourAndAHalfToOne) {
  AppSetup setup;
  setup.assetRoot = BINDAY_ASSET_DIR;
  setup.quiet = true;
  setup.locale = "zh_CN.UTF-8";
  GameApp app(setup);
  ASSERT_TRUE(app.launch()) << app.failure();
  for (const char* scene : {"health", "Loading", "Mainmenu", "levelselection", "store", "gameplay"}) {
    app.engine().scenes().load(scene);
    for (int i = 0; i < 2; ++i) app.frame(1.0 / 60);
    ASSERT_EQ(app.engine().scenes().activeName(), scene);
    int texts = 0;
    for (Object* o : app.engine().allObjects()) {
      const Text* text = o->get<Text>();
      if (!text || !text->enabled() || text->color.a <= 0.0f) continue;
      whileShown(o, [&] {
        const UiLayout layout = layoutInterface(app.engine(), {1280, 720});
        const int node = layout.find(o);
        if (node < 0 || !layout.nodes[node].text) return;  // a world text, or one that hides itself
        const UiNode& n = layout.nodes[node];
        const glm::vec2 middle = (n.min + n.max) * 0.5f;
        // Scrolled out of its view (a later level page): its twin on the page shown is checked.
        if (middle.x < n.clip.x || middle.x > n.clip.z || middle.y < n.clip.y || middle.y > n.clip.w) return;
        ++texts;
        // The colours the game may give it too: a price out of reach, the
        // countdown's warning (on its plate, or the figure's own).
        std::vector<glm::vec4> colors{text->color};
        if (const auto* p = o->get<PriceTint>()) colors.push_back(p->tooDearColor);
        if (const auto* w = o->get<CountdownWarning>()) {
          if (Image* plate = w->plate ? w->plate->get<Image>() : nullptr) {
            const glm::vec4 normal = plate->color;
            plate->color = w->warnPlateColor;
            EXPECT_GE(worstContrast(layout, node, text->color), 4.5f) << scene << ": " << pathOf(o) << " warning";
            plate->color = normal;
          } else {
            colors.push_back(w->warnColor);
          }
        }
        for (glm::vec4 c : colors) {
          EXPECT_GE(worstContrast(layout, node, c), 4.5f)
              << scene << ": " << pathOf(o) << " \"" << text->text << "\" in " << c.r << "," << c.g << "," << c.b << " "
              << describeBehind(layout, node);
        }
      });
    }
    EXPECT_GT(texts, 0) << scene;
  }
}

}  // namespace
}  // namespace bd
