#pragma once
// The result codes our libraries return: 0 for success, and the codes callers
// of archiver libraries have long known for each kind of failure.
#include <cstdint>
#include <exception>

#include "common/extract_types.h"

namespace archiver {

enum ResultCode : std::int32_t {
  kSuccess = 0,
  kDiskFull = 0x8005,
  kReadOnlyTarget = 0x8006,
  kSkippedByUser = 0x8007,
  kUnsupportedMode = 0x8009,
  kPassword = 0x800A,
  kChecksum = 0x800C,
  kCannotCreateFile = 0x800D,
  kCannotMakeFolder = 0x8012,
  kWriteError = 0x8013,
  kBrokenData = 0x8014,
  kBrokenHeader = 0x8017,
  kCannotOpenArchive = 0x8018,
  kNoArchiveName = 0x8019,
  kReadError = 0x801A,
  kNotArchive = 0x801B,
  kBadCommand = 0x801C,
  kNoMemory = 0x801D,
  kAlreadyRunning = 0x801F,
  kCancelledByUser = 0x8020,
};

// The code for a finished extraction: the archive-wide failure, else the first
// member that failed, else cancellation, else a member the user skipped, else success.
std::int32_t resultCodeOf(const ExtractReport& report);

// The code for an exception that stopped a call: memory that ran out, or a write
// that failed in a way the engines did not foresee.
std::int32_t resultCodeOf(const std::exception_ptr& error) noexcept;

// Runs the body of an exported function. Our callers are not C++ programs: an
// exception must not reach them, it becomes the failure value instead.
template <typename Body, typename Result>
Result exportedCall(Body&& body, Result onException) noexcept {
  try {
    return body();
  } catch (...) {
    return onException;
  }
}

// The same for the command functions, whose failure value depends on the exception.
template <typename Body>
std::int32_t exportedCommand(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return resultCodeOf(std::current_exception());
  }
}

}  // namespace archiver
