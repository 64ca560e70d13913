#pragma once
#include <windows.h>

// The system's Japanese UI font at 9 points, made once for the whole program.
HFONT uiFont();
