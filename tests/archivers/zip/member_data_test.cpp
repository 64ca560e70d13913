/*
 * Tests the decoding of one member's data: the method chosen, the CRC and size checks, the limit
 * on what reaches the sink, and how sink failures and cut archives are reported. Members are built
 * by zip_testing::build and decoded either through decodeOnly or directly with zip::decodeMember,
 * a MemorySource and a sink of the test's own. Two sinks here count or refuse bytes instead of
 * keeping them, which lets one case emit more than 4 GiB without holding it.
 */
#include "zip/member_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "bit_writer.h"
#include "decode_support.h"
#include "support/noise.h"
#include "zip_builder.h"

namespace {

using archiver::MemberStatus;
using testing_support::noise;
using zip_testing::Decoded;
using zip_testing::decodeOnly;
using zip_testing::Member;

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
      {"ppmd", [](Member& m) { m.method = 98; }, MemberStatus::UnsupportedMethod},
      {"garbage", [](Member& m) { m.packed = std::string(64, '\xff'); }, MemberStatus::Corrupt},
      {"cut stream", [](Member& m) { m.packed = zip_testing::rawDeflate(m.content).substr(0, 20); }, MemberStatus::Truncated},
  };
  for (const Case& c : cases) {
    // Every case starts from the same deflated member and its shape edits only what the case is
    // about.
    Member member{.name = "m", .content = kContent, .method = 8};
    c.shape(member);
    const Decoded decoded = decodeOnly(zip_testing::build({member}));
    EXPECT_EQ(decoded.status, c.expected) << c.what;
    // Output is compared only when decoding succeeds; refused methods and encryption must write
    // nothing, while corrupt or mismatched members may leave partial output.
    if (c.expected == MemberStatus::Ok) {
      EXPECT_EQ(decoded.output, member.content) << c.what;
    } else if (c.expected == MemberStatus::Encrypted || c.expected == MemberStatus::UnsupportedMethod) {
      EXPECT_EQ(decoded.output, "") << c.what;
    }
  }
}

