#include "slots/icon_picker_win32.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <vector>

#include "base/wide.h"
#include "support/files_win32.h"
#include "support/launcher_process_win32.h"

namespace {

std::string besideTests(const wchar_t* name) { return text::narrow(binFolder() + name); }

class RecordedEvents : public IconPickerEvents {
 public:
  void stripMouseDown(bool leftButton, int x) override {
    calls.push_back((leftButton ? "left:" : "other:") + std::to_string(x));
  }
  void scrollRequested(int position) override { calls.push_back("scroll:" + std::to_string(position)); }
  std::vector<std::string> calls;
};

class IconPickerTest : public testing::Test {
 protected:
  IconPickerTest()
      : parent_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr)),
        picker(parent_, 0, 0, events) {}
  ~IconPickerTest() override { DestroyWindow(parent_); }

  // Pixels of icon square k that differ from the strip's background.
  int litPixels(int k) const {
    int lit = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 37 * k; x < 37 * k + 32; ++x) lit += picker.pixel(x, y) != GetSysColor(COLOR_WINDOW);
    return lit;
  }

  // Pixels of icon k of the file that differ from the strip's background when the icon is
  // drawn on its own: the picker must draw each icon as the system draws it.
  static int referenceLitPixels(const std::string& file, int k) {
    const HICON icon = ExtractIconW(GetModuleHandleW(nullptr), text::widen(file).c_str(), static_cast<UINT>(k));
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT square{0, 0, 32, 32};
    FillRect(memory, &square, GetSysColorBrush(COLOR_WINDOW));
    if (icon) DrawIcon(memory, 0, 0, icon);
    int lit = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) lit += GetPixel(memory, x, y) != GetSysColor(COLOR_WINDOW);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (icon) DestroyIcon(icon);
    return lit;
  }

  RECT stripPlace() const {
    RECT place;
    GetWindowRect(picker.strip(), &place);
    MapWindowPoints(nullptr, picker.viewport(), reinterpret_cast<POINT*>(&place), 2);
    return place;
  }

  HWND parent_;
  RecordedEvents events;
  IconPicker picker;
};

}  // namespace

TEST(IconPickerCount, RealFilesGiveTheirIconCountAndFilesWithoutIconsZero) {
  EXPECT_EQ(IconPicker::countIcons(besideTests(L"three_icons.exe")), 3);
  EXPECT_GT(IconPicker::countIcons("shell32.dll"), 100);
  EXPECT_EQ(IconPicker::countIcons(besideTests(L"recorder.exe")), 0);
  const std::string text = tempFolder() + "picker-notes.txt";
  writeFile(text);
  EXPECT_EQ(IconPicker::countIcons(text), 0);
  DeleteFileW(text::widen(text).c_str());
  EXPECT_EQ(IconPicker::countIcons(tempFolder() + "no-such-file.exe"), 0);
}

TEST_F(IconPickerTest, StripImageHoldsEachIconInItsSquareAndBackgroundInTheGaps) {
  picker.fill(besideTests(L"three_icons.exe"), 3);
  const RECT place = stripPlace();
  EXPECT_EQ(place.right - place.left, 106);
  EXPECT_EQ(place.bottom - place.top, 33);
  for (int k = 0; k < 3; ++k) EXPECT_GT(litPixels(k), 100) << "icon " << k;
  for (int x : {32, 34, 36, 69, 73})
    for (int y = 0; y < 33; ++y) ASSERT_EQ(picker.pixel(x, y), GetSysColor(COLOR_WINDOW)) << x << "," << y;
  for (int x = 0; x < 106; ++x) ASSERT_EQ(picker.pixel(x, 32), GetSysColor(COLOR_WINDOW)) << "row under the icons";
}

TEST_F(IconPickerTest, RefillingFromShell32DrawsEveryIconOverTheOldImage) {
  picker.fill(besideTests(L"three_icons.exe"), 3);
  const int count = IconPicker::countIcons("shell32.dll");
  picker.fill("shell32.dll", count);
  const RECT place = stripPlace();
  EXPECT_EQ(place.right - place.left, 37 * count - 5);
  for (int k = 0; k < count; ++k) EXPECT_EQ(litPixels(k), referenceLitPixels("shell32.dll", k)) << "icon " << k;
  EXPECT_GT(litPixels(count - 1), 0);

  picker.fill("shell32.dll", 0);
  EXPECT_EQ(stripPlace().right - stripPlace().left, 0);
}

TEST_F(IconPickerTest, ShowPlacesTheStripAndSetsTheScrollBarAndEnabledState) {
  picker.fill("shell32.dll", 20);
  IconStrip strip;
  strip.fill(20);
  strip.setPosition(3);
  picker.show(strip);
  EXPECT_EQ(stripPlace().left, -111);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(picker.scrollBar(), SB_CTL, &info);
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 12);
  EXPECT_EQ(info.nPos, 3);
  EXPECT_TRUE(IsWindowEnabled(picker.scrollBar()));

  strip.fill(3);
  picker.show(strip);
  EXPECT_EQ(stripPlace().left, 0);
  EXPECT_FALSE(IsWindowEnabled(picker.scrollBar()));
}

TEST_F(IconPickerTest, PressesAndScrollActionsReachTheEvents) {
  picker.fill("shell32.dll", 20);
  IconStrip strip;
  strip.fill(20);
  strip.setPosition(5);
  picker.show(strip);
  SendMessageW(picker.strip(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(69, 5));
  SendMessageW(picker.strip(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
  const LPARAM bar = reinterpret_cast<LPARAM>(picker.scrollBar());
  for (const WPARAM action : {SB_LINELEFT, SB_LINERIGHT, SB_PAGELEFT, SB_PAGERIGHT, SB_LEFT, SB_RIGHT})
    SendMessageW(picker.viewport(), WM_HSCROLL, action, bar);
  EXPECT_EQ(events.calls, (std::vector<std::string>{"left:69", "other:10", "scroll:4", "scroll:6", "scroll:-2",
                                                    "scroll:12", "scroll:0", "scroll:12"}));
}

TEST_F(IconPickerTest, ScrollingShowsTheIconsThatComeIntoViewFromTheImage) {
  ShowWindow(parent_, SW_SHOWNOACTIVATE);
  picker.fill("shell32.dll", 20);
  IconStrip strip;
  strip.fill(20);
  strip.setPosition(12);
  picker.show(strip);
  UpdateWindow(picker.strip());
  // Icons 12 to 19 are in view now, none of them drawn on the screen before the move.
  HDC shown = GetDC(picker.strip());
  int same = 0, lit = 0;
  for (int k = 12; k < 20; ++k)
    for (int y = 0; y < 32; ++y)
      for (int x = 37 * k; x < 37 * k + 32; ++x) {
        same += GetPixel(shown, x, y) == picker.pixel(x, y);
        lit += picker.pixel(x, y) != GetSysColor(COLOR_WINDOW);
      }
  ReleaseDC(picker.strip(), shown);
  EXPECT_GT(lit, 8 * 100);
  EXPECT_EQ(same, 8 * 32 * 32);
}
