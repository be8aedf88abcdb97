// Speed of the batch run and of the engine with the application's default options.
// - BatchRunWizardTree: "quellform -h -f TREE" over about 2,000 generated class-wizard-style
//   files; MB/s, and the time astyle takes for the same tree divided by ours ("astyle_ratio",
//   when astyle is installed: scripts/bench installs it).
// - EngineLargeFile: one large file through the engine on one core (the preview road, so no
//   disk time is counted); EngineScaling: the same text at 1, 2, 4 and 8 times a base size.
// - Preview10000Lines: the preview of a 10,000-line file.
// - EnginePeakMemory (run first): the engine's peak resident memory beyond the process's own,
//   against the size of the file it formats, with and without the 2 MB preview buffer.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/formatter_dlg.h"
#include "app/source_search.h"
#include "formatter/formatter.h"
#include "options/option_table.h"
#include "options/options.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// File n of the generated tree: the wizard-style fixture with its class renamed; every other
// file holds only its first half, so that sizes differ as in a real project.
std::string WizardFile(int n) {
  static const std::string fixture = ReadFileBytes(QF_WIZARD_FIXTURE);
  std::string text = fixture;
  Replace(text, "RegView", "View" + std::to_string(n));
  if (n % 2 == 1) {
    const size_t half = text.find("\nvoid ", text.size() / 2);
    if (half != std::string::npos) text.resize(half + 1);
  }
  return text;
}

// Large text of about size bytes made of renamed copies of the fixture.
std::string WizardText(size_t size) {
  std::string text;
  for (int n = 0; text.size() < size; ++n) text += WizardFile(2 * n);
  return text;
}

class Tree {
 public:
  static constexpr int kFiles = 2000;
  Tree() {
    char tmpl[] = "/tmp/qfspeed-XXXXXX";
    if (mkdtemp(tmpl) != nullptr) root_ = tmpl;
    if (root_.empty()) return;
    setenv("QUELLFORM_REGISTRY", (root_ + "/registry.db").c_str(), 1);
    for (int i = 0; i < kFiles; ++i) {
      const std::string dir = root_ + "/source/p" + std::to_string(i % 40);
      fs::create_directories(dir);
      const std::string text = WizardFile(i);
      std::ofstream(dir + "/View" + std::to_string(i) + ".cpp", std::ios::binary) << text;
      bytes_ += static_cast<int64_t>(text.size());
    }
  }
  ~Tree() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  bool ok() const { return !root_.empty(); }
  int64_t bytes() const { return bytes_; }
  // A fresh copy of the generated files to format.
  std::string Fresh(const char* name) const {
    const std::string target = root_ + "/" + name;
    std::error_code ec;
    fs::remove_all(target, ec);
    fs::copy(root_ + "/source", target, fs::copy_options::recursive, ec);
    return target;
  }

 private:
  std::string root_;
  int64_t bytes_ = 0;
};

const Tree& SharedTree() {
  static const Tree tree;
  return tree;
}

double SecondsOf(int (*run)(const std::string&), const std::string& folder) {
  const auto start = std::chrono::steady_clock::now();
  run(folder);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RunQuellform(const std::string& folder) {
  CFormatterDlg dlg;
  AddSourceFilesFromSearch(dlg, folder.c_str());
  return dlg.RunBatchConversion();
}

int RunAstyle(const std::string& folder) {
  const std::string command =
      "astyle --style=allman --suffix=none --quiet --recursive '" + folder + "/*.cpp'";
  return std::system(command.c_str());
}

bool AstyleInstalled() {
  return std::system("command -v astyle >/dev/null 2>&1") == 0;
}

// Writes text to a file of its own and sets the application's default options.
std::string PrepareInput(const std::string& text, const char* name) {
  const std::string path = "/tmp/qf_speed_" + std::to_string(getpid()) + "_" + name + ".cpp";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::memset(Active, 0, sizeof(Active));
  std::memset(Parameter, 0, sizeof(Parameter));
  LoadDefaultOptions();
  return path;
}

// Resident memory of this process now, and its peak since the last reset, in bytes.
int64_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::atoll(line.c_str() + n) * 1024;
  return 0;
}

