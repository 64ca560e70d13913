#include "library/command_line.h"

#include <gtest/gtest.h>

#include "library/output_buffer.h"
#include "library/result_codes.h"

namespace archiver {
namespace {

const CommandWords kLzhWords{{"e", "x"}, {"l"}};
const CommandWords kZipWords{{"-e"}, {"-l"}};

struct Accepted {
  const char* line;
  CommandKind kind;
  const char* archive;
  const char* destination;
};

TEST(CommandLine, AcceptsExtractAndListWithOrWithoutQuotes) {
  const Accepted cases[] = {
      {" e C:\\a.lzh C:\\out\\", CommandKind::Extract, "C:\\a.lzh", "C:\\out\\"},
      {" e \"C:\\my docs\\a,b.lzh\" \"C:\\x y\\\"", CommandKind::Extract, "C:\\my docs\\a,b.lzh", "C:\\x y\\"},
      {"E\tC:\\テスト\\表.lzh  C:\\解凍先\\", CommandKind::Extract, "C:\\テスト\\表.lzh", "C:\\解凍先\\"},
      {"x a.lzh b", CommandKind::Extract, "a.lzh", "b"},
      {" l \"C:\\a b.lzh\"", CommandKind::List, "C:\\a b.lzh", ""},
      {" l C:\\my  docs\\a b.lzh ", CommandKind::List, "C:\\my  docs\\a b.lzh", ""},  // one path, unquoted
  };
  for (const Accepted& c : cases) {
    const ParsedCommand parsed = parseCommand(c.line, kLzhWords);
    ASSERT_TRUE(parsed.command) << c.line << ": " << parsed.reason;
    EXPECT_EQ(parsed.command->kind, c.kind) << c.line;
    EXPECT_EQ(parsed.command->archive, c.archive) << c.line;
    EXPECT_EQ(parsed.command->destination, c.destination) << c.line;
  }
  const ParsedCommand zip = parseCommand("-e \"C:\\a b.zip\" C:\\out\\", kZipWords);
  ASSERT_TRUE(zip.command);
  EXPECT_EQ(zip.command->archive, "C:\\a b.zip");
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"", kBadCommand},
      {"   ", kBadCommand},
      {" a new.lzh file.txt", kBadCommand},   // adding is not ours
      {" -e a.lzh out\\", kBadCommand},         // the ZIP library's word
      {" e", kNoArchiveName},
      {" e \"\" out\\", kNoArchiveName},
      {" e a.lzh", kBadCommand},                // no destination
      {" e a.lzh \"\"", kBadCommand},
      {" e a.lzh out\\ extra", kBadCommand},
      {" l \"a.lzh\" out\\", kBadCommand},
  };
  for (const auto& [line, code] : cases) {
    const ParsedCommand parsed = parseCommand(line, kLzhWords);
    EXPECT_FALSE(parsed.command) << line;
    EXPECT_EQ(parsed.errorCode, code) << line;
    EXPECT_FALSE(parsed.reason.empty()) << line;
  }
}

TEST(OutputBuffer, EndsWithNulWhenTheTextFitsAndFillsEveryUnitWhenNot) {
  char buffer[6];
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  fillOutputBuffer<char>("abc", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abc");

  std::fill(std::begin(buffer), std::end(buffer), 'x');
  fillOutputBuffer<char>("abcdef", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "abcdef");  // exactly full: no NUL

  fillOutputBuffer<char>("abcdefgh", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "abcdef");

  char16_t wide[3] = {u'x', u'x', u'x'};
  fillOutputBuffer<char16_t>(u"表", wide, 3);
  EXPECT_EQ(wide[0], u'表');
  EXPECT_EQ(wide[1], u'\0');
  fillOutputBuffer<char>("abc", nullptr, 10);  // no buffer: nothing to write
}

}  // namespace
}  // namespace archiver
