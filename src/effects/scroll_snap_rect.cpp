/*
 * Turns a scroll view into pages by computing one content position per child and steering the
 * content to one of them. start() lays the pages out, jumps to the starting page and hooks up the
 * buttons. After that, buttons and drag ends both go through LerpToPage, which only stores a
 * target that update() approaches frame by frame. The page setters do nothing while _pagePositions
 * is empty, and beginning a drag cancels a running ease.
 */
#include "effects/scroll_snap_rect.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd {

namespace {
// The interface's reference canvas, the parent of every root rectangle.
const glm::vec2 kCanvasSize(1280.0f, 720.0f);
// The page-arrow rule is made for the eight levels.
constexpr int kLastArrowPage = 7;

// Climbs to the root first and works the size out on the way back, since a rectangle's size
// depends on its parent's. An object without a RectTransform passes its parent's size on.
glm::vec2 rectSize(const Object* o) {
  if (!o) return kCanvasSize;
  const glm::vec2 parent = rectSize(o->parent());
  const auto* rect = o->get<RectTransform>();
  return rect ? rect->size(parent) : parent;
}
}  // namespace

void ScrollSnapRect::describe(ClassBuilder<ScrollSnapRect>& c) {
  c.field("startingPage", &ScrollSnapRect::startingPage);
  c.field("fastSwipeThresholdTime", &ScrollSnapRect::fastSwipeThresholdTime);
  c.field("fastSwipeThresholdDistance", &ScrollSnapRect::fastSwipeThresholdDistance);
  c.field("decelerationRate", &ScrollSnapRect::decelerationRate);
  c.field("prevButton", &ScrollSnapRect::prevButton);
  c.field("nextButton", &ScrollSnapRect::nextButton);
  c.field("unselectedPage", &ScrollSnapRect::unselectedPage);
  c.field("selectedPage", &ScrollSnapRect::selectedPage);
  c.field("pageSelectionIcons", &ScrollSnapRect::pageSelectionIcons);
  c.field("_currentPage", &ScrollSnapRect::_currentPage);
  c.field("nextbtn", &ScrollSnapRect::nextbtn);
  c.field("prebtn", &ScrollSnapRect::prebtn);
  c.op("NextScreen", &ScrollSnapRect::NextScreen);
  c.op("PreviousScreen", &ScrollSnapRect::PreviousScreen);
  c.op("SetPage", &ScrollSnapRect::SetPage);
  c.op("LerpToPage", &ScrollSnapRect::LerpToPage);
}

