#include "archive/cUnZip.h"

#include <gtest/gtest.h>

#include "fake_unzip_library.h"

namespace {

using archive::cUnZip;
using archive_testing::FakeUnZipLibrary;
using archive_testing::makeRecord;
using archive_testing::RecordingNotices;

class CUnZipTest : public ::testing::Test {
 protected:
  FakeUnZipLibrary library;
  RecordingNotices notices;
  cUnZip zip{library, notices, "tarvolin"};
};

TEST_F(CUnZipTest, StartsWithTheInitialValues) {
  EXPECT_EQ(zip.MaxFileCount(), 256);
  EXPECT_EQ(zip.TestMode(), 0);
  EXPECT_EQ(zip.hwnd(), 0u);
  EXPECT_EQ(zip.ReturnCode(), 0);
  EXPECT_EQ(zip.ErrString(), "");
  EXPECT_EQ(zip.CommandLine(), "");
  EXPECT_EQ(zip.OutPut(), "");
  zip.CommandLine("-e a.zip C:\\out\\");
  EXPECT_EQ(library.bufferSizes, std::vector<std::size_t>{21060});
}

TEST_F(CUnZipTest, SizesTheOutputBufferFromMaxFileCount) {
  const std::pair<std::int16_t, std::size_t> cases[] = {{0, 324}, {1, 405}, {256, 21060}, {400, 32724}};
  for (const auto& [count, size] : cases) {
    zip.MaxFileCount(count);
    zip.CommandLine("-l a.zip");
    EXPECT_EQ(library.bufferSizes.back(), size) << count;
  }
}

TEST_F(CUnZipTest, RunsTheCommandLineWithTheOwnerWindowAndKeepsItsOutcome) {
  zip.hwnd(0x1234);
  library.output = std::string("extracted a.txt\n\0after the NUL", 30);
  zip.CommandLine("-e \"C:\\my files\\a.zip\" C:\\out\\");
  EXPECT_EQ(library.calls, std::vector<std::string>{"UnZip 4660 -e \"C:\\my files\\a.zip\" C:\\out\\"});
  EXPECT_EQ(zip.CommandLine(), "-e \"C:\\my files\\a.zip\" C:\\out\\");
  EXPECT_EQ(zip.OutPut(), "extracted a.txt\n");
  EXPECT_EQ(zip.ReturnCode(), 0);

  library.result = 0x800C;
  zip.CommandLine("-e b.zip C:\\out\\");
  EXPECT_EQ(zip.OutPut(), "");  // a failed run keeps no output
  EXPECT_EQ(zip.ReturnCode(), 0x800C);
  EXPECT_EQ(zip.CommandLine(), "-e b.zip C:\\out\\");
  EXPECT_EQ(zip.ErrString(), "格納ﾌｧｲﾙのﾁｪｯｸｻﾑが合っていません。");
}

TEST_F(CUnZipTest, MarksOutputThatFilledTheWholeBuffer) {
  zip.MaxFileCount(0);
  const std::string full(324, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {full, full + "\n[More...]"},
      {full.substr(0, 323), full.substr(0, 323)},
      {"", ""},
  };
  for (const auto& [written, shown] : cases) {
    library.output = written;
    zip.CommandLine("-l a.zip");
    EXPECT_EQ(zip.OutPut(), shown) << written.size();
  }
}

TEST(ErrString, NamesEveryResultCode) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, ""},
      {0x8005, "展開する為のﾃﾞｨｽｸの空きが足りません。"},
      {0x8006, "展開先のﾌｧｲﾙはﾘｰﾄﾞｵﾝﾘｰです。"},
      {0x8007, "ﾕｰｻﾞｰによって展開をｽｷｯﾌﾟされました。"},
      {0x8008, "格納ﾌｧｲﾙの種類がMS-DOSで扱える形式(BINARY 及び TEXT)以外です。"},
      {0x8009, "UnZip32.DLLで扱えない格納ﾓｰﾄﾞで格納されています。"},
      {0x800A, "格納ﾌｧｲﾙにﾊﾟｽﾜｰﾄﾞがかかっています。"},
      {0x800B, "格納ﾌｧｲﾙがUnZip32.DLLが対応していないﾊﾞｰｼﾞｮﾝの形式です。"},
      {0x800C, "格納ﾌｧｲﾙのﾁｪｯｸｻﾑが合っていません。"},
      {0x800D, "展開時にﾌｧｲﾙを開けませんでした。"},
      {0x800E, "より新しいﾌｧｲﾙが展開先に存在しています。"},
      {0x800F, "ﾌｧｲﾙは解凍先に存在していません。"},
      {0x8010, "ﾌｧｲﾙが展開先に既に存在しています。"},
      {0x8011, "格納ﾌｧｲﾙ数が限界を超えている。処理は正常に行われているが、限界を超えた部分については情報は選られない。"},
      {0x8012, "ﾃﾞｨﾚｸﾄﾘが作成できません。"},
      {0x8013, "展開中に書き込みｴﾗｰが生じました。"},
      {0x8014, "Zipﾌｧｲﾙのﾊﾌﾏﾝｺｰﾄﾞが壊れています。"},
      {0x8015, "Zipﾌｧｲﾙのｺﾒﾝﾄﾍｯﾀﾞが壊れています。"},
      {0x8016, "Zipﾌｧｲﾙのﾍｯﾀﾞのﾁｪｯｸｻﾑが合っていません。"},
      {0x8017, "Zipﾌｧｲﾙのﾍｯﾀﾞが壊れています。"},
      {0x8018, "Zipﾌｧｲﾙを開く事が出来ません。"},
      {0x8019, "Zipﾌｧｲﾙ名の指定がされていません。"},
      {0x801A, "Zipﾌｧｲﾙの読み込み時に読み込みｴﾗｰが出ました。"},
      {0x801B, "指定されたﾌｧｲﾙはZipﾌｧｲﾙではありません。"},
      {0x801C, "ｺﾏﾝﾄﾞ指定が間違っています。"},
      {0x801D, "作業用のためのﾋｰﾌﾟﾒﾓﾘが不足しています。"},
      {0x801E, "ｸﾞﾛｰﾊﾞﾙﾒﾓﾘが不足しています。"},
      {0x801F, "既に別のﾌﾟﾛｾｽからUnZip32.DLLが呼ばれています。"},
      {0x8020, "ﾕｰｻﾞｰによって解凍を中断されました。"},
      {0x8021, "未知のｴﾗｰです。&H8021"},
      {0x8022, "未知のｴﾗｰです。&H8022"},
      {0x8023, "未知のｴﾗｰです。&H8023"},
      {0x8024, "未知のｴﾗｰです。&H8024"},
      {0x8025, "作業ﾌｧｲﾙがｵｰﾌﾟﾝできません。"},
      {1, "未知のｴﾗｰです。&H1"},
      {0x8004, "未知のｴﾗｰです。&H8004"},
      {0xABCDE, "未知のｴﾗｰです。&HABCDE"},
      {-1, "未知のｴﾗｰです。&HFFFFFFFF"},
  };
  FakeUnZipLibrary library;
  RecordingNotices notices;
  cUnZip zip(library, notices, "tarvolin");
  for (const auto& [code, text] : cases) {
    library.result = code;
    zip.CommandLine("-e a.zip C:\\out\\");
    EXPECT_EQ(zip.ErrString(), text) << std::hex << code;
  }
}

