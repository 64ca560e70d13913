// Large members the caller decodes itself have their CRC summed and their
// blocks written on a second thread (one thread, or a stored member, keeps them
// on the caller's); what the user sees stays the same either way. The first
// member is always the caller's.
#include <gtest/gtest.h>

#include <random>

#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/noise.h"
#include "support/recording_callbacks.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

using archiver::MemberStatus;
using lzh_test::archive;
using lzh_test::level2;
using lzh_test::Member;
using testing_support::noise;
using testing_support::outcomes;
using testing_support::readFile;
using testing_support::RecordingCallbacks;
using testing_support::ScratchFolder;
using testing_support::treeOf;
using testing_support::writeFile;

namespace {

using Outcomes = std::vector<std::pair<std::string, MemberStatus>>;

std::string words(std::size_t size) {
  static const char* const kWords[] = {"block", "writer", "thread", "のデータ", "\n", "CRC", "表", " "};
  std::mt19937 random(3);
  std::string out;
  while (out.size() < size) out += kWords[random() % 8];
  return out;
}

archiver::ExtractReport extract(const std::string& in, const std::string& out, RecordingCallbacks& callbacks) {
  return lzh::extractArchive(in, out, callbacks);
}

// A level 0 archive jlha packs with option (o5, o6, o7) of one text member of several blocks.
std::string packedText(const ScratchFolder& scratch, const std::string& option) {
  writeFile(scratch.path() / "source" / "text.txt", words(3 << 20));
  const std::string command = "LANG=C.UTF-8 jlha a0" + option + "y ../" + option + ".lzh text.txt";
  EXPECT_TRUE(testing_support::runIn(scratch / "source", command, scratch / "jlha.log")) << readFile(scratch / "jlha.log");
  return readFile(scratch.path() / (option + ".lzh"));
}

// The member's CRC, changed by one, in a level 0 header (whose checksum is the sum of its bytes from the method on).
std::string withWrongCrc(std::string lzh) {
  const std::size_t nameLength = static_cast<unsigned char>(lzh[21]);
  const std::size_t crc = 22 + nameLength;
  ++lzh[crc];
  ++lzh[1];
  return lzh;
}

}  // namespace

TEST(WriteBehind, CompressedMembersOfManyBlocksComeOutWholeOnOneThreadOrSeveral) {
  REQUIRE_TOOL("jlha");
  for (const char* option : {"o5", "o6", "o7"}) {
    SCOPED_TRACE(option);
    ScratchFolder scratch;
    writeFile(scratch / "in.lzh", packedText(scratch, option));
    for (const unsigned threads : {1u, 0u}) {
      RecordingCallbacks callbacks(threads);
      const auto out = scratch.path() / ("out" + std::to_string(threads));
      const auto report = extract(scratch / "in.lzh", out.string(), callbacks);
      ASSERT_TRUE(report.ok()) << report.summary();
      EXPECT_TRUE(readFile(out / "text.txt") == words(3 << 20));
    }
  }
}

// The writer finds the CRC wrong after the decoder has moved on: the member fails
// in its place, leaves no file, and the members after it still come out.
TEST(WriteBehind, ACrcFailureFoundOnTheWriterThreadFailsTheMemberInItsPlace) {
  REQUIRE_TOOL("jlha");
  ScratchFolder scratch;
  Member stored{"stored.bin", noise(3 << 20, 21)};
  stored.crc = static_cast<std::uint16_t>(lzh_test::crc16Of(stored.content) ^ 0x0100);
  writeFile(scratch / "stored.lzh", archive({level2(stored), level2({"last.txt", "end"})}));
  std::string packed = withWrongCrc(packedText(scratch, "o5"));
  packed.pop_back();  // the end mark, so that another member can follow
  writeFile(scratch / "packed.lzh", packed + lzh_test::level0({"last.txt", "end"}) + '\0');
  const struct {
    const char* archive;
    Outcomes expected;
    std::vector<std::string> tree;
  } cases[] = {
      {"stored.lzh", {{"stored.bin", MemberStatus::CrcMismatch}, {"last.txt", MemberStatus::Ok}}, {"last.txt"}},
      {"packed.lzh", {{"text.txt", MemberStatus::CrcMismatch}, {"last.txt", MemberStatus::Ok}}, {"last.txt"}},
  };
  for (const auto& c : cases) {
    for (const unsigned threads : {1u, 0u}) {
      SCOPED_TRACE(std::string(c.archive) + " threads " + std::to_string(threads));
      RecordingCallbacks callbacks(threads);
      const auto out = scratch.path() / ("out-" + std::string(c.archive) + std::to_string(threads));
      const auto report = extract(scratch / c.archive, out.string(), callbacks);
      EXPECT_EQ(outcomes(report), c.expected);
      EXPECT_EQ(treeOf(out), c.tree);
    }
  }
}

// Cancel on the second block of a large member, while the writer still holds the
// first: the member leaves nothing, and nothing after it is extracted.
TEST(WriteBehind, CancelWhileTheWriterHoldsBlocksLeavesNothingOfTheMember) {
  REQUIRE_TOOL("jlha");
  ScratchFolder scratch;
  writeFile(scratch / "stored.lzh", archive({level2({"big.bin", noise(4 << 20, 22)}), level2({"last.txt", "end"})}));
  writeFile(scratch / "packed.lzh", packedText(scratch, "o7"));
  const struct {
    const char* archive;
    const char* cancelInside;
    std::vector<std::string> tree;
  } cases[] = {{"stored.lzh", "big.bin", {}}, {"packed.lzh", "text.txt", {}}};
  for (const auto& c : cases) {
    for (const unsigned threads : {1u, 0u}) {
      SCOPED_TRACE(std::string(c.archive) + " threads " + std::to_string(threads));
      RecordingCallbacks callbacks(threads, {}, c.cancelInside);
      const auto out = scratch.path() / ("out-" + std::string(c.archive) + std::to_string(threads));
      const auto report = extract(scratch / c.archive, out.string(), callbacks);
      EXPECT_TRUE(report.cancelled);
      EXPECT_EQ(report.members.back().name, c.cancelInside);
      EXPECT_EQ(report.members.back().status, MemberStatus::Skipped);
      EXPECT_EQ(treeOf(out), c.tree);
    }
  }
}
