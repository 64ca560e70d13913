#pragma once
// Checks shared by both engines' tests of members decoded ahead on other threads:
// the user sees the same questions, progress, outcomes and files as on one
// thread, and nothing of a member that was not kept stays behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include <csignal>

#include "noise.h"
#include "recording_callbacks.h"
#include "scratch_folder.h"

namespace testing_support {

using ExtractInto = std::function<archiver::ExtractReport(const std::filesystem::path& archive,
                                                          const std::filesystem::path& out, RecordingCallbacks& callbacks)>;

// The threads this process runs now.
inline std::size_t threadsRunning() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The large members of the mixed archive: more than the write buffer, so written to temporary files.
inline std::string bigMember(int n) { return noise(static_cast<std::size_t>(n == 2 ? 2 : 3) << 20, n); }

// The mixed archive holds, in this order: big1.bin (bigMember(1)), tiny.txt "t",
// empty.txt "", the folder sub/, sub/big2.bin (bigMember(2)), bad.txt whose CRC
// is wrong, ../escape.txt, sub/big3.bin (bigMember(3)) and last.txt "end".
inline void checkSameAsOnOneThread(const std::string& mixedArchive, const ExtractInto& extract) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "in", mixedArchive);
  std::vector<std::vector<std::string>> seen;
  for (const unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    RecordingCallbacks callbacks(threads);
    const auto out = scratch.path() / ("out" + std::to_string(threads));
    const auto report = extract(scratch.path() / "in", out, callbacks);
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(outcomes(report), (std::vector<std::pair<std::string, archiver::MemberStatus>>{
                                    {"big1.bin", archiver::MemberStatus::Ok},
                                    {"tiny.txt", archiver::MemberStatus::Ok},
                                    {"empty.txt", archiver::MemberStatus::Ok},
                                    {"sub/", archiver::MemberStatus::Ok},
                                    {"sub/big2.bin", archiver::MemberStatus::Ok},
                                    {"bad.txt", archiver::MemberStatus::CrcMismatch},
                                    {"../escape.txt", archiver::MemberStatus::UnsafeName},
                                    {"sub/big3.bin", archiver::MemberStatus::Ok},
                                    {"last.txt", archiver::MemberStatus::Ok}}));
    EXPECT_EQ(treeOf(out), (std::vector<std::string>{"big1.bin", "empty.txt", "last.txt", "sub/", "sub/big2.bin",
                                                     "sub/big3.bin", "tiny.txt"}));
    EXPECT_EQ(readFile(out / "big1.bin"), bigMember(1));
    EXPECT_EQ(readFile(out / "sub/big2.bin"), bigMember(2));
    EXPECT_EQ(readFile(out / "sub/big3.bin"), bigMember(3));
    EXPECT_EQ(readFile(out / "tiny.txt"), "t");
    EXPECT_EQ(readFile(out / "last.txt"), "end");
    seen.push_back(callbacks.seen);
  }
  for (const auto& names : seen) EXPECT_EQ(names, seen[0]);
}

// The questions come in member order, one at a time, and their answers hold as on one thread.
inline void checkQuestionsInMemberOrder(const std::string& mixedArchive, const ExtractInto& extract) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "in", mixedArchive);
  const auto out = scratch.path() / "out";
  for (const char* name : {"tiny.txt", "sub/big2.bin", "last.txt"}) writeFile(out / name, "old");
  RecordingCallbacks callbacks(
      4, {archiver::OverwriteAnswer::Skip, archiver::OverwriteAnswer::Overwrite, archiver::OverwriteAnswer::Skip});
  const auto report = extract(scratch.path() / "in", out, callbacks);
  EXPECT_EQ(callbacks.asked, (std::vector<std::string>{"tiny.txt", "sub/big2.bin", "last.txt"}));
  EXPECT_EQ(readFile(out / "tiny.txt"), "old");
  EXPECT_EQ(readFile(out / "sub/big2.bin"), bigMember(2));
  EXPECT_EQ(readFile(out / "last.txt"), "old");
  EXPECT_EQ(report.members[1].status, archiver::MemberStatus::Skipped);
}

// Cancel inside a later large member: what came before stays, nothing else is
// left, not even what workers had decoded further ahead.
inline void checkCancelInsideAMember(const std::string& mixedArchive, const ExtractInto& extract) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "in", mixedArchive);
  RecordingCallbacks callbacks(4, {}, "sub/big2.bin");
  const auto report = extract(scratch.path() / "in", scratch.path() / "out", callbacks);
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(callbacks.seen.back(), "sub/big2.bin");
  EXPECT_EQ(treeOf(scratch.path() / "out"), (std::vector<std::string>{"big1.bin", "empty.txt", "sub/", "tiny.txt"}));
}

// The content of third.bin below.
inline std::string thirdMemberAhead() { return noise(3 << 20, 4); }

