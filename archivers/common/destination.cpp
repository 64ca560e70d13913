#include "destination.h"

#include <cstring>

#include "output_folder.h"

namespace archiver {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

CreatedFile failed(MemberStatus status, std::string reason) {
  CreatedFile result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

CreatedFile withOutcome(CreateOutcome outcome) {
  CreatedFile result;
  result.outcome = outcome;
  result.status = MemberStatus::Skipped;
  return result;
}

// "name.txt" -> "name (2).txt"
std::string numberedName(const std::string& name, int number) {
  const std::size_t dot = name.rfind('.');
  const std::size_t stemEnd = (dot == std::string::npos || dot == 0) ? name.size() : dot;
  return name.substr(0, stemEnd) + " (" + std::to_string(number) + ")" + name.substr(stemEnd);
}

}  // namespace

namespace detail {

// The folders opened on the way down to a member, and which of them were made for it.
class FolderTrail {
 public:
  explicit FolderTrail(OutputFolder& root) : root_(root) {}
  ~FolderTrail() = default;
  FolderTrail(const FolderTrail&) = delete;
  FolderTrail& operator=(const FolderTrail&) = delete;

  // Opens the named folder below the last one, making it when missing.
  bool descend(const std::string& name, std::string& reason) {
    OutputFolder& parent = last();
    const bool missing = parent.kind(name) == EntryKind::Missing;
    auto folder = parent.child(name, reason);
    if (!folder) return false;
    if (missing) made_.emplace_back(&parent, name);
    opened_.push_back(std::move(folder));
    return true;
  }
  OutputFolder& last() { return opened_.empty() ? root_ : *opened_.back(); }
  // Removes the folders made on the way, deepest first, as far as they are still empty.
  // Each is closed first: an open folder cannot go away on Windows.
  void undo() {
    while (!made_.empty()) {
      opened_.pop_back();  // the folders made are the last ones opened
      if (!made_.back().first->removeEmptyFolder(made_.back().second)) break;
      made_.pop_back();
    }
    made_.clear();
  }

