// Members decoded ahead on other threads, through the LZH engine.
#include <gtest/gtest.h>

#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/members_ahead_checks.h"

using archiver::MemberStatus;
using lzh_test::archive;
using lzh_test::level2;
using lzh_test::Member;
using testing_support::bigMember;
using testing_support::noise;

namespace {

// Large members, tiny and empty ones, a folder, a bad CRC and a bad name.
std::string mixedArchive() {
  Member folder{"sub/", ""};
  folder.method = "-lhd-";
  Member badCrc{"bad.txt", "bad content"};
  badCrc.crc = 0x1234;
  // The escaping name and the 0x1234 CRC give failures in the middle of the archive, between large
  // members.
  return archive({level2({"big1.bin", bigMember(1)}), level2({"tiny.txt", "t"}), level2({"empty.txt", ""}),
                  level2(folder), level2({"sub/big2.bin", bigMember(2)}), level2(badCrc),
                  level2({"../escape.txt", "x"}), level2({"sub/big3.bin", bigMember(3)}), level2({"last.txt", "end"})});
}

// Adapts paths to the string arguments of extractArchive, in the shape the shared checks call.
archiver::ExtractReport extract(const std::filesystem::path& in, const std::filesystem::path& out,
                                testing_support::RecordingCallbacks& callbacks) {
  return lzh::extractArchive(in.string(), out.string(), callbacks);
}

}  // namespace

TEST(MembersAhead, SeveralThreadsGiveTheSameFilesOutcomesAndProgressOrderAsOne) {
  testing_support::checkSameAsOnOneThread(mixedArchive(), extract);
}

TEST(MembersAhead, QuestionsComeInMemberOrderAndTheirAnswersHold) {
  testing_support::checkQuestionsInMemberOrder(mixedArchive(), extract);
}

TEST(MembersAhead, CancelInsideAMemberLeavesOnlyTheMembersBefore) {
  testing_support::checkCancelInsideAMember(mixedArchive(), extract);
}

TEST(MembersAhead, ALaterMemberDecodesWhileAQuestionWaits) {
  testing_support::checkQuestionWhileDecodingAhead(
      archive({level2({"first.txt", "one"}), level2({"second.txt", "two"}),
               level2({"third.bin", testing_support::thirdMemberAhead()})}),
      extract);
}

// An archive cut inside a large member: the members before it are whole, the cut
// one fails in its place, and no part of it is left, on one thread or several.
TEST(MembersAhead, AMemberCutShortFailsInItsPlaceAndLeavesNothing) {
  testing_support::ScratchFolder scratch;
  const std::string whole = archive({level2({"big1.bin", noise(2 << 20, 5)}), level2({"tiny.txt", "t"}),
                                     level2({"big2.bin", noise(3 << 20, 6)})});
  // Removing the last 1 MiB (1 << 20) cuts inside big2.bin's 3 MiB of data, leaving the first two
  // members whole.
  testing_support::writeFile(scratch.path() / "in.lzh", whole.substr(0, whole.size() - (1 << 20)));
  for (const unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    // The callbacks carry the thread count, and each count writes to its own output folder.
    testing_support::RecordingCallbacks callbacks(threads);
    const auto out = scratch.path() / ("out" + std::to_string(threads));
    const auto report = extract(scratch.path() / "in.lzh", out, callbacks);
    EXPECT_EQ(testing_support::outcomes(report),
              (std::vector<std::pair<std::string, MemberStatus>>{
                  {"big1.bin", MemberStatus::Ok}, {"tiny.txt", MemberStatus::Ok}, {"big2.bin", MemberStatus::Truncated}}));
    // The truncated big2.bin must leave no partial file behind.
    EXPECT_EQ(testing_support::treeOf(out), (std::vector<std::string>{"big1.bin", "tiny.txt"}));
    EXPECT_EQ(testing_support::readFile(out / "big1.bin"), noise(2 << 20, 5));
  }
}

TEST(MembersAhead, ManySmallMembersComeOutAsOnOneThread) {
  std::vector<std::string> members;
  for (const auto& small : testing_support::manySmallMembers()) {
    Member member{small.name, small.content};
    // Marked members get 0x1234 in place of the CRC-16 computed from their content.
    if (small.badCrc) member.crc = 0x1234;
    members.push_back(level2(member));
  }
  testing_support::checkManySmallMembers(archive(members), extract);
}

TEST(MembersAhead, LargeMembersWaitingOnDiskFailInTheirPlaceOrCancelAsOnOneThread) {
  std::vector<std::string> members;
  for (const auto& large : testing_support::manyLargeMembers()) {
    Member member{large.name, large.content};
    if (large.badCrc) member.crc = 0x1234;
    members.push_back(level2(member));
  }
  testing_support::checkManyLargeMembers(archive(members), extract);
}

TEST(MembersAhead, TheLookAheadReachesPastMembersWaitingInMemory) {
  std::vector<std::string> members;
  // These members use default stored headers; the shared check decides what is compared.
  for (const auto& member : testing_support::membersPastHeldOnes()) members.push_back(level2({member.name, member.content}));
  testing_support::checkLookAheadPastHeldMembers(archive(members), extract);
}
