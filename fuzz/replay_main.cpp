// Plain driver for the fuzz targets: feeds every file of the folders (or files) named on the
// command line to LLVMFuzzerTestOneInput once, so CTest replays the checked-in corpus. Without
// arguments it runs the input on standard input, as afl-fuzz and afl-cmin hand it over.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#ifdef QF_AFL_FORKSERVER
#include <signal.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <cstdlib>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

// Reads standard input from its start to its end with plain read calls: afl-fuzz rewinds the
// shared descriptor before each input, which a stdio buffer would not notice.
void RunStandardInput() {
  static std::vector<char> bytes;
  bytes.clear();
  lseek(0, 0, SEEK_SET);
  char chunk[65536];
  for (ssize_t n; (n = read(0, chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

#ifdef QF_AFL_FORKSERVER
// afl-g++'s assembler mode has no persistent runtime, and a fork costs tens of milliseconds
// here, so the driver serves afl-fuzz itself: one child runs many inputs, stopping itself after
// each. The instrumentation's own fork server stays off because the coverage map is handed to it
// through __afl_global_area_ptr before any instrumented code runs (hence the section of its own,
// which afl-as leaves alone, and the pre-init slot, before the sanitizers' module constructors).
extern "C" void* __afl_global_area_ptr;

namespace {

constexpr int kControlFd = 198, kStatusFd = 199, kInputsPerChild = 2000;

// The hello word tells afl-fuzz the size of the coverage map (afl-as writes 64 KiB). Without it
// afl-fuzz assumes its 8 MiB maximum and clears, classifies and compares that much after every
// input, which costs far more than most targets' own work.
constexpr uint32_t kMapSize = 65536;
constexpr uint32_t kHelloExtended = 0x80000001u, kHelloMapSize = 0x40000000u;
constexpr uint32_t kHello = kHelloExtended | kHelloMapSize | ((kMapSize - 1) << 1);

// Pre-init functions run before libc has set its environment: the loader hands it over.
__attribute__((section("qf_afl_preinit"), no_sanitize("address", "undefined"))) void AttachMap(
    int, char**, char** env) {
  static const char kName[] = "__AFL_SHM_ID=";
  for (; env != nullptr && *env != nullptr; ++env) {
    int k = 0;
    while (kName[k] != '\0' && (*env)[k] == kName[k]) ++k;
    if (kName[k] != '\0') continue;
    void* map = shmat(atoi(*env + k), nullptr, 0);
    if (map != reinterpret_cast<void*>(-1)) __afl_global_area_ptr = map;
    return;
  }
}
__attribute__((section(".preinit_array"), used)) void (*const kAttachMap)(int, char**,
                                                                          char**) = AttachMap;

// Returns in each child; returns false when no afl-fuzz listens (a plain run).
bool ServeForks() {
  if (__afl_global_area_ptr == nullptr) return false;
  // One empty input before the first fork: what a target sets up on first use (fonts, tables)
  // is then done once here, not again in every child, whose first input would time out.
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(""), 0);
  const uint32_t hello = kHello;
  if (write(kStatusFd, &hello, 4) != 4) return false;
  pid_t child = -1;
  bool stopped = false;
  for (;;) {
    int killed;
    if (read(kControlFd, &killed, 4) != 4) {
      if (stopped) kill(child, SIGKILL);
      _exit(0);
    }
    if (stopped && killed) {
      int ignored;
      waitpid(child, &ignored, 0);
      stopped = false;
    }
    if (stopped) {
      kill(child, SIGCONT);
      stopped = false;
    } else {
      child = fork();
      if (child < 0) _exit(1);
      if (child == 0) {
        close(kControlFd);
        close(kStatusFd);
        return true;
      }
    }
    int status;
    if (write(kStatusFd, &child, 4) != 4 || waitpid(child, &status, WUNTRACED) < 0) _exit(1);
    stopped = WIFSTOPPED(status);
    if (write(kStatusFd, &status, 4) != 4) _exit(1);
  }
}

}  // namespace
#endif

int main(int argc, char** argv) {
  if (argc == 1) {
#ifdef QF_AFL_FORKSERVER
    if (ServeForks()) {
      for (int i = 0; i < kInputsPerChild; ++i) {
        if (i > 0) raise(SIGSTOP);
        RunStandardInput();
      }
      return 0;
    }
#endif
    RunStandardInput();
    return 0;
  }
  int failures = 0, files = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    // Absolute, because a target may change the current folder while it runs.
    const std::filesystem::path p = std::filesystem::absolute(argv[i], ec);
    if (std::filesystem::is_directory(p, ec)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec))
        if (e.is_regular_file()) { failures += RunFile(e.path()); ++files; }
    } else {
      failures += RunFile(p);
      ++files;
    }
  }
  // An empty input is always a case worth running.
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(""), 0);
  std::printf("replayed %d inputs\n", files + 1);
  return failures ? 1 : 0;
}
