#include "lzh_archive.h"

#include <optional>

#include "common/background_writer.h"
#include "common/block_memory.h"
#include "common/crc16.h"
#include "common/decoding_ahead.h"
#include "decoders.h"
#include "macbinary.h"
#include "member_header.h"

namespace lzh {
namespace {

using archiver::MemberOutcome;
using archiver::MemberStatus;

// Members this large have their CRC summed and their blocks written on the
// writer thread while the next block decodes; smaller ones would spend more
// on the hand-over than they save.
constexpr std::uint64_t kLargeMember = 1 << 20;

std::uint32_t crc16Running(std::uint32_t crc, std::span<const std::uint8_t> block) {
  return archiver::crc16Update(static_cast<std::uint16_t>(crc), block.data(), block.size());
}

// Passes decoded bytes on while it sums their CRC and reports progress; with a
// writer, the CRC and the writes are its thread's, progress stays on this one.
class CheckedSink : public archiver::ByteSink {
 public:
  CheckedSink(archiver::ByteSink& target, archiver::ExtractCallbacks* callbacks, const MemberHeader& header,
              archiver::BackgroundWriter* behind)
      : target_(target), callbacks_(callbacks), header_(header), behind_(behind) {
    if (behind_) behind_->start(target_, crc16Running);
  }
  ~CheckedSink() override { settle(); }
  CheckedSink(const CheckedSink&) = delete;
  CheckedSink& operator=(const CheckedSink&) = delete;

  bool write(const std::uint8_t* data, std::size_t size) override {
    done_ += size;
    if (callbacks_ && !callbacks_->progress(header_.name, done_, header_.originalSize)) {
      cancelled_ = true;
      return false;
    }
    if (behind_) return behind_->post({data, size});
    crc_ = archiver::crc16Update(crc_, data, size);
    return target_.write(data, size);
  }
  // Waits for the writer, if any: nothing is in flight afterwards.
  void settle() {
    if (!behind_) return;
    bool written = true;
    crc_ = static_cast<std::uint16_t>(behind_->finish(written));
    refused_ = !written;
    behind_ = nullptr;
  }
  bool cancelled() const { return cancelled_; }
  // The writer's target refused a block this sink had already passed on.
  bool refused() const { return refused_; }
  bool crcMatches() const { return !header_.hasCrc || crc_ == header_.crc; }

 private:
  archiver::ByteSink& target_;
  archiver::ExtractCallbacks* callbacks_;
  const MemberHeader& header_;
  archiver::BackgroundWriter* behind_;
  std::uint16_t crc_ = 0;
  std::uint64_t done_ = 0;
  bool cancelled_ = false;
  bool refused_ = false;
};

// What happened to one member's data.
struct Decoded {
  MemberStatus status = MemberStatus::Ok;
  std::string reason;
  bool cancelled = false;
};

// The archive being read: its file and the decoders' state.
class ArchiveReader {
 public:
  explicit ArchiveReader(const std::string& path)
      : owned_(archiver::openArchiveFile(path, failure_)), file_(owned_.get()) {
    if (file_ && file_->size() >= archiver::kFillsTheBuffers) archiver::preferLargePages();
    start();
  }
  // Decodes members at offsets another reader found: it never looks for the first header,
  // which would cost a worker a read of the archive's start and a buffer it never uses again.
  struct DataOnly {};
  ArchiveReader(const std::string& path, DataOnly)
      : owned_(archiver::openArchiveFile(path, failure_)), file_(owned_.get()) {
    checkOpened();
  }
  explicit ArchiveReader(archiver::ArchiveFile& file) : file_(&file) { start(); }
  ArchiveReader(archiver::ArchiveFile& file, Workspace& workspace) : file_(&file), workspace_(&workspace) { start(); }

  const std::string& failure() const { return failure_; }
  bool usable() const { return failure_.empty(); }
  void reportFailure(archiver::ExtractReport& report) const {
    if (!usable()) report.fail(failureKind_, failure_);
  }

