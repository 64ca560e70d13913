#pragma once
// Callbacks that answer from a script and record what the engine asked and
// told: the questions and the members progress named; they can cancel inside a member.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/extract_types.h"

namespace testing_support {

class RecordingCallbacks : public archiver::ExtractCallbacks {
 public:
  // cancelInside: the member whose second progress call cancels.
  RecordingCallbacks(unsigned threadCount, std::deque<archiver::OverwriteAnswer> answers = {}, std::string cancelInside = {})
      : threadCount_(threadCount), answers_(std::move(answers)), cancelInside_(std::move(cancelInside)) {}
  unsigned threads() override { return threadCount_; }
  archiver::OverwriteAnswer askOverwrite(const archiver::OverwriteQuestion& question) override {
    asked.push_back(question.path);
    if (beforeAnswer) beforeAnswer(question.path);
    if (answers_.empty()) return archiver::OverwriteAnswer::Cancel;
    const archiver::OverwriteAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  bool progress(const std::string& member, std::uint64_t, std::uint64_t) override {
    if (seen.empty() || seen.back() != member) seen.push_back(member);
    return member != cancelInside_ || ++callsInside_ < 2;
  }
  std::vector<std::string> asked;
  std::function<void(const std::string&)> beforeAnswer;  // runs while a question waits for its answer
  std::vector<std::string> seen;  // members in the order progress named them

 private:
  unsigned threadCount_;
  std::deque<archiver::OverwriteAnswer> answers_;
  std::string cancelInside_;
  int callsInside_ = 0;
};

inline std::vector<std::pair<std::string, archiver::MemberStatus>> outcomes(const archiver::ExtractReport& report) {
  std::vector<std::pair<std::string, archiver::MemberStatus>> out;
  for (const auto& member : report.members) out.emplace_back(member.name, member.status);
  return out;
}

// Waits (at most timeout) until folder holds a temporary file of a running
// extraction: a member's bytes being written before it has its name.
inline bool temporaryFileAppears(const std::filesystem::path& folder, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.path().extension() == ".part") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

}  // namespace testing_support
