/*
 * Tests ZIP's LZMA method (14) on archives written by 7-Zip and Python, and on single members
 * whose packed bytes 7-Zip produced and the test then alters. packedBy7Zip runs 7z on one file and
 * slices that member's data and flags out of the archive. lzmaMember wraps them back into a
 * member, which zip_testing::build turns into a fresh archive for decodeOnly. lzmaSamples is built
 * once and shared by every test, and its text is the content each altered member is checked
 * against.
 */
#include "zip/lzma.h"

#include <gtest/gtest.h>

#include <map>

#include "archive_tools.h"
#include "decode_support.h"
#include "support/noise.h"
#include "support/scratch_folder.h"
#include "zip/member_data.h"
#include "zip/zip_extract.h"
#include "zip_builder.h"

namespace {

namespace fs = std::filesystem;
using archiver::MemberStatus;
using testing_support::noise;
using testing_support::ScratchFolder;
using zip_testing::bytesOf;
using zip_testing::Decoded;
using zip_testing::decodeOnly;
using zip_testing::Maker;
using zip_testing::Member;
using zip_testing::pack;
using zip_testing::run;

// Text that compresses well (long and short repeats), bytes that do not, and a
// mixture, so that literals, matches at new and repeated distances and the
// matched-literal path all occur.
const testing_support::FileMap& lzmaSamples() {
  // Built on first call by the lambda and kept for the life of the process, so each maker and each
  // test sees identical bytes.
  static const testing_support::FileMap files = [] {
    std::string text;
    // i * 7 % 123 repeats the numbers in a shuffled order, so the same lines recur at varying
    // distances alongside the fixed multibyte and "abcabcabd" parts.
    for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i * 7 % 123) + ": ランチャーの行 abcabcabd\n";
    std::string mixed;
    // Noise from five seeds alternates with 2000-byte slices of text; the largest start, 39 * 100
    // = 3900, plus 2000 stays well inside text.
    for (int i = 0; i < 40; ++i) mixed += noise(3000, static_cast<std::uint32_t>(i % 5)) + text.substr(i * 100, 2000);
    return testing_support::FileMap{
        {"text.txt", text}, {"noise.bin", noise(200000, 3)}, {"mixed.bin", mixed}, {"one.txt", "x"}};
  }();
  return files;
}

// Each maker packs the same samples with different LZMA options, including extreme lc, lp and pb
// and a 64 KiB dictionary, and the archive must list, extract and match byte for byte.
TEST(ZipLzma, ExtractsWhat7ZipAndPythonWrite) {
  const Maker makers[] = {
      {"7z with end marker", "7z a -tzip -mm=LZMA:eos ../a.zip ."},
      {"7z without end marker", "7z a -tzip -mm=LZMA:eos=off ../a.zip ."},
      {"7z small dictionary", "7z a -tzip -mm=LZMA:d=64k:eos=off ../a.zip ."},
      {"7z lc=8", "7z a -tzip -mm=LZMA:lc=8:lp=0 ../a.zip ."},
      {"7z lp=4 pb=4", "7z a -tzip -mm=LZMA:lc=0:lp=4:pb=4 ../a.zip ."},
      {"7z lc=4 lp=4 pb=0", "7z a -tzip -mm=LZMA:lc=4:lp=4:pb=0:eos=off ../a.zip ."},
      {"Python zipfile", "python3 -c \"import zipfile, os; z = zipfile.ZipFile('../a.zip', 'w', zipfile.ZIP_LZMA); "
                         "[z.write(n) for n in sorted(os.listdir('.'))]; z.writestr('empty.txt', b''); z.close()\""},
  };
  for (const Maker& maker : makers) {
    ScratchFolder scratch;
    pack(scratch.path(), lzmaSamples(), maker.command);
    std::vector<archiver::ListedMember> listed;
    std::string reason;
    ASSERT_TRUE(zip::listArchive(scratch / "a.zip", listed, reason)) << maker.name << ": " << reason;
    // 7-Zip stores what LZMA cannot shrink; the rest must have been LZMA.
    for (const auto& member : listed) {
      // Only these two are checked, because noise.bin does not shrink and one.txt is a single
      // byte.
      if (member.name == "text.txt" || member.name == "mixed.bin") {
        EXPECT_EQ(member.method, "LZMA") << maker.name;
      }
    }
    archiver::ExtractCallbacks callbacks;
    const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", callbacks);
    EXPECT_TRUE(report.ok()) << maker.name << ": " << report.summary();
    testing_support::expectFiles(scratch.path() / "out", lzmaSamples(), maker.name);
  }
}

