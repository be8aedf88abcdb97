// A key tree in memory and its hive file form, written by RegSaveKeyA and read by RegLoadKeyA and
// RegReplaceKeyA. The reader checks every record, since a hive file is outside input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace qfreg {

struct TreeValue {
  std::string name;  // code page 1252
  DWORD type = 0;
  bool wide = false;  // string data written in the 16-bit form
  std::string data;   // the bytes as written
};

// Keys in pre-order: keys[0] is the saved key itself (depth 0); every other key names its
// parent by index, and a parent always stands before its children.
struct TreeKey {
  int parent = -1;
  int depth = 0;
  std::string name;
  FILETIME written{};
  std::vector<TreeValue> values;
};

struct Tree {
  std::vector<TreeKey> keys;
};

// Name compare key: 1252 text made upper case, so that names match without regard to case.
std::string FoldName(std::string_view name);

// The bytes of the hive file for a tree.
std::string WriteHiveFile(const Tree& tree);

// Reads a hive file. Returns ERROR_SUCCESS and the tree, ERROR_NOT_REGISTRY_FILE when the file
// does not begin like one, or ERROR_REGISTRY_CORRUPT for any record that fails a check.
LONG ReadHiveFile(std::string_view bytes, Tree* tree);

}  // namespace qfreg
