#pragma once
// A paged scroll view: one child of the content per page, laid edge to edge.
// After a drag the content eases to the nearest page, or one page on for a
// quick short swipe; a row of indicator icons follows, and two arrow objects
// hide at the ends of the eight levels.
#include <vector>

#include <glm/glm.hpp>

#include "platform/component.h"

namespace bd {

class Image;
class RectTransform;
class ScrollView;

class ScrollSnapRect : public Component {
  BD_COMPONENT(ScrollSnapRect)
 public:
  static void describe(ClassBuilder<ScrollSnapRect>& c);
  void start() override;
  void update() override;
  void onBeginDrag(glm::vec2 pointer) override;
  void onDrag(glm::vec2 pointer) override;
  void onEndDrag(glm::vec2 pointer) override;

  void NextScreen();
  void PreviousScreen();
  void SetPage(int aPageIndex);
  void LerpToPage(int aPageIndex);
  void SetPagePositions();
  void InitPageSelection();
  void SetPageSelection(int aPageIndex);
  int GetNearestPage() const;

  int startingPage = 0;
  float fastSwipeThresholdTime = 0.3f;
  int fastSwipeThresholdDistance = 100;
  float decelerationRate = 10.0f;
  ObjRef prevButton;
  ObjRef nextButton;
  SpritePtr unselectedPage;
  SpritePtr selectedPage;
  ObjRef pageSelectionIcons;
  int _currentPage = 0;
  ObjRef nextbtn;
  ObjRef prebtn;

  const std::vector<glm::vec2>& pagePositions() const { return _pagePositions; }
  bool easing() const { return _lerp; }
  bool showsPageSelection() const { return _showPageSelection; }

 private:
  int clampPage(int index) const;

  int _fastSwipeThresholdMaxLimit = 0;
  ScrollView* _scrollRectComponent = nullptr;
  RectTransform* _scrollRectRect = nullptr;
  Object* _container = nullptr;
  bool _horizontal = true;
  int _pageCount = 0;
  bool _lerp = false;
  glm::vec2 _lerpTo{0.0f};
  std::vector<glm::vec2> _pagePositions;
  bool _dragging = false;
  double _timeStamp = 0.0;
  glm::vec2 _startPosition{0.0f};
  bool _showPageSelection = false;
  int _previousPageSelectionIndex = 0;
  std::vector<Image*> _pageSelectionImages;
};

}  // namespace bd
