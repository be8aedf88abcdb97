// One hive of the registry in an SQLite database: keys and values addressed by row id, each
// change in a transaction of its own (or of the running batch). Used by the Reg* functions.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "hive_file.h"
#include "platform/base/types.h"

namespace qfreg {

constexpr int64_t kRootKeyId = 1;

class Hive {
 public:
  Hive(int which, bool readOnly) : which_(which), readOnly_(readOnly) {}
  ~Hive() { Close(); }
  Hive(const Hive&) = delete;
  Hive& operator=(const Hive&) = delete;

  // Every use holds this lock; it is recursive so that a batch can span several calls.
  std::recursive_mutex& lock() { return mu_; }
  bool readOnly() const { return readOnly_; }

  // Opens the database on first use. ERROR_SUCCESS also for a read-only hive without a file.
  LONG Ensure();
  void Close();
  std::string Path() const;

  LONG Begin(bool write);
  LONG Commit();
  void Rollback();
  LONG BeginBatch();
  LONG EndBatch(bool commit);
  bool InBatch() const { return batchDepth_ > 0; }

  // Key rows. A missing row is ERROR_FILE_NOT_FOUND.
  LONG KeyExists(int64_t id);
  LONG KeyDepth(int64_t id, int* depth);
  LONG FindChild(int64_t parent, std::string_view name, int64_t* id);
  LONG CreateChild(int64_t parent, std::string_view name, int depth, int64_t* id);
  LONG EnumChild(int64_t parent, DWORD index, std::string* name, FILETIME* written);
  LONG CountChildren(int64_t parent, DWORD* count, DWORD* maxNameLen);
  LONG KeyWritten(int64_t id, FILETIME* written);
  LONG DeleteKeyRow(int64_t id);  // the key must have no subkeys

  struct Value {
    std::string name;
    DWORD type = 0;
    bool wide = false;
    std::string data;
  };
  LONG GetValue(int64_t key, std::string_view name, Value* value);
  LONG EnumValue(int64_t key, DWORD index, Value* value);
  LONG SetValue(int64_t key, std::string_view name, DWORD type, bool wide, std::string_view data);
  LONG DeleteValue(int64_t key, std::string_view name);
  LONG CountValues(int64_t key, DWORD* count, DWORD* maxNameLen);

  // Whole subtrees, for the hive files.
  LONG ReadTree(int64_t id, Tree* tree);
  // Adds the tree's keys below parent, the tree's own key named name (or, when intoId is not
  // 0, pours the tree's values and subkeys into the existing, emptied key intoId).
  LONG AddTree(int64_t parent, std::string_view name, int parentDepth, const Tree& tree,
               int64_t intoId);
  LONG ClearKey(int64_t id);  // removes every value and subkey of the key

 private:
  sqlite3_stmt* Prepare(const char* sql);
  LONG Exec(const char* sql);
  LONG Fail(int rc);
  LONG Touch(int64_t id);
  LONG OpenDatabase();

  int which_;
  bool readOnly_;
  std::recursive_mutex mu_;
  sqlite3* db_ = nullptr;
  bool opened_ = false;
  LONG openError_ = 0;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  std::map<const char*, sqlite3_stmt*> statements_;
};

// Which hive a store-backed root uses.
enum { kHiveUser = 0, kHiveMachine = 1 };

// The database file chosen for a hive now (empty when none can be named).
std::string StorePath(int which);

// FILETIME of the present moment.
FILETIME NowFileTime();

}  // namespace qfreg
