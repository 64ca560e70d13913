#pragma once
// Path rules shared by the panel, the drops, the extraction and the dialogs.
// Paths are UTF-8 texts in Windows form; lengths count characters, not bytes.
#include <string>
#include <string_view>
#include <vector>

namespace fileBas {

// What the dialogs answer when nothing was chosen. A real path always holds a "\".
inline constexpr std::string_view kNoFile = "err";
inline constexpr std::string_view kNoFolder = "null";

// The text in double quotes when it holds a blank or a comma.
std::string quoteIfNeeded(std::string_view text);

// A path as one command-line argument: in double quotes when it holds a blank
// (unless it already stands in quotes), so that C:\Program Files\a.exe never starts C:\Program.
std::string quotePath(std::string_view path);

// The command line that opens a folder in Explorer. A folder holding a blank or a
// comma is quoted, so that no part of it is taken as a second path or a switch.
std::string explorerCommandLine(std::string_view folder);

// Whether the path names a shortcut (.lnk), which only the shell can start.
bool isShortcut(std::string_view path);

// Trailing blanks removed and a "\" appended unless one ends the text.
std::string addBackslash(std::string_view text);

// The last component of a path; the first three characters (a drive) are skipped.
std::string fileTitleOf(std::string_view path);

// The path without its last component (keeps the trailing "\").
std::string folderOf(std::string_view path);

// The folder browser's chosen path as callers receive it: "null" when nothing,
// otherwise ending in exactly one added "\".
std::string chosenFolderResult(std::string_view chosen);

// Every folder makeFolder must see exist, from the outermost: C:\, C:\Data\, C:\Data\New\.
// A network path starts at its share (\\server\share\), which is never created.
std::vector<std::string> folderPrefixes(std::string_view path);

class FolderOperations {
 public:
  virtual ~FolderOperations() = default;
  virtual bool exists(const std::string& folder) = 0;
  virtual bool create(const std::string& folder) = 0;
};

// Creates the folder and every missing folder above it; false at the first one
// that cannot be created (the rest are not attempted).
bool makeFolder(std::string_view path, FolderOperations& folders);

// The folders a library is looked for in, in order: the program's folder, the
// system folders, then the absolute entries of PATH. Never the current folder.
std::vector<std::string> libraryFolders(std::string_view programFolder, std::string_view systemFolder,
                                        std::string_view windowsFolder, std::string_view pathVariable);

}  // namespace fileBas
