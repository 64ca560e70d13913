#include "panel/placement.h"

#include <cstdlib>

int taskbarInfoOf(int mode, const std::optional<TaskbarRect>& query) {
  if (!query) return 0;
  if (mode == 0) return query->edge;
  if (mode != 1) return 0;
  const bool vertical = query->edge == kEdgeLeft || query->edge == kEdgeRight;
  return vertical ? std::abs(query->left - query->right) : std::abs(query->top - query->bottom);
}

float clampPanelTopRule(float top, float screenHeight, float panelHeight, int edge, float thicknessTwips) {
  const float lowest = screenHeight - panelHeight;
  switch (edge) {
    case kEdgeBottom:
      if (top > lowest - thicknessTwips) top = lowest - thicknessTwips;
      if (top < 0) top = 0;
      break;
    case kEdgeTop:
      if (top < thicknessTwips) top = thicknessTwips;
      if (top > lowest) top = lowest;
      break;
    default:
      if (top > lowest) top = lowest;
      if (top < 0) top = 0;
      break;
  }
  return top;
}

int openPanelLeft(int edge, int thicknessPixels, int twipsPerPixelX) {
  return edge == kEdgeLeft ? thicknessPixels * twipsPerPixelX : 0;
}

int closedPanelLeft(int edge, int thicknessPixels, int twipsPerPixelX, int panelWidth) {
  return openPanelLeft(edge, thicknessPixels, twipsPerPixelX) + 2 * twipsPerPixelX - panelWidth;
}

LeftWall leftWall(const std::vector<Monitor>& monitors, int top, int bottom, int taskbarEdge, int taskbarThickness) {
  const Monitor* wall = nullptr;
  for (const Monitor& monitor : monitors) {
    const bool meetsRows = monitor.top < bottom && top < monitor.bottom;
    if (meetsRows && (!wall || monitor.left < wall->left)) wall = &monitor;
  }
  if (!wall || wall->primary) return {0, taskbarEdge, taskbarThickness};
  const int thickness = wall->workLeft - wall->left;
  return {wall->left, thickness > 0 ? kEdgeLeft : kEdgeBottom, thickness > 0 ? thickness : 0};
}

int openPanelLeft(const LeftWall& wall, int twipsPerPixelX) {
  return wall.left * twipsPerPixelX + openPanelLeft(wall.edge, wall.thickness, twipsPerPixelX);
}

int closedPanelLeft(const LeftWall& wall, int twipsPerPixelX, int panelWidth) {
  return wall.left * twipsPerPixelX + closedPanelLeft(wall.edge, wall.thickness, twipsPerPixelX, panelWidth);
}

bool pointerHasLeft(int pointerX, int pointerY, ScreenScale scale, PanelPlace place, int width, int height) {
  return static_cast<float>(pointerY * scale.twipsPerPixelY) > place.top + static_cast<float>(height) ||
         pointerX * scale.twipsPerPixelX > place.left + width;
}

PanelPlace dragPlace(int pointerX, int pointerY, ScreenScale scale, int grabX, int grabY, int closeMode,
                     PanelPlace current) {
  PanelPlace place = current;
  place.top = static_cast<float>(pointerY * scale.twipsPerPixelY - grabY);
  if (closeMode != 0) place.left = pointerX * scale.twipsPerPixelX - grabX;
  return place;
}

PanelPlace releasePlace(PanelPlace place, int screenWidth, int width) {
  if (place.left < 0) place.left = 0;
  if (place.left > screenWidth - width) place.left = screenWidth - width;
  if (place.top < 0) place.top = 0;
  return place;
}
