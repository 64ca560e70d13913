// Encrypted members: archives made at test time by zip and 7z with passwords,
// opened through a scripted password prompt.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "archive_tools.h"
#include "zip_builder.h"
#include "support/noise.h"
#include "support/scratch_folder.h"
#include "zip/member_cipher.h"
#include "zip/source.h"
#include "zip/zip_directory.h"
#include "zip/zip_extract.h"

namespace {

namespace fs = std::filesystem;
using archiver::MemberStatus;
using archiver::PasswordAnswer;
using testing_support::readFile;
using testing_support::noise;
using testing_support::ScratchFolder;
using testing_support::statusesByName;
using testing_support::treeOf;
using zip_testing::Maker;
using zip_testing::pack;
using zip_testing::run;

// Built once and shared by every test: a long text, 70000 bytes of noise, an empty file and a
// member whose name and content are not ASCII.
const testing_support::FileMap& secretFiles() {
  static const testing_support::FileMap files = {
      {"letter.txt", "Tarvolin encrypted round trip.\n" + std::string(50000, 'z') + "\n"},
      {"noise.bin", noise(70000, 3)},
      {"empty.txt", ""},
      {"日本語.txt", "秘密の内容\n"},
  };
  return files;
}

// Answers the password prompt from a script and records every question.
class ScriptedPrompt : public archiver::ExtractCallbacks {
 public:
  // password stays empty for Skip and Cancel.
  struct Answer {
    PasswordAnswer kind;
    std::string password{};
  };
  struct Question {
    std::string member;
    bool wrong;
    // The defaulted comparison lets EXPECT_EQ compare whole lists of questions, and PrintTo makes
    // a failure show them readably.
    bool operator==(const Question&) const = default;
    friend void PrintTo(const Question& question, std::ostream* out) {
      *out << question.member << (question.wrong ? " (after a wrong one)" : "");
    }
  };
  explicit ScriptedPrompt(std::deque<Answer> answers) : answers_(std::move(answers)) {}

  // Every call is recorded before it is answered, including calls after the script has run out,
  // which all get Skip.
  PasswordAnswer askPassword(const std::string& member, bool wrong, std::string& password) override {
    asked.push_back({member, wrong});
    if (answers_.empty()) return PasswordAnswer::Skip;
    const Answer answer = answers_.front();
    answers_.pop_front();
    password = answer.password;
    return answer.kind;
  }

  std::vector<Question> asked;

