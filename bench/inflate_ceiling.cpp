// Prints how fast libdeflate inflates every Deflate member of a ZIP archive
// in memory, in MB/s of unpacked data by wall time and by CPU time (medians
// of several rounds): the ceiling our whole extraction is measured against.
// Benchmark only.
//   inflate_ceiling ARCHIVE [ROUNDS]
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: inflate_ceiling ARCHIVE [ROUNDS]\n", stderr);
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
  std::vector<double> wall, cpu;
  for (int round = 0; round < rounds; ++round) {
    const double startWall = now(CLOCK_MONOTONIC), startCpu = now(CLOCK_PROCESS_CPUTIME_ID);
    for (const Stream& s : streams)
      if (libdeflate_deflate_decompress(inflater, s.data, s.packed, out.data(), s.size, nullptr) != LIBDEFLATE_SUCCESS)
        return 1;
    wall.push_back(now(CLOCK_MONOTONIC) - startWall);
    cpu.push_back(now(CLOCK_PROCESS_CPUTIME_ID) - startCpu);
  }
  libdeflate_free_decompressor(inflater);
  const double megabytes = static_cast<double>(total) / 1e6;
  std::printf("%.1f %.1f\n", megabytes / median(wall), megabytes / median(cpu));
  return 0;
}