  // The next member's header; false at the end or when the headers break off (failure() says so).
  bool nextMember(MemberHeader& header) {
    if (!usable()) return false;
    std::string reason;
    const HeaderStatus status = readHeader(*file_, next_, header, reason);
    if (status != HeaderStatus::Member) {
      if (status != HeaderStatus::End) {
        failure_ = reason;
        failureKind_ = archiver::ArchiveFailure::Damaged;
      }
      return false;
    }
    dataOffset_ = next_ + header.headerSize;
    // Checked against what is left: a 64-bit size could wrap the offset back into the file.
    if (header.packedSize > bytesAfter(dataOffset_)) {
      // Reported once this member is done: nothing follows a member cut short.
      failure_ = kCutShort;
      failureKind_ = archiver::ArchiveFailure::Damaged;
      return true;
    }
    next_ = dataOffset_ + header.packedSize;
    return true;
  }

  Decoded decode(const MemberHeader& header, archiver::ByteSink& sink, archiver::ExtractCallbacks* callbacks,
                 archiver::BackgroundWriter* behind = nullptr) {
    return decodeAt(header, dataOffset_, sink, callbacks, header.originalSize >= kLargeMember ? behind : nullptr);
  }

  // The member whose data starts at dataOffset: any reader of the archive can decode it.
  Decoded decodeAt(const MemberHeader& header, std::uint64_t dataOffset, archiver::ByteSink& sink,
                   archiver::ExtractCallbacks* callbacks, archiver::BackgroundWriter* behind = nullptr) {
    const Method* method = findMethod(header.method, header.lharkMarked());
    if (!method) return {MemberStatus::UnsupportedMethod, header.method};
    // A stored member's reads cost about what its CRC and writes do: handing each
    // block to the writer cost more than the overlap saved.
    if (method->kind == MethodKind::Stored) behind = nullptr;
    if (header.packedSize > bytesAfter(dataOffset)) return {MemberStatus::Truncated, kCutShort};
    // MacLHA wraps each file in MacBinary: the file itself is what is wanted.
    const bool macLha = header.os == 'm';
    MacBinarySink unwrapped(sink, header.originalSize, header.name, header.mtime);
    CheckedSink checked(macLha ? unwrapped : sink, callbacks, header, behind);
    const DecodeResult result =
        decodeMember(*method, *file_, dataOffset, header.packedSize, header.originalSize, checked, workspace());
    checked.settle();
    if (checked.refused()) return {MemberStatus::WriteFailed, ""};
    switch (result) {
      case DecodeResult::Ok: break;
      case DecodeResult::Corrupt: return {MemberStatus::Corrupt, "圧縮データが壊れています (corrupt data)"};
      case DecodeResult::Truncated: return {MemberStatus::Truncated, "圧縮データが途中で切れています (data ends early)"};
      case DecodeResult::SinkRefused:
        if (checked.cancelled()) return {MemberStatus::Skipped, "中止しました (cancelled)", true};
        return {MemberStatus::WriteFailed, ""};
    }
    if (!checked.crcMatches()) return {MemberStatus::CrcMismatch, ""};
    if (macLha && !unwrapped.finish()) return {MemberStatus::WriteFailed, ""};
    return {};
  }

  std::uint64_t dataOffset() const { return dataOffset_; }

 private:
  static constexpr const char* kCutShort = "書庫が途中で切れています (archive ends inside the member)";

  std::uint64_t bytesAfter(std::uint64_t offset) const { return offset < file_->size() ? file_->size() - offset : 0; }

  Workspace& workspace() {
    if (!workspace_) workspace_ = (ownWorkspace_ = std::make_unique<Workspace>()).get();
    return *workspace_;
  }

  // Says why when the file would not open.
  bool checkOpened() {
    if (file_) return true;
    failure_ = "書庫を開けません (cannot open the archive): " + failure_;
    return false;
  }

  void start() {
    if (!checkOpened()) return;
    const auto first = findFirstHeader(*file_);
    if (first) {
      next_ = *first;
      return;
    }
    failure_ = "LZH 書庫ではありません (not an LZH archive)";
    failureKind_ = archiver::ArchiveFailure::NotArchive;
  }

