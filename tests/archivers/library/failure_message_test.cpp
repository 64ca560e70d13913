#include "library/failure_message.h"

#include <gtest/gtest.h>

namespace archiver {
namespace {

TEST(FailureMessage, SilentWhenAllCameOutOrTheUserCancelled) {
  ExtractReport report;
  report.members = {{"a.txt", MemberStatus::Ok, ""}, {"b.txt", MemberStatus::Skipped, ""}};
  EXPECT_EQ(failureMessage(report, "x.lzh"), "");
  report.cancelled = true;
  EXPECT_EQ(failureMessage(report, "x.lzh"), "");
}

TEST(FailureMessage, NamesTheArchiveEveryFailedMemberAndItsReason) {
  ExtractReport report;
  report.members = {{"ok.txt", MemberStatus::Ok, ""},
                    {"表.txt", MemberStatus::CrcMismatch, ""},
                    {"../evil", MemberStatus::UnsafeName, "「..」を含む名前"}};
  const std::string text = failureMessage(report, "C:\\書庫\\x.lzh");
  EXPECT_EQ(text.find("C:\\書庫\\x.lzh\n次のファイルを展開できませんでした。"), 0u) << text;
  EXPECT_NE(text.find("表.txt: " + std::string(statusText(MemberStatus::CrcMismatch))), std::string::npos);
  EXPECT_NE(text.find("../evil: " + std::string(statusText(MemberStatus::UnsafeName)) + "\n    「..」を含む名前"),
            std::string::npos);
  EXPECT_EQ(text.find("ok.txt"), std::string::npos);
}

TEST(FailureMessage, ArchiveFailureAndALongListStayReadable) {
  ExtractReport report;
  report.fail(ArchiveFailure::CannotOpen, "書庫を開けません");
  EXPECT_EQ(failureMessage(report, "x.zip"), "x.zip\n展開できませんでした。\n\n書庫を開けません\n");

  ExtractReport many;
  for (int i = 0; i < 20; ++i) many.members.push_back({"m" + std::to_string(i), MemberStatus::Corrupt, ""});
  const std::string text = failureMessage(many, "x.zip", 12);
  EXPECT_NE(text.find("m11:"), std::string::npos);
  EXPECT_EQ(text.find("m12:"), std::string::npos);
  EXPECT_NE(text.find("ほか 8 件"), std::string::npos);
}

}  // namespace
}  // namespace archiver