TEST_F(CUnZipTest, ConfigDialogPassesA257CharacterBufferInAndOut) {
  zip.hwnd(7);
  library.dialogResult = 1;
  library.dialogWrites = "-o 新しい";
  std::string option = "-x";
  EXPECT_EQ(zip.ConfigDialog(option, 2), "-o 新しい");
  EXPECT_EQ(library.calls, std::vector<std::string>{"ConfigDialog 7 2"});
  EXPECT_EQ(library.optionsSeen, "-x" + std::string(255, '\0'));
  const std::string written = "-o 新しい";
  EXPECT_EQ(option, written + std::string(257 - written.size(), '\0'));  // the buffer as the library left it
  EXPECT_EQ(zip.ReturnCode(), 1);
  EXPECT_EQ(zip.ErrString(), "未知のｴﾗｰです。&H1");

  library.dialogResult = 0;
  library.dialogWrites = "";
  std::string longOption;
  for (int i = 0; i < 300; ++i) longOption += "あ";
  EXPECT_EQ(zip.ConfigDialog(longOption, 0), "");
  EXPECT_EQ(library.optionsSeen, std::string(longOption).substr(0, 257 * 3));  // 257 characters, not bytes
  EXPECT_EQ(zip.ReturnCode(), 0);
}

TEST_F(CUnZipTest, PassesModesAndQuestionsStraightToTheLibrary) {
  library.version = 91;
  library.running = 1;
  library.backgroundMode = 0;
  library.cursorMode = 5;
  library.checkResult = 1;
  EXPECT_EQ(zip.Version(), 91);
  EXPECT_TRUE(zip.Running());
  EXPECT_FALSE(zip.BackGroundMode());
  EXPECT_TRUE(zip.CursorMode());
  zip.BackGroundMode(true);
  zip.CursorMode(false);
  zip.TestMode(3);
  EXPECT_TRUE(zip.CheckArchive("C:\\a.zip"));
  library.checkResult = 0;
  EXPECT_FALSE(zip.CheckArchive("C:\\b.zip"));
  EXPECT_EQ(library.calls, (std::vector<std::string>{"SetBackGroundMode 1", "SetCursorMode 0", "CheckArchive C:\\a.zip 3",
                                                     "CheckArchive C:\\b.zip 3"}));
}

