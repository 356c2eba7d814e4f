/*
 * Exercises a paged scroll view: how its pages are laid out, which page a swipe ends on, the
 * easing towards it, and the arrows and indicator icons that follow it. pagedScene builds the
 * scene as JSON text, and the Paged fixture loads it and runs one frame before reading any
 * component. Swipes are played by moving the content and calling the drag handlers in order, with
 * world time passing in between. Changing page sets _currentPage at once, while the content eases
 * there over later frames.
 */
#include "effects/scroll_snap_rect.h"

#include <gtest/gtest.h>

#include "platform/widgets.h"
#include "support/test_world.h"

namespace bd {
namespace {

// A 720-wide paged view of eight pages, arrows and a row of indicator icons.
std::string pagedScene(const std::string& viewFlags = R"("horizontal":true,"vertical":false)", int icons = 8,
                       const std::string& iconExtra = "") {
  // A comma goes before each entry except the first, to keep the JSON valid. iconExtra is appended
  // as it stands and has to bring its own leading comma.
  std::string pages, dots;
  for (int i = 0; i < 8; ++i) {
    pages += std::string(i ? "," : "") + R"({"name":"Page )" + std::to_string(i) +
             R"(","components":{"RectTransform":{"anchorMin":[0.5,0],"anchorMax":[0.5,1],"sizeDelta":[720,0]}}})";
  }
  for (int i = 0; i < icons; ++i) {
    dots += std::string(i ? "," : "") + R"({"name":"Dot )" + std::to_string(i) +
            R"(","components":{"RectTransform":{"sizeDelta":[20,20]},"Image":{}}})";
  }
  // The view is 720.6 wide on purpose: the pages are expected at whole multiples of 720. The two
  // sprites differ in size, 20 and 32, so a test can tell from the width which one an icon shows.
  return R"({"objects":[
    {"name":"Next","components":{"RectTransform":{},"Button":{}}},
    {"name":"Prev","components":{"RectTransform":{},"Button":{}}},
    {"name":"Dots","components":{"RectTransform":{}},"children":[)" +
         dots + iconExtra + R"(]},
    {"name":"View","components":{
      "RectTransform":{"sizeDelta":[720.6,400]},
      "ScrollView":{"content":"./Content",)" +
         viewFlags + R"(},
      "ScrollSnapRect":{"nextButton":"Next","prevButton":"Prev","nextbtn":"Next","prebtn":"Prev",
        "pageSelectionIcons":"Dots",
        "unselectedPage":{"texture":"dot","rect":[0,0,20,20],"textureSize":[64,64]},
        "selectedPage":{"texture":"dot","rect":[20,0,32,32],"textureSize":[64,64]}}},
     "children":[{"name":"Content","components":{"RectTransform":{"anchorMin":[0.5,0],"anchorMax":[0.5,1]}},
       "children":[)" +
         pages + "]}]}]}";
}

class Paged : public ::testing::Test {
 protected:
  void SetUp() override { build(pagedScene()); }
  // The component pointers are fetched again on each build, as they belong to the scene just
  // loaded.
  void build(const std::string& scene) {
    w.load(scene);
    w.frames(1);
    snap = w.component<ScrollSnapRect>("View");
    view = w.component<ScrollView>("View");
  }
  glm::vec2 content() const { return view->contentPosition(); }
  // A drag that moves the content by dx over the given seconds.
  void swipe(float dx, double seconds) {
    // The pointer positions stay at zero and the content is moved directly, 10% before the wait
    // and 90% after it, so the whole dx falls between begin and end and the wait sets the swipe's
    // duration.
    snap->onBeginDrag({0, 0});
    view->setContentPosition(content() + glm::vec2(dx * 0.1f, 0));
    snap->onDrag({0, 0});
    w.seconds(seconds);
    view->setContentPosition(content() + glm::vec2(dx * 0.9f, 0));
    snap->onDrag({0, 0});
    snap->onEndDrag({0, 0});
  }
  void settle() {
    // The frame limit turns an easing that never finishes into a failed check instead of a hang.
    for (int i = 0; i < 600 && snap->easing(); ++i) w.frames(1);
  }
  test::TestWorld w;
  ScrollSnapRect* snap = nullptr;
  ScrollView* view = nullptr;
};

TEST_F(Paged, PagesLaidEdgeToEdgeOnWholeUnits) {
  ASSERT_EQ(snap->pagePositions().size(), 8u);
  for (int i = 0; i < 8; ++i) {
    // Eight pages of 720 make 5760, so the first page's centre lies 2880 - 360 = 2520 left of the
    // middle. The content moves the opposite way to show a page, hence the reversed signs: page 1
    // sits at -1800 and is shown with the content at 1800.
    EXPECT_EQ(snap->pagePositions()[i], glm::vec2(2520.0f - 720.0f * i, 0.0f)) << i;
    auto* page = w.object("Page " + std::to_string(i))->get<RectTransform>();
    EXPECT_EQ(page->anchoredPosition, glm::vec2(-2520.0f + 720.0f * i, 0.0f)) << i;
  }
  EXPECT_EQ(w.component<RectTransform>("Content")->sizeDelta, glm::vec2(5760, 0));
  EXPECT_EQ(content(), glm::vec2(2520, 0));
  EXPECT_EQ(snap->_currentPage, 0);
}

struct SwipeCase {
  const char* name;
  int fromPage;
  float dx;        // content movement; negative shows later pages
  double seconds;  // how long the finger moved
  int page;
};

// WithParamInterface is used rather than TestWithParam because Paged already derives from Test,
// and a second Test base would be ambiguous.
class Swipes : public Paged, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipes, EndOnTheRightPage) {
  const SwipeCase& c = GetParam();
  snap->SetPage(c.fromPage);
  swipe(c.dx, c.seconds);
  settle();
  EXPECT_EQ(snap->_currentPage, c.page);
  EXPECT_EQ(content(), snap->pagePositions()[c.page]);
}

// A quick swipe of moderate length steps one page; otherwise the nearest page wins. From page 0 at
// 2520, a slow -400 gives 2120, which is 320 from page 1 and 400 from page 0, so page 1. A quick
// -1500 gives 1020, only 60 from page 2 at 1080. A quick -90 from page 2 is too short to count as
// a step.
INSTANTIATE_TEST_SUITE_P(
    Paging, Swipes,
    ::testing::Values(SwipeCase{"QuickShortSwipeStepsOnePage", 0, -150, 0.1, 1},
                      SwipeCase{"QuickShortSwipeBackStepsOnePage", 3, 150, 0.1, 2},
                      SwipeCase{"SlowSwipeSnapsBackToNearest", 0, -150, 0.5, 0},
                      SwipeCase{"SlowLongSwipeSnapsToNearest", 0, -400, 0.5, 1},
                      SwipeCase{"QuickSwipeLongerThanAPageSnapsToNearest", 0, -1500, 0.1, 2},
                      SwipeCase{"QuickTinySwipeSnapsBack", 2, -90, 0.1, 2},
                      SwipeCase{"QuickSwipePastTheLastPageStays", 7, -150, 0.1, 7}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(Paged, NextOnTheLastAndPreviousOnTheFirstStay) {
  snap->SetPage(7);
  snap->NextScreen();
  settle();
  EXPECT_EQ(snap->_currentPage, 7);
  EXPECT_EQ(content(), snap->pagePositions()[7]);
  snap->SetPage(0);
  snap->PreviousScreen();
  settle();
  EXPECT_EQ(snap->_currentPage, 0);
  EXPECT_EQ(content(), snap->pagePositions()[0]);
}

TEST_F(Paged, EasingEndsExactlyOnThePageWithinHalfAUnit) {
  // Leftover scrolling speed has to be cleared by the easing, or the view would drift off the page
  // afterwards.
  view->velocity = glm::vec2(40, 0);
  snap->LerpToPage(3);
  const glm::vec2 target = snap->pagePositions()[3];
  glm::vec2 last = content();
  while (snap->easing()) {
    last = content();
    w.frames(1);
  }
  // last is the position before the final frame. It must still be at least half a unit away, since
  // the easing would have ended earlier otherwise; the final frame then sets the target exactly.
  EXPECT_GE(glm::distance(last, target), 0.5f);
  EXPECT_EQ(content(), target);
  EXPECT_EQ(view->velocity, glm::vec2(0.0f));
}

TEST_F(Paged, ArrowButtonsStepAndHideAtTheEnds) {
  w.frames(1);
  EXPECT_FALSE(w.object("Prev")->activeSelf());
  EXPECT_TRUE(w.object("Next")->activeSelf());
  w.object("Next")->get<Button>()->click();
  EXPECT_EQ(snap->_currentPage, 1);
  // The arrows are shown or hidden during a frame, so one has to run after each page change before
  // they are checked.
  w.frames(1);
  EXPECT_TRUE(w.object("Prev")->activeSelf());
  EXPECT_TRUE(w.object("Next")->activeSelf());
  snap->SetPage(7);
  w.frames(1);
  EXPECT_FALSE(w.object("Next")->activeSelf());
  EXPECT_TRUE(w.object("Prev")->activeSelf());
  w.object("Prev")->get<Button>()->click();
  EXPECT_EQ(snap->_currentPage, 6);
}

TEST_F(Paged, IndicatorsFollowThePage) {
  auto dot = [&](int i) { return w.object("Dot " + std::to_string(i))->get<Image>(); };
  ASSERT_TRUE(snap->showsPageSelection());
  // rect is x, y, width, height, so z is the sprite's width: 32 for the selected icon, 20 for the
  // others. The icon's own size follows its sprite.
  EXPECT_EQ(dot(0)->sprite->rect.z, 32.0f);
  EXPECT_EQ(w.object("Dot 0")->get<RectTransform>()->sizeDelta, glm::vec2(32, 32));
  snap->NextScreen();
  settle();
  EXPECT_EQ(dot(1)->sprite->rect.z, 32.0f);
  EXPECT_EQ(dot(0)->sprite->rect.z, 20.0f);
  EXPECT_EQ(w.object("Dot 0")->get<RectTransform>()->sizeDelta, glm::vec2(20, 20));
  EXPECT_EQ(w.object("Dot 1")->get<RectTransform>()->sizeDelta, glm::vec2(32, 32));
}

TEST(PagedWarnings, ConfusingDirectionDefaultsToHorizontal) {
  test::TestWorld w;
  w.load(pagedScene(R"("horizontal":true,"vertical":true)"));
  w.frames(1);
  EXPECT_TRUE(w.logged("Confusing setting of horizontal/vertical direction. Default set to horizontal."));
  // Page 1 at 2520 - 720 = 1800 with y 0 proves that the horizontal layout was taken.
  EXPECT_EQ(w.component<ScrollSnapRect>("View")->pagePositions()[1], glm::vec2(1800, 0));
}

TEST(PagedWarnings, IconCountMustMatchThePages) {
  test::TestWorld w;
  w.load(pagedScene(R"("horizontal":true,"vertical":false)", 7));
  w.frames(1);
  EXPECT_TRUE(w.logged("Different count of pages and selection icons - will not show page selection"));
  EXPECT_FALSE(w.component<ScrollSnapRect>("View")->showsPageSelection());
}

TEST(PagedWarnings, IconWithoutImage) {
  test::TestWorld w;
  // Seven icons and one bare object make eight children, so the count matches the pages and the
  // check for Image is reached. Counting from zero, the bare one is at position 7.
  w.load(pagedScene(R"("horizontal":true,"vertical":false)", 7, R"(,{"name":"Bare"})"));
  w.frames(1);
  EXPECT_TRUE(w.logged("Page selection icon at position 7 is missing Image component"));
  auto* snap = w.component<ScrollSnapRect>("View");
  snap->SetPage(7);
  snap->LerpToPage(7);
  w.frames(2);  // the missing icon is skipped, not fatal
  EXPECT_EQ(snap->_currentPage, 7);
}

}  // namespace
}  // namespace bd