// The order matters: SetPage does nothing until SetPagePositions has filled the table, and
// InitPageSelection decides whether icons are shown before SetPageSelection touches them.
void ScrollSnapRect::start() {
  _scrollRectComponent = object().get<ScrollView>();
  _scrollRectRect = object().get<RectTransform>();
  _container = _scrollRectComponent ? _scrollRectComponent->content.get() : nullptr;
  _pageCount = _container ? static_cast<int>(_container->children().size()) : 0;

  const bool h = _scrollRectComponent && _scrollRectComponent->horizontal;
  const bool v = _scrollRectComponent && _scrollRectComponent->vertical;
  if (h && !v) {
    _horizontal = true;
  } else if (!h && v) {
    _horizontal = false;
  } else {
    log().write("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  }

  _lerp = false;
  SetPagePositions();
  SetPage(startingPage);
  InitPageSelection();
  if (_showPageSelection) SetPageSelection(startingPage);

  // The listeners live in the buttons and may be called after this component is gone, so they test
  // a Ref instead of capturing this.
  Ref<ScrollSnapRect> self(this);
  if (nextButton) {
    if (auto* b = nextButton->get<Button>()) b->listeners.push_back([self] {
        if (self) self->NextScreen();
      });
  }
  if (prevButton) {
    if (auto* b = prevButton->get<Button>()) b->listeners.push_back([self] {
        if (self) self->PreviousScreen();
      });
  }
}

// Each stored content position is the negative of its child's, which cancels the child's offset
// from the content's centre. With three pages in a 1280 wide view the container is 3840 wide, the
// children sit at x -1280, 0 and 1280, and the stored positions are 1280, 0 and -1280. Vertical
// pages run downward, so their stored y grows with the index.
void ScrollSnapRect::SetPagePositions() {
  _pagePositions.clear();
  if (!_container) return;
  const glm::vec2 viewport = rectSize(&object());
  int width = 0, height = 0;
  if (_horizontal) {
    width = static_cast<int>(viewport.x);
    _fastSwipeThresholdMaxLimit = width;
  } else {
    height = static_cast<int>(viewport.y);
    _fastSwipeThresholdMaxLimit = height;
  }
  const int containerWidth = width * _pageCount;
  const int containerHeight = height * _pageCount;
  if (auto* rect = _container->get<RectTransform>()) {
    rect->sizeDelta = glm::vec2(static_cast<float>(containerWidth), static_cast<float>(containerHeight));
    rect->anchoredPosition = glm::vec2(static_cast<float>(containerWidth / 2), static_cast<float>(containerHeight / 2));
  }
  for (int i = 0; i < _pageCount; ++i) {
    const glm::vec2 pos = _horizontal
                              ? glm::vec2(static_cast<float>(i * width - containerWidth / 2 + width / 2), 0.0f)
                              : glm::vec2(0.0f, static_cast<float>(containerHeight / 2 - height / 2 - i * height));
    if (auto* rect = _container->children()[static_cast<size_t>(i)]->get<RectTransform>()) rect->anchoredPosition = pos;
    _pagePositions.push_back(-pos);
  }
}

// Without pages the upper bound would be -1, below the lower one, which std::clamp does not allow;
// the max keeps it at 0.
int ScrollSnapRect::clampPage(int index) const { return std::clamp(index, 0, std::max(_pageCount - 1, 0)); }

void ScrollSnapRect::SetPage(int aPageIndex) {
  if (_pagePositions.empty()) return;
  aPageIndex = clampPage(aPageIndex);
  if (_scrollRectComponent) _scrollRectComponent->setContentPosition(_pagePositions[static_cast<size_t>(aPageIndex)]);
  _currentPage = aPageIndex;
}

// _currentPage changes at once, not when the ease arrives, so two quick NextScreen calls from page
// 2 of eight head for page 4. Past either end the index is clamped.
void ScrollSnapRect::LerpToPage(int aPageIndex) {
  if (_pagePositions.empty()) return;
  aPageIndex = clampPage(aPageIndex);
  _lerpTo = _pagePositions[static_cast<size_t>(aPageIndex)];
  _lerp = true;
  _currentPage = aPageIndex;
}

void ScrollSnapRect::NextScreen() { LerpToPage(_currentPage + 1); }

void ScrollSnapRect::PreviousScreen() { LerpToPage(_currentPage - 1); }

int ScrollSnapRect::GetNearestPage() const {
  if (_pagePositions.empty() || !_scrollRectComponent) return _currentPage;
  const glm::vec2 current = _scrollRectComponent->contentPosition();
  int nearest = 0;
  // -1 marks that nothing is measured yet, as a squared distance can't be negative. Halfway
  // between two pages the lower index wins, because a later one must be strictly closer.
  float best = -1.0f;
  for (size_t i = 0; i < _pagePositions.size(); ++i) {
    const glm::vec2 d = _pagePositions[i] - current;
    const float dist = glm::dot(d, d);
    if (best < 0.0f || dist < best) {
      best = dist;
      nearest = static_cast<int>(i);
    }
  }
  return nearest;
}

void ScrollSnapRect::InitPageSelection() {
  _showPageSelection = unselectedPage != nullptr && selectedPage != nullptr;
  if (!_showPageSelection) return;
  if (!pageSelectionIcons || static_cast<int>(pageSelectionIcons->children().size()) != _pageCount) {
    log().write("Different count of pages and selection icons - will not show page selection");
    _showPageSelection = false;
    return;
  }
  _previousPageSelectionIndex = -1;
  _pageSelectionImages.clear();
  const auto& icons = pageSelectionIcons->children();
  for (size_t i = 0; i < icons.size(); ++i) {
    Image* image = icons[i]->get<Image>();
    if (!image) log().write("Page selection icon at position " + std::to_string(i) + " is missing Image component");
    // A missing image is stored as null rather than skipped, which keeps the list in step with the
    // page indices.
    _pageSelectionImages.push_back(image);
  }
}

void ScrollSnapRect::SetPageSelection(int aPageIndex) {
  if (aPageIndex == _previousPageSelectionIndex) return;
  auto show = [this](int index, const SpritePtr& sprite) {
    if (index < 0 || index >= static_cast<int>(_pageSelectionImages.size())) return;
    if (Image* image = _pageSelectionImages[static_cast<size_t>(index)]) {
      image->sprite = sprite;
      image->setNativeSize();
    }
  };
  show(_previousPageSelectionIndex, unselectedPage);
  show(aPageIndex, selectedPage);
  _previousPageSelectionIndex = aPageIndex;
}

void ScrollSnapRect::update() {
  if (_currentPage == kLastArrowPage) {
    if (nextbtn) nextbtn->setActive(false);
  } else if (_currentPage == 0) {
    if (prebtn) prebtn->setActive(false);
  } else {
    if (nextbtn) nextbtn->setActive(true);
    if (prebtn) prebtn->setActive(true);
  }

  if (!_lerp || !_scrollRectComponent) return;
  // Covers a share of the remaining way: at rate 10, a 0.02 s frame moves 20 percent of it. The
  // cap at 1 makes a frame longer than 0.1 s land on the target instead of passing it.
  const float factor = std::min(decelerationRate * time().deltaTime(), 1.0f);
  const glm::vec2 pos = glm::mix(_scrollRectComponent->contentPosition(), _lerpTo, factor);
  _scrollRectComponent->setContentPosition(pos);
  const glm::vec2 left = _lerpTo - pos;
  // The ease only closes in on the target, so within half a unit (0.25 is the square) the content
  // is put exactly there.
  if (glm::dot(left, left) < 0.25f) {
    _scrollRectComponent->setContentPosition(_lerpTo);
    _lerp = false;
    _scrollRectComponent->velocity = glm::vec2(0.0f);
  }
  if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::onBeginDrag(glm::vec2) {
  _lerp = false;
  // Stays false until the first onDrag, which then records the time and position the swipe is
  // measured from.
  _dragging = false;
}

void ScrollSnapRect::onDrag(glm::vec2) {
  if (!_scrollRectComponent) return;
  if (!_dragging) {
    _dragging = true;
    _timeStamp = time().unscaledTime();
    _startPosition = _scrollRectComponent->contentPosition();
  } else if (_showPageSelection) {
    SetPageSelection(GetNearestPage());
  }
}

void ScrollSnapRect::onEndDrag(glm::vec2) {
  if (!_scrollRectComponent) return;
  const glm::vec2 now = _scrollRectComponent->contentPosition();
  // Positive means toward the next page on either axis: stored x falls with the page index while
  // stored y rises, hence the swapped operands.
  const float difference = _horizontal ? _startPosition.x - now.x : now.y - _startPosition.y;
  const double took = time().unscaledTime() - _timeStamp;
  const float distance = std::abs(difference);
  // With the default thresholds and a 1280 wide view, 200 units in 0.2 s turn one page, while the
  // same distance in 0.5 s, or 60 units at any speed, settles on the nearest page. A swipe as long
  // as the view also goes by nearness.
  if (took < fastSwipeThresholdTime && static_cast<float>(fastSwipeThresholdDistance) < distance &&
      distance < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
    LerpToPage(difference > 0.0f ? _currentPage + 1 : _currentPage - 1);
  } else {
    LerpToPage(GetNearestPage());
  }
  _dragging = false;
}

BD_REGISTER(ScrollSnapRect)

}  // namespace bd
