#include "panel/pointer_tracking.h"

#include <cmath>

#include "panel/hit_zones.h"

namespace {
constexpr int kTabTwips = 240;  // the rightmost 16 pixels at 15 twips per pixel
}

int twipsToPixels(int twips, int twipsPerPixel) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixel));
}

std::string extractionFolderTip(const std::string& folder) { return "現在の解凍先は " + folder + " です。"; }

std::optional<std::string> toolTipFor(const GlobalState& state, int code, bool dragOver) {
  if (code == kNoZone) return std::string();
  if (isSlotCode(code)) return state.slot(code).help_Text;
  if (code == kArchive) return extractionFolderTip(state.lzh_tofolder);
  if (code == kMakeFolder && !dragOver)
    return std::string(state.lzh_makefolder != 0 ? "解凍時ににフォルダを作ります。" : "解凍時ににフォルダを作りません。");
  return std::nullopt;
}

void refreshToolTip(const GlobalState& state, PanelHost& host) {
  if (auto tip = toolTipFor(state, state.hitCode, false)) host.setToolTip(*tip);
}

void trackPointer(GlobalState& state, PanelHost& host, const SkinPoint& point, bool dragOver) {
  const int x = twipsToPixels(point.xTwips, point.twipsPerPixelX);
  const int y = twipsToPixels(point.yTwips, point.twipsPerPixelY);
  if (!state.isOpen && point.xTwips > point.panelWidthTwips - kTabTwips) host.doWindowOpen();
  if (!state.isOpen) return;
  const int code = hitTest(x, y);
  if (code == state.hitCode) return;
  state.hitCode = code;
  if (auto tip = toolTipFor(state, code, dragOver)) host.setToolTip(*tip);
  host.doBtnUp();
}
