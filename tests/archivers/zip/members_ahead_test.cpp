// Members decoded ahead on other threads, through the ZIP engine.
#include <gtest/gtest.h>

#include "support/members_ahead_checks.h"
#include "zip/zip_extract.h"
#include "zip_builder.h"

using testing_support::bigMember;

namespace {

// Large members stored and deflated, tiny and empty ones, a folder, a bad CRC and a bad name.
std::string mixedArchive() {
  return zip_testing::build({{.name = "big1.bin", .content = bigMember(1)},
                             {.name = "tiny.txt", .content = "t", .method = 8},
                             {.name = "empty.txt", .content = ""},
                             {.name = "sub/", .content = ""},
                             {.name = "sub/big2.bin", .content = bigMember(2), .method = 8},
                             {.name = "bad.txt", .content = "bad content", .crc = 0x1234},
                             {.name = "../escape.txt", .content = "x"},
                             {.name = "sub/big3.bin", .content = bigMember(3), .method = 8},
                             {.name = "last.txt", .content = "end"}});
}

archiver::ExtractReport extract(const std::filesystem::path& in, const std::filesystem::path& out,
                                testing_support::RecordingCallbacks& callbacks) {
  return zip::extractArchive(in.string(), out.string(), callbacks);
}

}  // namespace

TEST(ZipMembersAhead, SeveralThreadsGiveTheSameFilesOutcomesAndProgressOrderAsOne) {
  testing_support::checkSameAsOnOneThread(mixedArchive(), extract);
}

TEST(ZipMembersAhead, QuestionsComeInMemberOrderAndTheirAnswersHold) {
  testing_support::checkQuestionsInMemberOrder(mixedArchive(), extract);
}

TEST(ZipMembersAhead, CancelInsideAMemberLeavesOnlyTheMembersBefore) {
  testing_support::checkCancelInsideAMember(mixedArchive(), extract);
}

TEST(ZipMembersAhead, ALaterMemberDecodesWhileAQuestionWaits) {
  testing_support::checkQuestionWhileDecodingAhead(
      zip_testing::build({{.name = "first.txt", .content = "one"},
                          {.name = "second.txt", .content = "two", .method = 8},
                          {.name = "third.bin", .content = testing_support::thirdMemberAhead(), .method = 8}}),
      extract);
}

TEST(ZipMembersAhead, ManySmallMembersComeOutAsOnOneThread) {
  std::vector<zip_testing::Member> members;
  for (const auto& small : testing_support::manySmallMembers()) {
    zip_testing::Member member{.name = small.name, .content = small.content, .method = 8};
    if (small.badCrc) member.crc = 0x1234;
    members.push_back(member);
  }
  testing_support::checkManySmallMembers(zip_testing::build(members), extract);
}
