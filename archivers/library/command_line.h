#pragma once
// The command lines our libraries accept: a command word, the archive and,
// when extracting, the destination. A path may stand in double quotes; a
// backslash is an ordinary character, so "C:\x y\" names the folder C:\x y\.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archiver {

enum class CommandKind { Extract, List };

struct LibraryCommand {
  CommandKind kind = CommandKind::Extract;
  std::string archive;
  std::string destination;  // empty when listing
};

// The words each library understands, compared without regard to case.
struct CommandWords {
  std::vector<std::string_view> extract;
  std::vector<std::string_view> list;
};

// Blanks and tabs separate words; double quotes group and are dropped. A
// listing's one path may also stand without quotes though it holds blanks.
std::vector<std::string> splitCommandLine(std::string_view line);

struct ParsedCommand {
  std::optional<LibraryCommand> command;
  std::int32_t errorCode = 0;  // set when command is empty
  std::string reason;
};

ParsedCommand parseCommand(std::string_view line, const CommandWords& words);

}  // namespace archiver
