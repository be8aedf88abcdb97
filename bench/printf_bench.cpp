// StrPrintf against snprintf on the program's typical formats: line markers, generated comment
// lines, the change count, file sizes and floating numbers. Each pair runs the same format and
// arguments; compare the times of a pair for the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "textlib/printf.h"

namespace {

// Both sides of each pair write here. StrPrintf receives no buffer size, so a new format must be
// certain to fit; the present results stay below 100 characters.
char gOut[512];

void BM_Marker_StrPrintf(benchmark::State& state) {
  int i = 0;
  // The increment comes before the mask, so the numbers run from 1 to 65535 and then to 0. They
  // never exceed five digits, and each marker is seven characters long.
  for (auto _ : state) benchmark::DoNotOptimize(StrPrintf(gOut, "\xB0%05i\xB0", ++i & 0xFFFF));
}
void BM_Marker_snprintf(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(gOut, sizeof gOut, "\xB0%05i\xB0", ++i & 0xFFFF));
  }
}

// Inserted through %s, so this pair mostly measures the copying of text and not the conversion of
// numbers.
const char* const kComment = "Liest die Optionen aus der Registry und setzt die Vorgaben";

void BM_Comment_StrPrintf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StrPrintf(gOut, "//*\t\t%s", kComment));
}
void BM_Comment_snprintf(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(gOut, sizeof gOut, "//*\t\t%s", kComment));
  }
}

void BM_Count_StrPrintf(benchmark::State& state) {
  for (auto _ : state) {
    // The escapes \xC4 and \xFC need no split literal, because the n and h after them are not hex
    // digits.
    benchmark::DoNotOptimize(
        StrPrintf(gOut, "Es wurden  %i  \xC4nderung(en) durchgef\xFChrt !     ", 1234));
  }
}
void BM_Count_snprintf(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(
        gOut, sizeof gOut, "Es wurden  %i  \xC4nderung(en) durchgef\xFChrt !     ", 1234));
  }
}

void BM_Mixed_StrPrintf(benchmark::State& state) {
  for (auto _ : state) {
    // One call covers left alignment, blank padding, zero padding and a single character: 20 + 10
    // + 8 + 1 characters and three blanks make 42.
    benchmark::DoNotOptimize(
        StrPrintf(gOut, "%-20s %10u %08x %c", "datei.cpp", 1234567u, 0xBEEFu, 'x'));
  }
}
void BM_Mixed_snprintf(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(gOut, sizeof gOut, "%-20s %10u %08x %c", "datei.cpp",
                                           1234567u, 0xBEEFu, 'x'));
  }
}

void BM_Float_StrPrintf(benchmark::State& state) {
  // The arguments need rounding and an exponent: 1234.5678 becomes 1234.57 and 0.000123 becomes
  // 1.230000e-04.
  for (auto _ : state) benchmark::DoNotOptimize(StrPrintf(gOut, "%.2f %e", 1234.5678, 0.000123));
}
void BM_Float_snprintf(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(gOut, sizeof gOut, "%.2f %e", 1234.5678, 0.000123));
  }
}

// Registration order is also the running order, so the two halves of a pair appear next to each
// other in the report.
BENCHMARK(BM_Marker_StrPrintf);
BENCHMARK(BM_Marker_snprintf);
BENCHMARK(BM_Comment_StrPrintf);
BENCHMARK(BM_Comment_snprintf);
BENCHMARK(BM_Count_StrPrintf);
BENCHMARK(BM_Count_snprintf);
BENCHMARK(BM_Mixed_StrPrintf);
BENCHMARK(BM_Mixed_snprintf);
BENCHMARK(BM_Float_StrPrintf);
BENCHMARK(BM_Float_snprintf);

}  // namespace
