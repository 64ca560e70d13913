#include "library/result_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

namespace archiver {
namespace {

// Codes are written out as the numbers callers look up in their message tables.
ExtractReport withMembers(std::initializer_list<MemberStatus> statuses) {
  ExtractReport report;
  for (MemberStatus status : statuses) report.members.push_back({"m", status, ""});
  return report;
}

TEST(ResultCodes, EachMemberFailureHasTheCodeThatNamesIt) {
  const std::pair<MemberStatus, std::int32_t> cases[] = {
      {MemberStatus::Ok, 0},
      {MemberStatus::Skipped, 0x8007},  // the user chose it, yet the archive did not come out whole
      {MemberStatus::CrcMismatch, 0x800C},
      {MemberStatus::Truncated, 0x801A},
      {MemberStatus::Corrupt, 0x8014},
      {MemberStatus::UnsupportedMethod, 0x8009},
      {MemberStatus::Encrypted, 0x800A},
      {MemberStatus::UnsafeName, 0x800D},
      {MemberStatus::WriteFailed, 0x8013},
  };
  for (const auto& [status, code] : cases)
    EXPECT_EQ(resultCodeOf(withMembers({MemberStatus::Ok, status, MemberStatus::Ok})), code) << static_cast<int>(status);
}

TEST(ResultCodes, ArchiveFailureComesFirstThenTheFirstBadMemberThenCancellation) {
  EXPECT_EQ(resultCodeOf(withMembers({})), 0);

  ExtractReport report = withMembers({MemberStatus::Ok, MemberStatus::Encrypted, MemberStatus::CrcMismatch});
  EXPECT_EQ(resultCodeOf(report), 0x800A);
  report.cancelled = true;
  EXPECT_EQ(resultCodeOf(report), 0x800A);
  report.fail(ArchiveFailure::Damaged, "headers break off");
  EXPECT_EQ(resultCodeOf(report), 0x8017);

  ExtractReport cancelled = withMembers({MemberStatus::Ok, MemberStatus::Skipped});
  cancelled.cancelled = true;
  EXPECT_EQ(resultCodeOf(cancelled), 0x8020);

  // A skip weighs least: any real failure names the outcome instead.
  EXPECT_EQ(resultCodeOf(withMembers({MemberStatus::Skipped, MemberStatus::CrcMismatch})), 0x800C);
  EXPECT_EQ(resultCodeOf(withMembers({MemberStatus::Skipped, MemberStatus::Skipped, MemberStatus::Ok})), 0x8007);

  const std::pair<ArchiveFailure, std::int32_t> failures[] = {
      {ArchiveFailure::CannotOpen, 0x8018},
      {ArchiveFailure::NotArchive, 0x801B},
      {ArchiveFailure::Destination, 0x8012},
      {ArchiveFailure::Output, 0x8013},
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
  EXPECT_EQ(exportedCommand([] { return std::int32_t{0x800C}; }), 0x800C);
  EXPECT_EQ(exportedCommand([]() -> std::int32_t { throw std::bad_alloc(); }), 0x801D);
  EXPECT_EQ(exportedCommand([]() -> std::int32_t { throw std::length_error("vector"); }),
            0x801D);
  EXPECT_EQ(exportedCommand([]() -> std::int32_t {
              throw std::filesystem::filesystem_error("write", std::make_error_code(std::errc::io_error));
            }),
            0x8013);
  EXPECT_EQ(exportedCommand([]() -> std::int32_t { throw 42; }), 0x8013);

  int handle = 7;
  EXPECT_EQ(exportedCall([&] { return &handle; }, static_cast<int*>(nullptr)), &handle);
  EXPECT_EQ(exportedCall([]() -> int* { throw std::runtime_error("no"); }, static_cast<int*>(nullptr)), nullptr);
  EXPECT_EQ(exportedCall([]() -> int { throw std::bad_alloc(); }, -1), -1);
}

}  // namespace
}  // namespace archiver
