// Damaged and hostile archives: each gives the right failure, leaves no
// partial file and writes nothing outside the destination.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/scratch_folder.h"

using archiver::MemberStatus;
using lzh_test::archive;
using lzh_test::level0;
using lzh_test::level2;
using lzh_test::Member;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::treeOf;
using testing_support::writeFile;

namespace {

struct Extraction {
  archiver::ExtractReport report;
  std::vector<std::string> tree;  // of the destination
};

// Extracts bytes, written as scratch/in.lzh, into scratch/out/dest.
Extraction extract(const ScratchFolder& scratch, const std::string& bytes) {
  writeFile(scratch.path() / "in.lzh", bytes);
  archiver::ExtractCallbacks callbacks;
  Extraction result{lzh::extractArchive(scratch / "in.lzh", scratch / "out/dest", callbacks), {}};
  result.tree = treeOf(scratch.path() / "out/dest");
  // Nothing may appear beside the destination.
  EXPECT_EQ(treeOf(scratch.path() / "out"), [&] {
    std::vector<std::string> expected{"dest/"};
    for (const auto& entry : result.tree) expected.push_back("dest/" + entry);
    return expected;
  }());
  return result;
}

std::vector<MemberStatus> statuses(const archiver::ExtractReport& report) {
  std::vector<MemberStatus> out;
  for (const auto& member : report.members) out.push_back(member.status);
  return out;
}

}  // namespace

TEST(BadInput, RefusedNamesAreReportedWhileTheOtherMembersExtract) {
  const char* const names[] = {"../evil.txt", "a/../../evil.txt", "/tmp/evil.txt", "C:\\evil.txt", "c:evil.txt",
                               "\\\\server\\share\\evil.txt", "esc\x1b[31m.txt", "con.txt", "file:stream"};
  for (const char* name : names) {
    ScratchFolder scratch;
    const auto result = extract(scratch, archive({level0({"before.txt", "1"}), level2({name, "evil"}), level0({"after.txt", "2"})}));
    EXPECT_EQ(statuses(result.report), (std::vector<MemberStatus>{MemberStatus::Ok, MemberStatus::UnsafeName, MemberStatus::Ok})) << name;
    EXPECT_EQ(result.tree, (std::vector<std::string>{"after.txt", "before.txt"})) << name;
    EXPECT_FALSE(result.report.ok());
  }
}

TEST(BadInput, SymbolicLinksAreNeverCreated) {
  ScratchFolder scratch;
  Member link{"link|/etc/passwd", ""};
  link.method = "-lhd-";
  link.unixMode = 0120777;
  Member escape{"up|../../outside", ""};
  escape.method = "-lhd-";
  escape.unixMode = 0120777;
  const auto result = extract(scratch, archive({level2(link), level2(escape), level2({"then/file.txt", "x"})}));
  EXPECT_EQ(statuses(result.report), (std::vector<MemberStatus>{MemberStatus::UnsafeName, MemberStatus::UnsafeName, MemberStatus::Ok}));
  EXPECT_EQ(result.tree, (std::vector<std::string>{"then/", "then/file.txt"}));
}

TEST(BadInput, AMemberNamedLikeTheArchiveDoesNotOverwriteIt) {
  ScratchFolder scratch;
  const std::string bytes = archive({level0({"self.lzh", "not the archive"}), level0({"other.txt", "fine"})});
  writeFile(scratch.path() / "self.lzh", bytes);
  archiver::ExtractCallbacks overwriteAll;
  const auto report = lzh::extractArchive(scratch / "self.lzh", scratch.path().string(), overwriteAll);
  EXPECT_EQ(statuses(report), (std::vector<MemberStatus>{MemberStatus::UnsafeName, MemberStatus::Ok}));
  EXPECT_EQ(readFile(scratch.path() / "self.lzh"), bytes);
}

TEST(BadInput, AWrongCrcLeavesNoFileAndTheNextMemberStillExtracts) {
  ScratchFolder scratch;
  Member wrong{"wrong.txt", "content"};
  wrong.crc = static_cast<std::uint16_t>(lzh_test::crc16Of("content") ^ 1);
  Member deep = wrong;
  deep.name = "a/b/c/d.txt";  // nor the folders made for it
  const auto result = extract(scratch, archive({level2(wrong), level2(deep), level2({"right.txt", "content"})}));
  EXPECT_EQ(statuses(result.report),
            (std::vector<MemberStatus>{MemberStatus::CrcMismatch, MemberStatus::CrcMismatch, MemberStatus::Ok}));
  EXPECT_EQ(result.tree, (std::vector<std::string>{"right.txt"}));
}

