#pragma once
// One call into one of our libraries, the same for both: the command line is
// parsed, the archive extracted or listed with our dialogs, and the result
// code and output text returned. ANSI texts pass through the ANSI code page.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/extract_types.h"
#include "library/command_line.h"
#include "library/listing_text.h"

namespace archiver {

struct LibraryInfo {
  const wchar_t* title;  // caption of the library's dialogs
  CommandWords words;
  bool (*recognise)(const std::string& archivePath);
  ExtractReport (*extract)(const std::string& archivePath, const std::string& destination, ExtractCallbacks& callbacks);
  bool (*list)(const std::string& archivePath, std::vector<ListedMember>& members, std::string& reason);
};

struct CallResult {
  std::int32_t code = 0;
  std::string output;  // UTF-8
};

CallResult runCommandLine(const LibraryInfo& library, HWND owner, const std::string& utf8CommandLine);

// True while a call of this library runs (in any thread).
bool libraryRunning();

// The user's calendar and clock for a time in seconds since 1970 (UTC).
CivilTime localCivilTime(std::int64_t utcSeconds);

// A text the caller passed in the ANSI code page; a null pointer is empty.
std::string ansiToUtf8(const char* ansi);

// A text the caller passed in UTF-16; a null pointer is empty. nullopt when it is
// not valid UTF-16: a lossy conversion would name another file or folder.
std::optional<std::string> wideToUtf8(const wchar_t* wide);

// The answer to a command line that is not valid UTF-16.
CallResult invalidTextResult();

// Writes the output into an ANSI or UTF-16 buffer by the output buffer rule.
void writeOutput(const std::string& utf8, char* buffer, DWORD size);
void writeOutput(const std::string& utf8, wchar_t* buffer, DWORD size);

}  // namespace archiver