// archive holds first.txt "one", second.txt "two" and third.bin; out already has a
// second.txt. While the question about it waits for its answer, a worker is already
// writing third.bin; whatever the answer, the walk goes on as on one thread.
inline void checkQuestionWhileDecodingAhead(const std::string& archive, const ExtractInto& extract) {
  const struct {
    archiver::OverwriteAnswer answer;
    bool cancelled;
    const char* second;
    std::vector<std::string> tree;
  } cases[] = {
      {archiver::OverwriteAnswer::Overwrite, false, "two", {"first.txt", "second.txt", "third.bin"}},
      {archiver::OverwriteAnswer::Skip, false, "old", {"first.txt", "second.txt", "third.bin"}},
      {archiver::OverwriteAnswer::Cancel, true, "old", {"first.txt", "second.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    ScratchFolder scratch;
    writeFile(scratch.path() / "in", archive);
    const auto out = scratch.path() / "out";
    writeFile(out / "second.txt", "old");
    RecordingCallbacks callbacks(2, {c.answer});
    bool aheadWhileAsked = false;
    callbacks.beforeAnswer = [&](const std::string&) {
      aheadWhileAsked = temporaryFileAppears(out, std::chrono::seconds(20));
    };
    const auto report = extract(scratch.path() / "in", out, callbacks);
    EXPECT_TRUE(aheadWhileAsked);
    EXPECT_EQ(callbacks.asked, std::vector<std::string>{"second.txt"});
    EXPECT_EQ(report.cancelled, c.cancelled);
    EXPECT_EQ(readFile(out / "second.txt"), c.second);
    EXPECT_EQ(treeOf(out), c.tree);
    if (!c.cancelled) {
      EXPECT_EQ(readFile(out / "third.bin"), thirdMemberAhead());
    }
  }
}

// A run of small members, more than a batch handed to another thread at once:
// every third in sub/, and m77.txt's CRC is wrong.
struct SmallMember {
  std::string name;
  std::string content;
  bool badCrc = false;
};

inline std::vector<SmallMember> manySmallMembers() {
  std::vector<SmallMember> members;
  for (int i = 0; i < 150; ++i) {
    const std::string name = std::string(i % 3 == 0 ? "sub/" : "") + "m" + std::to_string(i) + ".txt";
    members.push_back({name, noise(static_cast<std::size_t>(40 + 29 * i), 100 + i), i == 77});
  }
  return members;
}

// The members of manySmallMembers() before number end that a run keeps: all but the bad one.
inline std::vector<std::string> smallMembersKept(int end) {
  const auto members = manySmallMembers();
  std::vector<std::string> tree{"sub/"};
  for (int i = 0; i < end; ++i)
    if (!members[static_cast<std::size_t>(i)].badCrc) tree.push_back(members[static_cast<std::size_t>(i)].name);
  std::sort(tree.begin(), tree.end());
  return tree;
}

// Decoded ahead in batches, many small members give the same questions,
// progress, outcomes and files as on one thread; Cancel at a question in the
// middle keeps only the members before it, and nothing decoded after it.
inline void checkManySmallMembers(const std::string& archive, const ExtractInto& extract) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "in", archive);
  const auto members = manySmallMembers();
  std::vector<std::vector<std::string>> seen;
  for (const unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    const auto out = scratch.path() / ("out" + std::to_string(threads));
    writeFile(out / "m40.txt", "old");
    writeFile(out / "sub/m99.txt", "old");
    RecordingCallbacks callbacks(threads, {archiver::OverwriteAnswer::Skip, archiver::OverwriteAnswer::Overwrite});
    const auto report = extract(scratch.path() / "in", out, callbacks);
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(callbacks.asked, (std::vector<std::string>{"m40.txt", "sub/m99.txt"}));
    ASSERT_EQ(report.members.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      const auto expected = i == 40 ? archiver::MemberStatus::Skipped
                            : i == 77 ? archiver::MemberStatus::CrcMismatch
                                      : archiver::MemberStatus::Ok;
      EXPECT_EQ(report.members[i].status, expected) << members[i].name;
      if (i != 40 && i != 77) {
        EXPECT_EQ(readFile(out / members[i].name), members[i].content) << members[i].name;
      }
    }
    EXPECT_EQ(readFile(out / "m40.txt"), "old");
    EXPECT_EQ(treeOf(out), smallMembersKept(150));
    seen.push_back(callbacks.seen);
  }
  for (const auto& names : seen) EXPECT_EQ(names, seen[0]);

  for (const unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    const auto out = scratch.path() / ("cancel" + std::to_string(threads));
    writeFile(out / "m61.txt", "old");
    RecordingCallbacks callbacks(threads, {archiver::OverwriteAnswer::Cancel});
    const auto report = extract(scratch.path() / "in", out, callbacks);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.members.size(), 62u);
    EXPECT_EQ(readFile(out / "m61.txt"), "old");
    EXPECT_EQ(treeOf(out), smallMembersKept(62));
  }
}