TEST(BadInput, ATruncatedArchiveKeepsOnlyTheWholeMembers) {
  const std::string whole = archive({level0({"first.txt", std::string(1000, 'a')}), level0({"second.txt", std::string(1000, 'b')})});
  const std::size_t secondStart = whole.size() - 1 - (1000 + 24 + 10);
  for (const std::size_t cut : {secondStart + 5, secondStart + 30, whole.size() - 2}) {
    ScratchFolder scratch;
    const auto result = extract(scratch, whole.substr(0, cut));
    EXPECT_FALSE(result.report.ok()) << cut;
    EXPECT_EQ(result.tree, (std::vector<std::string>{"first.txt"})) << cut;
  }
}

TEST(BadInput, MalformedHeadersStopTheArchiveCleanly) {
  const std::string good = level0({"good.txt", "fine"});
  std::string tinyLevel0 = level0({"x", "data"});
  tinyLevel0[0] = 10;  // shorter than the base header
  std::string tinyLevel2 = level2({"x", "data"});
  tinyLevel2[0] = 20, tinyLevel2[1] = 0;
  Member pastEnd{"x", "data"};
  pastEnd.extensions = {{0x40, "\x01"}};
  std::string extensionPastEnd = level2(pastEnd);
  extensionPastEnd[24] = static_cast<char>(0xF0);  // the first extended header claims 240 bytes
  std::string badChecksum = level0({"x", "data"});
  badChecksum[1] = static_cast<char>(badChecksum[1] + 1);
  std::string unknownLevel = level0({"x", "data"});
  unknownLevel[20] = 7;
  Member wrongHeaderCrc{"x", "data"};
  wrongHeaderCrc.extensions = {{0x00, lzh_test::le(0x1234, 2)}};
  Member tinyExtension{"x", "data"};
  tinyExtension.extensions = {{0x40, ""}};
  std::string extensionTooSmall = level2(tinyExtension);
  extensionTooSmall[24 + 2 + 1 + 1] = 2;  // the size of the 0x40 header: less than its own fields
  const std::string cases[] = {tinyLevel0,   tinyLevel2,           extensionPastEnd,         badChecksum,
                               unknownLevel, level2(wrongHeaderCrc), extensionTooSmall};
  for (const auto& bad : cases) {
    ScratchFolder scratch;
    const auto result = extract(scratch, good + bad + good);
    EXPECT_EQ(statuses(result.report), (std::vector<MemberStatus>{MemberStatus::Ok}));
    EXPECT_FALSE(result.report.failure.empty());
    EXPECT_EQ(result.tree, (std::vector<std::string>{"good.txt"}));
  }
}

