#pragma once
// Files and folders for Windows tests, by UTF-8 path.
#include <string>
#include <utility>

// The user's temporary folder, ending in "\".
std::string tempFolder();
void writeFile(const std::string& path);
bool fileExists(const std::string& path);
// Saves a shell shortcut at path pointing to target; false when the shell cannot.
bool makeShortcut(const std::string& path, const std::string& target);
// Removes a folder and everything in it, without asking.
void removeTree(const std::string& folder);

// Deletes a file when the scope ends, also when an ASSERT returns early, so a
// file planted by a failed run cannot spoil the next one.
class FileRemovedOnExit {
 public:
  explicit FileRemovedOnExit(std::wstring path);  // also removes one left from before
  ~FileRemovedOnExit();
  FileRemovedOnExit(const FileRemovedOnExit&) = delete;
  FileRemovedOnExit& operator=(const FileRemovedOnExit&) = delete;

 private:
  std::wstring path_;
};
