// The LZH engine on Windows: Shift_JIS names through code page 932 and
// members written with the W functions into a folder whose path holds
// Japanese characters and a blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/noise.h"
#include "support/recording_callbacks.h"
#include "support/scratch_folder_win32.h"

using archiver::OverwriteAnswer;
using lzh_test::archive;
using lzh_test::level0;
using lzh_test::level2;
using testing_support::noise;
using testing_support::pathOf;
using testing_support::readFile;
using testing_support::ScratchFolder;

TEST(LzhOnWindows, ExtractsShiftJisNamesAndCompressedMembers) {
  ScratchFolder scratch;
  lzh_test::Member folder{"\x95\x5c\\", ""};
  folder.method = "-lhd-";
  folder.unixTime = 1'100'000'000;
  const std::string bytes = archive({level0({"\x95\x5c\\x.txt", "in 表"}), level2({"\x83\x5c.txt", "ソ"}), level2(folder)});
  const auto archivePath = scratch.path() / pathOf("名前.lzh");
  std::ofstream(archivePath, std::ios::binary) << bytes;
  const std::string destination = scratch.utf8() + "\\展開 先";
  archiver::ExtractCallbacks callbacks;

  const auto report = lzh::extractArchive(testing_support::utf8Of(archivePath), destination, callbacks);
  ASSERT_TRUE(report.ok()) << report.summary();
  const auto out = pathOf(destination);
  EXPECT_EQ(readFile(out / pathOf("表") / pathOf("x.txt")), "in 表");
  EXPECT_EQ(readFile(out / pathOf("ソ.txt")), "ソ");
  WIN32_FILE_ATTRIBUTE_DATA folderData{};
  ASSERT_TRUE(GetFileAttributesExW((out / pathOf("表")).c_str(), GetFileExInfoStandard, &folderData));
  const std::uint64_t ticks = (static_cast<std::uint64_t>(folderData.ftLastWriteTime.dwHighDateTime) << 32) |
                              folderData.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(static_cast<std::int64_t>(ticks / 10'000'000ULL) - 11'644'473'600LL, 1'100'000'000);

  const auto fixture = lzh::extractArchive(std::string(LZH_FIXTURES) + "/lha_os2_208_h3_lh5.lzh", destination, callbacks);
  ASSERT_TRUE(fixture.ok()) << fixture.summary();
  const std::string content = readFile(out / pathOf(fixture.members[0].name));
  EXPECT_EQ(content.size(), 18092u);
  EXPECT_EQ(lzh_test::crc32Of(content), 0x4e46f4a1u);
}

// Large members decoded on other threads are written to temporary files in the
// destination and moved under their names, into subfolders too; a read-only
// file is replaced when the user says so, and a Cancel while later members are
// being written ahead leaves none of them behind.
TEST(LzhOnWindows, MembersDecodedAheadLandInSubfoldersAndCancelLeavesNothing) {
  ScratchFolder scratch;
  const auto archivePath = scratch.path() / pathOf("大きい.lzh");
  std::ofstream(archivePath, std::ios::binary)
      << archive({level2({"a.txt", "new a"}), level2({"\x95\x5c/big1.bin", noise(2 << 20, 1)}),
                  level2({"\x95\x5c/big2.bin", noise(3 << 20, 2)}), level2({"last.bin", noise(2 << 20, 3)})});
  const struct {
    OverwriteAnswer answer;
    bool whole;
  } cases[] = {{OverwriteAnswer::Overwrite, true}, {OverwriteAnswer::Cancel, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    const auto out = scratch.path() / pathOf(c.whole ? "上書き" : "中止");
    std::filesystem::create_directories(out);
    std::ofstream(out / "a.txt", std::ios::binary) << "old a";
    SetFileAttributesW((out / "a.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    testing_support::RecordingCallbacks callbacks(2, {c.answer});
    bool aheadWhileAsked = false;
    callbacks.beforeAnswer = [&](const std::string&) {
      aheadWhileAsked = testing_support::temporaryFileAppears(out, std::chrono::seconds(20));
    };

    const auto report = lzh::extractArchive(testing_support::utf8Of(archivePath), testing_support::utf8Of(out), callbacks);
    EXPECT_TRUE(aheadWhileAsked);
    EXPECT_EQ(report.cancelled, !c.whole);
    EXPECT_EQ(readFile(out / "a.txt"), c.whole ? "new a" : "old a");
    if (c.whole) {
      EXPECT_EQ(readFile(out / pathOf("表") / "big1.bin"), noise(2 << 20, 1));
      EXPECT_EQ(readFile(out / pathOf("表") / "big2.bin"), noise(3 << 20, 2));
      EXPECT_EQ(readFile(out / "last.bin"), noise(2 << 20, 3));
    }
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    const std::vector<std::wstring> expected =
        c.whole ? std::vector<std::wstring>{L"a.txt", L"last.bin", L"表"} : std::vector<std::wstring>{L"a.txt"};
    EXPECT_EQ(names, expected);
  }
}
