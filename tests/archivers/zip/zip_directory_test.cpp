/*
 * Tests how zip::readDirectory finds a ZIP archive's members and how each member decodes.
 * zip_testing::build writes each archive in memory from Member and Options descriptions. Each test
 * then checks whether the entries came from the central directory (fromCentral) or from walking
 * the local headers, and whether the listing is complete. The contents helper decodes every entry
 * through zip::decodeMember, so most tests compare name and content pairs with kTwoContents. Other
 * tests read single entry fields directly: size, decoded name, mtime and readOnly.
 */
#include "zip/zip_directory.h"

#include <gtest/gtest.h>

#include <ctime>

#include "decode_support.h"
#include "zip/member_data.h"
#include "zip/member_name.h"
#include "zip_builder.h"

namespace {

using testing_support::StringSink;
using zip_testing::bytesOf;
using zip_testing::Descriptor;
using zip_testing::Member;
using zip_testing::Options;

// Every member's name and content as the engine decodes them.
std::vector<std::pair<std::string, std::string>> contents(const std::string& archive) {
  // Decodes every entry from one MemorySource in the order readDirectory lists them. A member
  // whose status is not Ok is recorded as "<failed>" rather than as partial sink text, so a
  // failure can never pass for a short but plausible content.
  std::vector<std::pair<std::string, std::string>> out;
  zip::MemorySource source(bytesOf(archive));
  for (const zip::Entry& entry : zip::readDirectory(bytesOf(archive)).entries) {
    StringSink sink;
    const auto result = zip::decodeMember(source, entry, sink);
    out.emplace_back(zip::memberName(entry), result.status == archiver::MemberStatus::Ok ? sink.text : "<failed>");
  }
  return out;
}

// Used as the deflated member in twoMembers, so each case decodes compressed data as well as plain
// bytes.
const std::string kText = "Tarvolin extracts this text, this text, this text and ends here.";

std::vector<Member> twoMembers() {
  // The first member is deflated (method 8) and sits at the top level; the second gives no method,
  // keeping the builder's default, and has a slash in its name.
  return {{.name = "a.txt", .content = kText, .method = 8}, {.name = "dir/b.bin", .content = "\x01\x02\x03"}};
}

// What contents() must return for any archive built from twoMembers whose members all decode.
const std::vector<std::pair<std::string, std::string>> kTwoContents = {{"a.txt", kText}, {"dir/b.bin", "\x01\x02\x03"}};

TEST(ZipDirectory, FindsTheEndRecordBehindCommentsPrefixesAndTrailingBytes) {
  // An end-of-central-directory signature plus 18 zero bytes: 22 bytes, the size of an end record
  // without a comment. Hidden inside the comment, it must not be taken in place of the real
  // record.
  const std::string fakeEnd = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  // 65535 is the longest comment the 16-bit length field allows, which puts the end record that
  // far from the end of the file. Each prefix shifts the offsets the archive records. The last
  // case sets 70000 bytes in front of a ZIP64 end record.
  const Options cases[] = {
      {},
      {.comment = std::string(65535, 'c')},
      {.comment = "a comment holding " + fakeEnd + " an end record"},
      {.trailing = "junk after the archive"},
      {.prefix = "MZ self-extracting program in front " + std::string(500, 'x')},
      {.zip64End = true},
      {.prefix = "MZ", .zip64End = true},
      {.prefix = "MZ" + std::string(70000, 'x'), .comment = "after a long program", .zip64End = true},
  };
  for (const Options& options : cases) {
    const std::string archive = zip_testing::build(twoMembers(), options);
    EXPECT_TRUE(zip::readDirectory(bytesOf(archive)).fromCentral) << options.comment.size();
    EXPECT_EQ(contents(archive), kTwoContents) << options.comment.size() << options.prefix.size();
  }
}

TEST(ZipDirectory, WalksTheLocalHeadersWhenTheCentralDirectoryIsMissingOrDamaged) {
  // Three ways to lose the central directory. damaged replaces the third byte of the first central
  // header signature, so "PK\x01\x02" no longer matches there. missing is written without a
  // central directory. cutAtEnd removes the archive's last 10 bytes.
  const std::string whole = zip_testing::build(twoMembers());
  std::string damaged = whole;
  damaged[damaged.find("PK\x01\x02") + 2] = 'X';
  const std::string missing = zip_testing::build(twoMembers(), {.central = false});
  const std::string cutAtEnd = whole.substr(0, whole.size() - 10);
  // Each archive must fall back to the local-header walk and still yield both members unchanged.
  for (const std::string& archive : {damaged, missing, cutAtEnd}) {
    EXPECT_FALSE(zip::readDirectory(bytesOf(archive)).fromCentral);
    EXPECT_EQ(contents(archive), kTwoContents);
  }
  // The walk of the damaged and the cut archive stops at what is left of the central directory.
  EXPECT_FALSE(zip::readDirectory(bytesOf(damaged)).complete);
  EXPECT_FALSE(zip::readDirectory(bytesOf(cutAtEnd)).complete);
  // With no central directory written, the last member's data reaches the end of the file, so the
  // walk leaves nothing unexplained and reports the archive complete.
  EXPECT_TRUE(zip::readDirectory(bytesOf(missing)).complete);
}

// Zeros after a member's data are padding: with or without a central directory the
// members behind them come out and the archive is whole. Other bytes there are
// damage: the members behind still come out, but the archive is not whole.
TEST(ZipDirectory, ReadsPastPaddingBetweenAndAfterMembers) {
  std::vector<Member> members = twoMembers();
  // 3000 zero bytes after the first member and 512 after the second, so the zeros sit both between
  // members and after the last one.
  members[0].padding = std::string(3000, '\0');
  members[1].padding = std::string(512, '\0');
  std::vector<Member> signedDescriptors = twoMembers();
  // Signed descriptors followed by 7 zeros: the walk must look past the descriptor and then past
  // the padding to find the next local header.
  for (Member& m : signedDescriptors) m.descriptor = Descriptor::Signed, m.padding = std::string(7, '\0');
  for (const auto& shaped : {members, signedDescriptors}) {
    for (const bool central : {true, false}) {
      const std::string archive = zip_testing::build(shaped, {.central = central});
      // Padding must not make the reader give up a central directory that is present.
      EXPECT_EQ(zip::readDirectory(bytesOf(archive)).fromCentral, central);
      EXPECT_TRUE(zip::readDirectory(bytesOf(archive)).complete) << central;
      EXPECT_EQ(contents(archive), kTwoContents) << central;
    }
  }
  // A short ASCII string and 20 bytes of 0xff, each behind 100 zeros. members[1] keeps its 512
  // zero bytes from above.
  for (const std::string& junk : {std::string("junk"), std::string(20, '\xff')}) {
    members[0].padding = std::string(100, '\0') + junk;
    const std::string archive = zip_testing::build(members, {.central = false});
    EXPECT_FALSE(zip::readDirectory(bytesOf(archive)).complete) << junk;
    EXPECT_EQ(contents(archive), kTwoContents) << junk;
  }
}

// Without a central directory the end of stored data is found by its unsigned descriptor:
// positions whose sizes fit but whose CRC does not must be passed over, and a long
// member must not make the search sum the bytes in front again for every candidate.
TEST(ZipDirectory, FindsAnUnsignedDescriptorBehindLookAlikesInALongStoredMember) {
  // 4 << 20 is 4,194,304 bytes. Each byte is ((i * 7919) >> 5) reduced to its low 8 bits: i = 1
  // gives 247, and i = 2 gives 494, which becomes 238.
  std::string content(4 << 20, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 5);
  // Writes 12 bytes at position at: the CRC of the bytes in front with its low bit flipped, then
  // at twice as packed and unpacked size. Sizes alone would end the stored member there; only the
  // CRC rules it out.
  const auto lookAlike = [&](std::size_t at) {
    std::string fields;
    zip_testing::put32(fields, zip_testing::crcOf(content.substr(0, at)) ^ 1);
    zip_testing::put32(fields, static_cast<std::uint32_t>(at));
    zip_testing::put32(fields, static_cast<std::uint32_t>(at));
    content.replace(at, fields.size(), fields);
  };
  // The positions rise in order, so each look-alike's CRC already covers the ones written before
  // it and matches the final content in front of it.
  for (const std::size_t at : {std::size_t{16}, std::size_t{1} << 20, content.size() - 64}) lookAlike(at);
  // The second member also ends in an unsigned descriptor, so the real end of long.bin is followed
  // by another local header, not by the end of the file.
  const std::vector<Member> members = {{.name = "long.bin", .content = content, .descriptor = Descriptor::Unsigned},
                                       {.name = "next.txt", .content = "after", .descriptor = Descriptor::Unsigned}};
  const std::string archive = zip_testing::build(members, {.central = false});
  EXPECT_EQ(contents(archive), (std::vector<std::pair<std::string, std::string>>{{"long.bin", content}, {"next.txt", "after"}}));
}

// Sizes after the data: with and without signature, 4- and 8-byte sizes, stored and deflated,
// read from the central directory and, without one, by measuring the data itself.
TEST(ZipDirectory, ReadsDataDescriptorsInEveryForm) {
  const Descriptor forms[] = {Descriptor::Signed, Descriptor::Unsigned, Descriptor::SignedWide, Descriptor::UnsignedWide};
  for (const Descriptor form : forms) {
    // The two 8-byte-size forms are built with zip64 set on the member.
    const bool wide = form == Descriptor::SignedWide || form == Descriptor::UnsignedWide;
    // A stored member between two deflated ones: without a central directory its end can only be
    // found by measuring, not by decompressing.
    std::vector<Member> members = {
        {.name = "deflated", .content = kText, .method = 8, .descriptor = form, .zip64 = wide},
        {.name = "stored", .content = "plain bytes", .descriptor = form, .zip64 = wide},
        {.name = "last", .content = "end", .method = 8, .descriptor = form, .zip64 = wide},
    };
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"deflated", kText}, {"stored", "plain bytes"}, {"last", "end"}};
    for (const bool central : {true, false}) {
      const std::string archive = zip_testing::build(members, {.central = central});
      EXPECT_EQ(zip::readDirectory(bytesOf(archive)).fromCentral, central);
      EXPECT_EQ(contents(archive), expected) << static_cast<int>(form) << central;
    }
  }
}