TEST(BadInput, BrokenHuffmanTablesAreCorruptNotCrashes) {
  using lzh_test::BitWriter;
  // Length-code lengths for symbols 0, 1, 2 (1, 2, 2 bits: 0, 10, 11), no zeros after the third.
  const auto lengthCode = [](BitWriter& w) { w.put(3, 5).put(1, 3).put(2, 3).put(2, 3).put(0, 2); };
  BitWriter zeroRunOverrun;  // a run of 120 zero lengths where only 5 are left
  zeroRunOverrun.put(1, 16);
  lengthCode(zeroRunOverrun);
  zeroRunOverrun.put(5, 9).put(0b11, 2).put(100, 9);
  BitWriter oversubscribed;  // three codes of one bit
  oversubscribed.put(1, 16).put(3, 5).put(1, 3).put(1, 3).put(1, 3).put(0, 2);
  BitWriter endlessLength;  // 111 followed by ones: a length that never ends
  endlessLength.put(1, 16).put(3, 5).put(7, 3).put(0xFFFFFFFF, 32).put(0xFFFFFFFF, 32);
  BitWriter unusedCode;  // only 0 and 10 are codes; the data uses 11
  unusedCode.put(1, 16).put(2, 5).put(1, 3).put(2, 3).put(5, 9).put(0b11, 2);
  BitWriter tooManyLengths;  // more literal lengths than symbols
  tooManyLengths.put(1, 16);
  lengthCode(tooManyLengths);
  tooManyLengths.put(511, 9);
  BitWriter singleOutOfRange;  // a one-symbol code naming symbol 511 of 510
  singleOutOfRange.put(1, 16).put(0, 5).put(1, 5).put(0, 9).put(511, 9);
  const std::pair<const char*, const BitWriter*> cases[] = {
      {"zero run overrun", &zeroRunOverrun}, {"oversubscribed", &oversubscribed},     {"endless length", &endlessLength},
      {"unused code", &unusedCode},          {"too many lengths", &tooManyLengths}, {"single out of range", &singleOutOfRange}};
  for (const auto& [what, stream] : cases) {
    SCOPED_TRACE(what);
    ScratchFolder scratch;
    Member bad{"bad.bin", std::string(100, 'x')};
    bad.method = "-lh5-";
    bad.packed = stream->bytes() + std::string(64, '\0');
    const auto result = extract(scratch, archive({level2(bad), level2({"next.txt", "ok"})}));
    ASSERT_EQ(result.report.members.size(), 2u);
    EXPECT_EQ(result.report.members[0].status, MemberStatus::Corrupt);
    EXPECT_EQ(result.report.members[1].status, MemberStatus::Ok);
    EXPECT_EQ(result.tree, (std::vector<std::string>{"next.txt"}));
  }
}

TEST(BadInput, HugeClaimedSizesEndQuicklyWithBoundedWork) {
  std::vector<Member> members;
  Member hugeOriginal{"huge.bin", ""};
  hugeOriginal.method = "-lh5-";
  hugeOriginal.packed = std::string(40, '\0');
  hugeOriginal.originalSize = 0xFFFFFFFFu;
  members.push_back(hugeOriginal);
  Member huge64 = hugeOriginal;
  huge64.extensions = {{0x42, lzh_test::le(40, 8) + lzh_test::le(std::uint64_t{1} << 62, 8)}};
  members.push_back(huge64);
  Member hugeStored{"stored.bin", "abc"};
  hugeStored.originalSize = std::uint64_t{1} << 40;
  hugeStored.extensions = {{0x42, lzh_test::le(3, 8) + lzh_test::le(std::uint64_t{1} << 40, 8)}};
  members.push_back(hugeStored);
  for (const auto& member : members) {
    ScratchFolder scratch;
    const auto result = extract(scratch, archive({level2(member)}));
    ASSERT_EQ(result.report.members.size(), 1u) << member.name;
    const auto status = result.report.members[0].status;
    EXPECT_TRUE(status == MemberStatus::Truncated || status == MemberStatus::Corrupt) << member.name;
    EXPECT_TRUE(result.tree.empty()) << member.name;
  }
}

// Offset plus packed size wraps around 2^64 and pointed back at the same header:
// listing, printing and extracting went round for ever.
TEST(BadInput, APackedSizeBeyondTheFileEndsTheArchive) {
  Member beyond{"beyond.txt", "hello"};
  beyond.extensions = {{0x42, lzh_test::le(~std::uint64_t{0} - 2, 8) + lzh_test::le(5, 8)}};
  Member justPast{"past.txt", "hello"};
  justPast.extensions = {{0x42, lzh_test::le(6 + level2({"after.txt", "x"}).size() + 2, 8) + lzh_test::le(5, 8)}};
  const std::string cases[] = {lzh_test::wrapsToItself(), archive({level2(beyond), level2({"after.txt", "x"})}),
                               archive({level2(justPast), level2({"after.txt", "x"})})};
  for (const std::string& bytes : cases) {
    ScratchFolder scratch;
    const auto result = extract(scratch, bytes);
    EXPECT_EQ(statuses(result.report), (std::vector<MemberStatus>{MemberStatus::Truncated}));
    EXPECT_EQ(result.report.failureKind, archiver::ArchiveFailure::Damaged);
    EXPECT_TRUE(result.tree.empty());

    std::vector<archiver::ListedMember> listed;
    std::string reason;
    EXPECT_FALSE(lzh::listArchive(scratch / "in.lzh", listed, reason));
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_FALSE(reason.empty());

    lzh_test::StringSink printedText;
    const auto printed = lzh::printArchive(scratch / "in.lzh", printedText);
    EXPECT_EQ(printed.members.size(), 1u);
    EXPECT_FALSE(printed.ok());
  }
}

