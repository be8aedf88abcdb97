// The program's entry: the argument vector taken from UTF-8 into code page 1252 and the run of
// the application object (InitInstance, then ExitInstance for the exit code).
#include <cstdlib>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/kernel/file.h"
#include "platform/mfc/winapp.h"

namespace {

char* g_noArgs[1] = {nullptr};
int g_argc = 0;
char** g_argv = g_noArgs;

void WriteError(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written,
            nullptr);
}

// The argument in 1252, or null when it is not UTF-8 or holds a character 1252 lacks; shown then
// receives a displayable form ('?' for what cannot be shown), when it has room.
char* ToCodePage1252(const char* utf8, char* shown, int shownSize) {
  shown[0] = '\0';
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  bool valid = units > 0;
  if (!valid) units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (units <= 0) return nullptr;
  WCHAR* wide = static_cast<WCHAR*>(std::malloc(sizeof(WCHAR) * static_cast<size_t>(units)));
  if (!wide) return nullptr;
  MultiByteToWideChar(CP_UTF8, valid ? MB_ERR_INVALID_CHARS : 0, utf8, -1, wide, units);
  char* out = nullptr;
  int bytes = WideCharToMultiByte(1252, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (bytes > 0) out = static_cast<char*>(std::malloc(static_cast<size_t>(bytes)));
  BOOL lost = FALSE;
  if (out) WideCharToMultiByte(1252, 0, wide, -1, out, bytes, nullptr, &lost);
  std::free(wide);
  if (out && (lost || !valid)) {
    if (bytes <= shownSize) std::memcpy(shown, out, static_cast<size_t>(bytes));
    std::free(out);
    out = nullptr;
  }
  return out;
}

}  // namespace

int AfxGetArgc() {
  return g_argc;
}

char** AfxGetArgv() {
  return g_argv;
}

int AfxWinMain(int argc, char** argv) {
  char** args =
      static_cast<char**>(std::calloc(static_cast<size_t>(argc > 0 ? argc : 0) + 1, sizeof(char*)));
  int count = 0;
  if (args) {
    for (int i = 0; i < argc; ++i) {
      char shown[1024];
      char* arg = ToCodePage1252(argv[i], shown, sizeof shown);
      if (arg) {
        args[count++] = arg;
      } else if (i > 0) {
        WriteError(
            "Fehler: Argument ohne Darstellung in Codepage 1252 wird \xFC"
            "bergangen: ");
        WriteError(shown);
        WriteError("\n");
      } else {
        args[count++] = static_cast<char*>(std::calloc(1, 1));  // keep the program's slot
      }
    }
    g_argc = count;
    g_argv = args;
  }

  int result = -1;
  if (CWinApp* app = AfxGetApp()) {
    // No message loop of the framework's own: with either answer the program then ends.
    app->InitInstance();
    result = app->ExitInstance();
  }

  if (args) {
    for (int i = 0; i < count; ++i) std::free(args[i]);
    std::free(args);
  }
  g_argc = 0;
  g_argv = g_noArgs;
  return result;
}
