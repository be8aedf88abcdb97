// The application object of quellform: start-up, the command line and the choice between the
// batch run and the desktop window. The program's main constructs its one instance.
#pragma once

#include "app/formatter_dlg.h"
#include "platform/mfc/winapp.h"

class CFormatterApp : public CWinApp {
 public:
  CFormatterApp() : CWinApp(nullptr) {}

  BOOL InitInstance() override;  // always FALSE: the program has no message loop of its own
  int ExitInstance() override;   // ExitCode

  int ExitCode = -1;  // replaced by the result of the batch run
};

// Reads the command line (argument 0, the program path, skipped) into dlg; returns true when
// "-h" asks for the batch run. Options are compared without regard to case; a value option
// consumes the next argument whatever it is and, standing last, falls to the file rule.
bool ReadCommandLine(CFormatterDlg& dlg, int argc, char** argv);
