#include "destination.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "output_folder.h"

namespace archiver {
namespace {

// Members up to this size never need a temporary file.
constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::size_t kSmallestBuffer = 64 * 1024;
// Once a member has its temporary file, writes this large go to it without the buffer.
constexpr std::size_t kDirectWrite = 64 * 1024;

std::size_t bufferFor(std::uint64_t expectedSize) {
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(expectedSize, kSmallestBuffer, kBufferSize));
}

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

// A member's bytes: in memory while they fit the buffer, then in a temporary file
// in the folder, made on first use and removed with the spool unless committed.
class Spool {
 public:
  Spool(OutputFolder& folder, std::uint64_t expectedSize)
      : folder_(folder),
        capacity_(bufferFor(expectedSize)),
        outgrows_(expectedSize > capacity_),
        buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity_)) {}

  bool write(const std::uint8_t* data, std::size_t size) {
    if (used_ + size > capacity_) {
      if (!flush()) return false;
      if (size >= capacity_) return spill(data, size);
    }
    // A member that will not fit needs its temporary file anyway: filling the buffer first
    // would only cost a copy and fresh pages.
    if ((temp_ || outgrows_) && used_ == 0 && size >= kDirectWrite) return spill(data, size);
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
    return true;
  }
  // Everything into the temporary file.
  bool flush() {
    const bool written = spill(buffer_.get(), used_);
    used_ = 0;
    return written;
  }
  bool spilled() const { return temp_ != nullptr; }
  std::span<const std::uint8_t> buffered() const { return {buffer_.get(), used_}; }
  TempFile& temp() { return *temp_; }
  const std::string& error() const { return error_; }

 private:
  bool spill(const std::uint8_t* data, std::size_t size) {
    if (!temp_ && !(temp_ = folder_.createTemp(error_))) return false;
    return size == 0 || temp_->write(data, size, error_);
  }

  OutputFolder& folder_;
  std::size_t capacity_;
  bool outgrows_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t used_ = 0;
  std::unique_ptr<TempFile> temp_;
  std::string error_;
};

}  // namespace detail

HeldMember::HeldMember(std::unique_ptr<detail::Spool> spool) : spool_(std::move(spool)) {}
HeldMember::~HeldMember() = default;
bool HeldMember::write(const std::uint8_t* data, std::size_t size) { return spool_->write(data, size); }
const std::string& HeldMember::error() const { return spool_->error(); }
bool HeldMember::onDisk() const { return spool_->spilled(); }

MemberFile::MemberFile(std::string name, bool replacing, std::uint64_t expectedSize,
                       std::unique_ptr<detail::FolderTrail> trail)
    : spool_(std::make_unique<detail::Spool>(trail->last(), expectedSize)),
      name_(std::move(name)),
      replacing_(replacing),
      expectedSize_(expectedSize),
      trail_(std::move(trail)) {}

MemberFile::~MemberFile() {
  if (committed_) return;
  spool_.reset();  // the file goes first, then the folders it kept from being empty
  trail_->undo();
}

bool MemberFile::write(const std::uint8_t* data, std::size_t size) {
  if (spool_->write(data, size)) return true;
  error_ = spool_->error();
  return false;
}

void MemberFile::take(HeldMember& held) { std::swap(spool_, held.spool_); }

void MemberFile::restart() {
  spool_.reset();  // its temporary file goes before another is made
  spool_ = std::make_unique<detail::Spool>(trail_->last(), expectedSize_);
  error_.clear();
}

bool MemberFile::diskFull() const {
  return error_ == detail::kDiskFull || spool_->error() == detail::kDiskFull;
}

// A new name takes the buffered file in one go: no temporary file, no rename.
bool MemberFile::commit(std::int64_t mtime, bool readOnly) {
  detail::OutputFolder& folder = trail_->last();
  if (spool_->spilled() || replacing_) {
    committed_ = spool_->flush() && spool_->temp().commit(folder, name_, mtime, readOnly, replacing_, error_);
    if (error_.empty()) error_ = spool_->error();
  } else {
    committed_ = folder.writeNew(name_, spool_->buffered(), mtime, readOnly, error_);
  }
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
  std::string name = path.components.back();
  const detail::EntryKind kind = folder->kind(name);
  switch (kind) {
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
  // A numbered name beside the existing file is a new one.
  const bool replacing = kind != detail::EntryKind::Missing && name == path.components.back();
  CreatedFile result;
  result.outcome = CreateOutcome::Created;
  result.status = MemberStatus::Ok;
  result.file = std::make_unique<MemberFile>(std::move(name), replacing, incoming.size, std::move(trail));
  return result;
}

std::unique_ptr<HeldMember> Destination::hold(std::uint64_t expectedSize) {
  if (!usable()) return nullptr;
  // Swept before any worker makes a temporary file there: a sweep could take one between its creation and its lock.
  if (swept_.insert(MemberPath{}.text()).second) root_->removeStaleTemps();
  return std::make_unique<HeldMember>(std::make_unique<detail::Spool>(*root_, expectedSize));
}

}  // namespace archiver
