#include "panel/skin_image_win32.h"

#include <gtest/gtest.h>

#include <vector>

#include "panel/hit_zones.h"

namespace {

// The drawn image read back, a colour per pixel, row by row.
class Pixels {
 public:
  explicit Pixels(const SkinImage& skin) : colours_(77 * 239) {
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 77, 239);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(canvas, picture);
    skin.copyTo(canvas);
    for (int y = 0; y < 239; ++y)
      for (int x = 0; x < 77; ++x) colours_[y * 77 + x] = GetPixel(canvas, x, y) & 0xFFFFFF;
    SelectObject(canvas, old);
    DeleteObject(picture);
    DeleteDC(canvas);
  }
  COLORREF at(int x, int y) const { return colours_[y * 77 + x]; }
  // Pixels of a slot's square that are not black.
  int lit(int slot) const {
    const SquareCorner corner = slotSquare(slot);
    int count = 0;
    for (int y = corner.y; y < corner.y + 32; ++y)
      for (int x = corner.x; x < corner.x + 32; ++x) count += at(x, y) != 0;
    return count;
  }

 private:
  std::vector<COLORREF> colours_;
};

}  // namespace

TEST(SkinImage, IconsAreDrawnIntoTheirSquaresAndMissingOnesLeaveThemBlack) {
  GlobalState state;
  state.slot(1) = Slot{"C:\\windows\\notepad.exe", 0, "", "C:\\windows\\notepad.exe", kApplication};
  state.slot(7) = Slot{"C:\\windows\\", 3, "", "C:\\windows\\system32\\shell32.dll", kFolder};
  state.slot(3) = Slot{"C:\\gone.exe", 0, "", "C:\\gone.exe", kApplication};
  state.slot(4) = Slot{"C:\\windows\\notepad.exe", 5000, "", "C:\\windows\\notepad.exe", kApplication};
  SkinImage skin;
  const Pixels bare(skin);
  for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(bare.lit(slot), 0) << "bare skin, slot " << slot;
  skin.drawIcons(state);
  const Pixels drawn(skin);
  EXPECT_GT(drawn.lit(1), 100);
  EXPECT_GT(drawn.lit(7), 100);
  for (int slot : {2, 3, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(drawn.lit(slot), 0) << "slot " << slot;

  // Redrawing after a delete clears the square again.
  state.slot(1) = Slot{};
  skin.drawIcons(state);
  const Pixels redrawn(skin);
  EXPECT_EQ(redrawn.lit(1), 0);
  EXPECT_GT(redrawn.lit(7), 100);
}

TEST(SkinImage, IndicatorPaintsOverTheMakeFolderButtonAndResetRemovesIt) {
  SkinImage skin;
  const Pixels bare(skin);
  skin.paintIndicator();
  const Pixels marked(skin);
  int changed = 0;
  for (int y = 15; y < 27; ++y)
    for (int x = 55; x < 70; ++x) changed += marked.at(x, y) != bare.at(x, y);
  EXPECT_GT(changed, 5);
  skin.reset();
  const Pixels cleared(skin);
  for (int y = 15; y < 27; ++y)
    for (int x = 55; x < 70; ++x) EXPECT_EQ(cleared.at(x, y), bare.at(x, y)) << x << "," << y;
}
