// Speed of the pattern matcher on real source lines: every line of a large C file (the file named
// by QF_BENCH_C_FILE, else the system's sqlite3.h, else generated code) against the engine's
// typical shapes, in prefix mode at the line's first non-blank as the passes call it, and whole
// lines against the brace shapes; plus the wildcard list of the file filters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "textlib/pattern.h"

namespace {

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    const char* path = std::getenv("QF_BENCH_C_FILE");
    std::ifstream in(path ? path : "/usr/include/sqlite3.h", std::ios::binary);
    std::vector<std::string> result;
    std::string line;
    while (std::getline(in, line)) result.push_back(line + "\n");
    if (result.empty()) {
      for (int i = 0; i < 20000; ++i) {
        result.push_back("#if defined(X)\n");
        result.push_back("  while (i < n) { a[i] = f(i, \"x\"); ++i; }\n");
        result.push_back("  return x;\n");
        result.push_back("#endif\n");
      }
    }
    return result;
  }();
  return lines;
}

const char* const kPrefixPatterns[] = {
    "\\.#\\.if",         "\\.#\\.else",      "\\.#\\.endif",
    "\\.#\\.include\\_", "\\.#\\.define\\_", "\\.#\\.define\\_\\w\\_0",
    "return\\_",         "return\\.;",       "class\\f",
    "struct\\f",         "public\\.:",       "case\\_",
    "default\\.:",       "else\\.{",         "do\\.{",
};
const char* const kWholePatterns[] = {"\\.(*)\\.{", "while\\.(*)\\.;", "\\.(*)\\.",
                                      "\\_defined(\\.\\w\\.)\\.\\n"};

void BM_PrefixShapes(benchmark::State& state) {
  const auto& lines = Lines();
  size_t bytes = 0;
  for (auto _ : state) {
    int matches = 0;
    for (const std::string& line : lines) {
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos) continue;
      const char* text = line.data() + start;
      const int length = static_cast<int>(line.size() - start);
      for (const char* pattern : kPrefixPatterns) {
        matches += PatternMatchSz(pattern, text, length, PM_PREFIX) > 0;
      }
    }
    benchmark::DoNotOptimize(matches);
  }
  for (const std::string& line : lines) bytes += line.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_PrefixShapes)->Unit(benchmark::kMillisecond);

void BM_WholeShapes(benchmark::State& state) {
  const auto& lines = Lines();
  size_t bytes = 0;
  for (auto _ : state) {
    int matches = 0;
    for (const std::string& line : lines) {
      for (const char* pattern : kWholePatterns) {
        matches += PatternMatchSz(pattern, line.data(), static_cast<int>(line.size()), 0) == 0;
      }
    }
    benchmark::DoNotOptimize(matches);
  }
  for (const std::string& line : lines) bytes += line.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WholeShapes)->Unit(benchmark::kMillisecond);

// One long line of blanks: the runs' back-off and the memo of member stretches.
void BM_LongBlankLine(benchmark::State& state) {
  const std::string line = "#define" + std::string(static_cast<size_t>(state.range(0)), ' ');
  for (auto _ : state) {
    int r = 0;
    for (const char* pattern : kPrefixPatterns) {
      r += PatternMatchSz(pattern, line.data(), static_cast<int>(line.size()), PM_PREFIX);
    }
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_LongBlankLine)->Arg(1000)->Arg(100000);

void BM_WildMatchList(benchmark::State& state) {
  const auto& lines = Lines();
  for (auto _ : state) {
    int matches = 0;
    for (const std::string& line : lines) {
      matches += WildMatchList(line.data(), static_cast<int>(line.size()) - 1,
                               "*.c;*.cpp;*.cxx;*.h;*.hpp;*.inl", PM_IGNORECASE, ';') > 0;
    }
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_WildMatchList)->Unit(benchmark::kMillisecond);

}  // namespace
