#include "zip_extract.h"

#include <cstring>
#include <memory>
#include <optional>

#include "common/block_memory.h"
#include "common/decoding_ahead.h"
#include "member_data.h"
#include "member_name.h"
#include "password_session.h"

namespace zip {
namespace {

using archiver::ExtractReport;
using archiver::MemberOutcome;
using archiver::MemberStatus;

// The directory is parsed in the mapping; member data is read in blocks.
struct OpenedArchive {
  explicit OpenedArchive(std::unique_ptr<archiver::ArchiveFile> opened) : file(std::move(opened)), data(*file) {}
  std::unique_ptr<archiver::ArchiveFile> file;
  FileSource data;
  Directory directory;
};

// The whole file mapped; nothing with reason set when it cannot be opened or mapped.
std::unique_ptr<archiver::ArchiveFile> mapArchive(const std::string& path, Bytes& bytes, std::string& reason) {
  auto file = archiver::openArchiveFile(path, reason);
  const auto view = file ? file->mapped() : std::nullopt;
  if (file && !view) reason = "cannot map the archive / 書庫を読み込めません";
  if (!view) return nullptr;
  bytes = *view;
  return file;
}

// nullptr with failure set when the file cannot be read or holds no ZIP members.
std::unique_ptr<OpenedArchive> openArchive(const std::string& path, ExtractReport& report) {
  std::string reason;
  Bytes bytes;
  auto file = mapArchive(path, bytes, reason);
  if (!file) {
    report.fail(archiver::ArchiveFailure::CannotOpen, "cannot open / 開けません: " + path + " (" + reason + ")");
    return nullptr;
  }
  if (bytes.size() >= archiver::kFillsTheBuffers) archiver::preferLargePages();
  auto archive = std::make_unique<OpenedArchive>(std::move(file));
  archive->directory = readDirectory(bytes, archive->data);
  if (archive->directory.entries.empty() && !archive->directory.fromCentral) {
    report.fail(archiver::ArchiveFailure::NotArchive, "not a ZIP archive / ZIP 書庫ではありません: " + path);
    return nullptr;
  }
  return archive;
}

// Members read from local headers that break off before the end: the ones found
// still come out, but the archive is not whole.
constexpr const char* kBrokenOff = "書庫が途中で壊れています。後ろのファイルは見つかりません (damaged archive: members after the damage are missing)";

void reportBrokenOff(const Directory& directory, ExtractReport& report) {
  if (!directory.complete) report.fail(archiver::ArchiveFailure::Damaged, kBrokenOff);
}

std::uint64_t totalSize(const Directory& directory) {
  std::uint64_t total = 0;
  for (const Entry& entry : directory.entries) total += entry.size;
  return total;
}

// Decodes later members on other threads while the members are walked in order;
// each worker reads the archive through a file of its own.
class MembersAhead {
 public:
  MembersAhead(const std::string& archivePath, const Entries& entries, archiver::AheadPlan plan, unsigned threads)
      : entries_(entries), ahead_(threads, workerFor(archivePath), std::move(plan)) {}

  // Queues the members after index as far as there is room; drops those before it.
  // The member at hand, when not queued yet, is the caller's to decode.
  void reach(std::size_t index) {
    ahead_.passTo(index);
    for (next_ = std::max(next_, index + 1); next_ < entries_.size(); ++next_) {
      const Entry& entry = entries_[next_];
      const auto job = [&entry] {
        return [&entry](archiver::AheadWorker& worker, archiver::ByteSink& sink) {
          auto& own = static_cast<Worker&>(worker);
          if (!own.data) return archiver::AheadOutcome{MemberStatus::Ok, {}, true};
          const MemberResult result = decodeMember(*own.data, entry, sink);
          return archiver::AheadOutcome{result.status, result.reason};
        };
      };
      if (ahead_.offer(next_, entry.size, worthDecodingAhead(entry, ahead_.placed()), job) ==
          archiver::DecodingAhead::Offer::NoRoom)
        break;
    }
  }

