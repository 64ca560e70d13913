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
  EXPECT_NE(text.find("\n表.txt: CRC が一致しません (CRC mismatch)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n../evil: 危険なファイル名 (unsafe name)\n    「..」を含む名前"), std::string::npos) << text;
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

// A name with a line break could forge a line of the message; a bidi override could turn it round.
TEST(FailureMessage, NamesAndReasonsCannotForgeLines) {
  ExtractReport report;
  report.fail(ArchiveFailure::Damaged, "broken\x1b[2J");
  report.members = {{"a.txt\nb.txt: " + std::string(statusText(MemberStatus::Ok)), MemberStatus::Corrupt, "why\r\nnot"},
                    {"\xE2\x80\xAEtxt.exe", MemberStatus::CrcMismatch, ""}};
  for (const std::string& text : {failureMessage(report, "x.lzh"), report.summary()}) {
    EXPECT_EQ(text.find("b.txt: " + std::string(statusText(MemberStatus::Ok)) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a.txt<0A>b.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("why<0D><0A>not"), std::string::npos) << text;
    EXPECT_NE(text.find("broken<1B>[2J"), std::string::npos) << text;
    EXPECT_NE(text.find("<U+202E>txt.exe"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << text;
  }
  EXPECT_EQ(failureMessage(report, "x\xC2\x85.lzh").find("x<U+0085>.lzh\n"), 0u);
}

}  // namespace
}  // namespace archiver
