#include "archive/extraction.h"

#include <algorithm>

#include "shell/fileBas.h"

namespace {

constexpr int kShift = 1;
constexpr int kCtrl = 2;

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return out;
}

std::string defaultFolderQuestion(const std::string& folder) {
  return "規定のﾌｫﾙﾀﾞ" + folder + "\rに解凍しますよろしいですか？";
}

// With Ctrl: the browser until a folder is chosen or the default is accepted.
std::string chooseDestination(const GlobalState& state, ExtractionHost& host) {
  for (;;) {
    const std::string chosen = host.browseForFolder();
    if (chosen != fileBas::kNoFolder) return chosen;
    if (host.askYesNo(defaultFolderQuestion(state.lzh_tofolder))) return state.lzh_tofolder;
  }
}

struct Target {
  std::string folder;  // empty when the archive's own folder could not be made
  bool made = false;   // made for this archive just now
};

// The folder an archive goes into.
Target targetFolder(const GlobalState& state, ExtractionHost& host, const std::string& destination,
                    const std::string& title) {
  if (state.lzh_makefolder != 1) return {destination};
  const std::string folder = destination + title.substr(0, title.size() - 4) + "\\";
  if (host.folderExists(folder)) return {folder};
  if (host.makeFolder(folder)) return {folder, true};
  host.message(folderFailedMessage(folder));
  return {};
}

enum class Unpacked { NoLibrary, Whole, NotWhole };

Unpacked unpack(const GlobalState& state, ExtractionHost& host, ArchiveType type, const std::string& archive,
                const std::string& target) {
  const auto whole = [](bool ok) { return ok ? Unpacked::Whole : Unpacked::NotWhole; };
  if (type == ArchiveType::Lzh && state.lhaAvailable) return whole(host.extractLzh(archive, target));
  if (type == ArchiveType::Zip && state.zipAvailable) return whole(host.extractZip(archive, target));
  return Unpacked::NoLibrary;
}

void deletePaths(const GlobalState& state, ExtractionHost& host, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::string joined;
  for (const std::string& path : paths) joined += (joined.empty() ? "" : std::string(1, '\0')) + path;
  if (state.lzh_killmode == 0) host.deleteToRecycleBin(joined);
  else if (state.lzh_killmode == 1) host.deleteCompletely(joined);
}

}  // namespace

ArchiveType archiveTypeOf(std::string_view name) {
  if (name.size() < 4) return ArchiveType::None;
  const std::string tail = lowerAscii(name.substr(name.size() - 4));
  if (tail == ".lzh") return ArchiveType::Lzh;
  if (tail == ".zip") return ArchiveType::Zip;
  return ArchiveType::None;
}

std::string lzhCommandLine(const std::string& archive, const std::string& destination) {
  return " e " + fileBas::quoteIfNeeded(archive) + " " + fileBas::quoteIfNeeded(destination);
}

std::string zipCommandLine(const std::string& archive, const std::string& destination) {
  return "-e " + fileBas::quoteIfNeeded(archive) + " " + fileBas::quoteIfNeeded(destination);
}

std::string folderFailedMessage(const std::string& folder) {
  return "解凍先のフォルダを作成できませんでした。\r\n" + folder;
}

void extractArchives(const GlobalState& state, ExtractionHost& host, const std::vector<std::string>& paths, int shift) {
  const bool choose = shift == kCtrl || shift == (kCtrl | kShift);
  const bool remove = shift == kShift || shift == (kCtrl | kShift);
  const std::string destination = choose ? chooseDestination(state, host) : state.lzh_tofolder;
  if (destination.empty()) {
    // Nowhere to unpack to (a hand-edited setting): nothing may be deleted either.
    host.message(kNoDestinationMessage);
    return;
  }
  std::vector<std::string> deletable;
  for (const std::string& path : paths) {
    const std::string title = fileBas::fileTitleOf(path);
    const ArchiveType type = archiveTypeOf(title);
    if (type == ArchiveType::None) {
      deletable.push_back(path);
      continue;
    }
    const Target target = targetFolder(state, host, destination, title);
    if (target.folder.empty()) continue;  // kept: it was not unpacked
    const Unpacked unpacked = unpack(state, host, type, path, target.folder);
    if (unpacked == Unpacked::Whole) deletable.push_back(path);
    // A library that refused the archive (busy with another) or failed before writing anything
    // leaves no empty folder behind, and there is nothing to show in Explorer.
    if (unpacked == Unpacked::NotWhole && target.made && host.removeEmptyFolder(target.folder)) continue;
    if (state.lzh_openfolder == 1)
      host.startCommandLine(fileBas::explorerCommandLine(target.folder), WindowState::Normal);
  }
  if (remove) deletePaths(state, host, deletable);
}