  // The member's data into file when a worker has it (or is at it); nothing otherwise.
  std::optional<MemberResult> take(std::size_t index, archiver::MemberFile& file, const MemberProgress& progress) {
    // A small member tells no progress while it decodes (it is under the step), so none comes here either.
    const bool small = entries_[index].size < archiver::kSmallestAhead;
    auto taken = ahead_.take(index, small ? MemberProgress([](std::uint64_t) { return true; }) : progress,
                             [&] { reach(index); });
    if (!taken) return std::nullopt;
    if (taken->cancelled) return MemberResult{MemberStatus::Skipped, "cancelled / 中止"};
    if (taken->data) file.take(static_cast<archiver::HeldMember&>(*taken->data));
    return MemberResult{taken->outcome.status, taken->outcome.reason};
  }

  // Prints the member when a worker decoded it cleanly; nothing when the caller is to decode it.
  std::optional<MemberResult> print(std::size_t index, archiver::ByteSink& out) {
    switch (ahead_.print(index, out, [&] { reach(index); })) {
      case archiver::DecodingAhead::Printed::ByCaller: return std::nullopt;
      case archiver::DecodingAhead::Printed::Refused: return outputRefused();
      case archiver::DecodingAhead::Printed::Whole: break;
    }
    return MemberResult{};
  }

  bool threadSpare() const { return ahead_.threadSpare(); }

 private:
  struct Worker : archiver::AheadWorker {
    explicit Worker(const std::string& path) : file(archiver::openArchiveFile(path, reason)) {
      if (file) data = std::make_unique<FileSource>(*file);
    }
    std::string reason;
    std::unique_ptr<archiver::ArchiveFile> file;
    std::unique_ptr<FileSource> data;  // none when the file would not open: the caller decodes
  };

  static std::function<std::unique_ptr<archiver::AheadWorker>()> workerFor(const std::string& archivePath) {
    return [archivePath] { return std::make_unique<Worker>(archivePath); };
  }

  // Plain file members with data (and safe names when placed): the others are settled without
  // decoding or need a password first.
  static bool worthDecodingAhead(const Entry& entry, bool placed) {
    if (entry.size == 0 || entry.encrypted() || refusal(entry)) return false;
    const std::string name = memberName(entry);
    std::string ignored;
    return !isFolder(entry, name) && (!placed || archiver::safeMemberPath(name, ignored));
  }

  const Entries& entries_;
  archiver::DecodingAhead ahead_;
  std::size_t next_ = 0;
};

// Asked for one thread, the extraction keeps to it: the CRC and the writes stay on the caller's thread too.
BackgroundWriter* writerBeside(BackgroundWriter& writer, unsigned threads) { return threads > 1 ? &writer : nullptr; }

// One extraction's state, shared by its members.
struct Extraction {
  Source& data;
  archiver::Destination& destination;
  archiver::ExtractCallbacks& callbacks;
  std::optional<MembersAhead>& ahead;  // none on one thread
  PasswordSession passwords;
  BackgroundWriter* behind;  // none when the extraction keeps to one thread
  std::size_t index = 0;   // of the member at hand
  std::uint64_t done = 0;  // bytes of the members before this one
  std::uint64_t total = 0;
  bool cancelled = false;

