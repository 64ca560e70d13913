// Archives from archivers that no longer run here: every header form and
// method they use must decode to the documented content.
#include <gtest/gtest.h>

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

}  // namespace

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
