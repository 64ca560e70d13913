#include "archive/cUnZip.h"

#include <algorithm>

#include "archive/unzip_messages.h"

namespace archive {
namespace {

constexpr std::size_t kLineWidth = 81;
constexpr std::int16_t kLargestMaxFileCount = 400;  // (400 + 4) × 81 still fits 16 bits
constexpr std::size_t kOptionLength = 257;
constexpr std::uint16_t kFirstVersionWithFind = 80;
constexpr int kLastListLine = 256;
constexpr std::int16_t kMostEntries = 32767;  // the count is a 16-bit number

std::string upToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// Takes the text up to the next line feed (a carriage return stays) and drops it with the
// line feed. The last stretch without a line feed counts as a line too.
std::string takeLine(std::string& text) {
  const std::size_t end = text.find('\n');
  std::string line = text.substr(0, end);
  text.erase(0, end == std::string::npos ? std::string::npos : end + 1);
  return line;
}

// The option text cut to, or filled with NULs to, exactly 257 characters (code points).
std::string optionBuffer(const std::string& text) {
  std::string buffer;
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text.size() && characters < kOptionLength; ++characters) {
    std::size_t next = pos + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    buffer.append(text, pos, next - pos);
    pos = next;
  }
  return buffer.append(kOptionLength - characters, '\0');
}

}  // namespace

cUnZip::cUnZip(UnZipLibrary& library, UnZipNotices& notices, std::string appTitle)
    : library_(library), notices_(notices), appTitle_(std::move(appTitle)) {}

std::uint16_t cUnZip::Version() {
  version_ = library_.UnZipGetVersion();
  return version_;
}

bool cUnZip::Running() { return library_.UnZipGetRunning() != 0; }

bool cUnZip::BackGroundMode() { return library_.UnZipGetBackGroundMode() != 0; }

void cUnZip::BackGroundMode(bool bNewValue) { library_.UnZipSetBackGroundMode(bNewValue ? 1 : 0); }

bool cUnZip::CursorMode() { return library_.UnZipGetCursorMode() != 0; }

void cUnZip::CursorMode(bool blnNewValue) { library_.UnZipSetCursorMode(blnNewValue ? 1 : 0); }

bool cUnZip::CheckArchive(const std::string& strZipFile) {
  return library_.UnZipCheckArchive(strZipFile, testMode_) != 0;
}

std::size_t cUnZip::outputBufferSize() const {
  const auto count = std::clamp<std::int16_t>(maxFileCount_, 0, kLargestMaxFileCount);
  return static_cast<std::size_t>(count + 4) * kLineWidth;
}

void cUnZip::CommandLine(const std::string& strCommandLine) {
  std::string buffer(outputBufferSize(), '\0');
  const std::int32_t result = library_.UnZip(hwnd_, strCommandLine, buffer);
  std::string output;
  if (result == 0) {
    const bool full = buffer.find('\0') == std::string::npos;
    output = upToNul(buffer);
    if (full) output += "\n[More...]";
  }
  output_ = std::move(output);
  commandLine_ = strCommandLine;
  returnCode_ = result;
}

std::string cUnZip::ErrString() const { return zipResultMessage(returnCode_); }

std::string cUnZip::ConfigDialog(std::string& strOption, std::int32_t lngMode) {
  strOption = optionBuffer(strOption);
  const std::int32_t result = library_.UnZipConfigDialog(hwnd_, strOption, lngMode);
  returnCode_ = result;
  return result != 0 ? upToNul(strOption) : std::string();
}

std::int16_t cUnZip::SetArcFile(const std::string& strArcFile) {
  version_ = library_.UnZipGetVersion();
  return version_ >= kFirstVersionWithFind ? ListByFind(strArcFile) : ListByCommand(strArcFile);
}

std::int16_t cUnZip::ListByFind(const std::string& strArcFile) {
  const ArchiveHandle handle = library_.UnZipOpenArchive(hwnd_, strArcFile, 0);
  entries_.assign(1, ArcEntry{});
  if (handle == 0) {
    notices_.exclamation(appTitle_, "'" + strArcFile + "' のﾊﾝﾄﾞﾙの取得に失敗したのサ\rヽ( ´ー｀)丿ﾌｯ");
    return 0;
  }
  std::int16_t count = 0;
  FindRecord found{};
  for (std::int32_t result = library_.UnZipFindFirst(handle, "*.*", found); result == 0 && count < kMostEntries;
       result = library_.UnZipFindNext(handle, found)) {
    entries_.resize(static_cast<std::size_t>(count) + 1);
    entries_[static_cast<std::size_t>(count)] = entryFromRecord(found, library_);
    ++count;
    found.fill(0);
  }
  library_.UnZipCloseArchive(handle);
  return count;
}

std::int16_t cUnZip::ListByCommand(const std::string& strArcFile) {
  CommandLine("-l " + strArcFile);
  std::string text = output_;
  takeLine(text);
  takeLine(text);
  entries_.assign(1, ArcEntry{});
  int i = 0;
  for (; i <= kLastListLine; ++i) {
    if (text.empty()) break;  // the listing ended without its line of hyphens
    const std::string line = takeLine(text);
    if (line.starts_with("--------------")) break;
    entries_.resize(static_cast<std::size_t>(i) + 1);
    entries_[static_cast<std::size_t>(i)] = entryFromListLine(line);
  }
  return static_cast<std::int16_t>(i);
}

const ArcEntry& cUnZip::entry(std::int16_t intIndex) const {
  static const ArcEntry kNone;
  if (intIndex < 0 || static_cast<std::size_t>(intIndex) >= entries_.size()) return kNone;
  return entries_[static_cast<std::size_t>(intIndex)];
}

}  // namespace archive
