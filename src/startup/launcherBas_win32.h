#pragma once
#include <windows.h>

// Puts the window into the topmost band (mode 1) or out of it (mode 0) and shows
// it; the result of SetWindowPos, or 0 for any other mode.
int setTopmost(HWND form, short mode);

// The program's start: one instance per user, the start logo, the colour notice, the panel.
int Main();
