#pragma once
// The shell side of the path helpers: folders, the library search, deletes and
// the two choosing dialogs. Texts are UTF-8; lists of paths are joined by NULs.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace fileBas {

// The folder of the running program, without a trailing "\" except a drive root.
std::string programFolder();

bool folderExists(std::string_view path);

// Where the file lies in the program's folder, the system folders or a PATH
// folder; never the current folder, where anyone could plant a library.
std::optional<std::string> findOnSearchPath(std::string_view name);
bool isOnSearchPath(std::string_view name);

// Creates the folder and the missing ones above it; false when one cannot be made.
bool makeFolder(std::string_view path);

// Removes the folder when it is empty; false otherwise.
bool removeEmptyFolder(std::string_view path);

// The shell's confirmation is modal to owner, so the window whose command asked takes no
// clicks while the question waits.
void deleteToRecycleBin(HWND owner, std::string_view paths);
void deleteCompletely(HWND owner, std::string_view paths);

// The open-file dialog, modal to owner: the chosen path, or "err".
std::string openFileDialog(HWND owner, std::string_view filter, std::string_view startFolder);

// The process's current working folder, where file dialogs start.
std::string currentFolder();

// The folder browser, modal to owner: the chosen folder ending in "\", or "null".
std::string browseForFolder(HWND owner);

// Lets pending window messages run, so that windows closed just before repaint.
void processPendingMessages();

}  // namespace fileBas
