// Stored members are copied block by block: sizes on either side of a block's
// end come out whole, into a folder and printed, and a wrong CRC is still found.
#include <gtest/gtest.h>

#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "lzh/output_window.h"
#include "support/noise.h"
#include "support/recording_callbacks.h"
#include "support/scratch_folder.h"
#include "support/string_sink.h"

using archiver::MemberStatus;
using lzh_test::archive;
using lzh_test::level2;
using lzh_test::Member;
using testing_support::noise;
using testing_support::outcomes;
using testing_support::readFile;
using testing_support::RecordingCallbacks;
using testing_support::ScratchFolder;
using testing_support::StringSink;
using testing_support::treeOf;
using testing_support::writeFile;

TEST(StoredMembers, SizesAroundTheBlockComeOutWholeAndAWrongCrcIsFound) {
  // Sizes one under, at and one over a checkpoint block, and two blocks plus 7 bytes, put the end
  // of the data on each side of a block's end.
  constexpr std::size_t kBlock = lzh::WindowStorage::kCheckpoint;
  for (const std::size_t size : {kBlock - 1, kBlock, kBlock + 1, 2 * kBlock + 7}) {
    SCOPED_TRACE(size);
    // Seeding the noise by size gives each size its own content.
    const std::string content = noise(size, static_cast<std::uint32_t>(size));
    Member wrongCrc{"wrong.bin", content};
    // XOR with 0x8000 flips the top bit, so the stored CRC never matches.
    wrongCrc.crc = static_cast<std::uint16_t>(lzh_test::crc16Of(content) ^ 0x8000);
    const std::string bytes = archive({level2({"good.bin", content}), level2(wrongCrc)});
    const std::vector<std::pair<std::string, MemberStatus>> expected = {{"good.bin", MemberStatus::Ok},
                                                                        {"wrong.bin", MemberStatus::CrcMismatch}};
    ScratchFolder scratch;
    writeFile(scratch / "in.lzh", bytes);
    // Both thread counts go to RecordingCallbacks, each run into its own folder, out1 and out0,
    // and both must give the same outcomes.
    for (const unsigned threads : {1u, 0u}) {
      SCOPED_TRACE(threads);
      RecordingCallbacks callbacks(threads);
      const auto out = scratch.path() / ("out" + std::to_string(threads));
      const auto report = lzh::extractArchive(scratch / "in.lzh", out.string(), callbacks);
      EXPECT_EQ(outcomes(report), expected);
      // The member with the wrong CRC leaves no file behind.
      EXPECT_EQ(treeOf(out), std::vector<std::string>{"good.bin"});
      EXPECT_TRUE(readFile(out / "good.bin") == content);
    }
    const auto file = archiver::memoryArchiveFile({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    StringSink printed;
    const auto report = lzh::printArchive(*file, printed);
    EXPECT_EQ(outcomes(report), expected);
    // Printing still writes all of the bad member's bytes after the good one's, while the report
    // gives its CrcMismatch.
    EXPECT_TRUE(printed.text == content + content);
  }
}
