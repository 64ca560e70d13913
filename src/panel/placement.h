#pragma once
// Where the panel sits: the taskbar query's answer, the vertical placement rule
// and the open and closed horizontal positions. Positions are in twips.
#include <optional>
#include <vector>

enum TaskbarEdge : int { kEdgeLeft = 0, kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 3 };

// The shell's answer to the taskbar position query, in pixels.
struct TaskbarRect {
  int edge = kEdgeLeft;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Mode 0: the edge; mode 1: the thickness in pixels. 0 for a failed query or any other mode.
int taskbarInfoOf(int mode, const std::optional<TaskbarRect>& query);

// Keeps the panel's top on the screen and clear of a taskbar at the top or bottom.
float clampPanelTopRule(float top, float screenHeight, float panelHeight, int edge, float thicknessTwips);

// Left of the open panel and of the closed one (only its rightmost 2 pixels on the screen).
int openPanelLeft(int edge, int thicknessPixels, int twipsPerPixelX);
int closedPanelLeft(int edge, int thicknessPixels, int twipsPerPixelX, int panelWidth);

// One display monitor in pixels of the desktop; workLeft is the left of its work area.
struct Monitor {
  int left, top, right, bottom;
  int workLeft;
  bool primary;
};

// The desktop's left wall where the panel is, and the taskbar against it.
struct LeftWall {
  int left;       // pixels
  int edge;       // as taskbarInfo mode 0 answers
  int thickness;  // pixels, as taskbarInfo mode 1 answers
};

// The leftmost monitor that the panel's rows top .. bottom (pixels) meet is the wall, so
// the closed panel shows only its tab and the pointer stops on it. On the primary monitor
// (or when no monitor is met) the shell's taskbar counts, exactly as on one monitor;
// elsewhere a left taskbar is what that monitor's work area leaves out at its left.
LeftWall leftWall(const std::vector<Monitor>& monitors, int top, int bottom, int taskbarEdge, int taskbarThickness);

// The open and closed Left against the wall.
int openPanelLeft(const LeftWall& wall, int twipsPerPixelX);
int closedPanelLeft(const LeftWall& wall, int twipsPerPixelX, int panelWidth);

struct PanelPlace {
  int left;   // twips
  float top;  // twips
  bool operator==(const PanelPlace&) const = default;
};

struct ScreenScale {
  int twipsPerPixelX, twipsPerPixelY;
};

// The leave check: the pointer (pixels) is below the panel or to its right.
bool pointerHasLeft(int pointerX, int pointerY, ScreenScale scale, PanelPlace place, int width, int height);

// A drag keeps the grab point under the pointer; sideways only when closeMode is not 0.
PanelPlace dragPlace(int pointerX, int pointerY, ScreenScale scale, int grabX, int grabY, int closeMode,
                     PanelPlace current);

// The end of a press on the open panel, after the vertical rule: Left back into
// 0 .. screen width - panel width, Top not above the screen.
PanelPlace releasePlace(PanelPlace place, int screenWidth, int width);
