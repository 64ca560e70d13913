#pragma once
// The result codes our libraries return: 0 for success, and the codes callers
// of archiver libraries have long known for each kind of failure.
#include <cstdint>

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
  kAlreadyRunning = 0x801F,
  kCancelledByUser = 0x8020,
};

// The code for a finished extraction: the archive-wide failure, else the first
// member that did not come out, else cancellation, else success.
std::int32_t resultCodeOf(const ExtractReport& report);

}  // namespace archiver
