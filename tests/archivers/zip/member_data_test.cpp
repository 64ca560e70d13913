#include "zip/member_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/noise.h"
#include "support/string_sink.h"
#include "zip_builder.h"

namespace {

using archiver::MemberStatus;
using testing_support::noise;
using testing_support::StringSink;
using zip_testing::Member;

struct Decoded {
  MemberStatus status;
  std::string output;
};

Decoded decodeOnly(const std::string& archive, zip::BackgroundWriter* behind = nullptr) {
  const zip::Bytes bytes(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
  const auto entries = zip::readDirectory(bytes).entries;
  if (entries.size() != 1) return {MemberStatus::Corrupt, "<" + std::to_string(entries.size()) + " entries>"};
  StringSink sink;
  zip::MemorySource source(bytes);
  const auto status = zip::decodeMember(source, entries[0], sink, behind).status;
  return {status, sink.text};
}

const std::string kContent = "The quick brown fox jumps over the lazy dog. " + std::string(5000, '-') + "!";

struct Case {
  const char* what;
  std::function<void(Member&)> shape;
  MemberStatus expected;
};

TEST(MemberData, ChecksCrcSizesAndMethodsOfEveryMember) {
  const Case cases[] = {
      {"deflated", [](Member&) {}, MemberStatus::Ok},
      {"stored", [](Member& m) { m.method = 0; }, MemberStatus::Ok},
      {"deflate64", [](Member& m) { m.method = 9, m.content = "abcabcabc abc", m.packed = zip_testing::rawDeflate(m.content); },
       MemberStatus::Ok},
      {"wrong crc", [](Member& m) { m.crc = zip_testing::crcOf(m.content) ^ 1; }, MemberStatus::CrcMismatch},
      {"stored, wrong crc", [](Member& m) { m.method = 0, m.crc = 0x12345678; }, MemberStatus::CrcMismatch},
      {"declared smaller", [](Member& m) { m.declaredSize = 100; }, MemberStatus::Corrupt},
      {"declared larger", [](Member& m) { m.declaredSize = m.content.size() + 1; }, MemberStatus::Corrupt},
      {"stored sizes differ", [](Member& m) { m.method = 0, m.declaredSize = 10; }, MemberStatus::Corrupt},
      {"encrypted", [](Member& m) { m.flags = 1; }, MemberStatus::Encrypted},
      {"bzip2", [](Member& m) { m.method = 12; }, MemberStatus::UnsupportedMethod},
      {"lzma", [](Member& m) { m.method = 14; }, MemberStatus::UnsupportedMethod},
      {"garbage", [](Member& m) { m.packed = std::string(64, '\xff'); }, MemberStatus::Corrupt},
      {"cut stream", [](Member& m) { m.packed = zip_testing::rawDeflate(m.content).substr(0, 20); }, MemberStatus::Truncated},
  };
  for (const Case& c : cases) {
    Member member{.name = "m", .content = kContent, .method = 8};
    c.shape(member);
    const Decoded decoded = decodeOnly(zip_testing::build({member}));
    EXPECT_EQ(decoded.status, c.expected) << c.what;
    if (c.expected == MemberStatus::Ok) {
      EXPECT_EQ(decoded.output, member.content) << c.what;
    } else if (c.expected == MemberStatus::Encrypted || c.expected == MemberStatus::UnsupportedMethod) {
      EXPECT_EQ(decoded.output, "") << c.what;
    }
  }
}

TEST(MemberData, NeverWritesBeyondTheDeclaredSize) {
  const std::string bomb(10'000'000, '\0');
  Member member{.name = "bomb", .content = bomb, .method = 8, .declaredSize = 4096};
  const Decoded decoded = decodeOnly(zip_testing::build({member}));
  EXPECT_EQ(decoded.status, MemberStatus::Corrupt);
  EXPECT_LE(decoded.output.size(), 4096u);
}

// Refuses every write after the first `accepted` bytes.
class FailingSink : public archiver::ByteSink {
 public:
  explicit FailingSink(std::size_t accepted) : left_(accepted) {}
  bool write(const std::uint8_t*, std::size_t size) override {
    if (size > left_) return false;
    left_ -= size;
    return true;
  }

 private:
  std::size_t left_;
};

// Members of several megabytes are checksummed and written on a second thread.
TEST(MemberData, LargeMembersAreCheckedAsStrictlyAsSmallOnes) {
  std::string large;
  for (int i = 0; large.size() < 6'000'000; ++i) large += "line " + std::to_string(i * 7919LL % 100003) + "\n";
  const Case cases[] = {
      {"whole", [](Member&) {}, MemberStatus::Ok},
      {"wrong crc", [](Member& m) { m.crc = zip_testing::crcOf(m.content) ^ 0x80000000; }, MemberStatus::CrcMismatch},
      {"declared smaller", [](Member& m) { m.declaredSize = m.content.size() - 1; }, MemberStatus::Corrupt},
      {"declared larger", [](Member& m) { m.declaredSize = m.content.size() + 1; }, MemberStatus::Corrupt},
  };
  const std::string packed = zip_testing::rawDeflate(large);
  zip::BackgroundWriter behind;
  for (const Case& c : cases) {
    Member member{.name = "large", .content = large, .method = 8, .packed = packed};
    c.shape(member);
    const Decoded decoded = decodeOnly(zip_testing::build({member}), &behind);
    EXPECT_EQ(decoded.status, c.expected) << c.what;
    EXPECT_LE(decoded.output.size(), member.declaredSize.value_or(large.size())) << c.what;
    if (c.expected == MemberStatus::Ok) {
      EXPECT_TRUE(decoded.output == large);
    }
  }

  const std::string archive = zip_testing::build({{.name = "large", .content = large, .method = 8, .packed = packed}});
  const zip::Bytes bytes(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
  zip::MemorySource source(bytes);
  const auto entry = zip::readDirectory(bytes).entries.at(0);
  for (const std::size_t accepted : {std::size_t{0}, std::size_t{1'000'000}, large.size() - 1}) {
    FailingSink refusing(accepted);
    EXPECT_EQ(zip::decodeMember(source, entry, refusing, &behind).status, MemberStatus::WriteFailed) << accepted;
  }
}

TEST(MemberData, ReportsDataThatRunsPastTheEndOfTheArchiveAsTruncated) {
  for (const std::uint16_t method : {0, 8}) {
    const std::string archive = zip_testing::build({{.name = "m", .content = noise(5000, 17), .method = method}}, {.central = false});
    ASSERT_GT(archive.size(), 5000u);
    EXPECT_EQ(decodeOnly(archive.substr(0, archive.size() - 200)).status, MemberStatus::Truncated) << method;
  }
}

}  // namespace