// One member's LZMA data (header included) and its flags, as 7-Zip wrote them.
struct Packed {
  std::string data;
  std::uint16_t flags = 0;
};

// Returns an empty Packed unless the archive holds exactly one entry with a known data offset;
// callers catch that through their size assertions.
Packed packedBy7Zip(const std::string& content, const std::string& method) {
  ScratchFolder scratch;
  testing_support::writeFile(scratch.path() / "in" / "m", content);
  run(scratch.path() / "in", "7z a -tzip -mm=" + method + " ../a.zip m");
  const std::string archive = testing_support::readFile(scratch.path() / "a.zip");
  const auto entries = zip::readDirectory(bytesOf(archive)).entries;
  if (entries.size() != 1 || !entries[0].dataOffset) return {};
  return {archive.substr(*entries[0].dataOffset, entries[0].packedSize), entries[0].flags};
}

const std::string& sampleText() { return lzmaSamples().at("text.txt"); }

Member lzmaMember(const Packed& packed, const std::string& content) {
  return {.name = "m", .content = content, .method = 14, .flags = packed.flags, .packed = packed.data};
}

// The ZIP LZMA header is a 2-byte version, a 2-byte properties size, then 5 property bytes
// (lc/lp/pb, then a 4-byte dictionary size), so the coded stream begins at offset 9.
TEST(ZipLzma, RefusesBrokenHeadersAndProperties) {
  const Packed good = packedBy7Zip(sampleText(), "LZMA:eos");
  ASSERT_GT(good.data.size(), 9u);
  ASSERT_EQ(good.flags & 2, 2);
  // The unaltered member must decode first, so each failure below is due to the single byte the
  // case changes.
  ASSERT_EQ(decodeOnly(zip_testing::build({lzmaMember(good, sampleText())})).output, sampleText());
  struct Case {
    const char* what;
    std::size_t at;
    char value;
  };
  // 225 is pb 5 with lp 0 and lc 0 under (pb * 5 + lp) * 9 + lc. Each case must be refused as
  // Corrupt before any byte is written.
  const Case cases[] = {
      {"properties size 4", 2, '\x04'},
      {"properties size 0x105", 3, '\x01'},
      {"pb of 5", 4, static_cast<char>(225)},
      {"every field beyond its range", 4, '\xff'},
      {"range coder's first byte not zero", 9, '\x01'},
  };
  for (const Case& c : cases) {
    Packed bad = good;
    bad.data[c.at] = c.value;
    const Decoded decoded = decodeOnly(zip_testing::build({lzmaMember(bad, sampleText())}));
    EXPECT_EQ(decoded.status, MemberStatus::Corrupt) << c.what;
    EXPECT_EQ(decoded.output, "") << c.what;
  }
}

