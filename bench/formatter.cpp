// Throughput of the formatting engine with every option off (reading, re-tabbing, protecting
// and writing): a generated C file of about 5 MB, formatted to a file and to the preview.
#include "formatter/formatter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "options/options.h"

namespace {

// Whole functions are appended until the size is reached, so the text never ends inside one and
// may run past the size by less than one function.
std::string GenerateSource(size_t size) {
  std::string text;
  for (int n = 0; text.size() < size; ++n) {
    text += "/* Function " + std::to_string(n) + "\n *  computes a value\n */\n";
    text += "static int Compute" + std::to_string(n) + "(int a,    int b)\n{\n";
    text += "    int    result = a * b;        // multiply\n";
    // The blanks inside this literal and the continued macro below stand beside space runs and
    // tabs in plain code, so the engine meets protected and unprotected text in every function.
    text += "\tconst char* name = \"Compute    " + std::to_string(n) + "\";\n";
    text += "#define LIMIT_" + std::to_string(n) + " \\\n\t(100)\n";
    text += "        if (result > LIMIT_" + std::to_string(n) + ") { result = 'x'; }\n\n";
    text += "\treturn result;\n}\n\n";
  }
  return text;
}

const std::string& SourcePath() {
  // The static initialiser writes the file on the first call only, and both benchmarks then read
  // the same input. The unnamed stream is destroyed at the end of its statement, which closes the
  // file before the path is handed out.
  static const std::string path = [] {
    const std::string p = "/tmp/qf_bench_source.c";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << GenerateSource(5 * 1024 * 1024);
    return p;
  }();
  return path;
}

void BM_FormatFileAllOptionsOff(benchmark::State& state) {
  const std::string& in = SourcePath();
  const std::string out = "/tmp/qf_bench_output.c";
  // Active is shared by the whole program, so each benchmark clears it itself instead of relying
  // on the order in which they run.
  std::memset(Active, 0, sizeof(Active));
  // The rate is based on the requested 5,242,880 bytes, not on the few bytes past it that complete
  // the last function.
  const int64_t size = 5 * 1024 * 1024;
  for (auto _ : state) benchmark::DoNotOptimize(FormatSourceFile(in.c_str(), out.c_str()));
  state.SetBytesProcessed(state.iterations() * size);
  std::remove(out.c_str());
}
BENCHMARK(BM_FormatFileAllOptionsOff)->Unit(benchmark::kMillisecond);

void BM_PreviewAllOptionsOff(benchmark::State& state) {
  const std::string& in = SourcePath();
  std::memset(Active, 0, sizeof(Active));
  // The null output path selects the preview, so no result file is written and none has to be
  // removed.
  for (auto _ : state) benchmark::DoNotOptimize(FormatSourceFile(in.c_str(), nullptr));
  state.SetBytesProcessed(state.iterations() * 5 * 1024 * 1024);
}
BENCHMARK(BM_PreviewAllOptionsOff)->Unit(benchmark::kMillisecond);

}  // namespace
