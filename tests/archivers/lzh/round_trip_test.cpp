// Archives written at test time by jlha, at each header level and method,
// extract to exactly the files they were made from.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/noise.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

using testing_support::noise;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::treeOf;
using testing_support::writeFile;

#ifndef JLHA_WRITER
#error JLHA_WRITER names the Java source of the archive writer
#endif

namespace {

constexpr std::int64_t kStamp = 981'173'106;  // 2001-02-03 04:05:06 UTC, an even second for DOS time stamps

// Draws from a generator with a fixed seed, so each call with the same size gives the same text;
// the loop stops only once size is passed, so the text can run over by one word and a space, and
// size counts bytes, with each Japanese word taking several.
std::string text(std::size_t size) {
  static const char* const words[] = {"archive", "member", "header", "のデータ", "window", "表計算", "ソフト", "\n", "LZH", " "};
  std::mt19937 random(1);
  std::string out;
  while (out.size() < size) out += words[random() % 10], out += ' ';
  return out;
}

// Also uses a fixed seed: the counter i times 4 goes through lzh_test::le with width 4, and in
// about one step in four a width-2 value of a further draw is added, breaking the steady pattern.
std::string binary(std::size_t size) {
  std::mt19937 random(2);
  std::string out;
  for (std::uint32_t i = 0; out.size() < size; ++i) {
    out += lzh_test::le(i * 4, 4);
    if (random() % 4 == 0) out += lzh_test::le(random(), 2);
  }
  return out;
}

// Repeats at every distance up to 40 of lengths around the decoders' copy
// widths (16 and 32 bytes), each after fresh random bytes.
std::string repeats() {
  // With 40 distances and 10 lengths this makes 400 blocks: 10 × (820 + 3 × 40) = 9,400 random
  // bytes and 40 × 537 = 21,480 copied ones, 30,880 bytes in all.
  std::mt19937 random(3);
  std::string out;
  for (std::size_t distance = 1; distance <= 40; ++distance)
    for (const std::size_t length : {3, 15, 16, 17, 31, 32, 33, 34, 100, 256}) {
      for (std::size_t i = 0; i < distance + 3; ++i) out += static_cast<char>(random());
      // Copying one byte at a time lets a copy overlap its own output, as a decoder's match does:
      // distance 2 and length 15 repeat the last two bytes seven and a half times.
      for (std::size_t i = 0; i < length; ++i) out += out[out.size() - distance];
    }
  return out;
}

// The files every archive holds, with names of each kind a Japanese user has.
void makeSourceTree(const std::filesystem::path& root) {
  writeFile(root / "text.txt", text(300'000));
  writeFile(root / "program.bin", binary(200'000));
  writeFile(root / "noise.dat", noise(70'000, 11));
  writeFile(root / "repeats.bin", repeats());
  // The empty file and the empty folder are checked by the tree comparison below, so a member with
  // no data and a folder with nothing in it must still come out.
  writeFile(root / "empty", "");
  writeFile(root / "表" / "ソ.txt", text(5'000));
  writeFile(root / "ﾃｽﾄ" / "能力" / "十.bin", binary(20'000));
  std::filesystem::create_directories(root / "空のフォルダ");
  // Every entry, folders included, gets kStamp as both access and modification time once all are
  // written, so the times checked after extraction are known.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const timespec times[2] = {{kStamp, 0}, {kStamp, 0}};
    ::utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
  }
}

struct Variant {
  int level;
  const char* option;  // jlha's method option
  const char* method;
};

class JlhaRoundTrip : public ::testing::TestWithParam<Variant> {};

}  // namespace

TEST_P(JlhaRoundTrip, ExtractsExactlyTheArchivedFiles) {
  REQUIRE_TOOL("jlha");
  const Variant variant = GetParam();
  ScratchFolder scratch;
  const auto source = scratch.path() / "source";
  makeSourceTree(source);
  // Level 1 with option o5 gives "jlha a1o5y ../test.lzh …"; the archive lands in the scratch
  // folder, one level above the files it packs.
  const std::string command = std::string("LANG=C.UTF-8 jlha a") + std::to_string(variant.level) + variant.option +
                              "y ../test.lzh text.txt program.bin noise.dat repeats.bin empty 表 ﾃｽﾄ 空のフォルダ";
  ASSERT_TRUE(testing_support::runIn(source.string(), command, scratch / "jlha.log")) << readFile(scratch / "jlha.log");
  const std::string archive = scratch / "test.lzh";

  std::vector<archiver::ListedMember> members;
  std::string reason;
  ASSERT_TRUE(lzh::listArchive(archive, members, reason)) << reason;
  // One member in the variant's method is enough; the other members need not use it.
  EXPECT_TRUE(std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.method == variant.method; }))
      << "jlha wrote no " << variant.method << " member";

  archiver::ExtractCallbacks callbacks;
  const auto report = lzh::extractArchive(archive, scratch / "out", callbacks);
  ASSERT_TRUE(report.ok()) << report.summary();
  const auto out = scratch.path() / "out";
  // Comparing the listings first makes a missing or extra entry, the empty folder among them, fail
  // before any content is read.
  ASSERT_EQ(treeOf(out), treeOf(source));
  for (const auto& name : treeOf(source)) {
    // Names ending in '/' are folders: only files have their bytes and times compared.
    if (name.back() == '/') continue;
    EXPECT_EQ(readFile(out / name), readFile(source / name)) << name;
    struct stat info {};
    ASSERT_EQ(::stat((out / name).c_str(), &info), 0);
    // The 2-second slack allows for a time kept in the two-second steps of DOS time.
    EXPECT_NEAR(static_cast<double>(info.st_mtime), static_cast<double>(kStamp), 2.0) << name;
  }
}

// Three header levels for each of four methods; option z gives -lh0-.
INSTANTIATE_TEST_SUITE_P(LevelsAndMethods, JlhaRoundTrip,
                         ::testing::Values(Variant{0, "z", "-lh0-"}, Variant{1, "z", "-lh0-"}, Variant{2, "z", "-lh0-"},
                                           Variant{0, "o5", "-lh5-"}, Variant{1, "o5", "-lh5-"}, Variant{2, "o5", "-lh5-"},
                                           Variant{0, "o6", "-lh6-"}, Variant{1, "o6", "-lh6-"}, Variant{2, "o6", "-lh6-"},
                                           Variant{0, "o7", "-lh7-"}, Variant{1, "o7", "-lh7-"}, Variant{2, "o7", "-lh7-"}),
                         [](const auto& info) {
                           // Gives names such as level2_lh5, taking characters 1 to 3 of the
                           // method string.
                           return "level" + std::to_string(info.param.level) + "_" + std::string(info.param.method).substr(1, 3);
                         });

namespace {

struct LibraryVariant {
  const char* method;
  int level;
};

class JlhaLibraryRoundTrip : public ::testing::TestWithParam<LibraryVariant> {};

}  // namespace

// Methods only the jlha library writes: -lh1-, -lh4-, -lzs- and -lz5-.
TEST_P(JlhaLibraryRoundTrip, ExtractsExactlyTheArchivedFiles) {
  REQUIRE_TOOL("java");
  // ASSERT makes a missing jar a failure of the test.
  ASSERT_TRUE(std::filesystem::is_regular_file(JLHA_JAR)) << "jlha.jar was not found (package libjlha-java): run tools/install-deps.sh";
  const LibraryVariant variant = GetParam();
  ScratchFolder scratch;
  const auto source = scratch.path() / "source";
  writeFile(source / "text.txt", text(150'000));
  writeFile(source / "dir" / "program.bin", binary(80'000));
  writeFile(source / "noise.dat", noise(5'000, 13));
  writeFile(source / "empty", "");
  // JLHA_WRITER is given the archive path, the method, the header level and the four names, and is
  // run from the source folder.
  const std::string command = "java -cp " + std::string(JLHA_JAR) + " " + std::string(JLHA_WRITER) + " ../test.lzh " +
                              variant.method + " " + std::to_string(variant.level) + " text.txt dir/program.bin noise.dat empty";
  ASSERT_TRUE(testing_support::runIn(source.string(), command, scratch / "java.log")) << readFile(scratch / "java.log");

  std::vector<archiver::ListedMember> members;
  std::string reason;
  ASSERT_TRUE(lzh::listArchive(scratch / "test.lzh", members, reason)) << reason;
  // Four members, one per file, so dir appears only in the path of dir/program.bin; only the first
  // member's method is checked.
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[0].method, variant.method);

  archiver::ExtractCallbacks callbacks;
  const auto report = lzh::extractArchive(scratch / "test.lzh", scratch / "out", callbacks);
  ASSERT_TRUE(report.ok()) << report.summary();
  ASSERT_EQ(treeOf(scratch.path() / "out"), treeOf(source));
  for (const char* name : {"text.txt", "dir/program.bin", "noise.dat", "empty"})
    EXPECT_EQ(readFile(scratch.path() / "out" / name), readFile(source / name)) << name;
}

// Each library-only method is tried at one header level.
INSTANTIATE_TEST_SUITE_P(Methods, JlhaLibraryRoundTrip,
                         ::testing::Values(LibraryVariant{"-lh1-", 0}, LibraryVariant{"-lh4-", 1}, LibraryVariant{"-lzs-", 0},
                                           LibraryVariant{"-lz5-", 1}),
                         [](const auto& info) { return std::string(info.param.method).substr(1, 3); });
