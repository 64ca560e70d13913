#pragma once
// Checks shared by both engines' tests of printing with later members decoded
// ahead on other threads: the same bytes and the same report as on one thread,
// whatever the members hold, and every write from the caller's thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "members_ahead_checks.h"
#include "string_sink.h"

namespace testing_support {

// Compressible bytes: a packed member of this many decodes for a while.
inline std::string text(std::size_t size, std::uint32_t seed) {
  std::string out = noise(size, seed);
  for (char& c : out) c = static_cast<char>('a' + (static_cast<unsigned char>(c) & 7));
  return out;
}

// Every archive printed starts with a packed member this large, which the caller
// decodes for a while, so that the workers are well ahead of it.
inline constexpr std::size_t kFirstPrinted = 3 << 20;

// Keeps what it takes up to a cap, refusing any write that would pass it (as a full disk
// would), and notes the most threads the process ran and whether any write came from
// a thread other than the one that made it.
class PrintSink : public StringSink {
 public:
  explicit PrintSink(std::size_t cap) : cap_(cap) {}
  bool write(const std::uint8_t* data, std::size_t size) override {
    mostThreads = std::max(mostThreads, threadsRunning());
    elsewhere = elsewhere || std::this_thread::get_id() != maker_;
    return text.size() + size <= cap_ && StringSink::write(data, size);
  }
  std::size_t mostThreads = 0;
  bool elsewhere = false;

 private:
  std::size_t cap_;
  std::thread::id maker_ = std::this_thread::get_id();
};

using PrintOn = std::function<archiver::ExtractReport(const std::filesystem::path& archive, archiver::ByteSink& out,
                                                      unsigned threads)>;

struct PrintCase {
  const char* name;
  std::string archive;
};

// Each archive printed on 2 and 4 threads gives the bytes, members, failure and cancel flag
// of one thread, with the whole output taken and with output refused part way.
inline void checkPrintedAsOnOneThread(const std::vector<PrintCase>& cases, const PrintOn& print) {
  struct Printed {
    std::string bytes;
    std::vector<std::tuple<std::string, archiver::MemberStatus, std::string>> members;
    std::string failure;
    bool cancelled = false;
  };
  const auto printed = [&](const std::filesystem::path& archive, unsigned threads, PrintSink& sink) {
    const auto report = print(archive, sink, threads);
    Printed out{sink.text, {}, report.failure, report.cancelled};
    for (const auto& member : report.members) out.members.emplace_back(member.name, member.status, member.reason);
    return out;
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = scratch.path() / "in";
    writeFile(path, c.archive);
    // The whole output, and output refused part way, as by a full disk (the last cap
    // falls a few blocks into the mixed sizes' d.bin).
    for (const std::size_t cap : {c.archive.size() * 100, kFirstPrinted + 150000, kFirstPrinted + 1100000}) {
      SCOPED_TRACE(cap);
      PrintSink oneSink(cap);
      const Printed one = printed(path, 1, oneSink);
      EXPECT_EQ(oneSink.mostThreads, 1u);
      for (const unsigned threads : {2u, 4u}) {
        SCOPED_TRACE(threads);
        PrintSink sink(cap);
        const Printed several = printed(path, threads, sink);
        EXPECT_TRUE(several.bytes == one.bytes) << several.bytes.size() << " bytes against " << one.bytes.size();
        EXPECT_EQ(several.members, one.members);
        EXPECT_EQ(several.failure, one.failure);
        EXPECT_EQ(several.cancelled, one.cancelled);
        EXPECT_GT(sink.mostThreads, 1u);  // workers decoded ahead
        EXPECT_FALSE(sink.elsewhere);     // yet every write came from the caller's thread
      }
    }
  }
}

}  // namespace testing_support
