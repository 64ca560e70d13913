#pragma once
// A file list as the shell hands it over (CF_HDROP): for a drag's data object, or for the
// drop message a window that accepts files receives.
#include <windows.h>

#include <string>
#include <vector>

// Movable global memory holding the files, wide, with the drop point in the target's client area.
HGLOBAL fileList(const std::vector<std::wstring>& files, POINT point = {});
