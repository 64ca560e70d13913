#include "library/result_codes.h"

#include <gtest/gtest.h>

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
      {MemberStatus::Skipped, kSuccess},  // the user chose it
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

}  // namespace
}  // namespace archiver
