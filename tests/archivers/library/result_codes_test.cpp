#include "library/result_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

namespace archiver {
namespace {

ExtractReport withMembers(std::initializer_list<MemberStatus> statuses) {
  ExtractReport report;
  for (MemberStatus status : statuses) report.members.push_back({"m", status, ""});
  return report;
}

TEST(ResultCodes, EachMemberFailureHasTheCodeThatNamesIt) {
  const std::pair<MemberStatus, std::int32_t> cases[] = {
      {MemberStatus::Ok, kSuccess},
      {MemberStatus::Skipped, 0x8007},  // the user chose it, yet the archive did not come out whole
      {MemberStatus::CrcMismatch, kChecksum},
      {MemberStatus::Truncated, kReadError},
      {MemberStatus::Corrupt, kBrokenData},
      {MemberStatus::UnsupportedMethod, kUnsupportedMode},
      {MemberStatus::Encrypted, kPassword},
      {MemberStatus::UnsafeName, kCannotCreateFile},
      {MemberStatus::WriteFailed, kWriteError},
  };
  for (const auto& [status, code] : cases)
    EXPECT_EQ(resultCodeOf(withMembers({MemberStatus::Ok, status, MemberStatus::Ok})), code) << static_cast<int>(status);
}

TEST(ResultCodes, ArchiveFailureComesFirstThenTheFirstBadMemberThenCancellation) {
  EXPECT_EQ(resultCodeOf(withMembers({})), kSuccess);

  ExtractReport report = withMembers({MemberStatus::Ok, MemberStatus::Encrypted, MemberStatus::CrcMismatch});
  EXPECT_EQ(resultCodeOf(report), kPassword);
  report.cancelled = true;
  EXPECT_EQ(resultCodeOf(report), kPassword);
  report.fail(ArchiveFailure::Damaged, "headers break off");
  EXPECT_EQ(resultCodeOf(report), kBrokenHeader);

  ExtractReport cancelled = withMembers({MemberStatus::Ok, MemberStatus::Skipped});
  cancelled.cancelled = true;
  EXPECT_EQ(resultCodeOf(cancelled), kCancelledByUser);

  // A skip weighs least: any real failure names the outcome instead.
  EXPECT_EQ(resultCodeOf(withMembers({MemberStatus::Skipped, MemberStatus::CrcMismatch})), kChecksum);
  EXPECT_EQ(resultCodeOf(withMembers({MemberStatus::Skipped, MemberStatus::Skipped, MemberStatus::Ok})), 0x8007);

  const std::pair<ArchiveFailure, std::int32_t> failures[] = {
      {ArchiveFailure::CannotOpen, kCannotOpenArchive},
      {ArchiveFailure::NotArchive, kNotArchive},
      {ArchiveFailure::Destination, kCannotMakeFolder},
      {ArchiveFailure::Output, kWriteError},
  };
  for (const auto& [failure, code] : failures) {
    ExtractReport failed;
    failed.fail(failure, "why");
    EXPECT_EQ(resultCodeOf(failed), code);
    EXPECT_FALSE(failed.ok());
  }
}

// An exception inside an exported function would end the host program, which is no C++ program.
TEST(ResultCodes, ExceptionsBecomeFailureCodesInsteadOfLeavingTheCall) {
  EXPECT_EQ(exportedCommand([] { return std::int32_t{kChecksum}; }), kChecksum);
  EXPECT_EQ(exportedCommand([]() -> std::int32_t { throw std::bad_alloc(); }), kNoMemory);
  EXPECT_EQ(exportedCommand([]() -> std::int32_t { throw std::length_error("vector"); }),
            kNoMemory);
  EXPECT_EQ(exportedCommand([]() -> std::int32_t {
              throw std::filesystem::filesystem_error("write", std::make_error_code(std::errc::io_error));
            }),
            kWriteError);
  EXPECT_EQ(exportedCommand([]() -> std::int32_t { throw 42; }), kWriteError);

  int handle = 7;
  EXPECT_EQ(exportedCall([&] { return &handle; }, static_cast<int*>(nullptr)), &handle);
  EXPECT_EQ(exportedCall([]() -> int* { throw std::runtime_error("no"); }, static_cast<int*>(nullptr)), nullptr);
  EXPECT_EQ(exportedCall([]() -> int { throw std::bad_alloc(); }, -1), -1);
}

}  // namespace
}  // namespace archiver
