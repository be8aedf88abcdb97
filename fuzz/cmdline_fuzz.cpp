// Fuzz target of quellform's command line: the input, split at zero bytes, is the argument list
// (after the program path) that ReadCommandLine reads; nothing is run and nothing is written.
// Arguments are kept inside a small tree of the target's own, so that "-f" searches stay there.
// Every listed file must be a source file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/formatter_app.h"
#include "app/source_search.h"
#include "system/paths.h"

namespace {

// A folder of a few sources, files of other kinds and a sub-folder, entered once per process.
void EnterTree() {
  static std::filesystem::path root;
  if (!root.empty()) return;
  root = std::filesystem::temp_directory_path() / ("qf_fuzz_cmdline_" + std::to_string(getpid()));
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  });
  std::filesystem::create_directories(root / "sub" / "deep");
  for (const char* name : {"a.c", "b.CPP", "sub/c.h", "sub/deep/d.hpp", "notes.txt", "sub/e"})
    std::ofstream(root / name) << "int x;\n";
  if (chdir(root.c_str()) != 0) std::abort();
}

// Outside paths are made relative, so that no argument reaches beyond the tree: leading
// separators and drive names ("C:" stands for the root) go, and so do parent levels.
std::string Confined(std::string arg) {
  size_t i = 0;
  for (;;) {
    if (i < arg.size() && (arg[i] == '/' || arg[i] == '\\')) {
      ++i;
    } else if (i + 1 < arg.size() && arg[i + 1] == ':' &&
               ((arg[i] | 0x20) >= 'a' && (arg[i] | 0x20) <= 'z')) {
      i += 2;
    } else {
      break;
    }
  }
  arg.erase(0, i);
  for (size_t p; (p = arg.find("..")) != std::string::npos;) arg.replace(p, 2, "_");
  if (!arg.empty() && arg[0] == '~') arg[0] = '_';
  return arg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  EnterTree();
  std::vector<std::string> args{"quellform"};
  std::string current;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      current += static_cast<char>(data[i]);
      continue;
    }
    args.push_back(Confined(current));
    current.clear();
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  CFormatterDlg dlg;
  ReadCommandLine(dlg, static_cast<int>(args.size()), argv.data());
  char path[4096];
  for (int32_t i = 0; i < dlg.ArgFiles.GetCount(); ++i) {
    dlg.ArgFiles.GetText(i, path, sizeof path);
    if (ExtensionInListSz(path, SOURCE_EXTENSIONS) <= 0) std::abort();
  }
  return 0;
}
