#include "panel/skin_image_win32.h"

#include "base/wide.h"
#include "common/system_libraries_win32.h"
#include "panel/hit_zones.h"
#include "res/resource.h"

namespace {

constexpr int kWidth = 77;
constexpr int kHeight = 239;

void blitResource(HDC target, int id, int x, int y, int width, int height) {
  HBITMAP picture = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!picture) return;
  HDC source = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(source, picture);
  BitBlt(target, x, y, width, height, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(picture);
}

}  // namespace

SkinImage::SkinImage() {
  HDC screen = GetDC(nullptr);
  canvas_ = CreateCompatibleDC(screen);
  image_ = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  previous_ = SelectObject(canvas_, image_);
  reset();
}

SkinImage::~SkinImage() {
  SelectObject(canvas_, previous_);
  DeleteObject(image_);
  DeleteDC(canvas_);
}

void SkinImage::reset() { blitResource(canvas_, IDB_SKIN, 0, 0, kWidth, kHeight); }

void SkinImage::paintIndicator() { blitResource(canvas_, IDB_INDICATOR, 55, 15, 15, 12); }

void SkinImage::drawIcons(const GlobalState& state) {
  for (int n = 1; n <= kSlotCount; ++n) {
    const SquareCorner corner = slotSquare(n);
    RECT square{corner.x, corner.y, corner.x + 32, corner.y + 32};
    FillRect(canvas_, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const Slot& slot = state.slot(n);
    if (slot.loadIcon_Name == kEmptySlotText) continue;
    // A missing file or an index past the file's icons leaves the square black.
    HICON icon = shell32::ExtractIconW(GetModuleHandleW(nullptr), text::widen(slot.loadIcon_Name).c_str(),
                              static_cast<UINT>(slot.icon_no));
    if (reinterpret_cast<UINT_PTR>(icon) <= 1) continue;
    DrawIconEx(canvas_, corner.x, corner.y, icon, 32, 32, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
}

void SkinImage::copyTo(HDC target) const { BitBlt(target, 0, 0, kWidth, kHeight, canvas_, 0, 0, SRCCOPY); }
