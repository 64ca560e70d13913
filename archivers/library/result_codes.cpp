#include "result_codes.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace archiver {
namespace {

std::int32_t codeOf(ArchiveFailure failure) {
  switch (failure) {
    case ArchiveFailure::None: return kSuccess;
    case ArchiveFailure::CannotOpen: return kCannotOpenArchive;
    case ArchiveFailure::NotArchive: return kNotArchive;
    case ArchiveFailure::Damaged: return kBrokenHeader;
    case ArchiveFailure::Destination: return kCannotMakeFolder;
    case ArchiveFailure::Output: return kWriteError;
  }
  return kBrokenHeader;
}

std::int32_t codeOf(MemberStatus status) {
  switch (status) {
    case MemberStatus::Ok:
    case MemberStatus::Skipped: return kSuccess;  // weighed after every real failure
    case MemberStatus::CrcMismatch: return kChecksum;
    case MemberStatus::Truncated: return kReadError;
    case MemberStatus::Corrupt: return kBrokenData;
    case MemberStatus::UnsupportedMethod: return kUnsupportedMode;
    case MemberStatus::Encrypted: return kPassword;
    case MemberStatus::UnsafeName: return kCannotCreateFile;
    case MemberStatus::WriteFailed: return kWriteError;
  }
  return kWriteError;
}

}  // namespace

std::int32_t resultCodeOf(const ExtractReport& report) {
  if (report.failureKind != ArchiveFailure::None) return codeOf(report.failureKind);
  for (const MemberOutcome& member : report.members)
    if (const std::int32_t code = codeOf(member.status); code != kSuccess) return code;
  if (report.cancelled) return kCancelledByUser;
  // A member the user chose to skip did not come out: the archive is not whole.
  const auto skipped = [](const MemberOutcome& member) { return member.status == MemberStatus::Skipped; };
  return std::any_of(report.members.begin(), report.members.end(), skipped) ? kSkippedByUser : kSuccess;
}

std::int32_t resultCodeOf(const std::exception_ptr& error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  } catch (const std::length_error&) {
    return kNoMemory;  // a size beyond what a container can hold
  } catch (...) {
    return kWriteError;
  }
}

}  // namespace archiver
