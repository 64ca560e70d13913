// Archives from archivers that no longer run here: every header form and
// method they use must decode to the documented content.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lzh/decoders.h"
#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/scratch_folder.h"

namespace {

struct Fixture {
  const char* file;
  const char* method;
  std::uint32_t crc32;
  std::size_t length;
};

const Fixture kFixtures[] = {
    {"lha_os2_208_h3_lh5.lzh", "-lh5-", 0x4e46f4a1, 18092},
    {"lha_amiga_122_lh4.lzh", "-lh4-", 0x4e46f4a1, 18092},
    {"larc333_lz5.lzs", "-lz5-", 0x4e46f4a1, 18092},
    {"lharc113_lh1.lzh", "-lh1-", 0x4e46f4a1, 18092},
    {"morphos_lha_2717_h1_lh5.lzh", "-lh5-", 0x4e46f4a1, 18092},
    {"pmarc124_pm1.pma", "-pm1-", 0xb7d0e42c, 25284},
    {"pmarc2_pm2.pma", "-pm2-", 0x8e2093a7, 18176},
    {"lhark04d_lh7.lzh", "-lh7-", 0x4e46f4a1, 18092},
};

// Records the size of every hand-over and refuses those after the first `accepted`.
class RecordingSink : public archiver::ByteSink {
 public:
  explicit RecordingSink(std::size_t accepted = SIZE_MAX) : accepted_(accepted) {}
  bool write(const std::uint8_t* data, std::size_t size) override {
    sizes.push_back(size);
    content.append(reinterpret_cast<const char*>(data), size);
    return sizes.size() <= accepted_;
  }
  std::vector<std::size_t> sizes;
  std::string content;

 private:
  std::size_t accepted_;
};

// The fixtures of the fast decoders, with the longest match each method copies in one go.
struct Windowed {
  const char* file;
  std::size_t longestMatch;
};
const Windowed kWindowed[] = {
    {"lha_os2_208_h3_lh5.lzh", 256}, {"lha_amiga_122_lh4.lzh", 256}, {"lharc113_lh1.lzh", 60}, {"larc333_lz5.lzs", 18}};
constexpr std::size_t kCheckpoint = 1000;

archiver::ExtractReport printWithCheckpoint(const char* name, RecordingSink& sink) {
  const std::string bytes = testing_support::readFile(std::string(LZH_FIXTURES) + "/" + name);
  const auto file = archiver::memoryArchiveFile({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  lzh::Workspace workspace{lzh::WindowStorage(kCheckpoint)};
  return lzh::printArchive(*file, sink, workspace);
}

}  // namespace

TEST(RareArchives, OutputReachesTheSinkAtEveryCheckpoint) {
  for (const auto& fixture : kWindowed) {
    RecordingSink sink;
    const auto report = printWithCheckpoint(fixture.file, sink);
    EXPECT_TRUE(report.ok()) << fixture.file << ": " << report.summary();
    EXPECT_EQ(sink.content.size(), 18092u) << fixture.file;
    EXPECT_EQ(lzh_test::crc32Of(sink.content), 0x4e46f4a1u) << fixture.file;
    // A checkpoint is passed by at most the match that crosses it.
    for (const std::size_t size : sink.sizes) EXPECT_LE(size, kCheckpoint + fixture.longestMatch) << fixture.file;
    EXPECT_GE(sink.sizes.size(), 18092 / (kCheckpoint + fixture.longestMatch)) << fixture.file;
  }
}

TEST(RareArchives, ASinkThatRefusesStopsTheMemberAtTheNextCheckpoint) {
  for (const auto& fixture : kWindowed) {
    RecordingSink sink(1);
    const auto report = printWithCheckpoint(fixture.file, sink);
    ASSERT_EQ(report.members.size(), 1u) << fixture.file;
    EXPECT_EQ(report.members[0].status, archiver::MemberStatus::WriteFailed) << fixture.file;
    EXPECT_EQ(sink.sizes.size(), 2u) << fixture.file;
  }
}

TEST(RareArchives, FirstMemberExtractsToTheDocumentedContent) {
  for (const auto& fixture : kFixtures) {
    const std::string path = std::string(LZH_FIXTURES) + "/" + fixture.file;
    std::vector<archiver::ListedMember> members;
    std::string reason;
    ASSERT_TRUE(lzh::listArchive(path, members, reason)) << fixture.file << ": " << reason;
    ASSERT_FALSE(members.empty()) << fixture.file;
    EXPECT_EQ(members[0].method, fixture.method) << fixture.file;

    testing_support::ScratchFolder out;
    archiver::ExtractCallbacks callbacks;
    const auto report = lzh::extractArchive(path, out.path().string(), callbacks);
    EXPECT_TRUE(report.ok()) << fixture.file << ": " << report.summary();
    // The only file; its name may be changed to one Windows allows ("GPL-2." loses its dot).
    const auto tree = testing_support::treeOf(out.path());
    ASSERT_EQ(tree.size(), 1u) << fixture.file;
    const std::string content = testing_support::readFile(out.path() / tree[0]);
    EXPECT_EQ(content.size(), fixture.length) << fixture.file;
    EXPECT_EQ(lzh_test::crc32Of(content), fixture.crc32) << fixture.file;
  }
}
