#pragma once
#include <windows.h>

// The face of the system's Japanese UI font, chosen once.
const wchar_t* uiFontFace();

// That font at 9 points, made once for the whole program.
HFONT uiFont();
