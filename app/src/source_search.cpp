// The "-f" file search over the directory listing: the folder named (or the folder of a named
// file, or the folder of a wildcard) and all its sub-folders, source files only.
#include "app/source_search.h"

#include <cstring>

#include "platform/mfc/cstring.h"
#include "system/filelist.h"
#include "system/paths.h"
#include "textlib/pattern.h"

namespace {

constexpr const char* kSourcePatterns = "*.c;*.cpp;*.h;*.hpp;*.cc;*.hh";

const char* LastLevel(const char* value) {
  const char* name = value;
  for (const char* p = value; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  return name;
}

}  // namespace

int AddSourceFilesFromSearch(CFormatterDlg& dlg, const char* value) {
  if (value == nullptr || value[0] == 0) return 0;
  CString folder;
  const char* source = value;
  const char* wildcard = nullptr;
  const int kind = PathExistsKind(value);
  if (kind == 1) {
    // A file stands for its folder.
    if (FullDirectoryStr(folder, value) <= 0) return 0;
    source = folder;
  } else if (kind == 0) {
    // Only a wildcard in the last level names something to search; its names must match it.
    wildcard = LastLevel(value);
    if (std::strpbrk(wildcard, "*?") == nullptr) return 0;
  }
  CFileList list(source, FLS_RECURSE, kSourcePatterns, nullptr);
  const int wildcardLength = wildcard != nullptr ? static_cast<int>(std::strlen(wildcard)) : 0;
  int added = 0;
  int32_t length = 0;
  while (const char* name = list.Next(0, &length)) {
    // The listing joins the source's wildcard with the source patterns, so both are checked.
    if (ExtensionInListSz(name, SOURCE_EXTENSIONS) == 0) continue;
    if (wildcard != nullptr &&
        WildMatch(wildcard, wildcardLength, name, length, PM_IGNORECASE | PM_DROP_DOTSTAR) != 0)
      continue;
    const char* path = list.EntryPath(list.m_next - 1, nullptr, 0);
    if (path == nullptr) continue;
    dlg.AddArgFile(path);
    ++added;
  }
  return added;
}
