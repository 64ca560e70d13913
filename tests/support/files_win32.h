#pragma once
// Files and folders for Windows tests, by UTF-8 path.
#include <string>

// The user's temporary folder, ending in "\".
std::string tempFolder();
void writeFile(const std::string& path);
bool fileExists(const std::string& path);
// Removes a folder and everything in it, without asking.
void removeTree(const std::string& folder);
