#pragma once
// Following the pointer over the skin: opening from the tab, the zone under the
// pointer, its tool tip and raised frame. The same rule serves drags over the panel.
#include <optional>
#include <string>

#include "panel/panel_host.h"
#include "startup/global_state.h"

// A twips position on one axis as whole pixels, to the nearest.
int twipsToPixels(int twips, int twipsPerPixel);

// The tool tip once the zone changed to `code`, or nothing when it stays as it was.
// A drag over the make-folder button leaves it unchanged.
std::optional<std::string> toolTipFor(const GlobalState& state, int code, bool dragOver);

// The tool tip of the zone under the pointer again, after a command changed what it tells
// while the pointer stayed in that zone.
void refreshToolTip(const GlobalState& state, PanelHost& host);

struct SkinPoint {
  int xTwips, yTwips;  // relative to the skin
  int twipsPerPixelX, twipsPerPixelY;
  int panelWidthTwips;
};

// One pointer move (or drag-over) over the skin. Work happens only when the zone changes.
void trackPointer(GlobalState& state, PanelHost& host, const SkinPoint& point, bool dragOver);

std::string extractionFolderTip(const std::string& folder);
