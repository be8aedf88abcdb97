// The "-f" file search over the layer's directory search: the folder named (or the folder of a
// named file, or the folder of a wildcard) and all its sub-folders, source files only.
#include "app/source_search.h"

#include <cstring>

#include "platform/kernel/find.h"
#include "platform/kernel/paths.h"
#include "system/paths.h"

namespace {

constexpr int kPathSize = 4096;

bool HasWildcard(const char* text) {
  return std::strpbrk(text, "*?") != nullptr;
}

bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// folder (ending in a separator) + name into out; false when it does not fit.
bool Join(char* out, const char* folder, const char* name, const char* tail = "") {
  size_t a = std::strlen(folder), b = std::strlen(name), c = std::strlen(tail);
  if (a + b + c + 1 > kPathSize) return false;
  std::memcpy(out, folder, a);
  std::memcpy(out + a, name, b);
  std::memcpy(out + a + b, tail, c + 1);
  return true;
}

// The full path of a folder, ending in a separator; false when it cannot be had.
bool FullFolder(const char* folder, char* out) {
  DWORD n = GetFullPathNameA(folder, kPathSize - 1, out, nullptr);
  if (n == 0 || n >= kPathSize - 1) return false;
  if (out[n - 1] != '\\' && out[n - 1] != '/') {
    out[n] = '\\';
    out[n + 1] = '\0';
  }
  return true;
}

// Searches root and every folder below it (breadth first) for names matching pattern.
int SearchTree(CFormatterDlg& dlg, const char* root, const char* pattern) {
  CTextList folders(0);
  folders.Insert(root);
  int added = 0;
  char query[kPathSize];
  char path[kPathSize];
  for (int32_t next = 0; next < folders.GetCount(); ++next) {
    // A copy: inserting sub-folders may move the list's items.
    char folder[kPathSize];
    if (folders.GetText(next, folder, kPathSize) <= 0) continue;
    WIN32_FIND_DATAA entry;
    // The matching source files of this folder.
    if (Join(query, folder, pattern)) {
      HANDLE find = FindFirstFileA(query, &entry);
      if (find != INVALID_HANDLE_VALUE) {
        do {
          if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
          if (ExtensionInListSz(entry.cFileName, SOURCE_EXTENSIONS) == 0) continue;
          if (Join(path, folder, entry.cFileName)) {
            dlg.AddArgFile(path);
            ++added;
          }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
      }
    }
    // Its sub-folders, without following links to folders (a link may lead back up the tree).
    if (Join(query, folder, "*")) {
      HANDLE find = FindFirstFileA(query, &entry);
      if (find != INVALID_HANDLE_VALUE) {
        do {
          DWORD attributes = entry.dwFileAttributes;
          if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
              (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
          if (IsDotEntry(entry.cFileName)) continue;
          if (Join(path, folder, entry.cFileName, "\\")) folders.Insert(path);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
      }
    }
  }
  return added;
}

}  // namespace

int AddSourceFilesFromSearch(CFormatterDlg& dlg, const char* value) {
  if (!value || !value[0]) return 0;
  char root[kPathSize];
  int kind = PathExistsKind(value);
  if (kind == 1) {
    // A file stands for its folder.
    CString folder;
    if (FullDirectoryStr(folder, value) <= 0 || !FullFolder(folder, root)) return 0;
    return SearchTree(dlg, root, "*");
  }
  if (kind == 2 || kind == 3) {
    if (!FullFolder(value, root)) return 0;
    return SearchTree(dlg, root, "*");
  }
  // A wildcard in the last level: its folder, when that exists, searched for matching names.
  const char* name = value;
  for (const char* p = value; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  if (!HasWildcard(name)) return 0;
  char folder[kPathSize];
  size_t folderLength = static_cast<size_t>(name - value);
  if (folderLength + 2 > kPathSize) return 0;
  if (folderLength == 0) {
    std::memcpy(folder, ".", 2);
  } else {
    std::memcpy(folder, value, folderLength);
    folder[folderLength] = '\0';
  }
  int folderKind = PathExistsKind(folder);
  if (folderKind != 2 && folderKind != 3) return 0;
  if (!FullFolder(folder, root)) return 0;
  return SearchTree(dlg, root, name);
}
