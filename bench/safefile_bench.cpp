// Benchmarks of FileCopyMove on a 16 MiB file (direct and through ".cfp.tmp"), FilesEqual on two
// equal 16 MiB files, and TreeScan and TreeCopy over 100 folders of 100 files each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "system/safefile.h"
#include "system/treewalk.h"

namespace {
// 16 * 1,048,576 = 16,777,216 bytes, which is exactly 4,096 of the blocks written below.
constexpr size_t kFileBytes = 16u << 20;
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// A temporary folder with a big file and a tree, made once and removed when the program ends.
class BenchData {
 public:
  // The static object is built on the first call, before any timed loop starts. If that fails,
  // later calls get the same object with ok_ false and do not try again.
  static const BenchData& Get() {
    static const BenchData data;
    return data;
  }
  bool Ok() const { return ok_; }
  // A name in the folder in the program's path form.
  std::string Path(const std::string& name) const { return program_ + name; }

 private:
  // Every early return leaves ok_ false. The object still counts as constructed, so the destructor
  // runs and removes whatever was already made.
  BenchData() {
    char pattern[] = "/tmp/qfbenchsafeXXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    native_ = pattern;
    program_ = "C:" + native_ + "\\";
    for (char& c : program_)
      if (c == '/') c = '\\';
    std::string block(4096, '\0');
    // As 131 is odd, each run of 256 bytes contains every byte value once, and the block repeats
    // that run 16 times.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131);
    // Both files get the same blocks, which is what makes them equal for BM_FilesEqual.
    for (const char* name : {"/big.bin", "/big2.bin"}) {
      std::ofstream out(native_ + name, std::ios::binary);
      for (size_t done = 0; done < kFileBytes; done += block.size()) out << block;
      if (!out) return;
    }
    for (int d = 0; d < kFolders; ++d) {
      const std::string folder = native_ + "/tree/d" + std::to_string(d);
      std::filesystem::create_directories(folder);
      for (int f = 0; f < kFilesPerFolder; ++f) {
        // Odd numbers become .cpp and even ones .txt, 50 of each per folder. The counts expected
        // by the scan and the copy depend on this split.
        std::ofstream out(folder + "/f" + std::to_string(f) + (f % 2 ? ".cpp" : ".txt"));
        out << "int x = " << f << ";\n";
        if (!out) return;
      }
    }
    ok_ = true;
  }
  ~BenchData() {
    std::error_code ec;
    // An empty name means that no folder was created. The error code overload reports a failed
    // removal without throwing, which a destructor must not do.
    if (!native_.empty()) std::filesystem::remove_all(native_, ec);
  }
  std::string native_, program_;
  bool ok_ = false;
};

// The data, or null with the benchmark marked failed.
const BenchData* Ready(benchmark::State& state) {
  const BenchData& data = BenchData::Get();
  if (data.Ok()) return &data;
  state.SkipWithError("could not make the files and the tree");
  return nullptr;
}

// Times one way of copying, chosen by flags. The target is not removed between passes, so from the
// second pass on the copy replaces an existing file.
void Copy(benchmark::State& state, uint32_t flags) {
  const BenchData* data = Ready(state);
  if (data == nullptr) return;
  const std::string source = data->Path("big.bin"), target = data->Path("copy.bin");
  for (auto _ : state) {
    if (FileCopyMove(flags, source.c_str(), target.c_str(), nullptr, nullptr, nullptr) !=
        FCM_DONE) {
      // SkipWithError does not leave the loop by itself, so the break has to follow it.
      state.SkipWithError("the copy failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

void BM_CopyDirect(benchmark::State& state) {
  Copy(state, 0);
}
BENCHMARK(BM_CopyDirect)->Unit(benchmark::kMillisecond);

void BM_CopyViaTemporary(benchmark::State& state) {
  // Uses the same files as the direct copy, so the difference between the two times is the cost of
  // the flag.
  Copy(state, FCM_VIA_TEMP);
}
BENCHMARK(BM_CopyViaTemporary)->Unit(benchmark::kMillisecond);

void BM_FilesEqual(benchmark::State& state) {
  const BenchData* data = Ready(state);
  if (data == nullptr) return;
  const std::string a = data->Path("big.bin"), b = data->Path("big2.bin");
  // With equal contents no early difference can end the comparison, so this is the longest case.
  for (auto _ : state) benchmark::DoNotOptimize(FilesEqual(a.c_str(), b.c_str()));
  // Both files count, which makes 32 MiB per comparison.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * kFileBytes));
}
BENCHMARK(BM_FilesEqual)->Unit(benchmark::kMillisecond);

void BM_TreeScan(benchmark::State& state) {
  const BenchData* data = Ready(state);
  if (data == nullptr) return;
  const std::string tree = data->Path("tree");
  for (auto _ : state) {
    // A fresh, zeroed context for each pass keeps anything from the previous walk out of the next
    // one.
    TreeWalkContext context{};
    context.includeList = "*.cpp;*.h";
    // Only the .cpp half matches, as the tree has no .h files: 100 * 100 / 2 = 5,000. Any other
    // result stops the benchmark, so a faulty scan yields no timing.
    if (TreeScan(TWF_SUBDIRS, tree.c_str(), &context) != kFolders * kFilesPerFolder / 2) {
      state.SkipWithError("the scan missed files");
      break;
    }
  }
  // Counts all 10,000 files the walk has to consider, not just the 5,000 that match.
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_TreeScan)->Unit(benchmark::kMillisecond);

void BM_TreeCopy(benchmark::State& state) {
  const BenchData* data = Ready(state);
  if (data == nullptr) return;
  // The target lies beside the tree and not inside it, so copied files never enter a later scan or
  // copy of the source.
  const std::string tree = data->Path("tree"), target = data->Path("treecopy");
  for (auto _ : state) {
    TreeWalkContext context{};
    context.includeList = "*.cpp";
    if (TreeCopy(TWF_SUBDIRS | TWF_MAKE_TARGET | TWF_CLEAR_TARGET, tree.c_str(), target.c_str(),
                 &context) != kFolders * kFilesPerFolder / 2) {
      state.SkipWithError("the copy missed files");
      break;
    }
  }
  // Here only the 5,000 files copied per pass count, unlike in the scan.
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder / 2);
}
BENCHMARK(BM_TreeCopy)->Unit(benchmark::kMillisecond);

}  // namespace
