// Members decoded ahead on other threads, through the ZIP engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/members_ahead_checks.h"
#include "support/string_sink.h"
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

// A deflated member large enough for its CRC and writes to go to a second thread where one is allowed.
std::string largeText() {
  std::string text;
  for (int line = 0; text.size() < (5u << 20); ++line) text += "line " + std::to_string(line) + " of a large member\n";
  return text;
}

// Notes the most threads the process ran whenever progress was told.
class ThreadCountingCallbacks : public testing_support::RecordingCallbacks {
 public:
  using RecordingCallbacks::RecordingCallbacks;
  bool progress(const std::string& member, std::uint64_t done, std::uint64_t total) override {
    most = std::max(most, testing_support::threadsRunning());
    return RecordingCallbacks::progress(member, done, total);
  }
  std::size_t most = 0;
};

// Notes whether any write came from a thread other than the one that made the sink.
class ThreadNotingSink : public testing_support::StringSink {
 public:
  bool write(const std::uint8_t* data, std::size_t size) override {
    elsewhere = elsewhere || std::this_thread::get_id() != maker_;
    return StringSink::write(data, size);
  }
  bool elsewhere = false;

 private:
  std::thread::id maker_ = std::this_thread::get_id();
};

// Asked for one thread, the extraction keeps everything on the caller's; asked for two, an
// extraction into a folder puts the member's CRC and writes beside it (which shows the checks
// can see another thread).
const struct {
  unsigned threads;
  bool another;
} kThreadCases[] = {{1, false}, {2, true}};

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

TEST(ZipMembersAhead, LargeMembersWaitingOnDiskFailInTheirPlaceOrCancelAsOnOneThread) {
  std::vector<zip_testing::Member> members;
  for (const auto& large : testing_support::manyLargeMembers()) {
    zip_testing::Member member{.name = large.name, .content = large.content, .method = 8};
    if (large.badCrc) member.crc = 0x1234;
    members.push_back(member);
  }
  testing_support::checkManyLargeMembers(zip_testing::build(members), extract);
}

TEST(ZipMembersAhead, TheLookAheadReachesPastMembersWaitingInMemory) {
  std::vector<zip_testing::Member> members;
  for (const auto& member : testing_support::membersPastHeldOnes())
    members.push_back({.name = member.name, .content = member.content, .method = 8});
  testing_support::checkLookAheadPastHeldMembers(zip_testing::build(members), extract);
}

TEST(ZipOneThread, ExtractionIntoAFolderRunsNoOtherThread) {
  testing_support::ScratchFolder scratch;
  const std::string content = largeText();
  testing_support::writeFile(scratch.path() / "in", zip_testing::build({{.name = "large.txt", .content = content, .method = 8}}));
  for (const auto& c : kThreadCases) {
    SCOPED_TRACE(c.threads);
    ThreadCountingCallbacks callbacks(c.threads);
    const auto out = scratch.path() / ("out" + std::to_string(c.threads));
    const auto report = extract(scratch.path() / "in", out, callbacks);
    EXPECT_EQ(testing_support::outcomes(report),
              (std::vector<std::pair<std::string, archiver::MemberStatus>>{{"large.txt", archiver::MemberStatus::Ok}}));
    EXPECT_EQ(testing_support::readFile(out / "large.txt"), content);
    EXPECT_EQ(callbacks.most > 1, c.another) << callbacks.most;
  }
}

// Printing writes from the caller's thread whatever the count: a writer beside it only slowed it.
TEST(ZipOneThread, PrintingWritesOnlyFromTheCallersThread) {
  testing_support::ScratchFolder scratch;
  const std::string content = largeText();
  testing_support::writeFile(scratch.path() / "in", zip_testing::build({{.name = "large.txt", .content = content, .method = 8}}));
  for (const auto& c : kThreadCases) {
    SCOPED_TRACE(c.threads);
    testing_support::RecordingCallbacks callbacks(c.threads);
    ThreadNotingSink sink;
    const auto report = zip::printArchive((scratch.path() / "in").string(), sink, callbacks);
    ASSERT_EQ(report.members.size(), 1u);
    EXPECT_EQ(report.members[0].status, archiver::MemberStatus::Ok);
    EXPECT_EQ(sink.text, content);
    EXPECT_FALSE(sink.elsewhere);
  }
}
