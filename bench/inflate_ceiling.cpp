// Prints how fast libdeflate inflates every Deflate member of a ZIP archive
// in memory, in MB/s of unpacked data by wall time and by CPU time (medians
// of several rounds): the ceiling our whole extraction is measured against.
// With --ours, our inflater takes the same streams in turns with libdeflate,
// and the line goes on with its MB/s and its speed over libdeflate's (wall,
// CPU): the decoder alone, without the process, the reading, the CRC and the
// output around it. Benchmark only.
//   inflate_ceiling [--ours] ARCHIVE [ROUNDS]
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "zip/inflate.h"
#include "zip/source.h"

namespace {

struct Stream {
  const std::uint8_t* data;
  std::size_t packed;
  std::size_t size;
};

double now(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

unsigned little(const std::uint8_t* p, int bytes) {
  unsigned value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// Walks the local headers from the start; the archives the benchmark makes carry their sizes there.
std::vector<Stream> deflateStreams(const std::vector<std::uint8_t>& zip) {
  std::vector<Stream> streams;
  std::size_t at = 0;
  while (at + 30 <= zip.size() && little(&zip[at], 4) == 0x04034b50) {
    const std::uint8_t* header = &zip[at];
    const std::size_t packed = little(header + 18, 4);
    const std::size_t data = at + 30 + little(header + 26, 2) + little(header + 28, 2);
    if (data + packed > zip.size()) break;
    if (little(header + 8, 2) == 8) streams.push_back({&zip[data], packed, little(header + 22, 4)});
    at = data + packed;
  }
  return streams;
}

// Wall and CPU seconds of each round of one decoder.
struct Times {
  std::vector<double> wall, cpu;
  bool failed = false;

  void round(const std::function<bool()>& pass) {
    const double startWall = now(CLOCK_MONOTONIC), startCpu = now(CLOCK_PROCESS_CPUTIME_ID);
    failed = !pass() || failed;
    wall.push_back(now(CLOCK_MONOTONIC) - startWall);
    cpu.push_back(now(CLOCK_PROCESS_CPUTIME_ID) - startCpu);
  }
};

bool oursInflates(const Stream& s) {
  zip::MemorySource source(zip::Bytes(s.data, s.packed));
  zip::ChunkReader input(source, 0, s.packed);
  std::size_t produced = 0;
  const auto result = zip::inflateDeflate(input, [&produced](zip::Bytes block) {
    produced += block.size();
    return true;
  });
  return result.status == zip::StreamStatus::Ended && produced == s.size;
}

}  // namespace

int main(int argc, char** argv) {
  const bool ours = argc > 1 && std::strcmp(argv[1], "--ours") == 0;
  if (ours) --argc, ++argv;
  if (argc < 2) {
    std::fputs("usage: inflate_ceiling [--ours] ARCHIVE [ROUNDS]\n", stderr);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> zip{std::istreambuf_iterator<char>(file), {}};
  const std::vector<Stream> streams = deflateStreams(zip);
  const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 11);
  std::size_t total = 0, largest = 0;
  for (const Stream& s : streams) {
    total += s.size;
    largest = std::max(largest, s.size);
  }
  if (streams.empty()) return 1;
  std::vector<std::uint8_t> out(largest);
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  const auto libdeflatePass = [&] {
    for (const Stream& s : streams)
      if (libdeflate_deflate_decompress(inflater, s.data, s.packed, out.data(), s.size, nullptr) != LIBDEFLATE_SUCCESS)
        return false;
    return true;
  };
  const auto oursPass = [&] { return std::all_of(streams.begin(), streams.end(), oursInflates); };
  Times ceiling, mine;
  for (int round = 0; round < rounds; ++round) {
    ceiling.round(libdeflatePass);
    if (ours) mine.round(oursPass);
  }
  libdeflate_free_decompressor(inflater);
  if (ceiling.failed || mine.failed) return 1;
  const double megabytes = static_cast<double>(total) / 1e6;
  std::printf("%.1f %.1f", megabytes / median(ceiling.wall), megabytes / median(ceiling.cpu));
  if (ours)
    std::printf(" %.1f %.1f %.2f %.2f", megabytes / median(mine.wall), megabytes / median(mine.cpu),
                median(ceiling.wall) / median(mine.wall), median(ceiling.cpu) / median(mine.cpu));
  std::printf("\n");
  return 0;
}
