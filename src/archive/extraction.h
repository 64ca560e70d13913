#pragma once
// Unpacking archives for the panel: the destination (the default folder, or
// with Ctrl one chosen in the folder browser), a folder per archive when asked,
// the library for each archive's type, Explorer afterwards, and with Shift the
// given files deleted.
#include <string>
#include <string_view>
#include <vector>

#include "startup/global_state.h"

enum class WindowState { Normal, Minimized };

// What extraction asks of the user and the machine.
class ExtractionHost {
 public:
  virtual ~ExtractionHost() = default;
  virtual void message(std::string_view text) = 0;
  virtual bool askYesNo(std::string_view text) = 0;
  // A folder ending in "\", or "null" when the user cancelled.
  virtual std::string browseForFolder() = 0;
  virtual bool startCommandLine(const std::string& commandLine, WindowState state) = 0;

  virtual bool folderExists(const std::string& path) = 0;
  virtual bool makeFolder(const std::string& path) = 0;
  // Removes the folder only when it is empty; false when it is not, or stays.
  virtual bool removeEmptyFolder(const std::string& path) = 0;
  // True when the library unpacked the whole archive.
  virtual bool extractLzh(const std::string& archive, const std::string& destination) = 0;
  virtual bool extractZip(const std::string& archive, const std::string& destination) = 0;
  // paths: full paths joined by NUL characters.
  virtual void deleteToRecycleBin(const std::string& paths) = 0;
  virtual void deleteCompletely(const std::string& paths) = 0;
};

enum class ArchiveType { None, Lzh, Zip };

// By the last four characters of the name, in any case: ".lzh" or ".zip".
ArchiveType archiveTypeOf(std::string_view name);

// The command lines of the two libraries; paths with a blank or a comma are quoted.
std::string lzhCommandLine(const std::string& archive, const std::string& destination);
std::string zipCommandLine(const std::string& archive, const std::string& destination);

inline constexpr std::string_view kArchiveFilter{"Lzh Files(*.Lzh)\0*.lzh\0Zip Files(*.Zip)\0*.zip\0", 45};

// Modifier bits: 1 Shift, 2 Ctrl, 4 Alt; only Ctrl (2), Shift (1) and both (3) count.
void extractArchives(const GlobalState& state, ExtractionHost& host, const std::vector<std::string>& paths, int shift);

// The message shown when the destination folder setting is empty.
inline constexpr std::string_view kNoDestinationMessage = "解凍先のフォルダが設定されていません。";

// The message shown when the folder named after an archive cannot be made.
std::string folderFailedMessage(const std::string& folder);
