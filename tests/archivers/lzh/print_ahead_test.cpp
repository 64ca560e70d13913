// Printing an LZH archive with later members decoded ahead on other threads:
// the same bytes and the same report as on one thread, whatever the members hold.
#include <gtest/gtest.h>

#include <map>

#include "common/held_output.h"
#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/print_ahead_checks.h"
#include "support/run_tool.h"

using archiver::MemberStatus;
using lzh_test::archive;
using lzh_test::level2;
using lzh_test::Member;
using testing_support::noise;
using testing_support::text;

namespace {

// The texts jlha packs with -lh5-, by name.
const std::map<std::string, std::string>& texts() {
  static const std::map<std::string, std::string> texts = {
      {"first.txt", text(testing_support::kFirstPrinted, 1)}, {"b.bin", text(200000, 2)},
      {"c.txt", text(5000, 4)},       {"d.bin", text(1500000, 5)},  {"cut-large.bin", text(500000, 13)},
      {"cut-small.txt", text(4000, 14)}, {"over.txt", text(archiver::OutputHolds::kLargest + 100000, 7)},
  };
  return texts;
}

// Each text's -lh5- data as jlha packs it, read back from the level 0 headers of its archive.
std::map<std::string, std::string> packedByJlha(const testing_support::ScratchFolder& scratch) {
  std::string names;
  for (const auto& [name, content] : texts()) {
    testing_support::writeFile(scratch.path() / "source" / name, content);
    names += " " + name;
  }
  const std::string command = "LANG=C.UTF-8 jlha a0o5y ../packed.lzh" + names;
  EXPECT_TRUE(testing_support::runIn(scratch / "source", command, scratch / "jlha.log"))
      << testing_support::readFile(scratch / "jlha.log");
  const std::string packed = testing_support::readFile(scratch.path() / "packed.lzh");
  std::map<std::string, std::string> data;
  for (std::size_t at = 0; at + 22 < packed.size() && packed[at] != '\0';) {
    const auto byte = [&](std::size_t offset) { return std::size_t{static_cast<unsigned char>(packed[at + offset])}; };
    const std::size_t size = byte(7) | byte(8) << 8 | byte(9) << 16 | byte(10) << 24;
    const std::size_t start = at + 2 + byte(0);
    data[packed.substr(at + 22, byte(21))] = packed.substr(start, size);
    at = start + size;
  }
  return data;
}

// The archives printed, built around the data jlha packed.
class Archives {
 public:
  explicit Archives(std::map<std::string, std::string> packed) : packed_(std::move(packed)) {}

  // A -lh5- member of one of texts(), its packed data cut to cutTo bytes when given.
  Member packed(const std::string& name, std::optional<std::size_t> cutTo = {}) const {
    Member member{name, texts().at(name)};
    member.method = "-lh5-";
    member.packed = packed_.at(name).substr(0, cutTo.value_or(std::string::npos));
    return member;
  }

  std::string withPackedFirst(std::vector<std::string> members) const {
    members.insert(members.begin(), level2(packed("first.txt")));
    return archive(members);
  }

  static Member withCrc(Member member, std::uint16_t crc) {
    member.crc = crc;
    return member;
  }

  std::string manySmall() const {
    std::vector<std::string> members;
    for (const auto& small : testing_support::manySmallMembers()) {
      Member member{small.name, small.content};
      if (small.badCrc) member.crc = 0x1234;
      members.push_back(level2(member));
    }
    return withPackedFirst(members);
  }

  std::string mixedSizes() const {
    Member folder{"dir/", ""};
    folder.method = "-lhd-";
    return withPackedFirst({level2({"a.txt", "alpha"}), level2(folder), level2(packed("b.bin")), level2({"empty", ""}),
                            level2({"stored.bin", noise(300000, 3)}), level2(packed("c.txt")), level2(packed("d.bin")),
                            level2({"../unsafe.txt", "printed all the same"}), level2({"e.txt", "last"})});
  }

  std::string overTheBound() const {
    return withPackedFirst({level2({"small.txt", text(1000, 6)}), level2(packed("over.txt")),
                            level2({"after.bin", text(400000, 8)}), level2({"tail.txt", "tail"})});
  }

  std::string badCrcInTheMiddle() const {
    return withPackedFirst({level2({"ok1.bin", text(300000, 9)}), level2(withCrc(packed("b.bin"), 0x1234)),
                            level2(withCrc({"bad-small.txt", text(900, 11)}, 0x5678)), level2(packed("d.bin")),
                            level2({"ok2.bin", text(300000, 12)})});
  }

  // Packed data cut short, packed data that is not -lh5- at all, and a stored member shorter than it says.
  std::string brokenMembers() const {
    Member corrupt{"corrupt.bin", text(300000, 20)};
    corrupt.method = "-lh5-";
    corrupt.packed = noise(20000, 21);
    Member short_{"short.bin", text(200000, 22)};
    short_.packed = short_.content.substr(0, 150000);
    return withPackedFirst({level2({"ok.bin", text(200000, 15)}), level2(packed("cut-large.bin", 30000)),
                            level2(packed("cut-small.txt", 500)), level2(corrupt), level2(short_),
                            level2({"end.txt", "end"})});
  }

  // The archive cut inside its last large member: it runs past the end.
  std::string cutArchive() const {
    const std::string whole = withPackedFirst({level2({"kept.txt", text(2000, 16)}), level2({"last.bin", noise(600000, 17)})});
    return whole.substr(0, whole.size() - 300000);
  }

 private:
  std::map<std::string, std::string> packed_;
};

}  // namespace

TEST(LzhPrintAhead, SeveralThreadsPrintTheSameBytesAndReportAsOne) {
  REQUIRE_TOOL("jlha");
  testing_support::ScratchFolder scratch;
  const Archives archives(packedByJlha(scratch));
  testing_support::checkPrintedAsOnOneThread(
      {
          {"many small members", archives.manySmall()},
          {"mixed sizes", archives.mixedSizes()},
          {"a member over the bound", archives.overTheBound()},
          {"bad CRCs in the middle", archives.badCrcInTheMiddle()},
          {"broken members", archives.brokenMembers()},
          {"a cut archive", archives.cutArchive()},
      },
      [](const std::filesystem::path& archive, archiver::ByteSink& out, unsigned threads) {
        return lzh::printArchive(archive.string(), out, threads);
      });
}

// The broken members fail as the table above means them to, so that several threads have failures to retry.
TEST(LzhPrintAhead, BrokenMembersFailOnOneThread) {
  REQUIRE_TOOL("jlha");
  testing_support::ScratchFolder scratch;
  const Archives archives(packedByJlha(scratch));
  testing_support::writeFile(scratch.path() / "broken.lzh", archives.brokenMembers());
  lzh_test::StringSink sink;
  const auto report = lzh::printArchive(scratch / "broken.lzh", sink, 1);
  EXPECT_EQ(testing_support::outcomes(report), (std::vector<std::pair<std::string, MemberStatus>>{
                                                   {"first.txt", MemberStatus::Ok},
                                                   {"ok.bin", MemberStatus::Ok},
                                                   {"cut-large.bin", MemberStatus::Truncated},
                                                   {"cut-small.txt", MemberStatus::Truncated},
                                                   {"corrupt.bin", MemberStatus::Corrupt},
                                                   {"short.bin", MemberStatus::Corrupt},
                                                   {"end.txt", MemberStatus::Ok}}));
}