  // Stops decoding ahead for good and drops what the workers held; false when there were none.
  bool keepToOneThread() {
    if (!ahead) return false;
    ahead.reset();
    behind = nullptr;
    return true;
  }
};

// Decodes the member into file, or takes it from the worker that decoded it, and gives it its name.
MemberResult writeData(Extraction& run, const Entry& entry, archiver::MemberFile& file, const MemberProgress& progress,
                       MemberCipher* cipher) {
  const auto decodedAhead = run.ahead ? run.ahead->take(run.index, file, progress) : std::nullopt;
  MemberResult result = decodedAhead ? *decodedAhead : decodeMember(run.data, entry, file, run.behind, &progress, cipher);
  if (result.status == MemberStatus::WriteFailed && result.reason.empty()) result.reason = file.error();
  if (result.status == MemberStatus::Ok && !file.commit(entry.mtime, entry.readOnly))
    result = {MemberStatus::WriteFailed, file.error()};
  if (result.status == MemberStatus::WriteFailed && file.diskFull()) result = diskFull();
  return result;
}

MemberOutcome writeFile(Extraction& run, const Entry& entry, const archiver::MemberPath& path, const std::string& name) {
  if (auto refused = refusal(entry)) return {{}, refused->status, refused->reason};
  // The password is settled before a file exists, so a wrong one leaves nothing behind.
  Unlocked unlocked;
  if (entry.encrypted()) {
    unlocked = run.passwords.unlock(run.data, entry, name);
    run.cancelled = unlocked.cancelled;
    if (!unlocked.cipher) return {{}, unlocked.status, unlocked.reason};
  }
  archiver::CreatedFile created = run.destination.create(path, {entry.size, entry.mtime});
  switch (created.outcome) {
    case archiver::CreateOutcome::Skipped: return {{}, MemberStatus::Skipped, {}};
    case archiver::CreateOutcome::Cancelled: run.cancelled = true; return {{}, MemberStatus::Skipped, "cancelled / 中止"};
    case archiver::CreateOutcome::Failed: return {{}, created.status, created.reason};
    case archiver::CreateOutcome::Created: break;
  }
  const MemberProgress progress = [&](std::uint64_t produced) {
    return run.callbacks.progress(name, run.done + produced, run.total);
  };
  MemberResult result = writeData(run, entry, *created.file, progress, unlocked.cipher.get());
  // Members held ahead take room on the disk that this one would have had on one thread: once a
  // member cannot be written, the rest keeps to this thread and this member is written again,
  // unless it is being decrypted (its cipher cannot start over).
  if (result.status == MemberStatus::WriteFailed && run.keepToOneThread() && !unlocked.cipher) {
    created.file->restart();
    result = writeData(run, entry, *created.file, progress, nullptr);
  }
  if (result.status == MemberStatus::Skipped) run.cancelled = true;
  if (result.status != MemberStatus::Ok) return {{}, result.status, result.reason};
  return {};
}

// "./" and "/" name the destination itself (bsdtar writes "./").
bool namesTheDestination(std::string_view name) {
  return name.find_first_not_of("/\\.") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

MemberOutcome placeMember(Extraction& run, const Entry& entry, const std::string& name) {
  const bool folder = isFolder(entry, name);
  if (folder && namesTheDestination(name)) return {};
  std::string reason;
  const auto path = archiver::safeMemberPath(name, reason);
  if (!path) return {{}, MemberStatus::UnsafeName, reason};
  if (!folder) return writeFile(run, entry, *path, name);
  if (!run.destination.createFolder(*path, reason)) return {{}, MemberStatus::WriteFailed, reason};
  return {};
}

MemberOutcome extractMember(Extraction& run, const Entry& entry, const std::string& name) {
  MemberOutcome outcome = placeMember(run, entry, name);
  outcome.name = name;
  return outcome;
}

// Gathers small blocks into large writes; large blocks pass straight through.
class CoalescingSink : public archiver::ByteSink {
 public:
  explicit CoalescingSink(archiver::ByteSink& out) : out_(out) {}
  bool write(const std::uint8_t* data, std::size_t size) override {
    const bool large = size >= kSize / 2;
    // What is gathered goes first: a large block must not overtake it.
    if ((large || used_ + size > kSize) && !flush()) return false;
    if (large) return out_.write(data, size);
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
    return true;
  }
  bool flush() {
    const bool ok = used_ == 0 || out_.write(buffer_.get(), used_);
    used_ = 0;
    return ok;
  }

 private:
  static constexpr std::size_t kSize = 256 * 1024;
  archiver::ByteSink& out_;
  archiver::Block buffer_ = archiver::allocateBlock(kSize);
  std::size_t used_ = 0;
};

}  // namespace

bool isZipArchive(const std::string& archivePath) {
  std::string reason;
  Bytes bytes;
  const auto file = mapArchive(archivePath, bytes, reason);
  if (!file || bytes.size() < 4) return false;
  const std::uint32_t signature = le32(bytes.data());
  if (signature == kLocalSignature || signature == kEndSignature || signature == kDescriptorSignature) return true;
  if (bytes[0] != 'M' || bytes[1] != 'Z') return false;  // only programs carry an archive behind them
  const Directory directory = readDirectory(bytes);
  return directory.fromCentral && !directory.entries.empty();
}

ExtractReport extractArchive(const std::string& archivePath, const std::string& destinationPath,
                             archiver::ExtractCallbacks& callbacks) {
  ExtractReport report;
  auto archive = openArchive(archivePath, report);
  if (!archive) return report;
  archiver::Destination destination(destinationPath, archivePath, callbacks);
  if (!destination.usable()) {
    report.fail(archiver::ArchiveFailure::Destination, destination.error());
    return report;
  }
  report.members.reserve(archive->directory.entries.size());
  const unsigned threads = archiver::decodeThreads(callbacks.threads());
  std::optional<MembersAhead> ahead;
  if (threads > 1) ahead.emplace(archivePath, archive->directory.entries, archiver::intoFolder(destination), threads);
  BackgroundWriter writer([&ahead] { return ahead && ahead->threadSpare(); });
  Extraction run{archive->data, destination, callbacks, ahead, PasswordSession(callbacks), writerBeside(writer, threads),
                 0, 0, totalSize(archive->directory), false};
  for (const Entry& entry : archive->directory.entries) {
    if (ahead) ahead->reach(run.index);
    const std::string name = memberName(entry);
    if (!callbacks.progress(name, run.done, run.total)) {
      run.cancelled = true;
      break;
    }
    report.members.push_back(extractMember(run, entry, name));
    if (run.cancelled) break;
    run.done += entry.size;
    ++run.index;
  }
  report.cancelled = run.cancelled;
  reportBrokenOff(archive->directory, report);
  return report;
}

bool listArchive(const std::string& archivePath, std::vector<archiver::ListedMember>& members, std::string& reason) {
  ExtractReport report;
  const auto archive = openArchive(archivePath, report);
  if (!archive) return (reason = report.failure, false);
  for (const Entry& entry : archive->directory.entries) {
    const std::string name = memberName(entry);
    members.push_back({name, entry.size, entry.packedSize, methodName(entry.method), entry.crc, entry.mtime,
                       isFolder(entry, name), entry.readOnly});
  }
  if (!archive->directory.complete) return (reason = kBrokenOff, false);
  return true;
}

ExtractReport printArchive(const std::string& archivePath, archiver::ByteSink& out,
                           archiver::ExtractCallbacks& callbacks) {
  ExtractReport report;
  const auto archive = openArchive(archivePath, report);
  if (!archive) return report;
  // Printing keeps the CRC and the writes on the decoding thread: handing its blocks to
  // another thread cost more than it overlapped (a large member printed a fifth slower).
  // Later members decode ahead on other threads into memory; the caller prints them in order.
  CoalescingSink coalesced(out);
  PasswordSession passwords(callbacks);
  Source& data = archive->data;
  const Entries& entries = archive->directory.entries;
  archiver::OutputHolds holds;
  MembersAhead ahead(archivePath, entries, archiver::printing(holds), archiver::decodeThreads(callbacks.threads()));
  report.members.reserve(entries.size());
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const Entry& entry = entries[index];
    const std::string name = memberName(entry);
    if (isFolder(entry, name)) continue;
    ahead.reach(index);
    Unlocked unlocked;
    if (entry.encrypted() && !refusal(entry)) {
      unlocked = passwords.unlock(data, entry, name);
      if (unlocked.cancelled) {
        report.cancelled = true;
        break;
      }
      if (!unlocked.cipher) {
        report.members.push_back({name, unlocked.status, unlocked.reason});
        continue;
      }
    }
    const auto printedAhead = ahead.print(index, coalesced);
    const MemberResult result =
        printedAhead ? *printedAhead : decodeMember(data, entry, coalesced, nullptr, nullptr, unlocked.cipher.get());
    report.members.push_back({name, result.status, result.reason});
  }
  reportBrokenOff(archive->directory, report);
  if (!coalesced.flush()) report.fail(archiver::ArchiveFailure::Output, "output refused / 出力できません");
  return report;
}

}  // namespace zip
