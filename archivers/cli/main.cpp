// tarvolin-extract [--threads N] [--password PASSWORD] ARCHIVE DEST | -l ARCHIVE | -p ARCHIVE
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "common/printable.h"
#include "common/secret.h"
#include "formats.h"

namespace {

class StandardOutput : public archiver::ByteSink {
 public:
  bool write(const std::uint8_t* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t written = ::write(STDOUT_FILENO, data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }
};

// Gives the password of the command line once per member and never asks;
// without one, encrypted members fail as before.
class GivenPassword : public archiver::ExtractCallbacks {
 public:
  archiver::PasswordAnswer askPassword(const std::string&, bool wrong, std::string& password) override {
    if (!given || wrong) return archiver::PasswordAnswer::Skip;
    password = text.text();
    return archiver::PasswordAnswer::Given;
  }
  unsigned threads() override { return threadCount; }
  archiver::Secret text;
  bool given = false;
  unsigned threadCount = 0;  // as many as the processor has
};

// Takes "--threads N" out of the arguments: how many threads decode members (1 for one, as before).
unsigned takeThreads(int& argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--threads") != 0) return 0;
  const unsigned threads = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  argc -= 2;
  std::memmove(argv + 1, argv + 3, sizeof(char*) * static_cast<std::size_t>(argc));
  return threads;
}

// Takes "--password PASSWORD" out of the arguments and blanks it in the process's memory.
GivenPassword takePassword(int& argc, char** argv) {
  GivenPassword password;
  if (argc < 3 || std::strcmp(argv[1], "--password") != 0) return password;
  password.text.text() = argv[2];
  password.given = true;
  std::memset(argv[2], 0, std::strlen(argv[2]));
  argc -= 2;
  std::memmove(argv + 1, argv + 3, sizeof(char*) * static_cast<std::size_t>(argc));
  return password;
}

int usage() {
  std::fputs("usage: tarvolin-extract [--threads N] [--password PASSWORD] ARCHIVE DEST | -l ARCHIVE | -p ARCHIVE\n",
             stderr);
  return 2;
}

int fail(const std::string& reason) {
  std::fprintf(stderr, "tarvolin-extract: %s\n", archiver::printable(reason).c_str());
  return 1;
}

// One line for the first problem of the report, or 0 when all went well.
int finish(const archiver::ExtractReport& report) {
  if (report.ok()) return 0;
  std::string summary = report.summary();
  const std::size_t lines = static_cast<std::size_t>(std::count(summary.begin(), summary.end(), '\n'));
  summary = summary.substr(0, summary.find('\n'));
  if (lines > 1) summary += " (+" + std::to_string(lines - 1) + " more)";
  return fail(summary);
}

int list(const cli::ArchiveFormat& format, const std::string& archive) {
  std::vector<archiver::ListedMember> members;
  std::string reason;
  const bool ok = format.list(archive, members, reason);
  for (const auto& member : members) {
    char stamp[32];
    const std::time_t time = static_cast<std::time_t>(member.mtime);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::gmtime(&time));
    std::printf("%12" PRIu64 " %12" PRIu64 " %-6s %08" PRIx32 " %s %s%s\n", member.size, member.packedSize,
                archiver::printable(member.method).c_str(), member.crc, stamp, archiver::printable(member.name).c_str(),
                member.isDirectory && !member.name.ends_with('/') ? "/" : "");
  }
  return ok ? 0 : fail(reason);
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = takeThreads(argc, argv);
  GivenPassword password = takePassword(argc, argv);
  password.threadCount = threads;
  if (argc != 3) return usage();
  const std::string first = argv[1];
  const std::string archive = first == "-l" || first == "-p" ? argv[2] : first;
  const cli::ArchiveFormat* format = cli::formatOf(archive);
  if (!format) return fail(archive + ": 対応していない書庫です (not an archive we can read)");
  if (first == "-l") return list(*format, archive);
  if (first == "-p") {
    StandardOutput out;
    return finish(format->print(archive, out, password));
  }
  return finish(format->extract(archive, argv[2], password));
}
