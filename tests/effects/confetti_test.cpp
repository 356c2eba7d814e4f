#include "effects/confetti.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_layout.h"
#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

// A complete panel with its button, hidden until the level is won.
const char* kPanel = R"({"objects":[{"name":"Canvas","components":{"RectTransform":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},
  "children":[{"name":"Complete","active":false,
    "components":{"RectTransform":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},"Image":{"color":[0,0,0,0.6]},
      "UiPanel":{},"ConfettiShower":{"count":40,"seconds":1}},
    "children":[{"name":"Next","components":{"RectTransform":{"sizeDelta":[1280,720]},"Image":{},"Button":{}}}]}]}]})";

TEST(Confetti, StartsWhenThePanelShowsAndEndsAfterItsTime) {
  test::TestWorld w;
  w.load(kPanel);
  auto* shower = w.component<ConfettiShower>("Complete");
  w.seconds(1.0);
  EXPECT_EQ(w.object("Confetti"), nullptr);  // nothing while the panel is hidden
  w.object("Complete")->setActive(true);
  w.frames(1);
  EXPECT_EQ(shower->falling, 40);
  w.seconds(1.5);
  EXPECT_GT(shower->falling, 0);  // the first shower still coming down
  w.seconds(6.0);
  EXPECT_EQ(shower->falling, 0);
  EXPECT_FALSE(w.object("Confetti")->activeSelf());
  // Shown again, it falls again.
  w.object("Complete")->setActive(false);
  w.frames(1);
  w.object("Complete")->setActive(true);
  w.frames(1);
  EXPECT_EQ(shower->falling, 40);
}

TEST(Confetti, FewerPiecesOnACheapPresetNoneWithoutParticles) {
  for (const auto& [share, pieces] : {std::pair{0.5f, 20}, std::pair{0.0f, 0}}) {
    test::TestWorld w;
    w.engine().renderSettings().setParticleShare(share);
    w.load(kPanel);
    w.object("Complete")->setActive(true);
    w.frames(1);
    EXPECT_EQ(w.component<ConfettiShower>("Complete")->falling, pieces) << share;
  }
}

TEST(Confetti, FallsWhileTheGameStandsStillAndTakesNoTaps) {
  test::TestWorld w;
  w.load(kPanel);
  w.engine().time().setTimeScale(0.0f);
  w.object("Complete")->setActive(true);
  w.seconds(1.0);
  const UiLayout layout = layoutInterface(w.engine(), {1280, 720});
  int shown = 0;
  for (const UiNode& n : layout.nodes) {
    if (n.object->name() != "Piece" || n.max.y < 0.0f || n.min.y > 720.0f) continue;
    ++shown;
    // A tap on a piece reaches the button under it.
    const int picked = pickNode(layout, 0.5f * (n.min + n.max));
    ASSERT_GE(picked, 0);
    EXPECT_EQ(layout.nodes[picked].object->name(), "Next");
  }
  EXPECT_GT(shown, 5);
}

// The complete panel of the game: the paper falls in a layer before the card,
// so the card and the reward on it lie over every piece.
TEST(Confetti, FallsBehindTheCardWhenThePanelGivesItALayer) {
  test::TestWorld w;
  w.load(R"({"objects":[{"name":"Canvas","components":{"RectTransform":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},
    "children":[{"name":"Complete","active":false,
      "components":{"RectTransform":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},"UiPanel":{},
        "ConfettiShower":{"count":40,"layer":"./Behind"}},
      "children":[{"name":"Behind","components":{"RectTransform":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}}},
        {"name":"Card","components":{"RectTransform":{"sizeDelta":[1000,500]},"Image":{}}}]}]}]})");
  w.object("Complete")->setActive(true);
  w.seconds(1.0);
  EXPECT_EQ(w.object("Confetti"), nullptr);
  const UiLayout layout = layoutInterface(w.engine(), {1280, 720});
  const int card = layout.find(w.object("Card"));
  const int behind = layout.find(w.object("Behind"));
  ASSERT_GE(card, 0);
  ASSERT_GE(behind, 0);
  int pieces = 0;
  for (int i = 0; i < static_cast<int>(layout.nodes.size()); ++i) {
    if (layout.nodes[i].object->name() != "Piece") continue;
    ++pieces;
    EXPECT_TRUE(layout.inside(i, behind));
    EXPECT_LT(i, card);  // drawn first: under the card
  }
  EXPECT_EQ(pieces, 40);
}

}  // namespace
}  // namespace bd