TEST_F(CUnZipTest, ListsByFindFromVersion80) {
  library.version = 80;
  library.openHandle = 42;
  zip.hwnd(9);
  library.records = {makeRecord({.original = 1000000, .packed = 400000, .crc = 0xAB, .ratio = 400,
                                 .date = (19 << 9) | (3 << 5) | 31, .time = (13 << 11) | (45 << 5) | 15,
                                 .name = "docs/readme.txt", .attribute = "A", .method = "Stored"}),
                     makeRecord({.original = 5, .packed = 5, .ratio = 1000, .date = (20 << 9) | (1 << 5) | 15,
                                 .name = "top.txt", .method = "Deflate"})};
  EXPECT_EQ(zip.SetArcFile("C:\\a.zip"), 2);
  EXPECT_EQ(library.calls, (std::vector<std::string>{"OpenArchive 9 C:\\a.zip 0", "FindFirst 42 *.*", "FindNext 42",
                                                     "FindNext 42", "CloseArchive 42"}));
  EXPECT_EQ(zip.FileName(0), "readme.txt");
  EXPECT_EQ(zip.FilePath(0), "docs\\");
  EXPECT_EQ(zip.FileOriginal(0), "1,000,000");
  EXPECT_EQ(zip.FilePacked(0), "400,000");
  EXPECT_EQ(zip.FileRatio(0), "40.0%");
  EXPECT_EQ(zip.FileDate(0), "99/03/31");
  EXPECT_EQ(zip.FileTime(0), "13:45:30");
  EXPECT_EQ(zip.FileAttr(0), "a");
  EXPECT_EQ(zip.FileType(0), "Store");
  EXPECT_EQ(zip.FileCRC(0), "00AB");
  EXPECT_EQ(zip.FileName(1), "top.txt");
  EXPECT_EQ(zip.FilePath(1), "\\");
  EXPECT_EQ(zip.FileDate(1), "00/01/15");  // stored as 100-01-15
  EXPECT_EQ(zip.FileType(1), "Defla");
  EXPECT_TRUE(notices.shown.empty());
}

TEST_F(CUnZipTest, ListByFindReportsAnArchiveItCannotOpen) {
  library.version = 95;
  library.openHandle = 0;
  EXPECT_EQ(zip.SetArcFile("C:\\broken.zip"), 0);
  EXPECT_EQ(notices.shown, std::vector<std::string>{"tarvolin | 'C:\\broken.zip' のﾊﾝﾄﾞﾙの取得に失敗したのサ\rヽ( ´ー｀)丿ﾌｯ"});
  EXPECT_EQ(library.calls, std::vector<std::string>{"OpenArchive 0 C:\\broken.zip 0"});
  EXPECT_EQ(zip.FileName(0), "");  // index 0 exists, empty
}

TEST_F(CUnZipTest, ListsByCommandBeforeVersion80) {
  library.version = 79;
  library.output =
      "Listing of a.zip\n"
      "Name Original Packed Ratio Date Time Attr Method CRC\n"
      "docs/read me.txt 1,000 500 50.0% 99-03-31 13:45:30 a--- Defla 34CD\n"
      "top.txt 5 5 100.0% 100-01-15 08:00:00 ---- Store 00AB\r\n"
      "-------------- 2 files\n"
      "after the hyphens 1 1 1 1 1 1 1 1\n";
  EXPECT_EQ(zip.SetArcFile("C:\\a.zip"), 2);
  EXPECT_EQ(zip.CommandLine(), "-l C:\\a.zip");
  EXPECT_EQ(zip.FilePath(0), "docs\\");
  EXPECT_EQ(zip.FileName(0), "read me.txt");
  EXPECT_EQ(zip.FileOriginal(0), "1,000");
  EXPECT_EQ(zip.FileDate(0), "99/03/31");
  EXPECT_EQ(zip.FileCRC(0), "34CD");
  EXPECT_EQ(zip.FileName(1), "top.txt");
  EXPECT_EQ(zip.FileDate(1), "00/01/15");
  EXPECT_EQ(zip.FileCRC(1), "00AB\r");
}

TEST_F(CUnZipTest, ListByCommandEndsWithTheTextOrAfter257Lines) {
  library.version = 10;
  const std::string header = "head 1\nhead 2\n";
  const std::string line = "f.txt 1 1 0.0% 99-03-31 00:00:00 a--- Store 0000\n";
  std::string many = header;
  for (int i = 0; i < 300; ++i) many += line;
  const std::pair<std::string, std::int16_t> cases[] = {
      {header + line + line, 2},                         // no line of hyphens: the text's end ends the list
      {header + line + "last.txt 1 1 0.0% 99-03-31 00:00:00 a--- Store 0000", 2},  // last line without a line feed
      {header + "--------------\n", 0},
      {"", 0},
      {many, 257},
  };
  for (const auto& [output, count] : cases) {
    library.output = output;
    EXPECT_EQ(zip.SetArcFile("a.zip"), count) << output.size();
  }
  library.result = 0x8018;  // a failed listing has no output and no entries
  EXPECT_EQ(zip.SetArcFile("a.zip"), 0);
  EXPECT_EQ(zip.ReturnCode(), 0x8018);
}

}  // namespace