 private:
  OutputFolder& root_;
  std::vector<std::unique_ptr<OutputFolder>> opened_;
  std::vector<std::pair<OutputFolder*, std::string>> made_;
};

}  // namespace detail

MemberFile::MemberFile(std::unique_ptr<detail::TempFile> temp, std::string name, std::unique_ptr<detail::FolderTrail> trail)
    : temp_(std::move(temp)), name_(std::move(name)), trail_(std::move(trail)), buffer_(kBufferSize) {}

MemberFile::~MemberFile() {
  if (committed_) return;
  temp_.reset();  // the file goes first, then the folders it kept from being empty
  trail_->undo();
}

bool MemberFile::flush() {
  if (used_ > 0 && !temp_->write(buffer_.data(), used_)) {
    error_ = "書き込めません (cannot write)";
    return false;
  }
  used_ = 0;
  return true;
}

bool MemberFile::write(const std::uint8_t* data, std::size_t size) {
  if (used_ + size > buffer_.size()) {
    if (!flush()) return false;
    if (size >= buffer_.size()) {
      if (temp_->write(data, size)) return true;
      error_ = "書き込めません (cannot write)";
      return false;
    }
  }
  std::memcpy(buffer_.data() + used_, data, size);
  used_ += size;
  return true;
}

bool MemberFile::commit(std::int64_t mtime, bool readOnly) {
  committed_ = flush() && temp_->commit(name_, mtime, readOnly, error_);
  return committed_;
}

Destination::Destination(const std::string& root, const std::string& archivePath, ExtractCallbacks& callbacks)
    : root_(detail::openOutputRoot(root, error_)),
      archive_(std::make_unique<detail::FileIdentity>(detail::identityOf(archivePath))),
      callbacks_(callbacks) {}

Destination::~Destination() = default;

std::unique_ptr<detail::FolderTrail> Destination::openParent(const MemberPath& path, std::string& reason) {
  auto trail = std::make_unique<detail::FolderTrail>(*root_);
  for (std::size_t i = 0; i + 1 < path.components.size(); ++i) {
    if (trail->descend(path.components[i], reason)) continue;
    trail->undo();
    return nullptr;
  }
  return trail;
}

bool Destination::createFolder(const MemberPath& path, std::string& reason) {
  if (!usable()) return (reason = error_, false);
  detail::FolderTrail trail(*root_);
  for (const auto& component : path.components) {
    if (trail.descend(component, reason)) continue;
    trail.undo();
    return false;
  }
  return true;
}

bool Destination::setFolderTime(const MemberPath& path, std::int64_t mtime) {
  std::string reason;
  auto parent = usable() ? openParent(path, reason) : nullptr;
  return parent && parent->last().kind(path.components.back()) == detail::EntryKind::Folder &&
         parent->last().setTime(path.components.back(), mtime);
}

OverwriteAnswer Destination::answerFor(const OverwriteQuestion& question) {
  if (overwriteAll_) return OverwriteAnswer::Overwrite;
  if (skipAll_) return OverwriteAnswer::Skip;
  const OverwriteAnswer answer = callbacks_.askOverwrite(question);
  if (answer == OverwriteAnswer::OverwriteAll) overwriteAll_ = true;
  if (answer == OverwriteAnswer::SkipAll) skipAll_ = true;
  return answer;
}

std::string Destination::freeNameBeside(const detail::OutputFolder& folder, const std::string& name) const {
  for (int number = 2;; ++number) {
    std::string candidate = numberedName(name, number);
    if (folder.kind(candidate) == detail::EntryKind::Missing) return candidate;
  }
}

CreatedFile Destination::create(const MemberPath& path, const FileFacts& incoming) {
  if (!usable()) return failed(MemberStatus::WriteFailed, error_);
  std::string reason;
  auto trail = openParent(path, reason);
  if (!trail) return failed(MemberStatus::WriteFailed, reason);
  const MemberPath parent{{path.components.begin(), path.components.end() - 1}};
  if (swept_.insert(parent.text()).second) trail->last().removeStaleTemps();
  CreatedFile result = createIn(trail, path, incoming);
  if (result.outcome == CreateOutcome::Failed) trail->undo();
  return result;
}

// Takes the trail into the member's file once the file is there.
CreatedFile Destination::createIn(std::unique_ptr<detail::FolderTrail>& trail, const MemberPath& path,
                                  const FileFacts& incoming) {
  detail::OutputFolder* folder = &trail->last();
  std::string reason;
  std::string name = path.components.back();
  switch (folder->kind(name)) {
    case detail::EntryKind::Missing: break;
    case detail::EntryKind::Folder: return failed(MemberStatus::WriteFailed, "同名のフォルダがあります (a folder of that name exists)");
    case detail::EntryKind::Other: return failed(MemberStatus::WriteFailed, "特殊なファイルがあります (a special file of that name exists)");
    case detail::EntryKind::File:
    case detail::EntryKind::Link:
      if (folder->holds(name, *archive_))
        return failed(MemberStatus::UnsafeName, "展開中の書庫を上書きします (would overwrite the archive itself)");
      switch (answerFor({path.text(), folder->facts(name), incoming})) {
        case OverwriteAnswer::Overwrite:
        case OverwriteAnswer::OverwriteAll: break;
        case OverwriteAnswer::Skip:
        case OverwriteAnswer::SkipAll: return withOutcome(CreateOutcome::Skipped);
        case OverwriteAnswer::Cancel: return withOutcome(CreateOutcome::Cancelled);
        case OverwriteAnswer::KeepBoth: name = freeNameBeside(*folder, name); break;
      }
  }
  auto temp = folder->createTemp(reason);
  if (!temp) return failed(MemberStatus::WriteFailed, reason);
  CreatedFile result;
  result.outcome = CreateOutcome::Created;
  result.status = MemberStatus::Ok;
  result.file = std::make_unique<MemberFile>(std::move(temp), std::move(name), std::move(trail));
  return result;
}

}  // namespace archiver
