#pragma once
// The two library calls of extraction for real: the LZH library straight, the
// ZIP library through cUnZip. Each loads the library from the path the panel's
// probe found; each answers whether the archive came out whole.
#include <windows.h>

#include <string>

// Unlha (UnlhaW when the library has it) with no owner window and a 1024-unit buffer.
bool extractLzhWith(const std::string& libraryPath, const std::string& commandLine);

// A fresh cUnZip owned by the panel; pending messages are handled before the call.
bool extractZipWith(const std::string& libraryPath, HWND panel, const std::string& commandLine);

// The message when a library found at start can no longer be loaded.
std::string libraryFailedMessage(const std::string& libraryPath);
