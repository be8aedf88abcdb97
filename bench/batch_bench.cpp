// The batch run as "quellform -h -f TREE" does it: a generated tree of a few hundred C and C++
// files found by the folder search and formatted in place with the default settings, on a
// private empty settings store. Reports files/s and bytes/s.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/formatter_dlg.h"
#include "app/source_search.h"

namespace {

constexpr int kFiles = 300;

std::string GeneratedSource(int n) {
  std::string text = "#include <stdio.h>\n\n/* generated file " + std::to_string(n) + " */\n";
  for (int f = 0; f < 20; ++f) {
    text += "static int func" + std::to_string(f) + "(int a, int b)\n{\n";
    text += "\tint\tx = a + b;\n\tif (x > 0x1f) {\n\t\tx = x * 2;\t// double it\n\t}\n";
    text += "\tfor (int i = 0; i < b; i++)\n\t\tx += i;\n\treturn x;\n}\n\n";
  }
  return text;
}

void BM_BatchRunOverTree(benchmark::State& state) {
  char tmpl[] = "/tmp/qfbench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string root = tmpl;
  setenv("QUELLFORM_REGISTRY", (root + "/registry.db").c_str(), 1);
  int64_t bytes = 0;
  auto generate = [&] {
    bytes = 0;
    for (int i = 0; i < kFiles; ++i) {
      std::string dir = root + "/tree/d" + std::to_string(i % 10) + "/s" + std::to_string(i % 3);
      std::filesystem::create_directories(dir);
      std::string text = GeneratedSource(i);
      std::ofstream(dir + "/f" + std::to_string(i) + (i % 2 ? ".c" : ".cpp"), std::ios::binary)
          << text;
      bytes += static_cast<int64_t>(text.size());
    }
  };
  for (auto _ : state) {
    state.PauseTiming();
    generate();
    state.ResumeTiming();
    CFormatterDlg dlg;
    AddSourceFilesFromSearch(dlg, (root + "/tree").c_str());
    benchmark::DoNotOptimize(dlg.RunBatchConversion());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(kFiles),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_BatchRunOverTree)->Unit(benchmark::kMillisecond);

}  // namespace
