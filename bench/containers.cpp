// Benchmarks of CTextList: sorting 100,000 texts, looking them up with FindSorted, and
// appending items (the engine's line list grows this way).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "textlib/textlist.h"

namespace {
constexpr int kItems = 100000;

// Identifier-like words in a scrambled order.
std::vector<std::string> Words() {
  // Every call yields the same 100,000 words, so the sort, lookup and append timings work on
  // identical data.
  std::vector<std::string> words;
  words.reserve(kItems);
  // The start value must not be zero, because these shift and xor steps would then yield zero
  // forever.
  uint32_t seed = 2463534242u;
  char buffer[32];
  for (int i = 0; i < kItems; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    // The longest result is 14 characters, such as id_ with eight hex digits, an underscore and
    // 96, so the buffer has ample room.
    std::snprintf(buffer, sizeof buffer, "id_%08x_%d", seed, i % 97);
    words.emplace_back(buffer);
  }
  return words;
}

void Fill(CTextList& list, const std::vector<std::string>& words) {
  for (const std::string& w : words) list.InsertData(static_cast<int32_t>(w.size()), w.data());
}

void BM_SortTexts(benchmark::State& state) {
  const std::vector<std::string> words = Words();
  for (auto _ : state) {
    // The list is refilled with the clock stopped, since sorting the same list again would measure
    // input that is already in order.
    state.PauseTiming();
    CTextList list;
    Fill(list, words);
    state.ResumeTiming();
    list.Sort(0, -1, TextListCompareText);
    benchmark::DoNotOptimize(list.m_pItems);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SortTexts)->Unit(benchmark::kMillisecond);

void BM_FindSorted(benchmark::State& state) {
  const std::vector<std::string> words = Words();
  CTextList list;
  Fill(list, words);
  // The lookups below rely on this order, so the list is sorted once before the timed loop.
  list.Sort(0, -1, TextListCompareText);
  const int32_t flags = static_cast<int32_t>(state.range(0));
  size_t k = 0;
  for (auto _ : state) {
    // Keys come in generation order rather than sorted order, so successive lookups land far
    // apart, and each key is present in the list.
    const std::string& w = words[k++ % words.size()];
    benchmark::DoNotOptimize(
        list.FindSorted(static_cast<int32_t>(w.size()), w.data(), 0, -1, flags));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindSorted)->Arg(0)->Arg(1)->Arg(2);

void BM_AppendItems(benchmark::State& state) {
  const std::vector<std::string> words = Words();
  for (auto _ : state) {
    // Construction and destruction fall inside the timed part along with the 100,000 appends.
    CTextList list(16);
    Fill(list, words);
    benchmark::DoNotOptimize(list.m_nCount);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_AppendItems)->Unit(benchmark::kMillisecond);
}  // namespace
