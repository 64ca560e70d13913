#pragma once
// Starting programs and documents, and the program's message boxes.
#include <windows.h>

#include <string>
#include <string_view>

#include "panel/panel_host.h"

// Starts a command line as a process of its own; false when it cannot start.
bool startProcess(const std::string& commandLine, WindowState state);

// Opens a file with the shell's "open" verb; false when the shell could not.
bool shellOpenFile(HWND owner, const std::string& file, const std::string& parameters, const std::string& folder);

// %NAME% references replaced by the environment's values.
std::string expandEnvironment(const std::string& text);

void showMessage(HWND owner, std::string_view text);
bool askYesNo(HWND owner, std::string_view text);
