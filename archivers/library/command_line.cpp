#include "command_line.h"

#include <algorithm>

#include "result_codes.h"

namespace archiver {
namespace {

bool sameWord(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool isOneOf(std::string_view word, const std::vector<std::string_view>& words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view candidate) { return sameWord(word, candidate); });
}

ParsedCommand refuse(std::int32_t code, std::string reason) { return {std::nullopt, code, std::move(reason)}; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// What follows the command word, trimmed: listing takes one path, which callers
// may pass without quotes even when it holds blanks.
std::string restAfterFirstWord(std::string_view line) {
  std::size_t pos = 0;
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  bool quoted = false;
  for (; pos < line.size() && (quoted || !isBlank(line[pos])); ++pos)
    if (line[pos] == '"') quoted = !quoted;
  const std::size_t first = line.find_first_not_of(" \t", pos);
  if (first == std::string_view::npos) return {};
  const std::size_t last = line.find_last_not_of(" \t");
  return std::string(line.substr(first, last - first + 1));
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

ParsedCommand parseCommand(std::string_view line, const CommandWords& words) {
  const std::vector<std::string> parts = splitCommandLine(line);
  if (parts.empty()) return refuse(kBadCommand, "コマンドがありません (no command)");
  const bool extract = isOneOf(parts[0], words.extract);
  if (!extract && !isOneOf(parts[0], words.list))
    return refuse(kBadCommand, "知らないコマンドです (unknown command): " + parts[0]);
  if (parts.size() < 2 || parts[1].empty()) return refuse(kNoArchiveName, "書庫が指定されていません (no archive named)");
  if (!extract && parts.size() > 2) {
    const std::string path = restAfterFirstWord(line);
    if (path.find('"') == std::string::npos) return {LibraryCommand{CommandKind::List, path, ""}, 0, {}};
  }
  const std::size_t expected = extract ? 3 : 2;
  if (parts.size() != expected || (extract && parts[2].empty()))
    return refuse(kBadCommand, extract ? "書庫と展開先を一つずつ指定してください (give one archive and one destination)"
                                       : "書庫を一つだけ指定してください (give one archive)");
  LibraryCommand command{extract ? CommandKind::Extract : CommandKind::List, parts[1], extract ? parts[2] : ""};
  return {std::move(command), 0, {}};
}

}  // namespace archiver
