// The main window object as the command line and the batch run use it: the values given on the
// command line and RunBatchConversion, which formats the listed files in place without a window.
// Used by the application object; the desktop window grows from it.
#pragma once

#include "platform/mfc/cstring.h"
#include "textlib/textlist.h"

class CFormatterDlg {
 public:
  CFormatterDlg();
  CFormatterDlg(const CFormatterDlg&) = delete;
  CFormatterDlg& operator=(const CFormatterDlg&) = delete;

  // Setters of the command line.
  void AddArgFile(const char* path);       // appended unchanged
  void SetArgSourceDir(const char* path);  // an existing file stands for its folder
  void SetArgTargetDir(const char* path);  // the same rule
  void SetArgModeName(const char* name);   // unchanged
  void SetCloseAfterConversion();

  // Formats every listed file in place with the saved settings, or with the named mode, and
  // reports each failing file on standard error. Returns 0 when every file was formatted, else
  // the engine's result for the last file that failed; BATCH_MODE_MISSING when the named mode
  // cannot be read (then nothing is formatted).
  int RunBatchConversion();

  CTextList ArgFiles;
  CString ArgSourceDir;
  CString ArgTargetDir;
  CString ArgModeName;
  int CloseAfterConversion = 0;
};

// Result of the batch run when the mode asked for is missing or cannot be read.
constexpr int BATCH_MODE_MISSING = 2;