 private:
  std::deque<Answer> answers_;
};

ScriptedPrompt::Answer given(std::string password) { return {PasswordAnswer::Given, std::move(password)}; }

// Each packs with the password "Tarvolin-8".
const Maker kMakers[] = {
    {"zip -P deflate", "zip -q -P Tarvolin-8 ../a.zip *"},
    {"zip -P stored", "zip -q -0 -P Tarvolin-8 ../a.zip *"},
    {"7z ZipCrypto", "7z a -tzip -pTarvolin-8 -mem=ZipCrypto ../a.zip ."},
    {"7z AES-128", "7z a -tzip -pTarvolin-8 -mem=AES128 ../a.zip ."},
    {"7z AES-192", "7z a -tzip -pTarvolin-8 -mem=AES192 ../a.zip ."},
    {"7z AES-256", "7z a -tzip -pTarvolin-8 -mem=AES256 ../a.zip ."},
    {"7z AES-256 stored", "7z a -tzip -pTarvolin-8 -mem=AES256 -mx=0 ../a.zip ."},
};

TEST(ZipEncrypted, TheRightPasswordGivesTheExactContentAndIsAskedOnce) {
  for (const Maker& maker : kMakers) {
    ScratchFolder scratch;
    pack(scratch.path(), secretFiles(), maker.command);
    // The script holds one answer, so any second question gets Skip and the count below fails.
    ScriptedPrompt prompt({given("Tarvolin-8")});
    const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", prompt);
    EXPECT_TRUE(report.ok()) << maker.name << ": " << report.summary();
    testing_support::expectFiles(scratch.path() / "out", secretFiles(), maker.name);
    // One question for the whole archive: the password given once is kept for every later member.
    EXPECT_EQ(prompt.asked.size(), 1u) << maker.name;
  }
}

// Two wrong passwords that fit no member's header check. ZipCrypto checks one
// byte, so about one wrong password in 256 passes it; the archive's header
// bytes are random, so the test picks its wrong passwords for each archive.
// Offsets of the one member of an archive, for patching it.
zip::Entry onlyEntry(const std::string& bytes) {
  const auto directory =
      zip::readDirectory(zip::Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(directory.entries.size(), 1u);
  return directory.entries.empty() ? zip::Entry{} : directory.entries[0];
}

// openCipher is given the password's bytes as the key; a non-null cipher means the header check
// accepted it. An unencrypted entry never passes.
bool passesHeaderCheck(zip::Source& source, const zip::Entry& entry, const std::string& password) {
  const zip::Bytes key(reinterpret_cast<const std::uint8_t*>(password.data()), password.size());
  return entry.encrypted() && zip::openCipher(source, entry, key).cipher != nullptr;
}

// The candidates alternate between two prefixes and the counter i; at most 10000 are tried, so
// fewer than two may come back, which the caller asserts.
std::vector<std::string> wrongPasswordsFor(const std::string& archive) {
  const zip::Bytes bytes(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
  zip::MemorySource source(bytes);
  const auto directory = zip::readDirectory(bytes);
  // A candidate that any entry accepts is dropped, so every answer the test gives is rejected at
  // the header.
  const auto fitsNone = [&](const std::string& password) {
    for (const zip::Entry& entry : directory.entries)
      if (passesHeaderCheck(source, entry, password)) return false;
    return true;
  };
  std::vector<std::string> chosen;
  for (int i = 0; chosen.size() < 2 && i < 10000; ++i) {
    const std::string candidate = (i % 2 ? "tarvolin-" : "wrong-") + std::to_string(i);
    if (fitsNone(candidate)) chosen.push_back(candidate);
  }
  return chosen;
}

TEST(ZipEncrypted, AWrongPasswordIsAskedAgainAndWritesNothing) {
  for (const Maker& maker : kMakers) {
    ScratchFolder scratch;
    pack(scratch.path(), secretFiles(), maker.command);
    const auto wrong = wrongPasswordsFor(readFile(scratch.path() / "a.zip"));
    ASSERT_EQ(wrong.size(), 2u) << maker.name;
    // Two rejected passwords and then Skip, so the run ends after the third question instead of
    // asking again.
    ScriptedPrompt prompt({given(wrong[0]), given(wrong[1]), {PasswordAnswer::Skip}});
    const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", prompt);
    EXPECT_FALSE(report.ok()) << maker.name;
    for (const auto& [name, status] : statusesByName(report))
      EXPECT_EQ(status, MemberStatus::Encrypted) << maker.name << name;
    // Nothing is written, so the output folder may be missing altogether.
    EXPECT_TRUE(!fs::exists(scratch.path() / "out") || treeOf(scratch.path() / "out").empty())
        << maker.name << ": " << ::testing::PrintToString(treeOf(scratch.path() / "out"));
    // The first question is a plain one; each question after a rejected password comes with wrong
    // set.
    ASSERT_GE(prompt.asked.size(), 3u) << maker.name;
    EXPECT_FALSE(prompt.asked[0].wrong);
    EXPECT_TRUE(prompt.asked[1].wrong);
    EXPECT_TRUE(prompt.asked[2].wrong);
  }
}

// One wrong password in 256 passes ZipCrypto's header check and fails only on the
// data: the member fails, leaves nothing, and its reason names the password as a cause.
TEST(ZipEncrypted, AWrongPasswordThatPassesTheHeaderCheckIsNamedAsTheLikelyCause) {
  // A deflated and a stored member, each encrypted with the traditional cipher.
  for (const char* command : {"zip -q -P Tarvolin-8 ../a.zip letter.txt", "zip -q -0 -P Tarvolin-8 ../a.zip letter.txt"}) {
    ScratchFolder scratch;
    pack(scratch.path(), secretFiles(), command);
    const std::string archive = readFile(scratch.path() / "a.zip");
    const zip::Bytes bytes(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
    zip::MemorySource source(bytes);
    const zip::Entry entry = onlyEntry(archive);
    std::string wrong;
    // With about one password in 256 passing the one-byte check, 100000 tries are ample to find
    // one.
    for (int i = 0; wrong.empty() && i < 100000; ++i)
      if (passesHeaderCheck(source, entry, "wrong-" + std::to_string(i))) wrong = "wrong-" + std::to_string(i);
    ASSERT_FALSE(wrong.empty()) << command;
    ScriptedPrompt prompt({given(wrong)});
    const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", prompt);
    ASSERT_EQ(report.members.size(), 1u) << command << ": " << report.summary();
    // Either status is accepted: garbage data may fail deflate decoding before any CRC is
    // compared.
    EXPECT_TRUE(report.members[0].status == MemberStatus::CrcMismatch || report.members[0].status == MemberStatus::Corrupt)
        << command << ": " << report.summary();
    // The reason holds an English part and a Japanese part, separated by " / ".
    EXPECT_NE(report.members[0].reason.find("(wrong password?) / "), std::string::npos) << report.summary();
    EXPECT_NE(report.members[0].reason.find("（パスワードが違うかもしれません）"), std::string::npos) << report.summary();
    EXPECT_TRUE(!fs::exists(scratch.path() / "out") || treeOf(scratch.path() / "out").empty()) << command;
  }
}

// Info-ZIP reading from a pipe writes the sizes after the data and checks the password with the time.
TEST(ZipEncrypted, OpensMembersWithDataDescriptorsFromAPipe) {
  ScratchFolder scratch;
  const std::string content = "streamed through a pipe\n" + noise(20000, 9);
  testing_support::writeFile(scratch.path() / "content.bin", content);
  // zip reads the content from standard input, once by redirection and once from a pipe; either
  // way the member is named "-", which is why out/- is read below.
  run(scratch.path(), "zip -q -P Tarvolin-8 a.zip - < content.bin");
  run(scratch.path(), "cat content.bin | zip -q -0 -P Tarvolin-8 stored.zip -");
  for (const char* archive : {"a.zip", "stored.zip"}) {
    const auto bytes = readFile(scratch.path() / archive);
    const auto directory =
        zip::readDirectory(zip::Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_EQ(directory.entries.size(), 1u);
    // Flag value 8 marks a member whose CRC and sizes follow the data in a descriptor.
    EXPECT_NE(directory.entries[0].flags & 8, 0) << archive << " has no data descriptor";
    ScriptedPrompt prompt({given("Tarvolin-8")});
    const auto report = zip::extractArchive(scratch / archive, scratch / "out", prompt);
    EXPECT_TRUE(report.ok()) << archive << ": " << report.summary();
    EXPECT_TRUE(readFile(scratch.path() / "out/-") == content) << archive;
    // Both archives hold a member of the same name, so the folder is emptied before the next run.
    fs::remove_all(scratch.path() / "out");
  }
}

TEST(ZipEncrypted, PlainMembersOfAMixedArchiveNeedNoPassword) {
  ScratchFolder scratch;
  testing_support::writeFile(scratch.path() / "in/plain.txt", "plain text");
  testing_support::writeFile(scratch.path() / "in/zipcrypto.txt", "zipcrypto text");
  testing_support::writeFile(scratch.path() / "in/aes.txt", "aes text");
  testing_support::writeFile(scratch.path() / "in/other.txt", "another password");
  // 7z rewrites the order of an archive it adds to; zip appends.
  run(scratch.path() / "in", "7z a -tzip -mem=AES256 -pfirst ../a.zip aes.txt");
  run(scratch.path() / "in", "zip -q ../a.zip plain.txt");
  run(scratch.path() / "in", "zip -q -P first ../a.zip zipcrypto.txt");
  run(scratch.path() / "in", "zip -q -P second ../a.zip other.txt");

  // An empty script answers every question with Skip, so of the four members only the plain one is
  // extracted.
  ScriptedPrompt none({});
  const auto skipped = zip::extractArchive(scratch / "a.zip", scratch / "none", none);
  EXPECT_EQ(treeOf(scratch.path() / "none"), std::vector<std::string>{"plain.txt"});
  EXPECT_FALSE(skipped.ok());

  // The members are in the order aes.txt, plain.txt, zipcrypto.txt, other.txt, since zip appends
  // to the archive that 7z made.
  ScriptedPrompt prompt({given("first"), given("second")});
  const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", prompt);
  EXPECT_TRUE(report.ok()) << report.summary();
  EXPECT_EQ(readFile(scratch.path() / "out/zipcrypto.txt"), "zipcrypto text");
  EXPECT_EQ(readFile(scratch.path() / "out/other.txt"), "another password");
  // One question for the first password (kept for the ZipCrypto member), one when it no longer fits.
  EXPECT_EQ(prompt.asked, (std::vector<ScriptedPrompt::Question>{{"aes.txt", false}, {"other.txt", true}}));
}

TEST(ZipEncrypted, SkipLeavesTheMemberOutAndCancelEndsTheRun) {
  ScratchFolder scratch;
  pack(scratch.path(), secretFiles(), "zip -q -P Tarvolin-8 ../a.zip empty.txt letter.txt noise.bin");

  // The first question comes for empty.txt, the first member; skipping it leaves it out, and the
  // second answer opens the other two.
  ScriptedPrompt skipping({{PasswordAnswer::Skip}, given("Tarvolin-8")});
  const auto skipped = zip::extractArchive(scratch / "a.zip", scratch / "skip", skipping);
  EXPECT_FALSE(skipped.ok());
  EXPECT_FALSE(skipped.cancelled);
  EXPECT_EQ(treeOf(scratch.path() / "skip"), (std::vector<std::string>{"letter.txt", "noise.bin"}));

  // Cancel at the first question stops the run, so the report holds only that one member.
  ScriptedPrompt cancelling({{PasswordAnswer::Cancel}});
  const auto cancelled = zip::extractArchive(scratch / "a.zip", scratch / "cancel", cancelling);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.members.size(), 1u);
  EXPECT_TRUE(!fs::exists(scratch.path() / "cancel") || treeOf(scratch.path() / "cancel").empty());
}

// The user types the text; the archive may hold it in code page 932 or in UTF-8.
TEST(ZipEncrypted, AJapanesePasswordFitsInEitherEncoding) {
  ScratchFolder scratch;
  testing_support::writeFile(scratch.path() / "in/秘密.txt", "日本語のパスワード");
  // iconv turns the UTF-8 text into code page 932 before zip uses it, while utf8.zip takes the
  // bytes as typed.
  run(scratch.path() / "in", "zip -q -P \"$(printf 'パスワード' | iconv -f UTF-8 -t CP932)\" ../cp932.zip 秘密.txt");
  run(scratch.path() / "in", "zip -q -P 'パスワード' ../utf8.zip 秘密.txt");
  for (const char* archive : {"cp932.zip", "utf8.zip"}) {
    // The same UTF-8 answer is given for both archives, so for cp932.zip the extractor has to find
    // the other encoding by itself.
    ScriptedPrompt prompt({given("パスワード")});
    const fs::path out = scratch.path() / (std::string(archive) + ".out");
    const auto report = zip::extractArchive(scratch / archive, out.string(), prompt);
    EXPECT_TRUE(report.ok()) << archive << ": " << report.summary();
    EXPECT_EQ(readFile(out / "秘密.txt"), "日本語のパスワード") << archive;
  }
}

// The traditional cipher, written out from the format, to shape a member's
// encryption header.
class ZipCryptoKeys {
 public:
  // The three keys start from the format's fixed values, and each password byte steps them once.
  explicit ZipCryptoKeys(const std::string& password) {
    for (const char c : password) update(static_cast<std::uint8_t>(c));
  }
  // Encrypting and decrypting both update the keys with the plain byte, so keys on the two sides
  // stay in step byte by byte.
  std::uint8_t encrypt(std::uint8_t plain) {
    const std::uint8_t cipher = plain ^ stream();
    update(plain);
    return cipher;
  }
  std::uint8_t decrypt(std::uint8_t cipher) {
    const std::uint8_t plain = cipher ^ stream();
    update(plain);
    return plain;
  }

 private:
  // One step of the CRC-32 register, without zlib's inversions.
  static std::uint32_t crcStep(std::uint32_t crc, std::uint8_t byte) {
    // zlib's crc32 complements the register on entry and on exit, so complementing both sides here
    // leaves one bare table step.
    return ~static_cast<std::uint32_t>(crc32(~crc, &byte, 1));
  }
  std::uint8_t stream() const {
    // The low 16 bits of the third key, with bit value 2 forced on.
    const std::uint32_t t = (keys_[2] | 2) & 0xFFFF;
    return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
  }
  void update(std::uint8_t plain) {
    keys_[0] = crcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813 + 1;
    keys_[2] = crcStep(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
  }
  std::uint32_t keys_[3] = {0x12345678, 0x23456789, 0x34567890};
};

// A stored member encrypted with one password whose twelve-byte header the other
// password's keys also decrypt to the right check byte: both pass the header check.
std::string headerBothPass(const std::string& used, const std::string& other, const std::string& content) {
  // The header's twelfth byte has to decrypt to the top byte of the content's CRC for a password
  // to pass.
  const auto check = static_cast<std::uint8_t>(zip_testing::crcOf(content) >> 24);
  // Seeds are tried one after another until the other password's keys also give the check byte,
  // which about one seed in 256 does.
  for (std::uint32_t seed = 1;; ++seed) {
    // Both key sets start fresh for each seed, since encrypting and decrypting advance them.
    ZipCryptoKeys encrypting(used), trying(other);
    std::string packed;
    std::uint8_t seen = 0;
    for (int i = 0; i < 12; ++i) {
      // The first eleven bytes are filler taken in turn from the four bytes of seed times
      // 2654435761; the last is the check byte.
      const auto plain = static_cast<std::uint8_t>(i == 11 ? check : (seed * 2654435761u) >> (i % 4 * 8));
      packed.push_back(static_cast<char>(encrypting.encrypt(plain)));
      // trying decrypts each byte as soon as it is made, so its keys advance in step; only the
      // last byte it gives is compared.
      seen = trying.decrypt(static_cast<std::uint8_t>(packed.back()));
    }
    if (seen != check) continue;
    // The content follows, stored and encrypted with keys that continue from the header, so only
    // the used password decrypts it correctly.
    for (const char c : content) packed.push_back(static_cast<char>(encrypting.encrypt(static_cast<std::uint8_t>(c))));
    return packed;
  }
}

// One time in 256 the other form of a Japanese password passes the one-byte check
// too; the right form must still be found, whichever of the two the archive used.
TEST(ZipEncrypted, BothFormsOfAPasswordPassingTheHeaderCheckStillOpenTheMember) {
  const std::string utf8 = "パスワード";
  const std::string cp932 = "\x83\x70\x83\x58\x83\x8F\x81\x5B\x83\x68";
  const std::string content = "どちらの形でも開けること\n";
  for (const auto& [used, other] : {std::pair{utf8, cp932}, std::pair{cp932, utf8}}) {
    ScratchFolder scratch;
    // Flag 1 marks the member as encrypted; it is stored, and since its CRC is the content's, the
    // data check passes only under the used password.
    zip_testing::Member member{.name = "secret.txt", .content = content, .flags = 1};
    member.packed = headerBothPass(used, other, content);
    testing_support::writeFile(scratch.path() / "a.zip", zip_testing::build({member}));
    // Only the UTF-8 form is given: when the archive used cp932, that form passes the header check
    // but fails on the data, and the member must still open without a second question.
    ScriptedPrompt prompt({given(utf8)});
    const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", prompt);
    const bool usedUtf8 = used == utf8;
    EXPECT_TRUE(report.ok()) << (usedUtf8 ? "UTF-8" : "CP932") << ": " << report.summary();
    EXPECT_EQ(readFile(scratch.path() / "out/secret.txt"), content) << (usedUtf8 ? "UTF-8" : "CP932");
  }
}

// The password kept from one member passes the next one's header check, which was
// encrypted with another: its data tells, and the user is asked for the next one's.
TEST(ZipEncrypted, AKeptPasswordThatPassesOnlyTheHeaderCheckIsAskedAgain) {
  ScratchFolder scratch;
  zip_testing::Member first{.name = "first.txt", .content = "opened by the first\n", .flags = 1};
  // With the same password on both sides, the first seed already passes, so this is an ordinary
  // member for the password "first".
  first.packed = headerBothPass("first", "first", first.content);
  zip_testing::Member second{.name = "second.txt", .content = "opened by the second\n", .flags = 1};
  // Encrypted with "second", yet its header also accepts "first", so the kept password fails only
  // once the data is checked.
  second.packed = headerBothPass("second", "first", second.content);
  testing_support::writeFile(scratch.path() / "a.zip", zip_testing::build({first, second}));
  ScriptedPrompt prompt({given("first"), given("second")});
  const auto report = zip::extractArchive(scratch / "a.zip", scratch / "out", prompt);
  EXPECT_TRUE(report.ok()) << report.summary();
  EXPECT_EQ(readFile(scratch.path() / "out/first.txt"), "opened by the first\n");
  EXPECT_EQ(readFile(scratch.path() / "out/second.txt"), "opened by the second\n");
  // The second question is flagged wrong, because the kept password was tried and rejected.
  EXPECT_EQ(prompt.asked, (std::vector<ScriptedPrompt::Question>{{"first.txt", false}, {"second.txt", true}}));
}

// Every occurrence of the AES extra field's strength byte (local and central).
void setAesStrength(std::string& bytes, char strength) {
  // The strength byte is 8 bytes into each match: after the 4 bytes searched for, 4 more bytes
  // come first.
  const std::string field("\x01\x99\x07\x00", 4);
  // The search goes on from at + 1, so both the local and the central copy are changed.
  for (std::size_t at = bytes.find(field); at != std::string::npos; at = bytes.find(field, at + 1))
    bytes[at + 4 + 4] = strength;
}

// Sets general purpose flags in the one member's local and central header.
void addFlags(std::string& bytes, std::uint16_t flags) {
  // The flags sit 6 bytes into a local header and 8 into a central header, which has an extra
  // version field first.
  for (const auto& [signature, offset] : {std::pair{std::string("PK\x03\x04"), 6}, {std::string("PK\x01\x02"), 8}}) {
    // Only the first match of each signature is changed, which is enough for an archive with one
    // member.
    const std::size_t at = bytes.find(signature);
    ASSERT_NE(at, std::string::npos);
    // The flags are ORed in, low byte then high byte, so the flags already set are kept.
    bytes[at + offset] = static_cast<char>(bytes[at + offset] | (flags & 0xFF));
    bytes[at + offset + 1] = static_cast<char>(bytes[at + offset + 1] | (flags >> 8));
  }
}

struct Damage {
  const char* name;
  const char* maker;
  // apply gets the entry as read before any damage, so dataOffset and packedSize describe the
  // intact archive.
  void (*apply)(std::string& bytes, const zip::Entry& entry);
  MemberStatus expected;
  const char* reason;  // a part of the member's reason
};

// The cut cases resize the archive against the member's packed size, dropping its last 4 bytes, or
// keep only 9 bytes of an AES header; the flip cases change one bit or one byte inside the data or
// near its end.
const Damage kDamages[] = {
    {"AES strength beyond 256 bits", "7z a -tzip -pTarvolin-8 -mem=AES256 ../a.zip letter.txt",
     [](std::string& bytes, const zip::Entry&) { setAesStrength(bytes, 4); }, MemberStatus::Encrypted,
     "AES key strength"},
    {"AES salt length claimed shorter", "7z a -tzip -pTarvolin-8 -mem=AES256 ../a.zip letter.txt",
     [](std::string& bytes, const zip::Entry&) { setAesStrength(bytes, 1); }, MemberStatus::Encrypted,
     "wrong password"},
    {"AES data flipped", "7z a -tzip -pTarvolin-8 -mem=AES256 -mx=0 ../a.zip letter.txt",
     [](std::string& bytes, const zip::Entry& entry) { bytes[*entry.dataOffset + 100] ^= 1; }, MemberStatus::Corrupt,
     "authentication code"},
    {"AES authentication code flipped", "7z a -tzip -pTarvolin-8 -mem=AES128 ../a.zip letter.txt",
     [](std::string& bytes, const zip::Entry& entry) { bytes[*entry.dataOffset + entry.packedSize - 3] ^= 0x40; },
     MemberStatus::Corrupt, "authentication code"},
    {"AES authentication code cut short", "7z a -tzip -pTarvolin-8 -mem=AES128 ../a.zip letter.txt",
     [](std::string& bytes, const zip::Entry& entry) { bytes.resize(*entry.dataOffset + entry.packedSize - 4); },
     MemberStatus::Corrupt, "authentication code"},
    {"AES header cut short", "7z a -tzip -pTarvolin-8 -mem=AES256 ../a.zip empty.txt",
     [](std::string& bytes, const zip::Entry& entry) { bytes.resize(*entry.dataOffset + 9); }, MemberStatus::Corrupt,
     "AES header cut short"},
    {"ZipCrypto data flipped", "zip -q -P Tarvolin-8 -0 ../a.zip letter.txt",
     [](std::string& bytes, const zip::Entry& entry) { bytes[*entry.dataOffset + 40] ^= 1; }, MemberStatus::CrcMismatch,
     "CRC-32"},
    {"strong encryption flag", "zip -q -P Tarvolin-8 ../a.zip letter.txt",
     [](std::string& bytes, const zip::Entry&) { addFlags(bytes, 0x0040); }, MemberStatus::Encrypted,
     "strong encryption"},
    {"encrypted central directory flag", "zip -q -P Tarvolin-8 ../a.zip letter.txt",
     [](std::string& bytes, const zip::Entry&) { addFlags(bytes, 0x2000); }, MemberStatus::Encrypted,
     "central directory"},
};

TEST(ZipEncrypted, DamagedMembersUnderTheRightPasswordLeaveNothing) {
  for (const Damage& damage : kDamages) {
    ScratchFolder scratch;
    pack(scratch.path(), secretFiles(), damage.maker);
    std::string bytes = readFile(scratch.path() / "a.zip");
    damage.apply(bytes, onlyEntry(bytes));
    testing_support::writeFile(scratch.path() / "bad.zip", bytes);
    // Skip follows the right password, so if the damage makes the extractor ask again, the run
    // ends instead of running out of answers.
    ScriptedPrompt prompt({given("Tarvolin-8"), {PasswordAnswer::Skip}});
    const auto report = zip::extractArchive(scratch / "bad.zip", scratch / "out", prompt);
    ASSERT_EQ(report.members.size(), 1u) << damage.name << ": " << report.summary();
    EXPECT_EQ(report.members[0].status, damage.expected) << damage.name << ": " << report.summary();
    EXPECT_NE(report.members[0].reason.find(damage.reason), std::string::npos)
        << damage.name << ": " << report.summary();
    // The member fails with the right password, and still nothing of it may be written.
    EXPECT_TRUE(!fs::exists(scratch.path() / "out") || treeOf(scratch.path() / "out").empty()) << damage.name;
  }
}

}  // namespace
