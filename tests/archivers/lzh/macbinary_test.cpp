// MacLHA members stored as MacBinary come out as the file itself; anything
// that is not plainly such a file comes out as stored.
#include <gtest/gtest.h>

#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/scratch_folder.h"

using archiver::MemberStatus;
using lzh_test::le;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

constexpr std::uint32_t kUnixTime = 1'000'000'000;
// The member's Unix time and the MacBinary modified date name the same instant; the otherTime case
// shows that a mismatch leaves the member as stored.
constexpr std::uint32_t kMacTime = kUnixTime + 2082844800u;  // seconds since 1904

// Most significant byte first, as MacBinary header fields are stored: bigEndian(0x1234, 2) gives
// the bytes 12 34.
std::string bigEndian(std::uint64_t value, unsigned bytes) {
  std::string out;
  for (unsigned i = bytes; i-- > 0;) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// CRC-16 with polynomial 0x1021, initial value 0 and no reflection, computed over the first 124
// header bytes.
std::uint16_t crcXmodem(const std::string& bytes) {
  std::uint16_t crc = 0;
  for (unsigned char byte : bytes) {
    crc ^= static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Pads to a multiple of 128. The outer % 128 adds nothing at an exact multiple: 13 bytes gain 115
// zeros, 128 bytes gain none.
std::string pad(std::string bytes) { return bytes + std::string((128 - bytes.size() % 128) % 128, '\0'); }

// The defaults make a valid file; each test changes a single field to break one condition.
struct MacFile {
  std::string name = "Read Me";
  std::string data = "the data fork";
  std::string resource = "RSRC resource fork";
  std::uint32_t modified = kMacTime;
  bool breakCrc = false;
  // Adds to the data fork length written in the header without adding any bytes.
  std::uint32_t extraDataLength = 0;  // a lie in the header
};

// A MacBinary II file, byte by byte.
std::string macBinary(const MacFile& f) {
  // Offsets used: 1 for the name length, 2 for the name, 65 for type and creator, 83 and 87 for
  // the fork lengths, 91 and 95 for the creation and modified dates, 122 and 123 for the version
  // bytes 129, and 124 for the header CRC.
  std::string h(128, '\0');
  h[1] = static_cast<char>(f.name.size());
  h.replace(2, f.name.size(), f.name);
  h.replace(65, 8, "TEXTttxt");
  h.replace(83, 4, bigEndian(f.data.size() + f.extraDataLength, 4));
  h.replace(87, 4, bigEndian(f.resource.size(), 4));
  h.replace(91, 4, bigEndian(kMacTime - 3600, 4));
  h.replace(95, 4, bigEndian(f.modified, 4));
  h[122] = static_cast<char>(129);
  h[123] = static_cast<char>(129);
  h.replace(124, 2, bigEndian(crcXmodem(h.substr(0, 124)) ^ (f.breakCrc ? 1 : 0), 2));
  // An empty data fork pads to nothing; an empty resource fork is left out entirely.
  return h + pad(f.data) + (f.resource.empty() ? "" : pad(f.resource));
}

// Extracts one level 2 member holding content, written by the system os, beside a plain member.
std::string extracted(const std::string& content, char os = 'm', const std::string& name = "Read Me") {
  lzh_test::Member member{name, content};
  member.os = os;
  member.unixTime = kUnixTime;
  ScratchFolder scratch;
  writeFile(scratch.path() / "mac.lzh", lzh_test::archive({lzh_test::level2(member), lzh_test::level2({"after.txt", "a"})}));
  archiver::ExtractCallbacks callbacks;
  const auto report = lzh::extractArchive(scratch / "mac.lzh", scratch / "out", callbacks);
  EXPECT_TRUE(report.ok()) << report.summary();
  EXPECT_EQ(readFile(scratch.path() / "out/after.txt"), "a");
  return readFile(scratch.path() / "out" / name);
}

}  // namespace

TEST(MacBinary, TheDataForkComesOut) { EXPECT_EQ(extracted(macBinary({})), "the data fork"); }

TEST(MacBinary, TheResourceForkComesOutWhenThereIsNoDataFork) {
  MacFile file;
  file.data.clear();
  EXPECT_EQ(extracted(macBinary(file)), "RSRC resource fork");
}

TEST(MacBinary, TheLastForksPaddingMayBeMissing) {
  MacFile file;
  file.resource.clear();
  // Keeps the 128-byte header and the 13 data bytes, dropping the padding after the only fork.
  const std::string content = macBinary(file).substr(0, 128 + file.data.size());
  EXPECT_EQ(extracted(content), "the data fork");
}

TEST(MacBinary, AnythingElseComesOutAsStored) {
  MacFile badCrc;
  badCrc.breakCrc = true;
  MacFile otherName;
  otherName.name = "Other";
  MacFile otherTime;
  otherTime.modified = kMacTime + 3 * 24 * 3600;
  MacFile lyingLength;
  lyingLength.extraDataLength = 1000;
  const struct {
    const char* what;
    std::string content;
    char os;
  } cases[] = {
      {"a wrong header CRC", macBinary(badCrc), 'm'},
      {"another name", macBinary(otherName), 'm'},
      {"another time", macBinary(otherTime), 'm'},
      {"fork lengths beyond the member", macBinary(lyingLength), 'm'},
      {"bytes after the last fork's padding", macBinary({}) + std::string(128, 'x'), 'm'},
      {"fewer bytes than a header", std::string(100, 'z'), 'm'},
      {"another archiver's member", macBinary({}), 'U'},
  };
  // Each case must come out byte for byte as stored; only os 'm' with every condition met unwraps.
  for (const auto& c : cases) EXPECT_EQ(extracted(c.content, c.os), c.content) << c.what;
}

TEST(MacBinary, TheMembersCrcIsStillChecked) {
  lzh_test::Member member{"Read Me", macBinary({})};
  member.os = 'm';
  member.unixTime = kUnixTime;
  // Flipping the low bit keeps the LZH header's CRC-16 from matching the MacBinary bytes. The
  // member must fail with CrcMismatch and leave no file, not even its data fork.
  member.crc = static_cast<std::uint16_t>(lzh_test::crc16Of(member.content) ^ 1);
  ScratchFolder scratch;
  writeFile(scratch.path() / "mac.lzh", lzh_test::archive({lzh_test::level2(member)}));
  archiver::ExtractCallbacks callbacks;
  const auto report = lzh::extractArchive(scratch / "mac.lzh", scratch / "out", callbacks);
  ASSERT_EQ(report.members.size(), 1u);
  EXPECT_EQ(report.members[0].status, MemberStatus::CrcMismatch);
  EXPECT_TRUE(testing_support::treeOf(scratch.path() / "out").empty());
}
