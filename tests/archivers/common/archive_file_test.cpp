// The archive file layer both engines read through: on this platform's file
// functions (under a Japanese name) and over bytes in memory.
#include "common/archive_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

fs::path utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string utf8Text(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

class ArchiveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / utf8Path("tarvolin-書庫-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string write(const std::string& name, const std::string& content) {
    const fs::path path = folder_ / utf8Path(name);
    std::ofstream(path, std::ios::binary) << content;
    return utf8Text(path);
  }
  std::string folder() const { return utf8Text(folder_); }

 private:
  fs::path folder_;
};

std::string readAt(archiver::ArchiveFile& file, std::uint64_t offset, std::size_t size) {
  std::string out(size, '\0');
  out.resize(file.readAt(offset, reinterpret_cast<std::uint8_t*>(out.data()), size));
  return out;
}

std::string mappedText(archiver::ArchiveFile& file) {
  const auto view = file.mapped();
  EXPECT_TRUE(view.has_value());
  return view ? std::string(view->begin(), view->end()) : "(not mapped)";
}

// Reads inside, across and beyond the end, and the whole mapping.
void expectReadsOf0To9(archiver::ArchiveFile& file) {
  EXPECT_EQ(file.size(), 10u);
  struct Case {
    std::uint64_t offset;
    std::size_t size;
    std::string expected;
  };
  for (const Case& c : {Case{0, 10, "0123456789"}, Case{3, 4, "3456"}, Case{7, 8, "789"}, Case{10, 4, ""},
                        Case{1ull << 40, 4, ""}}) {
    EXPECT_EQ(readAt(file, c.offset, c.size), c.expected) << c.offset << "+" << c.size;
  }
  EXPECT_EQ(mappedText(file), "0123456789");
  EXPECT_EQ(readAt(file, 5, 2), "56");  // reads still work once mapped
}

}  // namespace

TEST_F(ArchiveFileTest, ReadsAtOffsetsAndMapsTheWholeFile) {
  std::string reason;
  const auto file = archiver::openArchiveFile(write("数字.lzh", "0123456789"), reason);
  ASSERT_TRUE(file) << reason;
  expectReadsOf0To9(*file);
}

TEST_F(ArchiveFileTest, AnEmptyFileOpensAndMapsAsNothing) {
  std::string reason;
  const auto file = archiver::openArchiveFile(write("空.zip", ""), reason);
  ASSERT_TRUE(file) << reason;
  EXPECT_EQ(file->size(), 0u);
  EXPECT_EQ(readAt(*file, 0, 4), "");
  EXPECT_EQ(mappedText(*file), "");
}

TEST_F(ArchiveFileTest, AMissingFileOrAFolderIsRefusedWithAReason) {
  for (const std::string& path : {folder() + "/無い.lzh", folder()}) {
    std::string reason;
    EXPECT_EQ(archiver::openArchiveFile(path, reason), nullptr) << path;
    EXPECT_FALSE(reason.empty()) << path;
  }
}

// Small reads are served from blocks read ahead, the first ones short and each
// later one longer: every byte must come back wherever a read falls.
TEST_F(ArchiveFileTest, SmallReadsAcrossTheBlocksReadAheadReturnTheFileBytes) {
  std::string content(700 * 1024, '\0');
  std::mt19937 random(7);
  for (char& c : content) c = static_cast<char>(random());
  std::string reason;
  const auto file = archiver::openArchiveFile(write("大きい.lzh", content), reason);
  ASSERT_TRUE(file) << reason;
  std::uint64_t offset = 0;
  for (std::size_t size : {22u, 4000u, 16383u}) {  // each under the size read straight through
    for (; offset + size <= content.size(); offset += size + 3)
      ASSERT_EQ(readAt(*file, offset, size), content.substr(offset, size)) << offset << "+" << size;
    offset = 0;
  }
  EXPECT_EQ(readAt(*file, content.size() - 10, 100), content.substr(content.size() - 10));  // cut at the end
  EXPECT_EQ(readAt(*file, 5, 20000), content.substr(5, 20000));  // a large read goes straight through
  EXPECT_EQ(readAt(*file, 30, 4), content.substr(30, 4));  // back to the start after reading further on
}

TEST(MemoryArchiveFile, ReadsAndMapsLikeAFile) {
  const std::string bytes = "0123456789";
  const auto file = archiver::memoryArchiveFile({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  expectReadsOf0To9(*file);
}
