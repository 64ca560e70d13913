#include "panel/skin_image_win32.h"

#include <gtest/gtest.h>

#include "panel/hit_zones.h"

namespace {

// Pixels of a slot's square that are not black, read back from the drawn image.
int litPixels(const SkinImage& skin, int slot) {
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 77, 239);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(canvas, picture);
  skin.copyTo(canvas);
  const SquareCorner corner = slotSquare(slot);
  int lit = 0;
  for (int y = corner.y; y < corner.y + 32; ++y)
    for (int x = corner.x; x < corner.x + 32; ++x)
      if ((GetPixel(canvas, x, y) & 0xFFFFFF) != 0) ++lit;
  SelectObject(canvas, old);
  DeleteObject(picture);
  DeleteDC(canvas);
  return lit;
}

}  // namespace

TEST(SkinImage, IconsAreDrawnIntoTheirSquaresAndMissingOnesLeaveThemBlack) {
  GlobalState state;
  state.slot(1) = Slot{"C:\\windows\\notepad.exe", 0, "", "C:\\windows\\notepad.exe", kApplication};
  state.slot(7) = Slot{"C:\\windows\\", 3, "", "C:\\windows\\system32\\shell32.dll", kFolder};
  state.slot(3) = Slot{"C:\\gone.exe", 0, "", "C:\\gone.exe", kApplication};
  state.slot(4) = Slot{"C:\\windows\\notepad.exe", 5000, "", "C:\\windows\\notepad.exe", kApplication};
  SkinImage skin;
  for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(litPixels(skin, slot), 0) << "bare skin, slot " << slot;
  skin.drawIcons(state);
  EXPECT_GT(litPixels(skin, 1), 100);
  EXPECT_GT(litPixels(skin, 7), 100);
  for (int slot : {2, 3, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(litPixels(skin, slot), 0) << "slot " << slot;

  // Redrawing after a delete clears the square again.
  state.slot(1) = Slot{};
  skin.drawIcons(state);
  EXPECT_EQ(litPixels(skin, 1), 0);
  EXPECT_GT(litPixels(skin, 7), 100);
}

TEST(SkinImage, IndicatorPaintsOverTheMakeFolderButtonAndResetRemovesIt) {
  auto pixelAt = [](const SkinImage& skin, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 77, 239);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(canvas, picture);
    skin.copyTo(canvas);
    const COLORREF colour = GetPixel(canvas, x, y);
    SelectObject(canvas, old);
    DeleteObject(picture);
    DeleteDC(canvas);
    return colour;
  };
  SkinImage skin;
  std::vector<COLORREF> bare;
  for (int y = 15; y < 27; ++y)
    for (int x = 55; x < 70; ++x) bare.push_back(pixelAt(skin, x, y));
  skin.paintIndicator();
  int changed = 0;
  std::size_t i = 0;
  for (int y = 15; y < 27; ++y)
    for (int x = 55; x < 70; ++x) changed += pixelAt(skin, x, y) != bare[i++];
  EXPECT_GT(changed, 5);
  skin.reset();
  i = 0;
  for (int y = 15; y < 27; ++y)
    for (int x = 55; x < 70; ++x) EXPECT_EQ(pixelAt(skin, x, y), bare[i++]);
}
