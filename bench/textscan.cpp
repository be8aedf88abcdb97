// Speed of the scans the formatting engine calls most: class spans over a source line, the
// bounded length, a character search and a substring search, on 8-bit and 16-bit text.
#include <benchmark/benchmark.h>

#include <string>

#include "textlib/charclass.h"
#include "textlib/strcopy.h"
#include "textlib/strfind.h"

namespace {

// A typical indented source line with a trailing comment, repeated to the wanted length.
std::string Line(int length) {
  std::string line = "\t\t";
  while (static_cast<int>(line.size()) < length) line += "result = Compute(value, 42); ";
  // The repeated statement has 29 characters and overshoots: for 16 the text grows to 31, is cut
  // to 16 and ends at 25 with the nine-character comment.
  line.resize(static_cast<size_t>(length));
  return line + "/* end */";
}

std::u16string Wide(const std::string& text) {
  std::u16string wide;
  // Going through unsigned char keeps a byte of 0x80 or above from being sign-extended where char
  // is signed.
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

void BM_SpanNotClassA(benchmark::State& state) {
  const std::string line = Line(static_cast<int>(state.range(0)));
  // Line puts no line break into the text, so the whole line is scanned and line.size() is the
  // right byte count.
  for (auto _ : state) benchmark::DoNotOptimize(StrSpanNotClassA(line.c_str(), CC_NEWLINE));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_SpanNotClassA)->Arg(16)->Arg(80)->Arg(1024);

void BM_SpanNotClassW(benchmark::State& state) {
  const std::u16string line = Wide(Line(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(StrSpanNotClassW(line.c_str(), CC_NEWLINE));
  // size() counts 16-bit units, so the rate is in characters and compares directly with the 8-bit
  // run.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_SpanNotClassW)->Arg(16)->Arg(80)->Arg(1024);

void BM_LenMaxA(benchmark::State& state) {
  const std::string line = Line(static_cast<int>(state.range(0)));
  // The bound lies above the longest line, 1024 + 9 = 1033, so the terminator ends the count.
  for (auto _ : state) benchmark::DoNotOptimize(StrLenMaxA(line.c_str(), 4096));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_LenMaxA)->Arg(16)->Arg(80)->Arg(1024);

void BM_FindCharNA(benchmark::State& state) {
  const std::string line = Line(static_cast<int>(state.range(0)));
  // The line holds no '#', so this times a miss over its full length.
  for (auto _ : state) benchmark::DoNotOptimize(StrFindCharNA(line.c_str(), '#', 4096));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_FindCharNA)->Arg(16)->Arg(80)->Arg(1024);

void BM_FindA(benchmark::State& state) {
  const std::string line = Line(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(StrFindA(line.c_str(), "*/"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_FindA)->Arg(16)->Arg(80)->Arg(1024);

void BM_FindNoCaseA(benchmark::State& state) {
  const std::string line = Line(static_cast<int>(state.range(0)));
  // Matches "end" at offset length + 3, so 83 for an argument of 80.
  for (auto _ : state) benchmark::DoNotOptimize(StrFindNoCaseA(line.c_str(), "END"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_FindNoCaseA)->Arg(16)->Arg(80)->Arg(1024);

}  // namespace
