#pragma once
// A ZIP library that answers from scripted values and records what it was asked.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "archive/unzip_library.h"

namespace archive_testing {

struct RecordFields {
  std::uint32_t original = 0;
  std::uint32_t packed = 0;
  std::uint32_t crc = 0;
  std::uint16_t ratio = 0;
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  std::string name{};
  std::string attribute{};
  std::string method{};
};

inline archive::FindRecord makeRecord(const RecordFields& f) {
  archive::FindRecord r{};
  const auto put = [&r](std::size_t at, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) r[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put(archive::record::kOriginalSize, f.original, 4);
  put(archive::record::kPackedSize, f.packed, 4);
  put(archive::record::kCrc, f.crc, 4);
  put(12, 0xFFFFFFFF, 4);  // flags and OS type are not read
  put(16, 0xFFFFFFFF, 4);
  put(archive::record::kRatio, f.ratio, 2);
  put(archive::record::kDate, f.date, 2);
  put(archive::record::kTime, f.time, 2);
  std::memcpy(r.data() + archive::record::kName, f.name.data(), f.name.size());
  std::memcpy(r.data() + archive::record::kAttribute, f.attribute.data(), f.attribute.size());
  std::memcpy(r.data() + archive::record::kMethod, f.method.data(), f.method.size());
  return r;
}

class FakeUnZipLibrary : public archive::UnZipLibrary {
 public:
  std::int32_t UnZip(archive::WindowHandle hwnd, const std::string& commandLine, std::string& buffer) override {
    calls.push_back("UnZip " + std::to_string(hwnd) + " " + commandLine);
    bufferSizes.push_back(buffer.size());
    if (!buffer.empty() && std::count(buffer.begin(), buffer.end(), '\0') != static_cast<long>(buffer.size()))
      calls.push_back("buffer not cleared");
    buffer.replace(0, std::min(output.size(), buffer.size()), output.substr(0, buffer.size()));
    return result;
  }
  std::uint16_t UnZipGetVersion() override { return version; }
  std::int32_t UnZipGetRunning() override { return running; }
  std::int32_t UnZipGetBackGroundMode() override { return backgroundMode; }
  std::int32_t UnZipSetBackGroundMode(std::int32_t mode) override {
    calls.push_back("SetBackGroundMode " + std::to_string(mode));
    return 1;
  }
  std::int32_t UnZipGetCursorMode() override { return cursorMode; }
  std::int32_t UnZipSetCursorMode(std::int32_t mode) override {
    calls.push_back("SetCursorMode " + std::to_string(mode));
    return 1;
  }
  std::int32_t UnZipCheckArchive(const std::string& archive, std::int32_t mode) override {
    calls.push_back("CheckArchive " + archive + " " + std::to_string(mode));
    return checkResult;
  }
  std::int32_t UnZipConfigDialog(archive::WindowHandle hwnd, std::string& buffer, std::int32_t mode) override {
    calls.push_back("ConfigDialog " + std::to_string(hwnd) + " " + std::to_string(mode));
    optionsSeen = buffer;
    buffer.replace(0, dialogWrites.size(), dialogWrites);
    return dialogResult;
  }
  archive::ArchiveHandle UnZipOpenArchive(archive::WindowHandle hwnd, const std::string& archive,
                                          std::uint32_t mode) override {
    calls.push_back("OpenArchive " + std::to_string(hwnd) + " " + archive + " " + std::to_string(mode));
    return openHandle;
  }
  std::int32_t UnZipFindFirst(archive::ArchiveHandle handle, const std::string& pattern,
                              archive::FindRecord& found) override {
    calls.push_back("FindFirst " + std::to_string(handle) + " " + pattern);
    return nextRecord(found);
  }
  std::int32_t UnZipFindNext(archive::ArchiveHandle handle, archive::FindRecord& found) override {
    calls.push_back("FindNext " + std::to_string(handle));
    return nextRecord(found);
  }
  std::int32_t UnZipCloseArchive(archive::ArchiveHandle handle) override {
    calls.push_back("CloseArchive " + std::to_string(handle));
    return 0;
  }
  std::string ansiToUtf8(std::string_view ansi) const override { return std::string(ansi); }

  // Scripted answers.
  std::int32_t result = 0;
  std::string output;
  std::uint16_t version = 0;
  std::int32_t running = 0;
  std::int32_t backgroundMode = 0;
  std::int32_t cursorMode = 0;
  std::int32_t checkResult = 0;
  std::int32_t dialogResult = 0;
  std::string dialogWrites;
  archive::ArchiveHandle openHandle = 0;
  std::deque<archive::FindRecord> records;

  // What was asked.
  std::vector<std::string> calls;
  std::vector<std::size_t> bufferSizes;
  std::string optionsSeen;

 private:
  std::int32_t nextRecord(archive::FindRecord& found) {
    if (records.empty()) return -1;
    found = records.front();
    records.pop_front();
    return 0;
  }
};

class RecordingNotices : public archive::UnZipNotices {
 public:
  void exclamation(const std::string& caption, const std::string& text) override {
    shown.push_back(caption + " | " + text);
  }
  std::vector<std::string> shown;
};

}  // namespace archive_testing