TEST(BadInput, UnsupportedMethodsAreSkippedAndTheRestExtract) {
  ScratchFolder scratch;
  Member unknown{"unknown.bin", "???"};
  unknown.method = "-lh9-";
  const auto result = extract(scratch, archive({level2(unknown), level2({"known.txt", "ok"})}));
  EXPECT_EQ(statuses(result.report), (std::vector<MemberStatus>{MemberStatus::UnsupportedMethod, MemberStatus::Ok}));
  EXPECT_EQ(result.tree, (std::vector<std::string>{"known.txt"}));
}

TEST(Archive, FoundBehindASelfExtractingProgram) {
  ScratchFolder scratch;
  std::string stub = "MZ" + std::string(30'000, '\x90') + "-lh5- is mentioned in the stub's text";
  const auto result = extract(scratch, stub + archive({level0({"inside.txt", "found"})}));
  EXPECT_TRUE(result.report.ok()) << result.report.summary();
  EXPECT_EQ(readFile(scratch.path() / "out/dest/inside.txt"), "found");
}

TEST(Archive, RestoresTimeStampsAndReadOnlyFromEachHeaderFormAndFolderTimes) {
  ScratchFolder scratch;
  Member unixReadOnly{"unix.txt", "u"};
  unixReadOnly.unixMode = 0100444;
  Member windows{"windows.txt", "w"};
  // Windows time stamps: created, modified, accessed, in 100 ns since 1601.
  const std::uint64_t modified = (1'234'567'890ULL + 11'644'473'600ULL) * 10'000'000ULL;
  windows.extensions = {{0x41, lzh_test::le(0, 8) + lzh_test::le(modified, 8) + lzh_test::le(0, 8)}, {0x40, lzh_test::le(1, 2)}};
  Member dosReadOnly{"dos.txt", "d"};
  dosReadOnly.dosAttribute = 0x21;
  Member folder{"folder/", ""};
  folder.method = "-lhd-";
  folder.unixTime = 1'100'000'000;
  const auto result = extract(scratch, archive({level2(unixReadOnly), level2(windows), level0(dosReadOnly), level2(folder),
                                                level2({"folder/inside.txt", "i"})}));
  ASSERT_TRUE(result.report.ok()) << result.report.summary();
  const auto status = [&](const char* name) { return std::filesystem::status(scratch.path() / "out/dest" / name); };
  EXPECT_EQ(status("unix.txt").permissions() & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  EXPECT_EQ(status("windows.txt").permissions() & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  EXPECT_EQ(status("dos.txt").permissions() & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  struct stat info {};
  ASSERT_EQ(::stat((scratch / "out/dest/windows.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 1'234'567'890);
  ASSERT_EQ(::stat((scratch / "out/dest/unix.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 1'000'000'000);
  ASSERT_EQ(::stat((scratch / "out/dest/folder").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 1'100'000'000) << "set after the folder's members were written";
  ASSERT_EQ(::stat((scratch / "out/dest/dos.txt").c_str(), &info), 0);
  std::tm local{};
  local.tm_year = 110, local.tm_mon = 0, local.tm_mday = 1, local.tm_isdst = -1;
  EXPECT_EQ(info.st_mtime, std::mktime(&local));  // DOS time stamps are local time
}

namespace {

class CancelAfterFirstProgress : public archiver::ExtractCallbacks {
 public:
  bool progress(const std::string&, std::uint64_t, std::uint64_t) override { return false; }
};

class SkipAndRemember : public archiver::ExtractCallbacks {
 public:
  archiver::OverwriteAnswer askOverwrite(const archiver::OverwriteQuestion& question) override {
    questions.push_back(question);
    return archiver::OverwriteAnswer::Skip;
  }
  std::vector<archiver::OverwriteQuestion> questions;
};

}  // namespace

TEST(Archive, CancellingStopsAtOnceAndLeavesNoPartialMember) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "in.lzh", archive({level2({"big.bin", std::string(3 << 20, 'z')}), level2({"later.txt", "x"})}));
  CancelAfterFirstProgress cancel;
  const auto report = lzh::extractArchive(scratch / "in.lzh", scratch / "out", cancel);
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.members.size(), 1u);
  EXPECT_TRUE(treeOf(scratch.path() / "out").empty());
}

class ProgressRecorder : public archiver::ExtractCallbacks {
 public:
  bool progress(const std::string&, std::uint64_t done, std::uint64_t total) override {
    steps.emplace_back(done, total);
    return true;
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> steps;
};

// Progress counts over the whole archive, so the window's amount is the archive's.
TEST(Archive, ProgressCountsTheWholeArchive) {
  ScratchFolder scratch;
  Member folder{"docs/", ""};
  folder.method = "-lhd-";
  writeFile(scratch.path() / "in.lzh", archive({level2({"a.txt", std::string(1000, 'a')}), level2(folder),
                                                level2({"docs/b.txt", std::string(3000, 'b')})}));
  ProgressRecorder recorder;
  const auto report = lzh::extractArchive(scratch / "in.lzh", scratch / "out", recorder);
  ASSERT_TRUE(report.ok()) << report.summary();
  ASSERT_FALSE(recorder.steps.empty());
  for (std::size_t i = 0; i < recorder.steps.size(); ++i) {
    EXPECT_EQ(recorder.steps[i].second, 4000u);
    if (i > 0) {
      EXPECT_GE(recorder.steps[i].first, recorder.steps[i - 1].first);
    }
  }
  EXPECT_EQ(recorder.steps.back().first, 4000u);
  EXPECT_TRUE(std::any_of(recorder.steps.begin(), recorder.steps.end(), [](const auto& step) { return step.first == 1000; }))
      << "the first member's end";
}

TEST(Archive, TheOverwriteQuestionCarriesTheMembersSizeAndTime) {
  ScratchFolder scratch;
  Member member{"docs/memo.txt", "the archive's text"};
  member.unixTime = 1'234'567'890;
  writeFile(scratch.path() / "in.lzh", archive({level2(member)}));
  writeFile(scratch.path() / "out/docs/memo.txt", "old");
  SkipAndRemember user;
  const auto report = lzh::extractArchive(scratch / "in.lzh", scratch / "out", user);
  EXPECT_TRUE(report.ok()) << report.summary();
  ASSERT_EQ(user.questions.size(), 1u);
  EXPECT_EQ(user.questions[0].path, "docs/memo.txt");
  EXPECT_EQ(user.questions[0].inArchive.size, 18u);
  EXPECT_EQ(user.questions[0].inArchive.mtime, 1'234'567'890);
  ASSERT_TRUE(user.questions[0].onDisk.has_value());
  EXPECT_EQ(user.questions[0].onDisk->size, 3u);
  EXPECT_EQ(readFile(scratch.path() / "out/docs/memo.txt"), "old");
}

TEST(Archive, NamesFollowTheHeadersThatCarryThem) {
  const auto utf16 = [](const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) out += lzh_test::le(unit, 2);
    return out;
  };
  Member shiftJisFolder{"\x83\x5c.txt", "a"};  // ソ.txt in the folder 表\能
  shiftJisFolder.extensions = {{0x02, "\x95\x5c\xff\x94\x5c\xff"}};
  Member unicode{"ignored.txt", "b"};
  unicode.extensions = {{0x44, utf16(u"ユニ表.txt")}, {0x45, utf16(u"新\uFFFFｶﾅ")}};
  Member utf8{"\xe8\xa1\xa8.txt", "c"};  // 表.txt in UTF-8, as the code page header says
  utf8.extensions = {{0x46, lzh_test::le(65001, 4)}};
  ScratchFolder scratch;
  const auto result = extract(scratch, archive({level2(shiftJisFolder), level2(unicode), level2(utf8)}));
  EXPECT_TRUE(result.report.ok()) << result.report.summary();
  EXPECT_EQ(result.tree, (std::vector<std::string>{"新/", "新/ｶﾅ/", "新/ｶﾅ/ユニ表.txt", "表.txt", "表/", "表/能/", "表/能/ソ.txt"}));
}