TEST(MemberData, NeverWritesBeyondTheDeclaredSize) {
  // Ten million zeros deflate to very little, so the declared 4096 is the only bound on what may
  // be written.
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
    // A write that would cross the limit is refused whole, so with 0 accepted the first nonempty
    // write fails.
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
  // The product is taken in 64 bits because i * 7919 passes the int range before the text reaches
  // six megabytes.
  for (int i = 0; large.size() < 6'000'000; ++i) large += "line " + std::to_string(i * 7919LL % 100003) + "\n";
  const Case cases[] = {
      {"whole", [](Member&) {}, MemberStatus::Ok},
      {"wrong crc", [](Member& m) { m.crc = zip_testing::crcOf(m.content) ^ 0x80000000; }, MemberStatus::CrcMismatch},
      {"declared smaller", [](Member& m) { m.declaredSize = m.content.size() - 1; }, MemberStatus::Corrupt},
      {"declared larger", [](Member& m) { m.declaredSize = m.content.size() + 1; }, MemberStatus::Corrupt},
  };
  const std::string packed = zip_testing::rawDeflate(large);
  // One BackgroundWriter serves every case, so a failed member must not leave it unusable for the
  // next.
  zip::BackgroundWriter behind;
  for (const Case& c : cases) {
    Member member{.name = "large", .content = large, .method = 8, .packed = packed};
    c.shape(member);
    const Decoded decoded = decodeOnly(zip_testing::build({member}), &behind);
    EXPECT_EQ(decoded.status, c.expected) << c.what;
    // Without an overridden declared size the limit is the content's own length.
    EXPECT_LE(decoded.output.size(), member.declaredSize.value_or(large.size())) << c.what;
    if (c.expected == MemberStatus::Ok) {
      EXPECT_TRUE(decoded.output == large);
    }
  }

  const std::string archive = zip_testing::build({{.name = "large", .content = large, .method = 8, .packed = packed}});
  const zip::Bytes bytes(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
  zip::MemorySource source(bytes);
  const auto entry = zip::readDirectory(bytes).entries.at(0);
  // Refusal at the very start, in the middle, and only on the last byte must each come back as
  // WriteFailed.
  for (const std::size_t accepted : {std::size_t{0}, std::size_t{1'000'000}, large.size() - 1}) {
    FailingSink refusing(accepted);
    EXPECT_EQ(zip::decodeMember(source, entry, refusing, &behind).status, MemberStatus::WriteFailed) << accepted;
  }
}

TEST(MemberData, ReportsDataThatRunsPastTheEndOfTheArchiveAsTruncated) {
  for (const std::uint16_t method : {0, 8}) {
    // With no central directory, dropping the last 200 bytes leaves the member's data shorter than
    // its header promises; 5000 bytes of noise keep the archive above 5000 bytes.
    const std::string archive = zip_testing::build({{.name = "m", .content = noise(5000, 17), .method = method}}, {.central = false});
    ASSERT_GT(archive.size(), 5000u);
    EXPECT_EQ(decodeOnly(archive.substr(0, archive.size() - 200)).status, MemberStatus::Truncated) << method;
  }
}

// Counts what it is given and keeps nothing: the member below is larger than 4 GiB.
class CountingSink : public archiver::ByteSink {
 public:
  bool write(const std::uint8_t*, std::size_t size) override {
    total += size;
    return true;
  }
  // Kept in 64 bits so that totals past 4 GiB are counted exactly.
  std::uint64_t total = 0;
};

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

// "A" followed by matches at distance 1: 65534 of Deflate64's longest (65538 bytes)
// and one of 1003, 4 GiB and 1000 bytes of "A" from a quarter megabyte.
std::string fourGiBOfA() {
  // Written with the Deflate64 fixed codes: symbol 285 carries 16 extra bits on a base of 3, so
  // length 65538 is extra value 65535. Totals are 1 + 65534 * 65538 + 1003 = 1 + (2^32 - 4) + 1003
  // = 2^32 + 1000 bytes.
  zip_testing::BitWriter w;
  w.bits(1, 1);  // final block
  w.bits(1, 2);  // fixed codes
  w.fixedSymbol('A');
  const auto match = [&w](std::uint32_t length) {
    w.fixedSymbol(285);
    w.bits(length - 3, 16);
    w.code(0, 5);  // distance 1
  };
  for (int i = 0; i < 65534; ++i) match(65538);
  match(1003);
  w.fixedSymbol(256);
  const auto bytes = w.bytes();
  return {bytes.begin(), bytes.end()};
}

// Every byte is 'A', so block order does not matter. The loop squares: blockCrc becomes the CRC of
// 1, 2, 4 ... MiB of 'A' and is folded into crc for each set bit of the whole-MiB count; for 4 GiB
// + 1000 only the 4096 bit is set, and the leftover 1000 bytes are appended by crc32.
std::uint32_t crcOfA(std::uint64_t length) {
  const std::string block(1 << 20, 'A');
  std::uint32_t blockCrc = zip_testing::crcOf(block);
  std::uint64_t blockLength = block.size();
  std::uint32_t crc = 0;
  for (std::uint64_t left = length / block.size(); left > 0; left >>= 1) {
    if (left & 1) crc = static_cast<std::uint32_t>(crc32_combine(crc, blockCrc, static_cast<z_off_t>(blockLength)));
    blockCrc = static_cast<std::uint32_t>(crc32_combine(blockCrc, blockCrc, static_cast<z_off_t>(blockLength)));
    blockLength *= 2;
  }
  const std::string rest(length % block.size(), 'A');
  return static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(rest.size())));
}

// A writer without ZIP64 stores a member of 4 GiB + 1000 bytes with the size field
// 1000. The stream ends itself and the CRC vouches for what came out, so the member
// reads whole; under a ZIP64 size of 1000 the same data is larger than declared.
TEST(MemberData, ASizeFieldThatWrappedPast4GiBReadsByTheStreamsOwnEnd) {
  const std::uint64_t realSize = k4GiB + 1000;
  const std::string packed = fourGiBOfA();
  for (const bool zip64 : {false, true}) {
    const Member member{.name = "big", .method = 9, .crc = crcOfA(realSize), .declaredSize = 1000, .zip64 = zip64,
                        .packed = packed};
    const std::string archive = zip_testing::build({member});
    const zip::Bytes bytes(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
    const auto entry = zip::readDirectory(bytes).entries.at(0);
    zip::MemorySource source(bytes);
    CountingSink counted;
    const auto result = zip::decodeMember(source, entry, counted);
    // Under ZIP64 the 1000 is taken as the real size, so the stream outruns it and the output
    // stops within 1000 bytes.
    if (zip64) {
      EXPECT_EQ(result.status, MemberStatus::Corrupt);
      EXPECT_LE(counted.total, 1000u);
    } else {
      EXPECT_EQ(result.status, MemberStatus::Ok) << result.reason;
      EXPECT_EQ(counted.total, realSize);
    }
  }
}

}  // namespace
