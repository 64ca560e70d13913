#include "common/destination.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>

#include "common/output_folder.h"
#include "support/scratch_folder.h"

using archiver::CreateOutcome;
using archiver::Destination;
using archiver::MemberPath;
using archiver::MemberStatus;
using archiver::OverwriteAnswer;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::treeOf;
using testing_support::writeFile;

namespace {

class ScriptedAnswers : public archiver::ExtractCallbacks {
 public:
  explicit ScriptedAnswers(std::deque<OverwriteAnswer> answers = {}) : answers_(std::move(answers)) {}
  OverwriteAnswer askOverwrite(const archiver::OverwriteQuestion& question) override {
    asked.push_back(question.path);
    questions.push_back(question);
    EXPECT_FALSE(answers_.empty()) << "unexpected question about " << question.path;
    if (answers_.empty()) return OverwriteAnswer::Cancel;
    const auto answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  std::vector<std::string> asked;
  std::vector<archiver::OverwriteQuestion> questions;

 private:
  std::deque<OverwriteAnswer> answers_;
};

MemberPath pathOf(std::vector<std::string> components) { return MemberPath{std::move(components)}; }

bool writeMember(Destination& destination, const MemberPath& path, const std::string& content) {
  auto created = destination.create(path);
  if (created.outcome != CreateOutcome::Created) return false;
  return created.file->write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()) &&
         created.file->commit(1'000'000'000, false);
}

}  // namespace

TEST(Destination, AMemberAppearsUnderItsNameOnlyWhenCommitted) {
  ScratchFolder scratch;
  ScriptedAnswers callbacks;
  Destination destination(scratch / "out/new", scratch / "a.lzh", callbacks);
  ASSERT_TRUE(destination.usable()) << destination.error();

  auto created = destination.create(pathOf({"sub", "表.txt"}));
  ASSERT_EQ(created.outcome, CreateOutcome::Created) << created.reason;
  const std::string content(3'000'000, 'x');  // more than one buffer
  ASSERT_TRUE(created.file->write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
  const auto pending = treeOf(scratch.path() / "out/new/sub");
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_NE(pending[0], "表.txt");

  ASSERT_TRUE(created.file->commit(1'234'567'890, true)) << created.file->error();
  EXPECT_EQ(treeOf(scratch.path() / "out/new"), (std::vector<std::string>{"sub/", "sub/表.txt"}));
  EXPECT_EQ(readFile(scratch.path() / "out/new/sub/表.txt"), content);
  struct stat info {};
  ASSERT_EQ(::stat((scratch / "out/new/sub/表.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 1'234'567'890);
  EXPECT_EQ(info.st_mode & 0222, 0u);
}

// Small writes are gathered and large ones may bypass the buffer: the file still holds every write in order.
TEST(Destination, WritesOfMixedSizesLandInOrder) {
  ScratchFolder scratch;
  ScriptedAnswers callbacks;
  Destination destination(scratch / "out", scratch / "a.zip", callbacks);
  ASSERT_TRUE(destination.usable()) << destination.error();
  auto created = destination.create(pathOf({"mixed.bin"}), {5'000'000, 0});
  ASSERT_EQ(created.outcome, CreateOutcome::Created) << created.reason;
  std::string content;
  for (const std::size_t size : {100'000, 3, 700'000, 300'000, 65'536, 10, 65'535, 2'000'000, 1, 400'000, 5}) {
    const std::string piece(size, static_cast<char>('a' + content.size() % 26));
    content += piece;
    ASSERT_TRUE(created.file->write(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
  }
  ASSERT_TRUE(created.file->commit(1'000'000'000, false)) << created.file->error();
  EXPECT_EQ(readFile(scratch.path() / "out/mixed.bin"), content);
}

TEST(Destination, AnAbandonedMemberLeavesNothingBehind) {
  ScratchFolder scratch;
  ScriptedAnswers callbacks;
  Destination destination(scratch / "out", scratch / "a.lzh", callbacks);
  {
    auto created = destination.create(pathOf({"half.bin"}));
    ASSERT_EQ(created.outcome, CreateOutcome::Created);
    ASSERT_TRUE(created.file->write(reinterpret_cast<const std::uint8_t*>("abc"), 3));
  }
  EXPECT_TRUE(treeOf(scratch.path() / "out").empty());
}

// The folders a/b/c of a bad a/b/c/d.txt would stay behind, empty, looking like part of the archive.
TEST(Destination, AnAbandonedMemberTakesAwayTheFoldersMadeForIt) {
  ScratchFolder scratch;
  ScriptedAnswers callbacks;
  std::filesystem::create_directories(scratch.path() / "out/there/before");
  Destination destination(scratch / "out", scratch / "a.lzh", callbacks);
  ASSERT_TRUE(writeMember(destination, pathOf({"a", "kept.txt"}), "kept"));
  for (const auto& path : {pathOf({"a", "b", "c", "d.txt"}), pathOf({"there", "before", "new", "e.txt"}), pathOf({"f", "g.txt"})}) {
    auto created = destination.create(path);
    ASSERT_EQ(created.outcome, CreateOutcome::Created) << path.text();
    ASSERT_TRUE(created.file->write(reinterpret_cast<const std::uint8_t*>("abc"), 3));
  }
  EXPECT_EQ(treeOf(scratch.path() / "out"), (std::vector<std::string>{"a/", "a/kept.txt", "there/", "there/before/"}));
}

// A member that fits the buffer needs no temporary file: nothing exists until it is
// committed, and then it appears whole under its own name with its time and mode.
TEST(Destination, ASmallNewMemberAppearsOnlyWhenCommittedWithNoTemporaryFile) {
  ScratchFolder scratch;
  ScriptedAnswers callbacks;
  Destination destination(scratch / "out", scratch / "a.lzh", callbacks);
  auto created = destination.create(pathOf({"sub", "小.txt"}), {5, 1'234'567'890});
  ASSERT_EQ(created.outcome, CreateOutcome::Created) << created.reason;
  ASSERT_TRUE(created.file->write(reinterpret_cast<const std::uint8_t*>("small"), 5));
  EXPECT_TRUE(treeOf(scratch.path() / "out/sub").empty());

  ASSERT_TRUE(created.file->commit(1'234'567'890, true)) << created.file->error();
  EXPECT_EQ(treeOf(scratch.path() / "out"), (std::vector<std::string>{"sub/", "sub/小.txt"}));
  EXPECT_EQ(readFile(scratch.path() / "out/sub/小.txt"), "small");
  struct stat info {};
  ASSERT_EQ(::stat((scratch / "out/sub/小.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 1'234'567'890);
  EXPECT_EQ(info.st_mode & 0222, 0u);
}

// The user was asked nothing about a name that was free: a file that takes the name
// while the member is decoded stays as it is, small member or large.
TEST(Destination, AFileThatTakesTheNameMeanwhileIsNeverOverwritten) {
  for (const std::size_t size : {std::size_t{3}, std::size_t{3'000'000}}) {
    ScratchFolder scratch;
    ScriptedAnswers callbacks;
    Destination destination(scratch / "out", scratch / "a.lzh", callbacks);
    auto created = destination.create(pathOf({"x.txt"}), {size, 0});
    ASSERT_EQ(created.outcome, CreateOutcome::Created) << created.reason;
    const std::string content(size, 'n');
    ASSERT_TRUE(created.file->write(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
    writeFile(scratch.path() / "out/x.txt", "other");
    EXPECT_FALSE(created.file->commit(0, false)) << size;
    EXPECT_FALSE(created.file->error().empty()) << size;
    created.file.reset();
    EXPECT_EQ(treeOf(scratch.path() / "out"), (std::vector<std::string>{"x.txt"})) << size;
    EXPECT_EQ(readFile(scratch.path() / "out/x.txt"), "other") << size;
  }
}

// A killed run leaves its temporary files; the next run into the same folders clears
// them, but not one that a running extraction holds, nor a file that is not ours.
TEST(Destination, ClearsTemporaryFilesThatAKilledRunLeft) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "out/.tarvolin-4242-0.part", "stale");
  writeFile(scratch.path() / "out/sub/.tarvolin-4242-1.part", "stale");
  writeFile(scratch.path() / "out/sub/.tarvolin-notes.txt", "not ours");
  writeFile(scratch.path() / "out/busy/.tarvolin-4243-0.part", "held");
  const int held = ::open((scratch / "out/busy/.tarvolin-4243-0.part").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ScriptedAnswers callbacks;
  Destination destination(scratch / "out", scratch / "a.lzh", callbacks);
  for (const auto& path : {pathOf({"top.txt"}), pathOf({"sub", "a.txt"}), pathOf({"busy", "b.txt"})})
    ASSERT_TRUE(writeMember(destination, path, "new")) << path.text();
  ::close(held);
  EXPECT_EQ(treeOf(scratch.path() / "out"),
            (std::vector<std::string>{"busy/", "busy/.tarvolin-4243-0.part", "busy/b.txt", "sub/", "sub/.tarvolin-notes.txt",
                                      "sub/a.txt", "top.txt"}));
}

TEST(Destination, NeverWritesThroughALinkOrOverTheArchive) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "outside/keep.txt", "outside");
  writeFile(scratch.path() / "out/a.lzh", "archive");
  std::filesystem::create_directory_symlink(scratch.path() / "outside", scratch.path() / "out/linkdir");
  std::filesystem::create_symlink(scratch.path() / "outside/keep.txt", scratch.path() / "out/linkfile");
  ScriptedAnswers callbacks({OverwriteAnswer::OverwriteAll});
  Destination destination(scratch / "out", scratch / "out/a.lzh", callbacks);

  auto throughFolder = destination.create(pathOf({"linkdir", "keep.txt"}));
  EXPECT_EQ(throughFolder.outcome, CreateOutcome::Failed);
  std::string reason;
  EXPECT_FALSE(destination.createFolder(pathOf({"linkdir", "new"}), reason));
  EXPECT_FALSE(reason.empty());

  auto overArchive = destination.create(pathOf({"a.lzh"}));
  EXPECT_EQ(overArchive.outcome, CreateOutcome::Failed);
  EXPECT_EQ(overArchive.status, MemberStatus::UnsafeName);

  // Replacing a link replaces the link itself, never the file it points to.
  ASSERT_TRUE(writeMember(destination, pathOf({"linkfile"}), "member"));
  EXPECT_FALSE(std::filesystem::is_symlink(scratch.path() / "out/linkfile"));
  EXPECT_EQ(readFile(scratch.path() / "out/linkfile"), "member");

  EXPECT_EQ(treeOf(scratch.path() / "outside"), (std::vector<std::string>{"keep.txt"}));
  EXPECT_EQ(readFile(scratch.path() / "outside/keep.txt"), "outside");
  EXPECT_EQ(readFile(scratch.path() / "out/a.lzh"), "archive");
}

TEST(Destination, FollowsTheOverwriteAnswers) {
  struct Case {
    std::deque<OverwriteAnswer> answers;
    std::vector<CreateOutcome> outcomes;  // for x.txt, then y.txt
    std::vector<std::string> tree;
    std::string xContent;
  };
  const Case cases[] = {
      {{OverwriteAnswer::Overwrite, OverwriteAnswer::Skip}, {CreateOutcome::Created, CreateOutcome::Skipped}, {"x.txt", "y.txt"}, "new"},
      {{OverwriteAnswer::OverwriteAll}, {CreateOutcome::Created, CreateOutcome::Created}, {"x.txt", "y.txt"}, "new"},
      {{OverwriteAnswer::SkipAll}, {CreateOutcome::Skipped, CreateOutcome::Skipped}, {"x.txt", "y.txt"}, "old"},
      {{OverwriteAnswer::KeepBoth, OverwriteAnswer::KeepBoth}, {CreateOutcome::Created, CreateOutcome::Created},
       {"x (2).txt", "x.txt", "y (2).txt", "y.txt"}, "old"},
      {{OverwriteAnswer::Cancel}, {CreateOutcome::Cancelled}, {"x.txt", "y.txt"}, "old"},
  };
  for (const auto& c : cases) {
    ScratchFolder scratch;
    writeFile(scratch.path() / "x.txt", "old");
    writeFile(scratch.path() / "y.txt", "old");
    ScriptedAnswers callbacks(c.answers);
    Destination destination(scratch.path().string(), scratch / "a.lzh", callbacks);
    const char* names[] = {"x.txt", "y.txt"};
    for (std::size_t i = 0; i < c.outcomes.size(); ++i) {
      auto created = destination.create(pathOf({names[i]}));
      EXPECT_EQ(created.outcome, c.outcomes[i]) << names[i];
      if (created.file) {
        ASSERT_TRUE(created.file->write(reinterpret_cast<const std::uint8_t*>("new"), 3));
        ASSERT_TRUE(created.file->commit(0, false));
      }
    }
    EXPECT_EQ(treeOf(scratch.path()), c.tree);
    EXPECT_EQ(readFile(scratch.path() / "x.txt"), c.xContent);
    EXPECT_EQ(callbacks.asked.size(), c.answers.size());
  }
}

// The user compares the two files before choosing: the one on disk and the member.
TEST(Destination, TheQuestionGivesSizeAndTimeOfBothFiles) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "表.txt", "old text");
  const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (scratch / "表.txt").c_str(), times, 0), 0);
  ScriptedAnswers callbacks({OverwriteAnswer::Skip});
  Destination destination(scratch.path().string(), scratch / "a.lzh", callbacks);
  EXPECT_EQ(destination.create(pathOf({"表.txt"}), {70'000, 1'234'567'890}).outcome, CreateOutcome::Skipped);
  ASSERT_EQ(callbacks.questions.size(), 1u);
  const archiver::OverwriteQuestion& question = callbacks.questions[0];
  EXPECT_EQ(question.path, "表.txt");
  ASSERT_TRUE(question.onDisk.has_value());
  EXPECT_EQ(question.onDisk->size, 8u);
  EXPECT_EQ(question.onDisk->mtime, 1'000'000'000);
  EXPECT_EQ(question.inArchive.size, 70'000u);
  EXPECT_EQ(question.inArchive.mtime, 1'234'567'890);
}

TEST(Destination, RefusesToReplaceAFolderWithAFile) {
  ScratchFolder scratch;
  ScriptedAnswers callbacks;
  Destination destination(scratch.path().string(), scratch / "a.lzh", callbacks);
  std::string reason;
  ASSERT_TRUE(destination.createFolder(pathOf({"d", "e"}), reason)) << reason;
  EXPECT_TRUE(destination.createFolder(pathOf({"d"}), reason)) << "an existing folder is fine";
  EXPECT_EQ(destination.create(pathOf({"d", "e"})).outcome, CreateOutcome::Failed);
  EXPECT_EQ(treeOf(scratch.path()), (std::vector<std::string>{"d/", "d/e/"}));
}

// Junctions and symbolic links name another place and are never followed; cloud-file
// placeholders and deduplicated files hold their own data and are ordinary entries.
TEST(OutputFolder, OnlyReparsePointsThatNameAnotherPlaceCountAsLinks) {
  const std::pair<std::uint32_t, bool> tags[] = {
      {0xA0000003, true},   // mount point (junction)
      {0xA000000C, true},   // symbolic link
      {0xA000001D, true},   // WSL symbolic link
      {0x9000001A, false},  // cloud file placeholder
      {0x9000601A, false},  // cloud file placeholder, another provider
      {0x80000013, false},  // deduplicated file
  };
  for (const auto& [tag, surrogate] : tags) EXPECT_EQ(archiver::detail::isNameSurrogate(tag), surrogate) << std::hex << tag;
}