// Central entries that share data (one local header named twice, or data that
// reaches into the next header) could fill a disk with honestly sized members.
TEST(ZipDirectory, RefusesMembersWhoseDataOverlaps) {
  const std::string whole = zip_testing::build(twoMembers());
  // The search for the second central header starts one byte after the first one.
  const std::size_t secondCentral = whole.find("PK\x01\x02", whole.find("PK\x01\x02") + 1);
  std::string sameHeader = whole;
  // Offset 42 of a central header holds the 4-byte local header offset. Zeroing it points the
  // second entry at offset 0, which is the first local header since there is no prefix.
  sameHeader.replace(secondCentral + 42, 4, std::string(4, '\0'));  // both name the first local header
  std::string longData = whole;
  // Offset 20 is the low byte of the first entry's packed size.
  longData[whole.find("PK\x01\x02") + 20] += 100;  // the first member's packed size reaches into the second
  for (const std::string& archive : {sameHeader, longData}) {
    const auto directory = zip::readDirectory(bytesOf(archive));
    // The edited central directory is still accepted; the refusal must come when the members are
    // decoded.
    ASSERT_TRUE(directory.fromCentral);
    // Both members of the overlapping pair fail, not only the one that was edited.
    EXPECT_EQ(contents(archive), (std::vector<std::pair<std::string, std::string>>{{"a.txt", "<failed>"},
                                                                                    {"dir/b.bin", "<failed>"}}));
  }
  // The unedited archive decodes, so the failures above come only from the edits.
  EXPECT_EQ(contents(whole), kTwoContents);
}

