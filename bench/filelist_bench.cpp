// Benchmarks of CFileList over a folder of 100,000 files: listing the folder, and sorting the
// entries by name and by size from a scrambled order (the file list's column sort).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "system/filelist.h"

namespace {
constexpr int kFiles = 100000;

// A temporary folder of kFiles files, made once on first use and removed when the program ends.
// The files are sparse, with scattered sizes, so that sorting by size has something to do.
class BenchFolder {
 public:
  static const BenchFolder& Get() {
    static const BenchFolder folder;
    return folder;
  }
  bool Ok() const { return ok_; }
  // The folder in the program's path form.
  const char* Path() const { return program_.c_str(); }

 private:
  BenchFolder() {
    char pattern[] = "/tmp/qfbenchXXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    native_ = pattern;
    program_ = "C:" + native_ + "\\";
    for (char& c : program_)
      if (c == '/') c = '\\';
    uint32_t seed = 2463534242u;
    char name[64];
    for (int i = 0; i < kFiles; ++i) {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      std::snprintf(name, sizeof name, "%s/file_%08x_%d.c", pattern, seed, i);
      const int fd = open(name, O_CREAT | O_WRONLY | O_TRUNC, 0644);
      if (fd < 0) return;
      const bool sized = ftruncate(fd, seed % 1000000) == 0;
      close(fd);
      if (!sized) return;
    }
    ok_ = true;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!native_.empty()) std::filesystem::remove_all(native_, ec);
  }
  std::string native_, program_;
  bool ok_ = false;
};

// Lists the folder into the list; false (with the benchmark marked failed) when that fails.
bool ListFolder(benchmark::State& state, CFileList& list) {
  const BenchFolder& folder = BenchFolder::Get();
  if (!folder.Ok()) {
    state.SkipWithError("could not make the folder of files");
    return false;
  }
  if (list.Scan(folder.Path(), 0) != kFiles) {
    state.SkipWithError("the listing did not find every file");
    return false;
  }
  return true;
}

void BM_ListFolder(benchmark::State& state) {
  for (auto _ : state) {
    CFileList list;
    if (!ListFolder(state, list)) break;
    benchmark::DoNotOptimize(list.GetCount());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

// Sorts by a column from a scrambled order each time (the scrambling is not timed).
void SortBy(benchmark::State& state, int32_t column) {
  CFileList list;
  if (!ListFolder(state, list)) return;
  uint32_t seed = 88172645u;
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = list.GetCount() - 1; i > 0; --i) {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      list.m_entries.Swap(i, static_cast<int32_t>(seed % static_cast<uint32_t>(i + 1)));
    }
    state.ResumeTiming();
    list.Sort(column, 0);
    benchmark::DoNotOptimize(list.EntryRecord(0));
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SortByName(benchmark::State& state) {
  SortBy(state, 0);
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_SortBySize(benchmark::State& state) {
  SortBy(state, 5);
}
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond);

}  // namespace
