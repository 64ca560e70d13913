#pragma once
// The skin's zones: which code lies under a pixel, and where its frame is drawn.
#include <optional>

enum HitCode : int {
  kNoZone = 0,  // 1 to 10: the slots
  kSettings = 21,
  kDocumentFolder = 22,
  kExtractionFolder = 23,
  kMakeFolder = 24,
  kClipAssist = 40,
  kArchive = 50,
  kExit = 60,
  kDragBar = 70,
};

inline bool isSlotCode(int code) { return code >= 1 && code <= 10; }

// x, y in pixels of the skin; 0 when the point lies in no zone.
int hitTest(int x, int y);

struct ZoneFrame {
  int left, top, right, bottom;
  bool operator==(const ZoneFrame&) const = default;
};

// Where the raised or pressed frame of a zone is drawn; nothing for code 0.
std::optional<ZoneFrame> frameOf(int code);

// Top-left corner of slot n's 32 x 32 icon square.
struct SquareCorner {
  int x, y;
};
SquareCorner slotSquare(int slot);