TEST(ZipDirectory, TakesSizesAndOffsetsFromZip64Fields) {
  std::vector<Member> members = twoMembers();
  for (Member& m : members) m.zip64 = true;
  for (const bool central : {true, false}) {
    const std::string archive = zip_testing::build(members, {.zip64End = true, .central = central});
    const auto directory = zip::readDirectory(bytesOf(archive));
    // Both in the central and in the local-walk case, sizes stored in ZIP64 fields must give the
    // real length of kText.
    ASSERT_EQ(directory.entries.size(), 2u);
    EXPECT_EQ(directory.entries[0].size, kText.size());
    EXPECT_EQ(contents(archive), kTwoContents);
  }
}

// Builds an Info-ZIP Unicode Path extra field (0x7075): version byte 1, the CRC-32 of the name it
// replaces, then the UTF-8 name. The stale case below shows the field is ignored when that CRC
// does not match the stored name.
std::string unicodePathExtra(const std::string& forName, const std::string& utf8) {
  std::string data(1, '\x01');
  zip_testing::put32(data, zip_testing::crcOf(forName));
  return zip_testing::extraBlock(0x7075, data + utf8);
}

TEST(ZipDirectory, DecodesNamesByFlagUnicodeFieldOrShiftJis) {
  const std::string sjisHyo = "\x95\x5c";  // 表: the second byte is a backslash
  const std::string sjisSo = "\x83\x5c";   // ソ
  // 0x800 is the UTF-8 flag, so "bad\xff.txt" decodes with U+FFFD (EF BF BD) in place of the
  // invalid byte. In madeBy 0x031E, high byte 3 marks Unix. In "表\ソ.txt" the 0x5C trail byte of 表
  // stays part of the character, while the explicit backslash stays in the name. The UTF-8 bytes
  // of 日本, read as Shift_JIS, give 譌･譛ｬ.
  const std::vector<Member> members = {
      {.name = "日本語/ファイル.txt", .flags = 0x800},
      {.name = sjisHyo + "\\" + sjisSo + ".txt"},
      {.name = "old-name.txt", .centralExtra = unicodePathExtra("old-name.txt", "新しい名前.txt")},
      {.name = "stale.txt", .centralExtra = unicodePathExtra("renamed.txt", "古い名前.txt")},
      {.name = "bad\xff.txt", .flags = 0x800},
      {.name = "unix/名前.txt", .madeBy = 0x031E},                       // Unix archivers write UTF-8 unflagged
      {.name = sjisHyo + sjisSo + ".txt", .madeBy = 0x031E},            // ... unless it is not UTF-8
      {.name = "日本.txt"},                                             // the same bytes from Windows: Shift_JIS
  };
  std::vector<std::string> names;
  for (const auto& entry : zip::readDirectory(bytesOf(zip_testing::build(members))).entries)
    names.push_back(zip::memberName(entry));
  EXPECT_EQ(names, (std::vector<std::string>{"日本語/ファイル.txt", "表\\ソ.txt", "新しい名前.txt", "stale.txt",
                                             "bad\xEF\xBF\xBD.txt", "unix/名前.txt", "表ソ.txt", "譌･譛ｬ.txt"}));
}

