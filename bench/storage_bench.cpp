// Writes and reads back N cells with paths (1, i, 0, i mod 7) in one new
// database, for several N, and prints nanoseconds per write and per read so
// the scaling is visible. Usage: storage_bench [DIR]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/media_bank.h"
#include "storage/qerno_db.h"

using namespace pelinor;
using Clock = std::chrono::steady_clock;

namespace {

// Converts the span to fractional nanoseconds and divides by the op count, e.g. 2 ms over 1,000
// writes gives 2,000 ns per write.
double NsPer(Clock::duration d, std::size_t n) {
  return std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(n);
}

// One printed row: the four times are nanoseconds per cell, and file_bytes is the database size
// after both opened databases have closed.
struct Figures {
  double write_ns, read_ns, reopen_read_ns, unjournaled_write_ns;
  std::uintmax_t file_bytes;
};

// Times the same writes as Run with the global JournalEnabled cleared, in a file of its own so the
// journaled base is untouched.
double UnjournaledWrites(const std::string& dir, std::uint32_t n) {
  const std::string path = dir + "/bench_nojournal.esf";
  std::filesystem::remove(path);
  JournalEnabled = false;
  double ns = 0;
  {
    TQernoDB db(path, dir);
    const std::string content(100, 'x');
    auto t0 = Clock::now();
    for (std::uint32_t i = 0; i < n; ++i) {
      TCellRef ref;
      db.WriteCell(std::vector<std::uint32_t>{1, i, 0, i % 7}, ref, content.data(),
                   static_cast<std::uint32_t>(content.size()));
    }
    ns = NsPer(Clock::now() - t0, n);
  }
  // Set back only after the database's scope ends, so its closing also happens with the journal
  // off, and every later Run measures journaled writes.
  JournalEnabled = true;
  std::filesystem::remove(path);
  return ns;
}

Figures Run(const std::string& dir, std::uint32_t n) {
  const std::string path = dir + "/bench_" + std::to_string(n) + ".esf";
  std::filesystem::remove(path);
  const std::string content(100, 'x');
  // Each i gives a distinct second index, so no write overwrites another: i = 10 gives {1, 10, 0,
  // 3}.
  auto cell = [](std::uint32_t i) { return std::vector<std::uint32_t>{1, i, 0, i % 7}; };
  Figures f{};
  {
    TQernoDB db(path, dir);
    auto t0 = Clock::now();
    for (std::uint32_t i = 0; i < n; ++i) {
      TCellRef ref;
      db.WriteCell(cell(i), ref, content.data(), static_cast<std::uint32_t>(content.size()));
    }
    f.write_ns = NsPer(Clock::now() - t0, n);
    std::vector<std::uint8_t> out;
    t0 = Clock::now();
    for (std::uint32_t i = 0; i < n; ++i) {
      TCellRef ref;
      db.ReadCell(cell(i), ref, out);
      // out is reused for every read; a size other than 100 bytes means the cell was not found.
      if (out.size() != content.size()) std::fprintf(stderr, "cell %u lost\n", i);
    }
    f.read_ns = NsPer(Clock::now() - t0, n);
  }
  {
    // The first database has closed at its scope's end, so this open reads only what reached the
    // file.
    TQernoDB db(path, dir);  // cold: the index and the cache start empty
    std::vector<std::uint8_t> out;
    auto t0 = Clock::now();
    for (std::uint32_t i = 0; i < n; ++i) {
      TCellRef ref;
      db.ReadCell(cell(i), ref, out);
    }
    f.reopen_read_ns = NsPer(Clock::now() - t0, n);
  }
  f.file_bytes = std::filesystem::file_size(path);
  std::filesystem::remove(path);
  f.unjournaled_write_ns = UnjournaledWrites(dir, n);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  std::printf("Each write is one transaction: journal, base, journal removed.\n");
  std::printf("%10s %14s %14s %18s %12s %22s\n", "cells", "write ns/op", "read ns/op", "cold read ns/op",
              "file bytes", "unjournaled write ns");
  double write10k = 0, read10k = 0;
  // The ratio needs the 10,000 row printed first; with 4,000 ns per write at 10k and 5,000 at 100k
  // it prints 1.25x.
  for (std::uint32_t n : {1000u, 10000u, 100000u}) {
    Figures f = Run(dir, n);
    std::printf("%10u %14.0f %14.0f %18.0f %12ju %22.0f\n", n, f.write_ns, f.read_ns, f.reopen_read_ns,
                f.file_bytes, f.unjournaled_write_ns);
    if (n == 10000) {
      write10k = f.write_ns;
      read10k = f.read_ns;
    } else if (n == 100000) {
      std::printf("per-op cost 100k / 10k: write %.2fx, read %.2fx\n", f.write_ns / write10k,
                  f.read_ns / read10k);
    }
  }
  return 0;
}
