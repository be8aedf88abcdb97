// The file search of the command line's "-f" option: the C and C++ sources under a folder.
// Used by the command line.
#pragma once

#include "app/formatter_dlg.h"

// The extensions of source files, as ExtensionInList takes them.
inline constexpr const char* SOURCE_EXTENSIONS = "c;cc;cpp;h;hh;hpp";

// Appends with dlg.AddArgFile the full path of every source file the value names: a folder is
// searched with all its sub-folders; a file stands for its folder; a value whose last level holds
// a wildcard ('*', '?') searches its folder, when that exists, and all its sub-folders for
// matching names. Only names with an extension of SOURCE_EXTENSIONS are added, in the order the
// search finds them (folder by folder); symbolic links to folders are not entered; a value that
// names nothing usable adds nothing. Returns the number of files added.
int AddSourceFilesFromSearch(CFormatterDlg& dlg, const char* value);
