#include "library/dialog_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using archiver::utcCivilTime;
using archiver::dateTimeText;

TEST(DialogText, TimesReadAsExplorerShowsThem) {
  const struct {
    std::int64_t seconds;
    const char* shown;
  } cases[] = {
      {0, "1970/01/01 00:00"},
      {1234567890, "2009/02/13 23:31"},
      {1234567890 + 9 * 3600, "2009/02/14 08:31"},  // the same moment in Japan's time zone
      {1709208000, "2024/02/29 12:00"},
      {1797187199, "2026/12/13 18:39"},
      {-1, "1969/12/31 23:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(dateTimeText(utcCivilTime(c.seconds)), c.shown) << c.seconds;
}

TEST(DialogText, SizesAreExactBytesInGroupsOfThree) {
  const struct {
    std::uint64_t bytes;
    const char* shown;
  } cases[] = {
      {0, "0 バイト"},
      {999, "999 バイト"},
      {1000, "1,000 バイト"},
      {1234567, "1,234,567 バイト"},
      {UINT64_MAX, "18,446,744,073,709,551,615 バイト"},
  };
  for (const auto& c : cases) EXPECT_EQ(archiver::byteCountText(c.bytes), c.shown) << c.bytes;
}

TEST(DialogText, FileFactsLineNamesSizeAndTime) {
  EXPECT_EQ(archiver::fileFactsLine("既存のファイル", 1234, {2026, 12, 13, 18, 39, 59}),
            "既存のファイル: 1,234 バイト  2026/12/13 18:39");
}

TEST(DialogText, ProgressShowsPercentAndAmountInTheTotalsUnitOrAFinerOneForLittleDone) {
  constexpr std::uint64_t KiB = 1024, MiB = 1024 * KiB, GiB = 1024 * MiB;
  const struct {
    std::uint64_t done;
    std::uint64_t total;
    const char* shown;
  } cases[] = {
      {120 * MiB, 300 * MiB, "40%  120 / 300 MB"},
      {512, 900, "56%  512 / 900 バイト"},
      {786432, 1572864, "50%  0.7 / 1.5 MB"},
      {1024, 1024, "100%  1.0 / 1.0 KB"},
      {0, 1000 * KiB, "0%  0 / 1,000 KB"},
      {5 * GiB, 20 * GiB, "25%  5 / 20 GB"},
      {10, 5, "100%  5 / 5 バイト"},  // a member longer than announced never shows more than all
      {0, 0, "100%  0 / 0 バイト"},
      {UINT64_MAX, UINT64_MAX, "100%  17,179,869,183 / 17,179,869,183 GB"},  // no overflow
      // Early in a large total the done part takes a finer unit rather than reading zero.
      {64 * MiB, GiB, "6%  64 MB / 1.0 GB"},
      {100 * MiB, GiB, "9%  100 MB / 1.0 GB"},
      {103 * MiB, GiB, "10%  0.1 / 1.0 GB"},
      {5 * MiB, GiB, "0%  5.0 MB / 1.0 GB"},
      {500, GiB, "0%  500 バイト / 1.0 GB"},
      {512 * MiB, 20 * GiB, "2%  512 MB / 20 GB"},
      {GiB, 20 * GiB, "5%  1 / 20 GB"},
      {100 * KiB, MiB, "9%  100 KB / 1.0 MB"},
      {1, MiB, "0%  1 バイト / 1.0 MB"},
      {UINT64_MAX / 2, UINT64_MAX, "50%  8,589,934,591 / 17,179,869,183 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(archiver::progressAmountText(c.done, c.total), c.shown) << c.done << "/" << c.total;
}

}  // namespace
