#pragma once
// cUnZip: the ZIP library as properties and methods. Keeps the command line,
// output and result of the last run, names result codes and reads an archive's
// entry list. Plain C++: the library and the message box come in as interfaces.
#include <cstdint>
#include <string>
#include <vector>

#include "archive/unzip_entry.h"
#include "archive/unzip_library.h"

namespace archive {

class cUnZip {
 public:
  // appTitle is the caption of the message box ListByFind shows.
  cUnZip(UnZipLibrary& library, UnZipNotices& notices, std::string appTitle);

  std::uint16_t Version();
  bool Running();
  bool BackGroundMode();
  void BackGroundMode(bool bNewValue);
  bool CheckArchive(const std::string& strZipFile);
  const std::string& CommandLine() const { return commandLine_; }
  void CommandLine(const std::string& strCommandLine);
  const std::string& OutPut() const { return output_; }
  bool CursorMode();
  void CursorMode(bool blnNewValue);
  std::int32_t ReturnCode() const { return returnCode_; }
  std::int16_t TestMode() const { return testMode_; }
  void TestMode(std::int16_t intNewTestMode) { testMode_ = intNewTestMode; }
  std::string ErrString() const;
  std::string ConfigDialog(std::string& strOption, std::int32_t lngMode);
  std::int16_t MaxFileCount() const { return maxFileCount_; }
  void MaxFileCount(std::int16_t intNewMaxCount) { maxFileCount_ = intNewMaxCount; }
  WindowHandle hwnd() const { return hwnd_; }
  void hwnd(WindowHandle lngNewhWnd) { hwnd_ = lngNewhWnd; }
  std::int16_t SetArcFile(const std::string& strArcFile);

  std::string FileName(std::int16_t intIndex) const { return entry(intIndex).FileName; }
  std::string FilePath(std::int16_t intIndex) const { return entry(intIndex).FilePath; }
  std::string FileOriginal(std::int16_t intIndex) const { return entry(intIndex).FileOriginal; }
  std::string FilePacked(std::int16_t intIndex) const { return entry(intIndex).FilePacked; }
  std::string FileRatio(std::int16_t intIndex) const { return entry(intIndex).FileRatio; }
  // "yy/mm/dd" of the stored date text (see shortDate).
  std::string FileDate(std::int16_t intIndex) const { return shortDate(entry(intIndex).FileDate); }
  std::string FileTime(std::int16_t intIndex) const { return entry(intIndex).FileTime; }
  std::string FileAttr(std::int16_t intIndex) const { return entry(intIndex).FileAttr; }
  std::string FileType(std::int16_t intIndex) const { return entry(intIndex).FileType; }
  std::string FileCRC(std::int16_t intIndex) const { return entry(intIndex).FileCRC; }

  // The size of the output buffer of the next run: (MaxFileCount + 4) × 81.
  std::size_t outputBufferSize() const;

 private:
  std::int16_t ListByFind(const std::string& strArcFile);
  std::int16_t ListByCommand(const std::string& strArcFile);
  const ArcEntry& entry(std::int16_t intIndex) const;

  UnZipLibrary& library_;
  UnZipNotices& notices_;
  std::string appTitle_;
  WindowHandle hwnd_ = 0;
  std::string commandLine_;
  std::string output_;
  std::int32_t returnCode_ = 0;
  std::int16_t testMode_ = 0;
  std::int16_t maxFileCount_ = 256;
  std::uint16_t version_ = 0;
  std::vector<ArcEntry> entries_;
};

}  // namespace archive
