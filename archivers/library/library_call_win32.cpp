#include "library/library_call_win32.h"

#include <atomic>

#include "base/wide.h"
#include "library/library_dialogs_win32.h"
#include "library/output_buffer.h"
#include "library/result_codes.h"

namespace archiver {
namespace {

std::atomic<bool> running{false};

// Holds the library's one call at a time.
class RunningFlag {
 public:
  RunningFlag() : taken_(!running.exchange(true)) {}
  ~RunningFlag() {
    if (taken_) running = false;
  }
  bool taken() const { return taken_; }

 private:
  bool taken_;
};

CallResult extract(const LibraryInfo& library, HWND owner, const LibraryCommand& command) {
  ExtractReport report;
  {
    DialogCallbacks dialogs(owner, library.title, text::widen(command.archive));
    report = library.extract(command.archive, command.destination, dialogs);
  }
  showFailure(owner, library.title, report, command.archive);
  return {resultCodeOf(report), report.summary()};
}

CallResult list(const LibraryInfo& library, const LibraryCommand& command) {
  if (GetFileAttributesW(text::widen(command.archive).c_str()) == INVALID_FILE_ATTRIBUTES)
    return {kCannotOpenArchive, "書庫を開けません (cannot open the archive): " + command.archive + "\n"};
  if (!library.recognise(command.archive))
    return {kNotArchive, "対応する書庫ではありません (not an archive of this kind): " + command.archive + "\n"};
  std::vector<ListedMember> members;
  std::string reason;
  if (!library.list(command.archive, members, reason)) return {kBrokenHeader, reason + "\n"};
  return {kSuccess, listingText(members, localCivilTime)};
}

}  // namespace

CallResult runCommandLine(const LibraryInfo& library, HWND owner, const std::string& utf8CommandLine) {
  RunningFlag flag;
  if (!flag.taken()) {
    showNotice(owner, library.title, "別の書庫を展開しています。終わってからもう一度お試しください。");
    return {kAlreadyRunning, "busy\n"};
  }
  const ParsedCommand parsed = parseCommand(utf8CommandLine, library.words);
  if (!parsed.command) return {parsed.errorCode, parsed.reason + "\n"};
  return parsed.command->kind == CommandKind::Extract ? extract(library, owner, *parsed.command)
                                                      : list(library, *parsed.command);
}

bool libraryRunning() { return running; }

CivilTime localCivilTime(std::int64_t utcSeconds) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const std::int64_t since1601 = utcSeconds + kSecondsFrom1601To1970;
  if (since1601 < 0) return utcCivilTime(utcSeconds);
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>(since1601) * 10000000ULL;
  const FILETIME fileTime{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&fileTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return utcCivilTime(utcSeconds);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

std::string ansiToUtf8(const char* ansi) { return ansi ? text::fromAnsi(ansi) : std::string(); }

std::optional<std::string> wideToUtf8(const wchar_t* wide) { return wide ? text::narrowExact(wide) : std::string(); }

CallResult invalidTextResult() {
  return {kBadCommand, "コマンドに不正な文字があります (the command line is not valid UTF-16)\n"};
}

void writeOutput(const std::string& utf8, char* buffer, DWORD size) {
  fillOutputBuffer<char>(text::toAnsi(utf8), buffer, size);
}

void writeOutput(const std::string& utf8, wchar_t* buffer, DWORD size) {
  fillOutputBuffer<wchar_t>(text::widen(utf8), buffer, size);
}

}  // namespace archiver
