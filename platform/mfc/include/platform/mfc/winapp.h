// The framework's application object: its names (program file, application, registry key and
// profile name) and AfxGetApp. The registry accessor builds the program's own key from them;
// the application shell derives its application class from CWinApp.
#pragma once

#include "platform/base/types.h"

class CWinApp {
 public:
  // Without a name of its own the application is named after the program file's base name.
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Keeps the settings under "Software\<key>\<profile name>": sets m_pszRegistryKey to the key
  // and m_pszProfileName to the application name.
  void SetRegistryKey(LPCSTR lpszRegistryKey);

  // Run by AfxWinMain: InitInstance prepares and runs the program; FALSE ends it at once, and
  // the result of ExitInstance becomes the process's exit code.
  virtual BOOL InitInstance();
  virtual int ExitInstance();

  LPCSTR m_pszAppName = nullptr;      // the application's name
  LPCSTR m_pszExeName = nullptr;      // the program file's name without folder and extension
  LPCSTR m_pszRegistryKey = nullptr;  // null until SetRegistryKey
  LPCSTR m_pszProfileName = nullptr;  // null until SetRegistryKey
};

// The application object of the process (the one constructed last and still alive), or null.
CWinApp* AfxGetApp();

// The program's entry, called by main: takes the argument vector (UTF-8, as the system gives it)
// into code page 1252, runs the application object's InitInstance and, when that returns FALSE,
// ExitInstance, whose result it returns. An argument without a 1252 form is reported on standard
// error and left out. Without an application object the result is -1.
int AfxWinMain(int argc, char** argv);

// The argument vector as AfxWinMain took it, in code page 1252; argument 0 is the program path.
// Count 0 and a vector holding only a null before AfxWinMain runs.
int AfxGetArgc();
char** AfxGetArgv();