TEST(ZipLzma, CutOrDamagedStreamsFailWithoutWritingPastTheirSize) {
  for (const char* method : {"LZMA:eos", "LZMA:eos=off"}) {
    const Packed good = packedBy7Zip(sampleText(), method);
    ASSERT_GT(good.data.size(), 100u) << method;
    // The lengths cut inside the header, inside the properties, exactly at the stream start,
    // inside the coder's first five bytes, halfway and one byte short; all must report Truncated.
    for (const std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{9}, std::size_t{12}, good.data.size() / 2,
                                     good.data.size() - 1}) {
      const Packed cut{good.data.substr(0, length), good.flags};
      const Decoded decoded = decodeOnly(zip_testing::build({lzmaMember(cut, sampleText())}));
      EXPECT_EQ(decoded.status, MemberStatus::Truncated) << method << " cut to " << length;
    }
    // About 37 single-byte flips past the header; any status but Ok is accepted, yet the output
    // must never exceed the true content size.
    for (std::size_t at = 9; at < good.data.size(); at += good.data.size() / 37) {
      Packed damaged = good;
      damaged.data[at] = static_cast<char>(damaged.data[at] ^ 0x5A);
      const Decoded decoded = decodeOnly(zip_testing::build({lzmaMember(damaged, sampleText())}));
      EXPECT_NE(decoded.status, MemberStatus::Ok) << method << " damaged at " << at;
      EXPECT_LE(decoded.output.size(), sampleText().size()) << method << " damaged at " << at;
    }
  }
}

TEST(ZipLzma, SizesThatLieAreCaught) {
  for (const char* method : {"LZMA:eos", "LZMA:eos=off"}) {
    const Packed good = packedBy7Zip(sampleText(), method);
    Member smaller = lzmaMember(good, sampleText());
    // A declared size of 1000 must stop the output at 1000 bytes and flag the member Corrupt, with
    // or without an end marker.
    smaller.declaredSize = 1000;
    const Decoded small = decodeOnly(zip_testing::build({smaller}));
    EXPECT_EQ(small.status, MemberStatus::Corrupt) << method;
    EXPECT_LE(small.output.size(), 1000u) << method;
    Member larger = lzmaMember(good, sampleText());
    larger.declaredSize = sampleText().size() + 1;
    EXPECT_NE(decodeOnly(zip_testing::build({larger})).status, MemberStatus::Ok) << method;
  }
}

// The end marker's flag is what says a marker follows the last byte: without the
// flag the stream ends at the declared size, and a stream without a marker under
// the flag does not pass.
TEST(ZipLzma, TheEndMarkerFlagDecidesWhereTheStreamEnds) {
  const Packed withMarker = packedBy7Zip(sampleText(), "LZMA:eos");
  const Packed withoutMarker = packedBy7Zip(sampleText(), "LZMA:eos=off");
  ASSERT_EQ(withoutMarker.flags & 2, 0);
  const Packed markerUnflagged{withMarker.data, static_cast<std::uint16_t>(withMarker.flags & ~2)};
  // With the flag cleared, decoding stops at the declared size, so the marker's trailing bytes are
  // never read and the text comes out whole.
  EXPECT_EQ(decodeOnly(zip_testing::build({lzmaMember(markerUnflagged, sampleText())})).output, sampleText());
  const Packed flaggedWithout{withoutMarker.data, 2};
  EXPECT_NE(decodeOnly(zip_testing::build({lzmaMember(flaggedWithout, sampleText())})).status, MemberStatus::Ok);
}

// A dictionary of 4 GiB for a member that declares 3 GiB would need a window we do
// not hold; the refusal comes before any output.
TEST(ZipLzma, RefusesADictionaryBeyondWhatWeHold) {
  Packed huge = packedBy7Zip(sampleText(), "LZMA:eos");
  // Bytes 5 to 8 hold the dictionary size; setting all four to 0xff asks for the largest
  // dictionary the field can hold.
  huge.data.replace(5, 4, std::string(4, '\xff'));
  Member member = lzmaMember(huge, sampleText());
  member.declaredSize = std::uint64_t{3} << 30;
  member.zip64 = true;
  const Decoded decoded = decodeOnly(zip_testing::build({member}));
  EXPECT_EQ(decoded.status, MemberStatus::Corrupt);
  EXPECT_EQ(decoded.output, "");
}

}  // namespace