  std::string failure_;
  // Until start() says otherwise, a failure is the file not opening.
  archiver::ArchiveFailure failureKind_ = archiver::ArchiveFailure::CannotOpen;
  std::unique_ptr<archiver::ArchiveFile> owned_;
  archiver::ArchiveFile* file_;
  std::uint64_t next_ = 0;
  std::uint64_t dataOffset_ = 0;
  std::unique_ptr<Workspace> ownWorkspace_;
  Workspace* workspace_ = nullptr;
};

// Passes the user's answers through and tells progress over the whole archive, not one member.
class ArchiveProgress : public archiver::ExtractCallbacks {
 public:
  ArchiveProgress(archiver::ExtractCallbacks& user, std::uint64_t total) : user_(user), total_(total) {}

  archiver::OverwriteAnswer askOverwrite(const archiver::OverwriteQuestion& question) override {
    return user_.askOverwrite(question);
  }
  archiver::PasswordAnswer askPassword(const std::string& member, bool wrong, std::string& password) override {
    return user_.askPassword(member, wrong, password);
  }
  bool progress(const std::string& member, std::uint64_t done, std::uint64_t) override {
    return user_.progress(member, before_ + done, total_);
  }
  void memberDone(const MemberHeader& header) { before_ += header.isDirectory ? 0 : header.originalSize; }

 private:
  archiver::ExtractCallbacks& user_;
  std::uint64_t total_;
  std::uint64_t before_ = 0;
};

// Decodes later members on other threads while the members are walked in order;
// each worker reads the archive through a file of its own.
class MembersAhead {
 public:
  MembersAhead(const std::string& archivePath, archiver::AheadPlan plan, unsigned threads)
      : look_(archivePath), ahead_(threads, workerFor(archivePath), std::move(plan)) {}

  // Queues the members after index as far as there is room; drops those before it.
  // The member at hand, when not queued yet, is the caller's to decode.
  void reach(std::size_t index) {
    ahead_.passTo(index);
    // Once the look-ahead has passed the last member, asking again would read the end for every member.
    while (!lookedThrough_ && (waiting_ || ahead_.room())) {
      if (!waiting_ && !look_.nextMember(waiting_.emplace())) {
        waiting_.reset();
        lookedThrough_ = true;
        break;
      }
      const MemberHeader& header = *waiting_;
      const auto job = [&header, offset = look_.dataOffset()] {
        return [header, offset](archiver::AheadWorker& worker, archiver::ByteSink& sink) {
          ArchiveReader& reader = static_cast<Worker&>(worker).reader;
          if (!reader.usable()) return archiver::AheadOutcome{MemberStatus::Ok, {}, true};
          const Decoded decoded = reader.decodeAt(header, offset, sink, nullptr);
          return archiver::AheadOutcome{decoded.status, decoded.reason};
        };
      };
      const bool wanted = next_ > index && worthDecodingAhead(header, ahead_.placed());
      if (ahead_.offer(next_, header.originalSize, wanted, job) == archiver::DecodingAhead::Offer::NoRoom) break;
      waiting_.reset();
      ++next_;
    }
  }

  // The member's data into file when a worker has it (or is at it); nothing otherwise.
  std::optional<Decoded> take(std::size_t index, const MemberHeader& header, archiver::MemberFile& file,
                              archiver::ExtractCallbacks& callbacks) {
    const auto progress = [&](std::uint64_t produced) {
      return callbacks.progress(header.name, produced, header.originalSize);
    };
    auto taken = ahead_.take(index, progress, [&] { reach(index); });
    if (!taken) return std::nullopt;
    if (taken->cancelled) return Decoded{MemberStatus::Skipped, "中止しました (cancelled)", true};
    if (taken->data) file.take(static_cast<archiver::HeldMember&>(*taken->data));
    return Decoded{taken->outcome.status, taken->outcome.reason};
  }

  // Prints the member when a worker decoded it cleanly; nothing when the caller is to decode it.
  std::optional<Decoded> print(std::size_t index, archiver::ByteSink& out) {
    switch (ahead_.print(index, out, [&] { reach(index); })) {
      case archiver::DecodingAhead::Printed::ByCaller: return std::nullopt;
      case archiver::DecodingAhead::Printed::Refused: return Decoded{MemberStatus::WriteFailed, ""};
      case archiver::DecodingAhead::Printed::Whole: break;
    }
    return Decoded{};
  }

  bool threadSpare() const { return ahead_.threadSpare(); }

 private:
  struct Worker : archiver::AheadWorker {
    explicit Worker(const std::string& path) : reader(path, ArchiveReader::DataOnly{}) {}
    ArchiveReader reader;
  };