// Extended timestamp extra (0x5455): flags byte 1 says only mtime follows, as signed 32-bit Unix
// seconds.
std::string extendedTime(std::int32_t mtime) {
  std::string data(1, '\x01');
  zip_testing::put32(data, static_cast<std::uint32_t>(mtime));
  return zip_testing::extraBlock(0x5455, data);
}

// NTFS extra (0x000A): 4 reserved bytes, tag 1 of size 24, then mtime, atime and ctime in 100-ns
// ticks since 1601. 11644473600 is the number of seconds from 1601 to 1970, so 1,600,000,000
// becomes 13,244,473,600 s, or 132,444,736,000,000,000 ticks. atime and ctime are left zero.
std::string ntfsTime(std::int64_t unixSeconds) {
  std::string data(4, '\0');
  zip_testing::put16(data, 1);
  zip_testing::put16(data, 24);
  const std::uint64_t ticks = static_cast<std::uint64_t>(unixSeconds + 11644473600LL) * 10000000ULL;
  zip_testing::put64(data, ticks);
  zip_testing::put64(data, 0);
  zip_testing::put64(data, 0);
  return zip_testing::extraBlock(0x000A, data);
}

TEST(ZipDirectory, PrefersNtfsThenUnixTimeOverDosTime) {
  const std::vector<Member> members = {
      {.name = "dos"},
      {.name = "unix", .centralExtra = extendedTime(1'000'000'000)},
      {.name = "ntfs", .centralExtra = extendedTime(1'000'000'000) + ntfsTime(1'600'000'000)},
  };
  const auto entries = zip::readDirectory(bytesOf(zip_testing::build(members))).entries;
  ASSERT_EQ(entries.size(), 3u);
  // tm_year 103 is 2003 and tm_mon 2 is March, since struct tm counts years from 1900 and months
  // from 0.
  const auto dosTime = static_cast<std::time_t>(entries[0].mtime);
  const std::tm local = *std::localtime(&dosTime);  // DOS times are local: 2003-03-31 13:50:30
  EXPECT_EQ(std::vector<int>({local.tm_year, local.tm_mon, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec}),
            std::vector<int>({103, 2, 31, 13, 50, 30}));
  EXPECT_EQ(entries[1].mtime, 1'000'000'000);
  EXPECT_EQ(entries[2].mtime, 1'600'000'000);
}

TEST(ZipDirectory, ReadsReadOnlyFromDosAndUnixAttributes) {
  // DOS attribute 0x01 is read-only and 0x20 is archive. 0100444 and 0100644 are octal Unix modes
  // (regular file r--r--r-- and rw-r--r--) stored in the high 16 bits. 0x10 marks a directory,
  // which must not count as read-only.
  const std::vector<Member> members = {
      {.name = "dos-ro", .externalAttributes = 0x21},
      {.name = "dos-rw", .externalAttributes = 0x20},
      {.name = "unix-ro", .madeBy = 0x031E, .externalAttributes = 0100444u << 16},
      {.name = "unix-rw", .madeBy = 0x031E, .externalAttributes = 0100644u << 16},
      {.name = "folder/", .externalAttributes = 0x10},
  };
  std::vector<bool> readOnly;
  for (const auto& entry : zip::readDirectory(bytesOf(zip_testing::build(members))).entries)
    readOnly.push_back(entry.readOnly);
  EXPECT_EQ(readOnly, (std::vector<bool>{true, false, true, false, false}));
}

}  // namespace
