// Speed of the expression evaluators on option-field texts and on the deepest nesting they
// accept, of SizeToTextA with the file list's flags, and of 16-byte hex dump lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "textlib/eval.h"
#include "textlib/hextext.h"
#include "textlib/sizetext.h"

namespace {

void BM_EvalIntExpr(benchmark::State& state) {
  // Mixes parentheses, decimal and hex numbers and four operators; by the usual precedence it
  // comes to 40 - 4 = 36.
  const char* text = "(16 + 4) * 2 - 0x10 / 4";
  for (auto _ : state) {
    int32_t value = 0;
    benchmark::DoNotOptimize(EvalIntExprA(text, &value, nullptr, EVAL_LEVEL_TOP, nullptr, nullptr));
    // Both the returned result and the value stored through the pointer are kept alive, so the
    // compiler cannot drop the evaluation.
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_EvalIntExpr);

void BM_EvalFloatExpr(benchmark::State& state) {
  const char* text = "SQRT 2 * SIN PI/4 + 1.5e3 ' 0.5 - LOG2 1024";
  for (auto _ : state) {
    double value = 0;
    benchmark::DoNotOptimize(
        EvalFloatExprA(text, &value, nullptr, EVAL_LEVEL_TOP, nullptr, nullptr));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_EvalFloatExpr);

// The nesting limit bounds the work on hostile texts: 100,000 '(' stop after 256.
void BM_EvalDeepNesting(benchmark::State& state) {
  // Built once outside the loop, so the time is that of the evaluator and not of filling the
  // string. With the limit in force, the two registered lengths should cost about the same.
  const std::string text(static_cast<size_t>(state.range(0)), '(');
  for (auto _ : state) {
    int32_t value = 0, status = 1;
    benchmark::DoNotOptimize(
        EvalIntExprA(text.c_str(), &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr));
  }
}
BENCHMARK(BM_EvalDeepNesting)->Arg(256)->Arg(100000);

void BM_SizeToText(benchmark::State& state) {
  uint64_t size = 1;
  char out[SIZE_TEXT_SIZE];
  for (auto _ : state) {
    benchmark::DoNotOptimize(SizeToTextA(size, out, 0x8000832C, SIZE_UNIT_DEFAULT, nullptr));
    // Steps through 1, 10, 37, 118 and so on, which brings in sizes of every magnitude. Past 64
    // bits the unsigned value wraps, which is well defined, so no reset is needed.
    size = size * 3 + 7;
  }
}
BENCHMARK(BM_SizeToText);

void BM_HexDumpLine(benchmark::State& state) {
  unsigned char data[16];
  // The cast keeps the low eight bits, so 7 * 37 = 259 becomes 3. The row holds printable bytes
  // such as 37 and 74 as well as others such as 0 and 148.
  for (int i = 0; i < 16; ++i) data[i] = static_cast<unsigned char>(i * 37);
  // The size is an array bound and is worked out for 16 bytes per line; a longer dump line needs a
  // larger argument here.
  char line[HexDumpLineSize(16)];
  const uint32_t flags = DumpAddressDigits(8) | DumpGroup(8) | DUMP_BYTE_BLANKS |
                         DumpFillBeforeHex(2) | DumpFillBeforeText(2);
  uint64_t address = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HexDumpLineA(line, address, data, 16, 16, flags));
    // Moves on like consecutive lines of a dump, so the address digits change on each pass.
    address += 16;
  }
  // Counts the 16 input bytes of a line, not the characters written.
  state.SetBytesProcessed(state.iterations() * 16);
}
BENCHMARK(BM_HexDumpLine);

}  // namespace