  static std::function<std::unique_ptr<archiver::AheadWorker>()> workerFor(const std::string& archivePath) {
    return [archivePath] { return std::make_unique<Worker>(archivePath); };
  }

  // Members with data the walk would decode (under safe names when placed); the others are settled without their data.
  static bool worthDecodingAhead(const MemberHeader& header, bool placed) {
    std::string ignored;
    return header.originalSize > 0 && !header.isDirectory && !header.isSymlink &&
           findMethod(header.method, header.lharkMarked()) && (!placed || archiver::safeMemberPath(header.name, ignored));
  }

  ArchiveReader look_;
  std::optional<MemberHeader> waiting_;  // read, but there was no room for it
  bool lookedThrough_ = false;
  archiver::DecodingAhead ahead_;
  std::size_t next_ = 0;
};

// What a walk over the members uses for each: the folder, the user's answers, the workers decoding ahead and
// the thread that writes behind the caller's own decoding (none when the extraction keeps to one thread).
struct Walk {
  archiver::Destination& destination;
  archiver::ExtractCallbacks& callbacks;
  std::optional<MembersAhead>& ahead;  // none on one thread
  archiver::BackgroundWriter* behind;

  // Stops decoding ahead for good and drops what the workers held; false when there were none.
  bool keepToOneThread() {
    if (!ahead) return false;
    ahead.reset();
    behind = nullptr;
    return true;
  }
};

// Decodes the member into file, or takes it from the worker that decoded it, and gives it its name.
Decoded writeMember(ArchiveReader& reader, const MemberHeader& header, archiver::MemberFile& file, Walk& walk,
                    std::size_t index) {
  const auto decodedAhead = walk.ahead ? walk.ahead->take(index, header, file, walk.callbacks) : std::nullopt;
  Decoded decoded = decodedAhead ? *decodedAhead : reader.decode(header, file, &walk.callbacks, walk.behind);
  // The file says why it refused a block, a full disk for one.
  if (decoded.status == MemberStatus::WriteFailed && decoded.reason.empty()) decoded.reason = file.error();
  if (decoded.status == MemberStatus::Ok && !file.commit(header.mtime, header.readOnly()))
    decoded = {MemberStatus::WriteFailed, file.error()};
  return decoded;
}

MemberOutcome extractOne(ArchiveReader& reader, const MemberHeader& header, Walk& walk, bool& cancelled, std::size_t index) {
  archiver::Destination& destination = walk.destination;
  const auto outcome = [&](MemberStatus status, std::string reason = {}) {
    return MemberOutcome{header.name, status, std::move(reason)};
  };
  // A link could lead anywhere; we never create one.
  if (header.isSymlink)
    return outcome(MemberStatus::UnsafeName, "シンボリックリンクは展開しません (symbolic link not extracted): " + header.linkTarget);
  std::string reason;
  const auto path = archiver::safeMemberPath(header.name, reason);
  if (!path) return outcome(MemberStatus::UnsafeName, reason);
  if (header.isDirectory)
    return destination.createFolder(*path, reason) ? outcome(MemberStatus::Ok) : outcome(MemberStatus::WriteFailed, reason);
  if (!findMethod(header.method, header.lharkMarked())) return outcome(MemberStatus::UnsupportedMethod, header.method);

  auto created = destination.create(*path, {header.originalSize, header.mtime});
  switch (created.outcome) {
    case archiver::CreateOutcome::Created: break;
    case archiver::CreateOutcome::Skipped: return outcome(MemberStatus::Skipped);
    case archiver::CreateOutcome::Cancelled: cancelled = true; return outcome(MemberStatus::Skipped);
    case archiver::CreateOutcome::Failed: return outcome(created.status, created.reason);
  }
  Decoded written = writeMember(reader, header, *created.file, walk, index);
  // Members held ahead take room on the disk that this one would have had on one thread: once a
  // member cannot be written, the rest keeps to this thread and this member is written again.
  if (written.status == MemberStatus::WriteFailed && walk.keepToOneThread()) {
    created.file->restart();
    written = writeMember(reader, header, *created.file, walk, index);
  }
  cancelled = written.cancelled;
  return outcome(written.status, written.reason);
}

// The size of every file member together, read from the headers alone.
std::uint64_t unpackedSize(const std::string& archivePath) {
  ArchiveReader reader(archivePath);
  std::uint64_t total = 0;
  MemberHeader header;
  while (reader.nextMember(header)) total += header.isDirectory ? 0 : header.originalSize;
  return total;
}

}  // namespace

bool isLzhArchive(const std::string& archivePath) { return ArchiveReader(archivePath).usable(); }

archiver::ExtractReport extractArchive(const std::string& archivePath, const std::string& destination,
                                       archiver::ExtractCallbacks& callbacks) {
  archiver::ExtractReport report;
  ArchiveReader reader(archivePath);
  if (!reader.usable()) return (reader.reportFailure(report), report);
  archiver::Destination folder(destination, archivePath, callbacks);
  if (!folder.usable()) return (report.fail(archiver::ArchiveFailure::Destination, folder.error()), report);
  ArchiveProgress progress(callbacks, unpackedSize(archivePath));
  const unsigned threads = archiver::decodeThreads(callbacks.threads());
  std::optional<MembersAhead> ahead;
  if (threads > 1) ahead.emplace(archivePath, archiver::intoFolder(folder), threads);
  archiver::BackgroundWriter behind([&ahead] { return ahead && ahead->threadSpare(); });
  Walk walk{folder, progress, ahead, threads > 1 ? &behind : nullptr};
  MemberHeader header;
  std::vector<std::pair<archiver::MemberPath, std::int64_t>> folderTimes;
  for (std::size_t index = 0; !report.cancelled && reader.nextMember(header); ++index) {
    if (ahead) ahead->reach(index);
    report.members.push_back(extractOne(reader, header, walk, report.cancelled, index));
    progress.memberDone(header);
    std::string ignored;
    if (header.isDirectory && report.members.back().status == MemberStatus::Ok)
      folderTimes.emplace_back(*archiver::safeMemberPath(header.name, ignored), header.mtime);
  }
  // Last, since writing into a folder changes its time.
  for (const auto& [path, mtime] : folderTimes) folder.setFolderTime(path, mtime);
  reader.reportFailure(report);
  return report;
}

namespace {

archiver::ExtractReport printMembers(ArchiveReader& reader, archiver::ByteSink& out, MembersAhead* ahead = nullptr) {
  archiver::ExtractReport report;
  MemberHeader header;
  for (std::size_t index = 0; reader.nextMember(header); ++index) {
    if (header.isDirectory || header.isSymlink) continue;
    if (ahead) ahead->reach(index);
    const auto printedAhead = ahead ? ahead->print(index, out) : std::nullopt;
    const Decoded decoded = printedAhead ? *printedAhead : reader.decode(header, out, nullptr);
    report.members.push_back({header.name, decoded.status, decoded.reason});
  }
  reader.reportFailure(report);
  return report;
}

}  // namespace

archiver::ExtractReport printArchive(const std::string& archivePath, archiver::ByteSink& out, unsigned threads) {
  ArchiveReader reader(archivePath);
  // Later members decode ahead on other threads into memory; every write stays on this thread.
  // On one thread there is nothing ahead, and no second reading of the archive.
  const unsigned decoding = archiver::decodeThreads(threads);
  if (decoding < 2) return printMembers(reader, out);
  archiver::OutputHolds holds;
  MembersAhead ahead(archivePath, archiver::printing(holds), decoding);
  return printMembers(reader, out, &ahead);
}

archiver::ExtractReport printArchive(archiver::ArchiveFile& archive, archiver::ByteSink& out) {
  ArchiveReader reader(archive);
  return printMembers(reader, out);
}

archiver::ExtractReport printArchive(archiver::ArchiveFile& archive, archiver::ByteSink& out, Workspace& workspace) {
  ArchiveReader reader(archive, workspace);
  return printMembers(reader, out);
}

bool listArchive(const std::string& archivePath, std::vector<archiver::ListedMember>& members, std::string& reason) {
  ArchiveReader reader(archivePath);
  MemberHeader header;
  while (reader.nextMember(header))
    members.push_back({header.name, header.originalSize, header.packedSize, header.method, header.crc, header.mtime,
                       header.isDirectory, header.readOnly()});
  reason = reader.failure();
  return reason.empty();
}

}  // namespace lzh
