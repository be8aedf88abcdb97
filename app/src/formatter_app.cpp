// The application object: InitInstance reads the command line into the main window object and
// runs the batch run ("-h"); ExitInstance hands its result to the process as the exit code.
#include "app/formatter_app.h"

#include "app/source_search.h"
#include "system/paths.h"
#include "textlib/printf.h"

namespace {

// ASCII comparison without regard to case: the options are plain ASCII.
bool IsOption(const char* arg, const char* option) {
  for (; *option; ++arg, ++option) {
    char c = *arg;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *option) return false;
  }
  return *arg == '\0';
}

// An existing file with a source extension is listed; every other argument is dropped.
void ApplyFileRule(CFormatterDlg& dlg, const char* arg) {
  if (ExtensionInListSz(arg, SOURCE_EXTENSIONS) > 0 && PathExistsKind(arg) == 1)
    dlg.AddArgFile(arg);
}

}  // namespace

bool ReadCommandLine(CFormatterDlg& dlg, int argc, char** argv) {
  bool batch = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (IsOption(arg, "-h")) {
      batch = true;
    } else if (IsOption(arg, "-c")) {
      dlg.SetCloseAfterConversion();
    } else if (hasValue && IsOption(arg, "-i")) {
      dlg.SetArgSourceDir(argv[++i]);
    } else if (hasValue && IsOption(arg, "-o")) {
      dlg.SetArgTargetDir(argv[++i]);
    } else if (hasValue && IsOption(arg, "-m")) {
      dlg.SetArgModeName(argv[++i]);
    } else if (hasValue && IsOption(arg, "-a")) {
      dlg.SetArgTargetDir(argv[i + 1]);
      dlg.SetArgSourceDir(argv[++i]);
    } else if (hasValue && IsOption(arg, "-f")) {
      AddSourceFilesFromSearch(dlg, argv[++i]);
    } else {
      ApplyFileRule(dlg, arg);
    }
  }
  return batch;
}

BOOL CFormatterApp::InitInstance() {
  // The application's default key: Software\Velto\<program file's base name>.
  SetRegistryKey("Velto");
  CFormatterDlg dlg;
  if (ReadCommandLine(dlg, AfxGetArgc(), AfxGetArgv())) {
    ExitCode = dlg.RunBatchConversion();
    return FALSE;
  }
  ConsoleErrorPrintf(
      "Das Programmfenster ist in dieser Version noch nicht verf\xFC"
      "gbar; "
      "zum Formatieren ohne Fenster: quellform -h DATEI...\n");
  return FALSE;
}

int CFormatterApp::ExitInstance() {
  CWinApp::ExitInstance();
  return ExitCode;
}