// A run of large members, more than the workers may keep in memory, so that most of
// them wait decoded in temporary files while the walk waits for an earlier one:
// l5.bin's CRC is wrong and l7.bin is the only one above kLargestWritable.
struct LargeMember {
  std::string name;
  std::string content;
  bool badCrc = false;
};

// Members of a few hundred KiB wait decoded in memory; a member far behind them still
// fits in the look-ahead, since what waits in memory is bounded by its size.
inline std::vector<LargeMember> membersPastHeldOnes() {
  std::vector<LargeMember> members{{"first.txt", "one"}, {"second.txt", "two"}};
  for (int i = 0; i < 6; ++i) members.push_back({"held" + std::to_string(i) + ".bin", noise(200 << 10, 400 + i)});
  members.push_back({"far.bin", noise(3 << 20, 410)});
  return members;
}

// archive holds membersPastHeldOnes(); out already has a second.txt. While the question
// about it waits, a worker is already writing far.bin, past six members waiting in memory.
inline void checkLookAheadPastHeldMembers(const std::string& archive, const ExtractInto& extract) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "in", archive);
  const auto out = scratch.path() / "out";
  writeFile(out / "second.txt", "old");
  RecordingCallbacks callbacks(2, {archiver::OverwriteAnswer::Overwrite});
  bool farAhead = false;
  callbacks.beforeAnswer = [&](const std::string&) { farAhead = temporaryFileAppears(out, std::chrono::seconds(20)); };
  extract(scratch.path() / "in", out, callbacks);
  EXPECT_TRUE(farAhead);
  for (const auto& member : membersPastHeldOnes()) EXPECT_EQ(readFile(out / member.name), member.content) << member.name;
}

inline constexpr std::uint64_t kLargestWritable = 2 << 20;

inline std::vector<LargeMember> manyLargeMembers() {
  std::vector<LargeMember> members;
  for (int i = 0; i < 10; ++i)
    members.push_back({"l" + std::to_string(i) + ".bin", noise(static_cast<std::size_t>(i == 7 ? 6 : 3) << 19, 300 + i), i == 5});
  return members;
}

// Holds every file this process writes to kLargestWritable: a larger write is refused as on a full disk.
class WritesCapped {
 public:
  WritesCapped() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    capped.rlim_cur = kLargestWritable;
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~WritesCapped() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  WritesCapped(const WritesCapped&) = delete;
  WritesCapped& operator=(const WritesCapped&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// The members of manyLargeMembers() before number end that a run keeps.
inline std::vector<std::string> largeMembersKept(int end) {
  std::vector<std::string> tree;
  for (int i = 0; i < end; ++i)
    if (i != 5 && i != 7) tree.push_back("l" + std::to_string(i) + ".bin");
  return tree;
}

// While the walk waits for a large member, later ones are decoded into temporary
// files: a bad CRC and a refused write among them fail in their place and leave
// nothing, the rest land whole, progress names them as on one thread, and Cancel
// inside a member leaves only those before it.
inline void checkManyLargeMembers(const std::string& archive, const ExtractInto& extract) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "in", archive);
  const auto members = manyLargeMembers();
  std::vector<std::vector<std::string>> seen;
  for (const unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    const auto out = scratch.path() / ("out" + std::to_string(threads));
    RecordingCallbacks callbacks(threads);
    archiver::ExtractReport report;
    {
      const WritesCapped capped;
      report = extract(scratch.path() / "in", out, callbacks);
    }
    EXPECT_FALSE(report.cancelled);
    ASSERT_EQ(report.members.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      const auto expected = i == 5   ? archiver::MemberStatus::CrcMismatch
                            : i == 7 ? archiver::MemberStatus::WriteFailed
                                     : archiver::MemberStatus::Ok;
      EXPECT_EQ(report.members[i].status, expected) << members[i].name;
      if (expected == archiver::MemberStatus::Ok) {
        EXPECT_EQ(readFile(out / members[i].name), members[i].content) << members[i].name;
      }
    }
    EXPECT_EQ(treeOf(out), largeMembersKept(10));
    seen.push_back(callbacks.seen);
  }
  for (const auto& names : seen) EXPECT_EQ(names, seen[0]);

  for (const unsigned threads : {2u, 4u}) {
    SCOPED_TRACE(threads);
    const auto out = scratch.path() / ("cancel" + std::to_string(threads));
    RecordingCallbacks callbacks(threads, {}, "l3.bin");
    const auto report = extract(scratch.path() / "in", out, callbacks);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(callbacks.seen.back(), "l3.bin");
    EXPECT_EQ(treeOf(out), largeMembersKept(3));
  }
}

}  // namespace testing_support
