#pragma once
// The destination folder of an extraction. A member appears under its name
// only when committed whole: one that fits the buffer is written straight to a
// new name then, a larger one or one replacing a file goes through a temporary
// file. Nothing is written outside the folder, through a link, or over the
// archive being read.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "extract_types.h"
#include "held_bytes.h"
#include "member_path.h"

namespace archiver {

namespace detail {
class OutputFolder;
class TempFile;
struct FileIdentity;
class FolderTrail;
class Spool;
}  // namespace detail

// A member's bytes decoded before its place is settled; removed unless a MemberFile takes them.
class HeldMember : public HeldBytes {
 public:
  explicit HeldMember(std::unique_ptr<detail::Spool> spool);
  ~HeldMember() override;
  HeldMember(const HeldMember&) = delete;
  HeldMember& operator=(const HeldMember&) = delete;
  bool write(const std::uint8_t* data, std::size_t size) override;
  const std::string& error() const override;
  bool onDisk() const override;

 private:
  friend class MemberFile;
  std::unique_ptr<detail::Spool> spool_;
};

class MemberFile : public ByteSink {
 public:
  // replacing: a file of that name is there; expectedSize sizes the buffer.
  MemberFile(std::string name, bool replacing, std::uint64_t expectedSize, std::unique_ptr<detail::FolderTrail> trail);
  // Unless it was committed: removes the temporary file and the folders made for it.
  ~MemberFile() override;
  MemberFile(const MemberFile&) = delete;
  MemberFile& operator=(const MemberFile&) = delete;

  bool write(const std::uint8_t* data, std::size_t size) override;
  // Takes the bytes of a member decoded ahead, in place of what this file held.
  void take(HeldMember& held);
  // Drops what was written, temporary file and all, to write the member again from its start.
  void restart();
  // Gives the file its name, modification time (seconds since 1970, UTC) and read-only flag.
  bool commit(std::int64_t mtime, bool readOnly);
  const std::string& error() const { return error_; }
  // The disk had no room for what was written, the file's name or its folders.
  bool diskFull() const;

 private:
  std::unique_ptr<detail::Spool> spool_;
  std::string name_;
  bool replacing_;
  std::uint64_t expectedSize_;
  std::unique_ptr<detail::FolderTrail> trail_;
  bool committed_ = false;
  std::string error_;
};

enum class CreateOutcome { Created, Skipped, Cancelled, Failed };

struct CreatedFile {
  CreateOutcome outcome = CreateOutcome::Failed;
  std::unique_ptr<MemberFile> file;  // set when Created
  MemberStatus status = MemberStatus::WriteFailed;  // why, when Failed
  std::string reason;
};

class Destination {
 public:
  // root (UTF-8) is created when missing; archivePath is the archive being extracted.
  Destination(const std::string& root, const std::string& archivePath, ExtractCallbacks& callbacks);
  ~Destination();
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  // False when the root could not be opened; error() says why.
  bool usable() const { return root_ != nullptr; }
  const std::string& error() const { return error_; }

  bool createFolder(const MemberPath& path, std::string& reason);
  // Gives a folder its modification time; call it after the folder's members are written.
  bool setFolderTime(const MemberPath& path, std::int64_t mtime);
  // Asks the callbacks before replacing an existing file; incoming: the member's size and time.
  CreatedFile create(const MemberPath& path, const FileFacts& incoming = {});
  // Somewhere a worker may decode a member before it is created; called on the caller's thread,
  // written on any. Null when unusable.
  std::unique_ptr<HeldMember> hold(std::uint64_t expectedSize);

 private:
  // The folders down to the one that holds the path's last component, made when missing.
  std::unique_ptr<detail::FolderTrail> openParent(const MemberPath& path, std::string& reason);
  // The answer for an existing file, remembering "all" answers.
  OverwriteAnswer answerFor(const OverwriteQuestion& question);
  std::string freeNameBeside(const detail::OutputFolder& folder, const std::string& name) const;
  CreatedFile createIn(std::unique_ptr<detail::FolderTrail>& trail, const MemberPath& path, const FileFacts& incoming);

  std::unique_ptr<detail::OutputFolder> root_;
  std::unique_ptr<detail::FileIdentity> archive_;
  ExtractCallbacks& callbacks_;
  std::string error_;
  std::set<std::string> swept_;  // folders cleared of stale temporary files in this run
  bool overwriteAll_ = false;
  bool skipAll_ = false;
};

}  // namespace archiver
