/*
 * End-to-end tests of zip::extractArchive, printArchive, listArchive and isZipArchive on files in
 * a ScratchFolder. Archives come either from external tools started through run(), namely Info-ZIP
 * zip, 7z, bsdtar and Python's zipfile, or from zip_testing::build writing exact bytes. Results
 * are checked through the report's status for each member, the extracted tree from treeOf, and
 * file contents. Several tests check that a member which fails leaves no file behind, and that
 * names leading outside the destination are refused. ScriptedCallbacks stands in for the user: it
 * records overwrite questions and progress calls, and answers Skip or cancels after a set number
 * of calls.
 */
#include "zip/zip_extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <map>

#include "archive_tools.h"
#include "support/noise.h"
#include "support/scratch_folder.h"
#include "support/string_sink.h"
#include "zip_builder.h"

namespace {

namespace fs = std::filesystem;
using archiver::MemberStatus;
using testing_support::noise;
using testing_support::ScratchFolder;
using testing_support::statusesByName;
using testing_support::treeOf;
using zip_testing::Maker;
using zip_testing::run;

// The files every round trip packs: text, incompressible bytes, an empty file, a Japanese name, a folder.
const testing_support::FileMap& sampleFiles() {
  // Built once and shared: a text that compresses well, 300000 bytes from noise, an empty file,
  // and a Japanese name under a Japanese folder.
  static const testing_support::FileMap files = {
      {"readme.txt", "Tarvolin ZIP round trip.\n" + std::string(100000, 'a') + "\n"},
      {"data/noise.bin", noise(300000, 7)},
      {"data/empty.txt", ""},
      {"日本語/表示ソフト.txt", "日本語の内容\n"},
  };
  return files;
}

void writeSamples(const fs::path& root) {
  testing_support::writeFiles(root, sampleFiles());
  // The empty folder has no file in it, so it comes back only if the archiver writes a directory
  // entry and the extractor creates it.
  fs::create_directories(root / "empty folder");
}

std::vector<std::string> sampleTree() {
  // The listing treeOf must return: folders end in "/", and this includes "data/" and "日本語/",
  // which exist only because files sit inside them.
  return {"data/", "data/empty.txt", "data/noise.bin", "empty folder/", "readme.txt", "日本語/", "日本語/表示ソフト.txt"};
}

// Checks both the layout of the tree and the bytes of every file; maker labels whatever fails.
void expectSamples(const fs::path& root, const std::string& maker) {
  EXPECT_EQ(treeOf(root), sampleTree()) << maker;
  testing_support::expectFiles(root, sampleFiles(), maker);
}

TEST(ZipRoundTrip, ExtractsWhatRealArchiversWrite) {
  // Each command runs inside "in" and writes ../a.zip, which is scratch/a.zip. The variants cover
  // stored data (-0), no extra fields (-X), Deflate64 and bsdtar's ZIP writer.
  const Maker makers[] = {
      {"Info-ZIP", "zip -q -r ../a.zip ."},
      {"Info-ZIP stored", "zip -q -0 -r ../a.zip ."},
      {"Info-ZIP without extras", "zip -q -X -r ../a.zip ."},
      {"7z deflate", "7z a -tzip ../a.zip ."},
      {"7z Deflate64", "7z a -tzip -mm=Deflate64 ../a.zip ."},
      {"7z stored", "7z a -tzip -mx=0 ../a.zip ."},
      {"bsdtar", "bsdtar --format zip -cf ../a.zip ."},
  };
  for (const Maker& maker : makers) {
    ScratchFolder scratch;
    writeSamples(scratch.path() / "in");
    run(scratch.path() / "in", maker.command);
    archiver::ExtractCallbacks callbacks;
    const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", callbacks);
    EXPECT_TRUE(report.ok()) << maker.name << ": " << report.summary();
    expectSamples(scratch.path() / "out", maker.name);
  }
}

// A self-extracting program is the archive with a program in front: the offsets the
// archiver wrote run short by the program's length, ZIP64 end records included.
TEST(ZipRoundTrip, ExtractsArchivesWithAProgramInFront) {
  const Maker makers[] = {
      {"Info-ZIP", "zip -q -r ../a.zip ."},
      {"Info-ZIP ZIP64", "zip -q -fz -r ../a.zip ."},
      {"7z", "7z a -tzip ../a.zip ."},
  };
  for (const Maker& maker : makers) {
    ScratchFolder scratch;
    writeSamples(scratch.path() / "in");
    run(scratch.path() / "in", maker.command);
    const std::string archive = testing_support::readFile(scratch.path() / "a.zip");
    // program is "MZ" plus length - 2 noise bytes, so exactly length bytes come in front: 2 gives
    // "MZ" alone, and 70001 is more than 65535.
    for (const std::size_t length : {std::size_t{2}, std::size_t{4099}, std::size_t{70001}}) {
      const std::string program = "MZ" + noise(length - 2, static_cast<std::uint32_t>(length));
      testing_support::writeFile(scratch.path() / "sfx.exe", program + archive);
      // Clears the output so each length extracts into an empty folder and expectSamples cannot
      // see an earlier run's files.
      fs::remove_all(scratch.path() / "out");
      // Detection must still work with the program in front of the archive.
      EXPECT_TRUE(zip::isZipArchive(scratch / "sfx.exe")) << maker.name << " " << length;
      archiver::ExtractCallbacks callbacks;
      const auto report = zip::extractArchive(scratch / "sfx.exe", scratch / "out", callbacks);
      EXPECT_TRUE(report.ok()) << maker.name << " " << length << ": " << report.summary();
      expectSamples(scratch.path() / "out", maker.name + std::string(" ") + std::to_string(length));
    }
  }
}

TEST(ZipRoundTrip, ExtractsLargeMembersIntoFiles) {
  ScratchFolder scratch;
  std::string large;
  // Appends i*i mod 1000003 in decimal until the text reaches 9,000,000 bytes: i = 0 to 3 give
  // "0,1,4,9,". long long keeps i*i from overflowing before the modulo.
  for (long long i = 0; large.size() < 9'000'000; ++i) large += std::to_string(i * i % 1000003) + ",";
  testing_support::writeFile(scratch.path() / "in/large.csv", large);
  testing_support::writeFile(scratch.path() / "in/after.txt", "after the large member");
  // after.txt is packed after large.csv, so the large member is followed by another one that must
  // also come out.
  run(scratch.path() / "in", "zip -q ../a.zip large.csv after.txt");
  archiver::ExtractCallbacks callbacks;
  const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", callbacks);
  EXPECT_TRUE(report.ok()) << report.summary();
  // The boolean form prints neither 9 MB string on failure, which EXPECT_EQ would do.
  EXPECT_TRUE(testing_support::readFile(scratch.path() / "out/large.csv") == large);
  EXPECT_EQ(testing_support::readFile(scratch.path() / "out/after.txt"), "after the large member");
}

TEST(ZipRoundTrip, KeepsModificationTimesAndTheReadOnlyAttribute) {
  // With -X Info-ZIP leaves out extra fields, so only the DOS time and attributes are left to
  // restore.
  for (const char* command : {"zip -q -r ../a.zip .", "zip -q -X -r ../a.zip .", "7z a -tzip ../a.zip ."}) {
    ScratchFolder scratch;
    testing_support::writeFile(scratch.path() / "in/old.txt", "old");
    testing_support::writeFile(scratch.path() / "in/locked.txt", "locked");
    // 400 days back: an extractor that left the time of extraction on the file would miss by far
    // more than the 2 seconds allowed below.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(scratch.path() / "in/old.txt", stamp);
    // locked.txt has no write bits, so the extracted copy must also lack owner_write, while
    // old.txt must keep it.
    fs::permissions(scratch.path() / "in/locked.txt", fs::perms::owner_read | fs::perms::group_read);
    run(scratch.path() / "in", command);
    archiver::ExtractCallbacks callbacks;
    EXPECT_TRUE(zip::extractArchive(scratch / "a.zip", scratch / "out", callbacks).ok()) << command;
    const auto drift = fs::last_write_time(scratch.path() / "out/old.txt") - stamp;
    EXPECT_LE(std::chrono::abs(drift), std::chrono::seconds(2)) << command;  // DOS times keep even seconds
    EXPECT_EQ(fs::status(scratch.path() / "out/locked.txt").permissions() & fs::perms::owner_write, fs::perms::none)
        << command;
    EXPECT_NE(fs::status(scratch.path() / "out/old.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  }
}

// Python's zipfile writes the forms Info-ZIP and 7z do not: ZIP64 for small
// members, data descriptors when the output cannot seek, Shift_JIS names without a flag.
const char* const kPythonWriter = R"(
import io, sys, zipfile
class ShiftJisInfo(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.filename.encode('cp932'), self.flag_bits
class Unseekable(io.RawIOBase):
    def __init__(self, f): self.f = f
    def writable(self): return True
    def write(self, b): return self.f.write(b)
mode = sys.argv[1]
with open('a.zip', 'wb') as raw:
    out = Unseekable(raw) if mode == 'stream' else raw
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        def add(name, data, kind=zipfile.ZIP_DEFLATED, info=zipfile.ZipInfo):
            i = info(name, (2020, 5, 17, 10, 20, 30))
            i.compress_type = kind
            if mode == 'stream':
                with z.open(i, 'w', force_zip64=False) as w: w.write(data)
            else:
                with z.open(i, 'w', force_zip64=(mode == 'zip64')) as w: w.write(data)
        add('text.txt', b'zipfile text ' * 5000)
        add('stored.bin', bytes(range(256)) * 40, zipfile.ZIP_STORED)
        add('empty.txt', b'')
        add('utf8/名前.txt', 'UTF-8 の名前'.encode())
        add('表\\ソ.txt', b'shift_jis name', info=ShiftJisInfo)
        if mode != 'stream':
            z.writestr(zipfile.ZipInfo('folder/'), b'')
)";

TEST(ZipRoundTrip, ReadsPythonZipfileArchives) {
  // zip64 forces ZIP64 records on every member. stream writes through an object that cannot seek,
  // which makes zipfile write data descriptors; the script also skips the folder entry in that
  // mode.
  for (const char* mode : {"plain", "zip64", "stream"}) {
    ScratchFolder scratch;
    testing_support::writeFile(scratch.path() / "writer.py", kPythonWriter);
    run(scratch.path(), std::string(PYTHON3) + " writer.py " + mode);
    archiver::ExtractCallbacks callbacks;
    const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", callbacks);
    EXPECT_TRUE(report.ok()) << mode << ": " << report.summary();
    const fs::path out = scratch.path() / "out";
    std::string binary;
    // stored.bin holds bytes 0 to 255 forty times, 10240 bytes.
    for (int i = 0; i < 40; ++i)
      for (int b = 0; b < 256; ++b) binary.push_back(static_cast<char>(b));
    EXPECT_EQ(testing_support::readFile(out / "stored.bin"), binary) << mode;
    std::string text;
    // text.txt is 5000 copies of the 13-byte "zipfile text ", 65000 bytes.
    for (int i = 0; i < 5000; ++i) text += "zipfile text ";
    EXPECT_EQ(testing_support::readFile(out / "text.txt"), text) << mode;
    EXPECT_EQ(testing_support::readFile(out / "utf8/名前.txt"), "UTF-8 の名前") << mode;
    // 表 and ソ end in byte 0x5C: decoded first, they stay one folder and one file.
    EXPECT_EQ(testing_support::readFile(out / "表/ソ.txt"), "shift_jis name") << mode;
    EXPECT_TRUE(fs::is_regular_file(out / "empty.txt")) << mode;
    // The folder must exist only in the modes whose script wrote a folder entry.
    EXPECT_EQ(fs::is_directory(out / "folder"), std::string(mode) != "stream") << mode;
  }
}

TEST(ZipBadInput, UnsupportedAndEncryptedMembersFailAloneWhileTheOthersExtract) {
  ScratchFolder scratch;
  testing_support::writeFile(scratch.path() / "in/plain.txt", "plain text");
  testing_support::writeFile(scratch.path() / "in/bzip2.txt", std::string(5000, 'b'));
  testing_support::writeFile(scratch.path() / "in/secret.txt", "secret text");
  testing_support::writeFile(scratch.path() / "in/aes.txt", "aes text");
  // Four runs add to one a.zip: BZip2 through 7z, plain deflate through zip, ZipCrypto through zip
  // -P, and AES-256 through 7z.
  run(scratch.path() / "in", "7z a -tzip -mm=BZip2 ../a.zip bzip2.txt");
  run(scratch.path() / "in", "zip -q ../a.zip plain.txt");
  run(scratch.path() / "in", "zip -q -P password ../a.zip secret.txt");
  run(scratch.path() / "in", "7z a -tzip -mem=AES256 -ppassword ../a.zip aes.txt");
  archiver::ExtractCallbacks callbacks;
  const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", callbacks);
  EXPECT_FALSE(report.ok());
  EXPECT_EQ(statusesByName(report), (std::map<std::string, MemberStatus>{{"bzip2.txt", MemberStatus::UnsupportedMethod},
                                                                   {"plain.txt", MemberStatus::Ok},
                                                                   {"secret.txt", MemberStatus::Encrypted},
                                                                   {"aes.txt", MemberStatus::Encrypted}}));
  // Only the member that could be decoded is written; the failed ones leave no file.
  EXPECT_EQ(treeOf(scratch.path() / "out"), std::vector<std::string>{"plain.txt"});
}

void writeArchive(const fs::path& path, const std::string& bytes) { testing_support::writeFile(path, bytes); }

TEST(ZipBadInput, RefusesNamesThatLeaveTheDestination) {
  ScratchFolder scratch;
  // Parent steps, an absolute path, a climb through a/.., a drive letter, backslash steps and an
  // NTFS stream suffix; only the last name is ordinary.
  const std::vector<zip_testing::Member> members = {
      {.name = "../escape.txt", .content = "x"},     {.name = "/etc/absolute.txt", .content = "x"},
      {.name = "a/../../up.txt", .content = "x"},    {.name = "C:\\drive.txt", .content = "x"},
      {.name = "..\\back.txt", .content = "x"},      {.name = "stream.txt:hidden", .content = "x"},
      {.name = "kept/inside.txt", .content = "ok"},
  };
  writeArchive(scratch.path() / "a.zip", zip_testing::build(members));
  archiver::ExtractCallbacks callbacks;
  // Extracting into dest/out leaves room to escape into dest/ or into scratch itself, where the
  // treeOf check below would find any file.
  const auto report = zip::extractArchive(scratch / "a.zip", scratch / "dest/out", callbacks);
  ASSERT_EQ(report.members.size(), members.size());
  // Statuses are read by index, so the report must list one entry per member in archive order.
  for (std::size_t i = 0; i + 1 < members.size(); ++i)
    EXPECT_EQ(report.members[i].status, MemberStatus::UnsafeName) << members[i].name;
  EXPECT_EQ(report.members.back().status, MemberStatus::Ok);
  EXPECT_EQ(treeOf(scratch.path()), (std::vector<std::string>{"a.zip", "dest/", "dest/out/", "dest/out/kept/",
                                                             "dest/out/kept/inside.txt"}));
}

// A member that fails its checks must not be left behind looking whole.
TEST(ZipBadInput, LeavesNoFileForMembersThatFailTheirChecks) {
  ScratchFolder scratch;
  const std::string content = noise(50000, 3);
  const std::vector<zip_testing::Member> members = {
      {.name = "bad-crc.bin", .content = content, .method = 8, .crc = 1},
      {.name = "too-long.bin", .content = content, .method = 8, .declaredSize = 1000},
      {.name = "too-short.bin", .content = content, .method = 8, .declaredSize = 60000},
      {.name = "good.bin", .content = content, .method = 8},
  };
  writeArchive(scratch.path() / "a.zip", zip_testing::build(members));
  archiver::ExtractCallbacks callbacks;
  const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", callbacks);
  EXPECT_EQ(statusesByName(report), (std::map<std::string, MemberStatus>{{"bad-crc.bin", MemberStatus::CrcMismatch},
                                                                   {"too-long.bin", MemberStatus::Corrupt},
                                                                   {"too-short.bin", MemberStatus::Corrupt},
                                                                   {"good.bin", MemberStatus::Ok}}));
  EXPECT_EQ(treeOf(scratch.path() / "out"), std::vector<std::string>{"good.bin"});
}

TEST(ZipBadInput, ATruncatedArchiveKeepsWhatIsWholeAndNothingElse) {
  ScratchFolder scratch;
  testing_support::writeFile(scratch.path() / "in/first.txt", "first member\n");
  testing_support::writeFile(scratch.path() / "in/second.bin", noise(200000, 9));
  run(scratch.path() / "in", "zip -q ../whole.zip first.txt second.bin");
  const std::string whole = testing_support::readFile(scratch.path() / "whole.zip");
  // Cutting the file in half leaves the small first.txt whole, but the cut falls inside
  // second.bin's 200000 bytes and removes the central directory.
  writeArchive(scratch.path() / "cut.zip", whole.substr(0, whole.size() / 2));
  archiver::ExtractCallbacks callbacks;
  const auto report = zip::extractArchive(scratch / "cut.zip", scratch / "out", callbacks);
  EXPECT_EQ(statusesByName(report), (std::map<std::string, MemberStatus>{{"first.txt", MemberStatus::Ok},
                                                                   {"second.bin", MemberStatus::Truncated}}));
  EXPECT_EQ(treeOf(scratch.path() / "out"), std::vector<std::string>{"first.txt"});
}

// Without a central directory only the local headers tell the members: when they
// break off before the end of the file, the members behind the break are lost,
// so the archive must not count as extracted, though what was found comes out.
TEST(ZipBadInput, LocalHeadersThatBreakOffMakeTheArchiveDamaged) {
  const std::vector<zip_testing::Member> members = {{.name = "one.txt", .content = "first"},
                                                    {.name = "two.txt", .content = "second"},
                                                    {.name = "three.txt", .content = "third"}};
  const std::string whole = zip_testing::build(members, {.central = false});
  // The search starts at the name "two.txt", so it finds the local header that follows the second
  // member, the third one's.
  const std::size_t third = whole.find("PK\x03\x04", whole.find("two.txt"));
  std::string badSignature = whole;
  badSignature[third + 3] = 'X';
  // A cut 10 bytes into the third's 30-byte fixed header, a cut 2 bytes past it into the name, and
  // the fourth signature byte changed to 'X'.
  const std::string cases[] = {whole.substr(0, third + 10), whole.substr(0, third + 32), badSignature};
  for (const std::string& bytes : cases) {
    ScratchFolder scratch;
    writeArchive(scratch.path() / "cut.zip", bytes);
    archiver::ExtractCallbacks callbacks;
    const auto report = zip::extractArchive(scratch / "cut.zip", scratch / "out", callbacks);
    EXPECT_EQ(statusesByName(report), (std::map<std::string, MemberStatus>{{"one.txt", MemberStatus::Ok},
                                                                     {"two.txt", MemberStatus::Ok}}));
    EXPECT_EQ(report.failureKind, archiver::ArchiveFailure::Damaged);
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(treeOf(scratch.path() / "out"), (std::vector<std::string>{"one.txt", "two.txt"}));

    std::vector<archiver::ListedMember> listed;
    std::string reason;
    // Listing must fail in the same way: the two members that were found, and a reason that is not
    // empty.
    EXPECT_FALSE(zip::listArchive(scratch / "cut.zip", listed, reason));
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_FALSE(reason.empty());
  }
  // The uncut archive extracts all three members, so the failures above come only from the damage.
  ScratchFolder scratch;
  writeArchive(scratch.path() / "whole.zip", whole);
  archiver::ExtractCallbacks callbacks;
  const auto report = zip::extractArchive(scratch / "whole.zip", scratch / "out", callbacks);
  EXPECT_TRUE(report.ok()) << report.summary();
  EXPECT_EQ(report.members.size(), 3u);
}

TEST(ZipBadInput, SaysWhenTheFileIsNoZipArchive) {
  ScratchFolder scratch;
  writeArchive(scratch.path() / "text.zip", "this is not an archive at all");
  writeArchive(scratch.path() / "empty.zip", "");
  // Arbitrary text, an empty file and a path that does not exist must each fail with a message and
  // must not be taken for ZIP.
  for (const char* name : {"text.zip", "empty.zip", "missing.zip"}) {
    archiver::ExtractCallbacks callbacks;
    const auto report = zip::extractArchive(scratch / name, scratch / "out", callbacks);
    EXPECT_FALSE(report.ok()) << name;
    EXPECT_FALSE(report.failure.empty()) << name;
    EXPECT_FALSE(zip::isZipArchive(scratch / name)) << name;
  }
  const std::vector<zip_testing::Member> one = {{.name = "a.txt", .content = "a"}};
  writeArchive(scratch.path() / "plain.zip", zip_testing::build(one));
  writeArchive(scratch.path() / "sfx.exe", zip_testing::build(one, {.prefix = "MZ program"}));
  EXPECT_TRUE(zip::isZipArchive(scratch / "plain.zip"));
  EXPECT_TRUE(zip::isZipArchive(scratch / "sfx.exe"));
  // An archive with no members is valid: extraction succeeds with an empty report.
  writeArchive(scratch.path() / "no-members.zip", zip_testing::build({}));
  archiver::ExtractCallbacks callbacks;
  const auto report = zip::extractArchive(scratch / "no-members.zip", scratch / "out", callbacks);
  EXPECT_TRUE(report.ok()) << report.summary();
  EXPECT_TRUE(report.members.empty());
}

// askOverwrite records the path and the member's facts, then gives the fixed answer, Skip unless
// changed. progress records each call and returns false once the number of calls exceeds
// stopAfter: with stopAfter 2 the first two calls return true and the third returns false.
class ScriptedCallbacks : public archiver::ExtractCallbacks {
 public:
  archiver::OverwriteAnswer askOverwrite(const archiver::OverwriteQuestion& question) override {
    asked.push_back(question.path);
    inArchive.push_back(question.inArchive);
    return answer;
  }
  bool progress(const std::string& member, std::uint64_t, std::uint64_t) override {
    seen.push_back(member);
    return seen.size() <= stopAfter;
  }
  archiver::OverwriteAnswer answer = archiver::OverwriteAnswer::Skip;
  std::size_t stopAfter = 100;
  std::vector<std::string> asked;
  std::vector<archiver::FileFacts> inArchive;
  std::vector<std::string> seen;
};

TEST(ZipExtract, AsksBeforeReplacingAndStopsWhenProgressSaysCancel) {
  ScratchFolder scratch;
  writeArchive(scratch.path() / "a.zip", zip_testing::build({{.name = "one.txt", .content = "new one"},
                                                             {.name = "two.txt", .content = "new two"},
                                                             {.name = "three.txt", .content = "new three"}}));
  testing_support::writeFile(scratch.path() / "out/one.txt", "old one");
  ScriptedCallbacks callbacks;
  // Progress calls come for one.txt, two.txt, then three.txt. The third returns false, so
  // three.txt is neither written nor reported.
  callbacks.stopAfter = 2;
  const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", callbacks);
  EXPECT_TRUE(report.cancelled);
  // Only one.txt already exists, so it is the only question asked.
  EXPECT_EQ(callbacks.asked, std::vector<std::string>{"one.txt"});
  // The member's own size and time: the builder's DOS stamp, 2003-03-31 13:50:30 local time.
  std::tm stamp{};
  stamp.tm_year = 103, stamp.tm_mon = 2, stamp.tm_mday = 31, stamp.tm_hour = 13, stamp.tm_min = 50, stamp.tm_sec = 30;
  // -1 lets mktime decide for itself whether summer time applies on that date.
  stamp.tm_isdst = -1;
  ASSERT_EQ(callbacks.inArchive.size(), 1u);
  // 7 is the length of "new one", the member's content, not the 7 bytes of the existing file.
  EXPECT_EQ(callbacks.inArchive[0].size, 7u);
  EXPECT_EQ(callbacks.inArchive[0].mtime, std::mktime(&stamp));
  EXPECT_EQ(statusesByName(report), (std::map<std::string, MemberStatus>{{"one.txt", MemberStatus::Skipped},
                                                                   {"two.txt", MemberStatus::Ok}}));
  EXPECT_EQ(testing_support::readFile(scratch.path() / "out/one.txt"), "old one");
  EXPECT_FALSE(fs::exists(scratch.path() / "out/three.txt"));
}

// Progress comes inside a large member too, so Cancel works there; the member is not left behind.
TEST(ZipExtract, ProgressInsideALargeMemberCancelsItAndLeavesNoFile) {
  ScratchFolder scratch;
  // Stored (0) and deflated (8) each get their own output folder, so one run cannot leave files
  // for the other. 12 << 20 is 12 MiB.
  for (const std::uint16_t method : {0, 8}) {
    writeArchive(scratch.path() / "big.zip",
                 zip_testing::build({{.name = "small.txt", .content = "small"},
                                     {.name = "big.bin", .content = noise(12 << 20, 5), .method = method}}));
    ScriptedCallbacks callbacks;
    callbacks.stopAfter = 5;  // two member starts, then three steps inside big.bin
    const auto out = scratch.path() / ("out" + std::to_string(method));
    const auto report = zip::extractArchive(scratch / "big.zip", out, callbacks);
    EXPECT_TRUE(report.cancelled) << method;
    // Six calls: the sixth, the fourth step inside big.bin, is the first to return false.
    EXPECT_EQ(callbacks.seen.size(), 6u) << method;
    EXPECT_EQ(callbacks.seen.back(), "big.bin") << method;
    EXPECT_EQ(treeOf(out), std::vector<std::string>{"small.txt"}) << method;
  }
}

// Printing keeps archive order when small members are gathered and a large block follows.
TEST(ZipPrint, WritesEveryMemberInArchiveOrder) {
  ScratchFolder scratch;
  const std::string big = noise(150000, 9);  // one block: large, yet fits beside what is gathered
  writeArchive(scratch.path() / "p.zip", zip_testing::build({{.name = "a.txt", .content = "first "},
                                                             {.name = "b.txt", .content = "second "},
                                                             {.name = "big.bin", .content = big, .method = 8},
                                                             {.name = "c.txt", .content = " last", .method = 8}}));
  // Appends every write in the order it arrives, so the printed order can be compared with the
  // archive order.
  struct Collected : archiver::ByteSink {
    bool write(const std::uint8_t* data, std::size_t size) override {
      text.append(reinterpret_cast<const char*>(data), size);
      return true;
    }
    std::string text;
  } out;
  archiver::ExtractCallbacks noPassword;
  const auto report = zip::printArchive(scratch / "p.zip", out, noPassword);
  EXPECT_TRUE(report.ok()) << report.summary();
  // The boolean form avoids printing 150 KB; the message gives only the size received.
  EXPECT_TRUE(out.text == "first second " + big + " last") << "printed " << out.text.size() << " bytes out of order";
}

TEST(ZipList, ListsNamesSizesMethodsAndFolders) {
  ScratchFolder scratch;
  // The third member declares method 12, which ZIP assigns to BZip2, so the listing must name it
  // without decoding it.
  writeArchive(scratch.path() / "a.zip", zip_testing::build({{.name = "dir/", .content = ""},
                                                             {.name = "dir/a.txt", .content = "aaaaaaaaaa", .method = 8},
                                                             {.name = "b.bin", .content = "bb", .method = 12}}));
  std::vector<archiver::ListedMember> members;
  std::string reason;
  EXPECT_TRUE(zip::listArchive(scratch / "a.zip", members, reason));
  EXPECT_EQ(reason, "");
  ASSERT_EQ(members.size(), 3u);
  EXPECT_TRUE(members[0].isDirectory);
  EXPECT_EQ(members[1].name, "dir/a.txt");
  EXPECT_EQ(members[1].size, 10u);
  // The packed size must equal the raw deflate length of the content, and the CRC must equal that
  // of the unpacked bytes.
  EXPECT_EQ(members[1].packedSize, zip_testing::rawDeflate("aaaaaaaaaa").size());
  EXPECT_EQ(members[1].method, "Deflate");
  EXPECT_EQ(members[1].crc, zip_testing::crcOf("aaaaaaaaaa"));
  EXPECT_EQ(members[2].method, "BZip2");
  EXPECT_FALSE(members[2].isDirectory);
}

}  // namespace
