/*
 * Measures how a list window follows a caller-owned array that grows in bursts and is then
 * emptied. The binding hands over the addresses of the array pointer and of the count, so the loop
 * passes no entries and only changes the count. Each change is announced twice, with FLAC_BEFORE
 * while the count still has its old value and without it once the count is updated. Every
 * iteration ends at zero entries, ready for the next.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "controls/fastlist.h"

namespace {
struct Entry {
  uint32_t state;
  uint32_t spare;
  char name[8];
};

// Binds 500,000 entries announced in bursts of range(0), then deletes them in one change.
void BindAndDelete(benchmark::State& state) {
  // Has to precede the window creation; the final 0 keeps a value that the environment already
  // sets.
  setenv("QUELLFORM_DISPLAY", "headless", 0);
  const int32_t total = 500000;
  const auto burst = static_cast<int32_t>(state.range(0));
  std::vector<Entry> entries(static_cast<size_t>(total));
  std::vector<char*> items;
  for (Entry& e : entries) items.push_back(reinterpret_cast<char*>(&e));
  char** array = items.data();
  int32_t count = 0;
  RegisterFastListClass(nullptr);
  HWND list = CreateWindowExA(0, FASTLIST_CLASS, "", WS_POPUP, 0, 0, 300, 400, nullptr, nullptr,
                              nullptr, nullptr);
  FastListBinding binding{&array, &count, nullptr, nullptr, 8, 0};
  // The member changed is called below but starts out null, so the list must have received this
  // message before the first announcement.
  SendMessageA(list, FLM_BINDARRAY, 0, reinterpret_cast<LPARAM>(&binding));
  for (auto _ : state) {
    for (int32_t first = 0; first < total; first += burst) {
      // A last burst that would pass the end is cut short. A burst of 1,000 gives 500 rounds, one
      // of 500,000 a single round.
      int32_t n = std::min(burst, total - first);
      binding.changed(binding.instance, first, n, FLAC_INSERT | FLAC_BEFORE);
      count = first + n;
      binding.changed(binding.instance, first, n, FLAC_INSERT);
    }
    binding.changed(binding.instance, 0, total, FLAC_DELETE | FLAC_BEFORE);
    count = 0;
    binding.changed(binding.instance, 0, total, FLAC_DELETE);
    benchmark::DoNotOptimize(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  }
  DestroyWindow(list);
  state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BindAndDelete)->Arg(1000)->Arg(500000)->Unit(benchmark::kMillisecond);
}  // namespace
