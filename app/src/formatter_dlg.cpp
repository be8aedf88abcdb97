// The main window object's command-line values and the batch run: every listed file formatted in
// place with the saved settings or a saved mode, each failing file reported on standard error.
#include "app/formatter_dlg.h"

#include <vector>

#include "batch_files.h"

#include "formatter/formatter.h"
#include "options/option_table.h"
#include "system/paths.h"
#include "system/registry.h"
#include "textlib/printf.h"

namespace {

// An existing file stands for its folder (full path, ending in a separator).
void SetFolderArgument(CString& member, const char* path) {
  if (PathExistsKind(path) == 1) {
    FullDirectoryStr(member, path);
  } else {
    member = path;
  }
}

// Reads a stored array by the short-value rule: a shorter value fills the leading bytes, a
// missing or longer one leaves the array as it is.
void ReadStoredArray(CRegistry& reg, const char* name, void* array, size_t arraySize) {
  unsigned char data[MODE_BLOB_SIZE + 4];
  if (!reg.ReadValue(data, sizeof data, name, REG_BINARY)) return;
  ApplyStoredOptionBytes(array, arraySize, data, reg.m_dwSize);
}

// Applies the saved mode of that name (mapped to its value name as modes are saved). Reports
// and returns false when it is missing or too long.
bool ApplySavedMode(const char* modeName) {
  char valueName[CRegistry::kMaxName + 1];
  CRegistry reg;
  unsigned char blob[MODE_BLOB_SIZE];
  if (ModeValueName(modeName, valueName, sizeof valueName) > 0 &&
      reg.Open(HKEY_CURRENT_USER, ModesKey, REG_MODE_READ)) {
    if (reg.ReadValue(blob, sizeof blob, valueName, REG_BINARY) &&
        ApplyModeBlob(blob, reg.m_dwSize, Active, Parameter)) {
      return true;
    }
    LONG size = reg.QueryValueSize(valueName);
    if (size > static_cast<LONG>(MODE_BLOB_SIZE)) {
      ConsoleErrorPrintf(
          "Fehler: Modus ist zu lang (%d Bytes, h\xF6"
          "chstens %d) und wird nicht verwendet: %s\n",
          static_cast<int>(size), static_cast<int>(MODE_BLOB_SIZE), modeName);
      return false;
    }
  }
  ConsoleErrorPrintf("Fehler: Modus nicht gefunden, es wird nichts formatiert: %s\n", modeName);
  return false;
}

void ReportFailure(int result, const char* path) {
  switch (result) {
    case -1:
      ConsoleErrorPrintf("Fehler: Datei kann nicht gelesen werden: %s\n", path);
      break;
    case -2:
      ConsoleErrorPrintf("Fehler: Datei kann nicht geschrieben werden: %s\n", path);
      break;
    case -3:
      ConsoleErrorPrintf(
          "Fehler: Datei kann nicht formatiert werden (Nullbyte, zu gro\xDF oder zu viele "
          "Kommentare und Literale): %s\n",
          path);
      break;
    default:
      ConsoleErrorPrintf("Fehler: Formatieren fehlgeschlagen (Ergebnis %d): %s\n", result, path);
      break;
  }
}

}  // namespace

CFormatterDlg::CFormatterDlg() : ArgFiles(0) {}

void CFormatterDlg::AddArgFile(const char* path) {
  ArgFiles.Insert(path);
}

void CFormatterDlg::SetArgSourceDir(const char* path) {
  SetFolderArgument(ArgSourceDir, path);
}

void CFormatterDlg::SetArgTargetDir(const char* path) {
  SetFolderArgument(ArgTargetDir, path);
}

void CFormatterDlg::SetArgModeName(const char* name) {
  ArgModeName = name;
}

void CFormatterDlg::SetCloseAfterConversion() {
  CloseAfterConversion = 1;
}

int CFormatterDlg::RunBatchConversion() {
  LoadDefaultOptions();
  if (!ArgModeName.IsEmpty()) {
    // Formatting in place with other settings than the ones asked for would destroy the user's
    // layout, so a missing mode formats nothing.
    if (!ApplySavedMode(ArgModeName)) return BATCH_MODE_MISSING;
  } else {
    CRegistry reg;
    if (reg.Open(HKEY_CURRENT_USER, ProgramKey, REG_MODE_READ)) {
      ReadStoredArray(reg, ParameterValueName, Parameter, PARAMETER_BYTES);
      ReadStoredArray(reg, ActiveValueName, Active, ACTIVE_BYTES);
    }
  }

  const int32_t count = ArgFiles.GetCount();
  std::vector<int32_t> results(static_cast<size_t>(count > 0 ? count : 0), 0);
  if (count > 0) FormatListedFiles(ArgFiles, results.data());
  // Reported in the order of the list; the last failing file decides the exit status.
  int exitCode = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (results[static_cast<size_t>(i)] != 0) {
      ReportFailure(results[static_cast<size_t>(i)], ArgFiles.TextAt(i));
      exitCode = results[static_cast<size_t>(i)];
    }
  }
  return exitCode;
}