// Formats path into the preview; a failed run ends the benchmark with its result as the error,
// so that no row measures a run that stopped early. Returns whether the run succeeded.
bool PreviewFormatted(benchmark::State& state, const std::string& path) {
  const int result = FormatSourceFile(path.c_str(), nullptr);
  if (result == 0) return true;
  state.SkipWithError(("the engine failed with " + std::to_string(result)).c_str());
  return false;
}

void BM_EnginePeakMemory(benchmark::State& state) {
  const std::string text = WizardText(6800 * 1024);
  const std::string path = PrepareInput(text, "memory");
  const std::string empty = PrepareInput("", "empty");
  double peak = 0;
  for (auto _ : state) {
    // The run happens in a copy of this process that first empties the engine's lists, gives its
    // free memory back and resets its peak, so that only what the engine takes for this file is
    // counted. It is registered first: no earlier run of the engine in this process has shaped
    // the heap that the copy inherits.
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      FormatSourceFile(empty.c_str(), nullptr);
      malloc_trim(0);
      std::ofstream("/proc/self/clear_refs") << "5";
      const int64_t before = StatusBytes("VmRSS:");
      const int result = FormatSourceFile(path.c_str(), nullptr);
      const int64_t grown = result == 0 ? StatusBytes("VmHWM:") - before : -1;
      _exit(write(fds[1], &grown, sizeof grown) == sizeof grown ? 0 : 1);
    }
    close(fds[1]);
    int64_t grown = 0;
    const bool got = pid > 0 && read(fds[0], &grown, sizeof grown) == sizeof grown;
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (!got) {
      state.SkipWithError("no copy of the process");
      break;
    }
    if (grown < 0) {
      state.SkipWithError("the engine failed on the file");
      break;
    }
    peak = static_cast<double>(grown);
  }
  state.counters["peak_MB"] = peak / (1024 * 1024);
  state.counters["peak_per_input_byte"] = peak / static_cast<double>(text.size());
  // The same without the preview's fixed buffer, which the run fills up to its cut.
  state.counters["beyond_preview_per_input_byte"] =
      (peak - PREVIEW_BUFFER_SIZE) / static_cast<double>(text.size());
  std::remove(path.c_str());
  std::remove(empty.c_str());
}
BENCHMARK(BM_EnginePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BatchRunWizardTree(benchmark::State& state) {
  const Tree& tree = SharedTree();
  if (!tree.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double ours = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string folder = tree.Fresh("quellform");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RunQuellform(folder));
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  ours /= static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * tree.bytes());
  state.counters["files"] = Tree::kFiles;
  if (AstyleInstalled()) {
    const double theirs = SecondsOf(RunAstyle, tree.Fresh("astyle"));
    state.counters["astyle_s"] = theirs;
    state.counters["astyle_ratio"] = theirs / ours;
  } else {
    state.SetLabel("astyle not installed: no comparison");
  }
}
BENCHMARK(BM_BatchRunWizardTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);


void BM_EngineLargeFile(benchmark::State& state) {
  const std::string text = WizardText(6800 * 1024);
  const std::string path = PrepareInput(text, "large");
  for (auto _ : state)
    if (!PreviewFormatted(state, path)) break;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  std::remove(path.c_str());
}
// Several runs: the first one also pays for the memory the process has not touched before.
BENCHMARK(BM_EngineLargeFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EngineScaling(benchmark::State& state) {
  const std::string text = WizardText(static_cast<size_t>(state.range(0)) * 256 * 1024);
  const std::string path = PrepareInput(text, "scaling");
  for (auto _ : state)
    if (!PreviewFormatted(state, path)) break;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["KB"] = static_cast<double>(text.size()) / 1024;
  std::remove(path.c_str());
}
BENCHMARK(BM_EngineScaling)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_Preview10000Lines(benchmark::State& state) {
  std::string text;
  for (int n = 0; std::count(text.begin(), text.end(), '\n') < 10000; ++n) text += WizardFile(2 * n);
  size_t at = 0;
  for (int line = 0; line < 10000; ++line) at = text.find('\n', at) + 1;
  text.resize(at);
  const std::string path = PrepareInput(text, "preview");
  for (auto _ : state)
    if (!PreviewFormatted(state, path)) break;
  state.counters["lines"] = 10000;
  std::remove(path.c_str());
}
BENCHMARK(BM_Preview10000Lines)->Unit(benchmark::kMillisecond);


}  // namespace
