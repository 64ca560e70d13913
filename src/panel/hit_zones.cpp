#include "panel/hit_zones.h"

namespace {

// Slot rows: row r spans y 34r + 32 to 34r + 62 for hits; the fifth stops at 228.
int slotRow(int y) {
  for (int row = 1; row <= 5; ++row)
    if (34 * row + 32 <= y && y <= 34 * row + 62) return row;
  return 0;
}

int toolButton(int x) {
  if (x <= 20) return kSettings;
  for (int i = 1; i <= 3; ++i)
    if (17 * i + 6 < x && x < 17 * i + 21) return kSettings + i;
  return kNoZone;
}

int column(int y, int header, int firstSlot) {
  if (y <= 64) return header;
  const int row = slotRow(y);
  return row == 0 ? kNoZone : firstSlot + row - 1;
}

}  // namespace

int hitTest(int x, int y) {
  if (4 <= x && x <= 52 && 4 <= y && y <= 11) return kDragBar;
  if (61 <= x && x <= 72 && 3 <= y && y <= 13) return kExit;
  if (15 <= y && y <= 30 && x >= 6) return toolButton(x);
  if (32 <= y && y <= 228) {
    if (7 <= x && x <= 39) return column(y, kClipAssist, 1);
    if (41 <= x && x <= 73) return column(y, kArchive, 6);
  }
  return kNoZone;
}

std::optional<ZoneFrame> frameOf(int code) {
  if (isSlotCode(code)) {
    const SquareCorner corner = slotSquare(code);
    return ZoneFrame{corner.x, corner.y, corner.x + 32, corner.y + 32};
  }
  switch (code) {
    case kSettings: return ZoneFrame{4, 15, 19, 30};
    case kDocumentFolder: return ZoneFrame{21, 15, 36, 30};
    case kExtractionFolder: return ZoneFrame{38, 15, 53, 30};
    case kMakeFolder: return ZoneFrame{55, 15, 70, 30};
    case kClipAssist: return ZoneFrame{7, 32, 39, 64};
    case kArchive: return ZoneFrame{41, 32, 73, 64};
    case kExit: return ZoneFrame{62, 4, 72, 14};
    case kDragBar: return ZoneFrame{4, 4, 52, 11};
    default: return std::nullopt;
  }
}

SquareCorner slotSquare(int slot) {
  const bool left = slot <= 5;
  const int row = left ? slot : slot - 5;
  return {left ? 7 : 41, 34 * row + 30};
}
