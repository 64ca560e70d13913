// Destination through the Win32 file functions, in a folder whose path holds
// Japanese characters and a blank.
#include "common/destination.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scratch_folder_win32.h"

using archiver::CreateOutcome;
using archiver::MemberPath;
using testing_support::pathOf;
using testing_support::readFile;
using testing_support::ScratchFolder;

namespace {

bool writeAndCommit(archiver::MemberFile& file, const std::string& content, std::int64_t mtime, bool readOnly) {
  return file.write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()) && file.commit(mtime, readOnly);
}

std::int64_t unixTimeOf(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  const std::uint64_t ticks = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / 10'000'000ULL) - 11'644'473'600LL;
}

}  // namespace

TEST(DestinationWin32, CommitsWholeMembersWithTimeAndReadOnlyAndDropsAbandonedOnes) {
  ScratchFolder scratch;
  archiver::ExtractCallbacks callbacks;
  archiver::Destination destination(scratch.utf8() + "\\展開 先", scratch.utf8() + "\\a.lzh", callbacks);
  ASSERT_TRUE(destination.usable()) << destination.error();

  auto kept = destination.create(MemberPath{{"表", "ソ.txt"}});
  ASSERT_EQ(kept.outcome, CreateOutcome::Created) << kept.reason;
  ASSERT_TRUE(writeAndCommit(*kept.file, "whole", 1'234'567'890, true)) << kept.file->error();
  {
    auto dropped = destination.create(MemberPath{{"表", "half.bin"}});
    ASSERT_EQ(dropped.outcome, CreateOutcome::Created);
    ASSERT_TRUE(dropped.file->write(reinterpret_cast<const std::uint8_t*>("ha"), 2));
  }

  {
    auto deep = destination.create(MemberPath{{"新", "深い", "half.bin"}});
    ASSERT_EQ(deep.outcome, CreateOutcome::Created);
    ASSERT_TRUE(deep.file->write(reinterpret_cast<const std::uint8_t*>("ha"), 2));
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / pathOf("展開 先") / pathOf("新")));  // made for the dropped member

  const auto folder = scratch.path() / pathOf("展開 先") / pathOf("表");
  std::vector<std::filesystem::path> entries(std::filesystem::directory_iterator(folder), {});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].filename(), pathOf("ソ.txt"));
  EXPECT_EQ(readFile(entries[0]), "whole");
  EXPECT_EQ(unixTimeOf(entries[0]), 1'234'567'890);
  EXPECT_TRUE(GetFileAttributesW(entries[0].c_str()) & FILE_ATTRIBUTE_READONLY);

  // A read-only file is replaced when the user says so.
  auto again = destination.create(MemberPath{{"表", "ソ.txt"}});
  ASSERT_EQ(again.outcome, CreateOutcome::Created);
  ASSERT_TRUE(writeAndCommit(*again.file, "newer", 1'300'000'000, false)) << again.file->error();
  EXPECT_EQ(readFile(entries[0]), "newer");
}

// A member that fits the buffer is written under its name at the commit, a larger one
// through a temporary file; either way a file that took the name meanwhile stays.
TEST(DestinationWin32, SmallAndLargeMembersLandWholeAndNeverOverANameTakenMeanwhile) {
  for (const std::size_t size : {std::size_t{3}, std::size_t{3'000'000}}) {
    ScratchFolder scratch;
    const auto out = scratch.path() / pathOf("展開 先");
    archiver::ExtractCallbacks callbacks;
    archiver::Destination destination(scratch.utf8() + "\\展開 先", scratch.utf8() + "\\a.lzh", callbacks);
    const std::string content(size, 'n');
    auto landed = destination.create(MemberPath{{"着.txt"}}, {size, 0});
    ASSERT_EQ(landed.outcome, CreateOutcome::Created) << landed.reason;
    ASSERT_TRUE(writeAndCommit(*landed.file, content, 1'234'567'890, false)) << landed.file->error();
    EXPECT_EQ(readFile(out / pathOf("着.txt")), content) << size;
    EXPECT_EQ(unixTimeOf(out / pathOf("着.txt")), 1'234'567'890) << size;

    auto beaten = destination.create(MemberPath{{"x.txt"}}, {size, 0});
    ASSERT_EQ(beaten.outcome, CreateOutcome::Created) << beaten.reason;
    ASSERT_TRUE(beaten.file->write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
    std::ofstream(out / "x.txt", std::ios::binary) << "other";
    EXPECT_FALSE(beaten.file->commit(0, false)) << size;
    beaten.file.reset();
    EXPECT_EQ(readFile(out / "x.txt"), "other") << size;
    std::vector<std::filesystem::path> entries(std::filesystem::directory_iterator(out), {});
    EXPECT_EQ(entries.size(), 2u) << size;  // no temporary file left
  }
}

// A killed run leaves its temporary file; the next run clears it, but not one a running extraction holds.
TEST(DestinationWin32, ClearsTemporaryFilesThatAKilledRunLeft) {
  ScratchFolder scratch;
  const auto out = scratch.path() / pathOf("展開 先");
  std::filesystem::create_directories(out);
  std::ofstream(out / ".tarvolin-4242-0.part") << "stale";
  std::ofstream(out / ".tarvolin-4243-0.part") << "held";
  const HANDLE held = CreateFileW((out / ".tarvolin-4243-0.part").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  archiver::ExtractCallbacks callbacks;
  archiver::Destination destination(scratch.utf8() + "\\展開 先", scratch.utf8() + "\\a.lzh", callbacks);
  auto created = destination.create(MemberPath{{"new.txt"}});
  ASSERT_EQ(created.outcome, CreateOutcome::Created) << created.reason;
  ASSERT_TRUE(writeAndCommit(*created.file, "new", 1'234'567'890, false));
  CloseHandle(held);
  EXPECT_FALSE(std::filesystem::exists(out / ".tarvolin-4242-0.part"));
  EXPECT_TRUE(std::filesystem::exists(out / ".tarvolin-4243-0.part"));
  EXPECT_EQ(readFile(out / "new.txt"), "new");
}

TEST(DestinationWin32, NeverReplacesTheArchiveBeingRead) {
  ScratchFolder scratch;
  std::ofstream(scratch.path() / pathOf("書庫.lzh"), std::ios::binary) << "archive";
  archiver::ExtractCallbacks callbacks;
  archiver::Destination destination(scratch.utf8(), scratch.utf8() + "\\書庫.lzh", callbacks);
  const auto created = destination.create(MemberPath{{"書庫.lzh"}});
  EXPECT_EQ(created.outcome, CreateOutcome::Failed);
  EXPECT_EQ(created.status, archiver::MemberStatus::UnsafeName);
  EXPECT_EQ(readFile(scratch.path() / pathOf("書庫.lzh")), "archive");
}
