// Printing with later members decoded ahead on other threads: the same bytes
// and the same report as on one thread, whatever the members hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "common/held_output.h"
#include "support/members_ahead_checks.h"
#include "support/string_sink.h"
#include "zip/zip_extract.h"
#include "zip_builder.h"

namespace {

using testing_support::noise;
using zip_testing::Member;

// Compressible bytes: a deflated member of this many decodes for a while.
std::string text(std::size_t size, std::uint32_t seed) {
  std::string out = noise(size, seed);
  for (char& c : out) c = static_cast<char>('a' + (static_cast<unsigned char>(c) & 7));
  return out;
}

// Keeps what it takes up to a cap, refusing any write that would pass it (as a full disk
// would), and notes the most threads the process ran and whether any write came from
// a thread other than the one that made it.
class PrintSink : public testing_support::StringSink {
 public:
  explicit PrintSink(std::size_t cap) : cap_(cap) {}
  bool write(const std::uint8_t* data, std::size_t size) override {
    mostThreads = std::max(mostThreads, testing_support::threadsRunning());
    elsewhere = elsewhere || std::this_thread::get_id() != maker_;
    return text.size() + size <= cap_ && StringSink::write(data, size);
  }
  std::size_t mostThreads = 0;
  bool elsewhere = false;

 private:
  std::size_t cap_;
  std::thread::id maker_ = std::this_thread::get_id();
};

struct Printed {
  std::string bytes;
  std::vector<std::tuple<std::string, archiver::MemberStatus, std::string>> members;
  std::string failure;
  bool cancelled = false;
};

Printed print(const std::filesystem::path& archive, unsigned threads, PrintSink& sink) {
  testing_support::RecordingCallbacks callbacks(threads);
  const auto report = zip::printArchive(archive.string(), sink, callbacks);
  Printed printed{sink.text, {}, report.failure, report.cancelled};
  for (const auto& member : report.members) printed.members.emplace_back(member.name, member.status, member.reason);
  return printed;
}

// Each archive starts with a member the caller decodes for a while, so that the
// workers are well ahead of it.
std::vector<Member> withLargeFirst(std::vector<Member> members) {
  members.insert(members.begin(), Member{.name = "first.txt", .content = text(3 << 20, 1), .method = 8});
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
  const struct {
    const char* name;
    std::string archive;
  } cases[] = {
      {"many small members", zip_testing::build(manySmall())},
      {"mixed sizes", zip_testing::build(mixedSizes())},
      {"a member over the bound", zip_testing::build(overTheBound())},
      {"bad CRCs in the middle", zip_testing::build(badCrcInTheMiddle())},
      {"truncated members", zip_testing::build(truncatedMember())},
      {"a cut archive", cutArchive()},
  };
  testing_support::ScratchFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = scratch.path() / "in.zip";
    testing_support::writeFile(path, c.archive);
    // The whole output, and output refused part way, as by a full disk (the last cap
    // falls a few blocks into the mixed sizes' d.bin).
    for (const std::size_t cap : {c.archive.size() * 100, std::size_t{(3 << 20) + 150000}, std::size_t{(3 << 20) + 1100000}}) {
      SCOPED_TRACE(cap);
      PrintSink oneSink(cap);
      const Printed one = print(path, 1, oneSink);
      EXPECT_EQ(oneSink.mostThreads, 1u);
      for (const unsigned threads : {2u, 4u}) {
        SCOPED_TRACE(threads);
        PrintSink sink(cap);
        const Printed several = print(path, threads, sink);
        EXPECT_TRUE(several.bytes == one.bytes) << several.bytes.size() << " bytes against " << one.bytes.size();
        EXPECT_EQ(several.members, one.members);
        EXPECT_EQ(several.failure, one.failure);
        EXPECT_EQ(several.cancelled, one.cancelled);
        EXPECT_GT(sink.mostThreads, 1u);  // workers decoded ahead
        EXPECT_FALSE(sink.elsewhere);     // yet every write came from the caller's thread
      }
    }
  }
}
