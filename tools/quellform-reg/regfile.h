// REGEDIT4 text files of quellform-reg: reading a whole file into key blocks (checked before
// anything is applied) and writing key headers and value lines. Also the root names of keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

namespace regtool {

struct RegValue {
  std::string name;  // "" is the default value
  DWORD type = REG_SZ;
  std::string data;
  bool remove = false;  // "name"=-
};

struct RegKeyBlock {
  std::string path;     // as written, beginning with a root name
  bool remove = false;  // [-path]
  int line = 0;
  std::vector<RegValue> values;
};

// Parses a REGEDIT4 file in code page 1252. On failure: false, the line and a German message.
bool ParseRegFile(std::string_view text, std::vector<RegKeyBlock>* blocks, int* errorLine,
                  std::string* error);

// Splits "HKEY_CURRENT_USER\a\b" (or HKCU, HKLM, HKCR, HKU, HKCC) into the root, the root's
// full name and the rest. False for an unknown root or an invalid path (empty or too long names).
bool SplitKeyPath(std::string_view path, HKEY* root, std::string* rootName, std::string* rest);

// "REGEDIT4" and its blank line, a key header, and one value line (several with continuations),
// every line ending in CR LF. A value whose name cannot stand in the file gives false.
std::string FileHeader();
std::string KeyHeader(std::string_view fullPath);
bool ValueLines(std::string_view name, DWORD type, std::string_view data, std::string* out);

}  // namespace regtool
