#include "slots/icon_picker_win32.h"

#include <algorithm>
#include <vector>

#include "base/wide.h"
#include "common/system_libraries_win32.h"

namespace {

constexpr wchar_t kViewportClass[] = L"TarvolinIconViewport";
constexpr wchar_t kStripClass[] = L"TarvolinIconStrip";
constexpr int kMarkerSize = 33;
constexpr int kMarkerBorder = 2;
constexpr int kScrollTop = 32;      // 480 twips
constexpr int kScrollWidth = 291;   // 4370 twips
constexpr int kScrollHeight = 17;   // 255 twips

void registerClass(const wchar_t* name, WNDPROC procedure, int background) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(instance, name, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(background);
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

SCROLLINFO scrollInfo(UINT mask) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = mask;
  return info;
}

// The position a scroll-bar action asks for, counted in icons.
int requestedPosition(HWND bar, int action) {
  SCROLLINFO info = scrollInfo(SIF_ALL);
  GetScrollInfo(bar, SB_CTL, &info);
  switch (action) {
    case SB_LINELEFT: return info.nPos - iconStrip::kSmallChange;
    case SB_LINERIGHT: return info.nPos + iconStrip::kSmallChange;
    case SB_PAGELEFT: return info.nPos - iconStrip::kLargeChange;
    case SB_PAGERIGHT: return info.nPos + iconStrip::kLargeChange;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return info.nTrackPos;
    case SB_LEFT: return info.nMin;
    case SB_RIGHT: return info.nMax;
    default: return info.nPos;
  }
}

}  // namespace

IconPicker::IconPicker(HWND parent, int x, int y, IconPickerEvents& events) : events_(events) {
  registerClass(kViewportClass, route, COLOR_BTNFACE);
  registerClass(kStripClass, route, COLOR_WINDOW);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  viewport_ = CreateWindowExW(WS_EX_CLIENTEDGE, kViewportClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y,
                              kViewportWidth, kViewportHeight, parent, nullptr, instance, this);
  strip_ = CreateWindowExW(0, kStripClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, kStripHeight,
                           viewport_, nullptr, instance, this);
  scrollBar_ = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, kScrollTop, kScrollWidth,
                               kScrollHeight, viewport_, nullptr, instance, nullptr);
  // The bar lies over the strip's lower edge, as the later sibling it would be covered otherwise.
  SetWindowPos(scrollBar_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  HDC screen = GetDC(nullptr);
  canvas_ = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  newImage(0);
}

IconPicker::~IconPicker() {
  if (IsWindow(viewport_)) DestroyWindow(viewport_);
  SelectObject(canvas_, previous_);
  DeleteObject(image_);
  DeleteDC(canvas_);
}

int IconPicker::countIcons(const std::string& file) {
  const HICON answer = shell32::ExtractIconW(GetModuleHandleW(nullptr), text::widen(file).c_str(), static_cast<UINT>(-1));
  return static_cast<int>(reinterpret_cast<UINT_PTR>(answer));
}

void IconPicker::newImage(int width) {
  HDC screen = GetDC(nullptr);
  HBITMAP image = CreateCompatibleBitmap(screen, std::max(width, 1), kStripHeight);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ old = SelectObject(canvas_, image);
  if (image_) {
    DeleteObject(image_);
  } else {
    previous_ = old;
  }
  image_ = image;
  RECT all{0, 0, std::max(width, 1), kStripHeight};
  FillRect(canvas_, &all, GetSysColorBrush(COLOR_WINDOW));
}

void IconPicker::fill(const std::string& file, int count) {
  const int width = iconStrip::stripWidth(count);
  newImage(width);
  SetWindowPos(strip_, nullptr, 0, 0, width, kStripHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (count <= 0) return;
  // One read of the file for all icons (one read per icon is several times slower);
  // each is then drawn and shown in turn.
  // Wine fills only the first icon unless it may also return the resource ids.
  std::vector<HICON> icons(static_cast<std::size_t>(count), nullptr);
  std::vector<UINT> ids(icons.size(), 0);
  const UINT extracted = PrivateExtractIconsW(text::widen(file).c_str(), 0, iconStrip::kIconSize, iconStrip::kIconSize,
                                              icons.data(), ids.data(), static_cast<UINT>(count), 0);
  for (int k = 0; k < count && static_cast<UINT>(k) < extracted; ++k) {
    const int left = iconStrip::kPitch * k;
    if (icons[k]) {
      DrawIconEx(canvas_, left, 0, icons[k], iconStrip::kIconSize, iconStrip::kIconSize, 0, nullptr, DI_NORMAL);
      DestroyIcon(icons[k]);
    }
    // Icons in view appear one by one; the others show with the final refresh.
    if (k >= position_ && k < position_ + iconStrip::kVisible) {
      RECT square{left, 0, left + kMarkerSize, kStripHeight};
      InvalidateRect(strip_, &square, FALSE);
      UpdateWindow(strip_);
    }
  }
  // The part in view; the rest is painted from the image when scrolling uncovers it.
  RECT inView{iconStrip::kPitch * position_, 0, iconStrip::kPitch * (position_ + iconStrip::kVisible), kStripHeight};
  InvalidateRect(strip_, &inView, FALSE);
  UpdateWindow(strip_);
}

void IconPicker::show(const IconStrip& strip) {
  SCROLLINFO info = scrollInfo(SIF_RANGE | SIF_POS);
  info.nMin = 0;
  info.nMax = strip.scrollMaximum();
  info.nPos = strip.position();
  SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
  EnableWindow(scrollBar_, strip.scrollEnabled());
  if (strip.position() != position_) {
    position_ = strip.position();
    SetWindowPos(strip_, nullptr, strip.left(), 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (strip.markerVisible() != markerVisible_ || strip.markerLeft() != markerLeft_) {
    markerVisible_ = strip.markerVisible();
    markerLeft_ = strip.markerLeft();
    InvalidateRect(strip_, nullptr, FALSE);
  }
}

COLORREF IconPicker::pixel(int x, int y) const { return GetPixel(canvas_, x, y); }

void IconPicker::paintStrip() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(strip_, &ps);
  const RECT& r = ps.rcPaint;
  BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, canvas_, r.left, r.top, SRCCOPY);
  if (markerVisible_) {
    const HBRUSH ink = GetSysColorBrush(COLOR_WINDOWTEXT);
    for (int inset = 0; inset < kMarkerBorder; ++inset) {
      RECT ring{markerLeft_ + inset, inset, markerLeft_ + kMarkerSize - inset, kMarkerSize - inset};
      FrameRect(dc, &ring, ink);
    }
  }
  EndPaint(strip_, &ps);
}

LRESULT IconPicker::viewportMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == scrollBar_) {
    if (LOWORD(wParam) != SB_ENDSCROLL) events_.scrollRequested(requestedPosition(scrollBar_, LOWORD(wParam)));
    return 0;
  }
  return DefWindowProcW(viewport_, message, wParam, lParam);
}

LRESULT IconPicker::stripMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<short>(LOWORD(lParam));
  switch (message) {
    case WM_PAINT: paintStrip(); return 0;
    case WM_LBUTTONDOWN: events_.stripMouseDown(true, x); return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: events_.stripMouseDown(false, x); return 0;
    default: return DefWindowProcW(strip_, message, wParam, lParam);
  }
}

LRESULT CALLBACK IconPicker::route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<IconPicker*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<IconPicker*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (window == self->strip_) return self->stripMessage(message, wParam, lParam);
  if (window == self->viewport_) return self->viewportMessage(message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}
