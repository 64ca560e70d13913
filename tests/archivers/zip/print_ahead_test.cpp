// Printing with later members decoded ahead on other threads: the same bytes
// and the same report as on one thread, whatever the members hold.
#include <gtest/gtest.h>

#include "common/held_output.h"
#include "support/print_ahead_checks.h"
#include "zip/zip_extract.h"
#include "zip_builder.h"

namespace {

using testing_support::noise;
using testing_support::text;
using zip_testing::Member;

std::vector<Member> withLargeFirst(std::vector<Member> members) {
  members.insert(members.begin(), Member{.name = "first.txt", .content = text(testing_support::kFirstPrinted, 1), .method = 8});
  return members;
}

std::vector<Member> manySmall() {
  std::vector<Member> members;
  for (const auto& small : testing_support::manySmallMembers()) {
    Member member{.name = small.name, .content = small.content, .method = 8};
    if (small.badCrc) member.crc = 0x1234;
    members.push_back(member);
  }
  return withLargeFirst(members);
}

std::vector<Member> mixedSizes() {
  return withLargeFirst({{.name = "a.txt", .content = "alpha"},
                         {.name = "dir/", .content = ""},
                         {.name = "dir/b.bin", .content = text(200000, 2), .method = 8},
                         {.name = "empty", .content = ""},
                         {.name = "stored.bin", .content = noise(300000, 3)},
                         {.name = "c.txt", .content = text(5000, 4), .method = 8},
                         {.name = "d.bin", .content = text(1500000, 5), .method = 8},
                         {.name = "../unsafe.txt", .content = "printed all the same", .method = 8},
                         {.name = "e.txt", .content = "last"}});
}

std::vector<Member> overTheBound() {
  return withLargeFirst({{.name = "small.txt", .content = text(1000, 6), .method = 8},
                         {.name = "huge.txt", .content = text(archiver::OutputHolds::kLargest + 100000, 7), .method = 8},
                         {.name = "after.bin", .content = text(400000, 8), .method = 8},
                         {.name = "tail.txt", .content = "tail", .method = 8}});
}

std::vector<Member> badCrcInTheMiddle() {
  return withLargeFirst({{.name = "ok1.bin", .content = text(300000, 9), .method = 8},
                         {.name = "bad-large.bin", .content = text(600000, 10), .method = 8, .crc = 0x1234},
                         {.name = "bad-small.txt", .content = text(900, 11), .method = 8, .crc = 0x5678},
                         {.name = "ok2.bin", .content = text(300000, 12), .method = 8}});
}

std::vector<Member> truncatedMember() {
  const std::string cutLarge = text(500000, 13);
  const std::string cutSmall = text(4000, 14);
  return withLargeFirst({{.name = "ok.bin", .content = text(200000, 15), .method = 8},
                         {.name = "cut-large.bin", .content = cutLarge, .method = 8,
                          .packed = zip_testing::rawDeflate(cutLarge).substr(0, 30000)},
                         {.name = "cut-small.txt", .content = cutSmall, .method = 8,
                          .packed = zip_testing::rawDeflate(cutSmall).substr(0, 500)},
                         {.name = "end.txt", .content = "end", .method = 8}});
}

// The archive cut inside its last large member: no central directory, the member runs past the end.
std::string cutArchive() {
  const std::string whole = zip_testing::build(withLargeFirst({{.name = "kept.txt", .content = text(2000, 16), .method = 8},
                                                               {.name = "last.bin", .content = noise(600000, 17)}}));
  return whole.substr(0, whole.size() - 300000);
}

}  // namespace

TEST(ZipPrintAhead, SeveralThreadsPrintTheSameBytesAndReportAsOne) {
  testing_support::checkPrintedAsOnOneThread(
      {
          {"many small members", zip_testing::build(manySmall())},
          {"mixed sizes", zip_testing::build(mixedSizes())},
          {"a member over the bound", zip_testing::build(overTheBound())},
          {"bad CRCs in the middle", zip_testing::build(badCrcInTheMiddle())},
          {"truncated members", zip_testing::build(truncatedMember())},
          {"a cut archive", cutArchive()},
      },
      [](const std::filesystem::path& archive, archiver::ByteSink& out, unsigned threads) {
        testing_support::RecordingCallbacks callbacks(threads);
        return zip::printArchive(archive.string(), out, callbacks);
      });
}
