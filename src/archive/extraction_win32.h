#pragma once
// The two library calls of extraction for real: the LZH library straight, the
// ZIP library through cUnZip. Each loads the library from the path the panel's
// probe found; each answers whether the archive came out whole. The panel owns
// the libraries' dialogs and the message when a library cannot be used.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Unlha (UnlhaW when the library has it) owned by the panel, with a 1024-unit buffer.
bool extractLzhWith(const std::string& libraryPath, HWND panel, const std::string& commandLine);

// A fresh cUnZip owned by the panel; pending messages are handled before the call.
bool extractZipWith(const std::string& libraryPath, HWND panel, const std::string& commandLine);

// Whether the library at this path loads and has the entry point extraction calls.
bool libraryHasEntry(const std::string& libraryPath, const char* entry);

// unlha32.dll or unzip32.dll on the safe search path, only when it has its
// entry point (Unlha, UnZip): another program's library of that name counts as absent.
std::optional<std::string> findArchiverLibrary(std::string_view name);

// The message when a library found at start can no longer be loaded or called.
std::string libraryFailedMessage(const std::string& libraryPath);
