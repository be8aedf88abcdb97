// The SQLite side of the registry: opening a hive's database (WAL mode, busy timeout, schema),
// transactions and batches, and the statements on key and value rows. Keys and values get ever
// growing row ids, so a handle to a deleted key never meets a new key, and values keep the order
// in which they were created.
#include "store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/base/error.h"

namespace qfreg {

namespace {

constexpr int kApplicationId = 0x51465247;  // "QFRG": a database of this store
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 15000;
constexpr int kMaxDepth = 512;  // levels below a root, as the Reg* functions allow

// The unique index on (parent, fold) lets a parent hold one key per folded name, and vals_name
// does the same for the values of a key. vals_order serves the listings sorted by id. The closing
// user_version must equal kSchemaVersion, or OpenDatabase refuses the file on the next open.
const char* const kSchema =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL,"
    " name BLOB NOT NULL, fold BLOB NOT NULL, depth INTEGER NOT NULL, written INTEGER NOT NULL);"
    "CREATE UNIQUE INDEX keys_child ON keys(parent, fold);"
    "CREATE TABLE vals(id INTEGER PRIMARY KEY AUTOINCREMENT, key INTEGER NOT NULL,"
    " name BLOB NOT NULL, fold BLOB NOT NULL, type INTEGER NOT NULL, wide INTEGER NOT NULL,"
    " data BLOB NOT NULL);"
    "CREATE UNIQUE INDEX vals_name ON vals(key, fold);"
    "CREATE INDEX vals_order ON vals(key, id);"
    "PRAGMA user_version=1;";

// Binds, steps and resets one cached statement.
class Stmt {
 public:
  explicit Stmt(sqlite3_stmt* s) : s_(s) {}
  // The statement belongs to the Hive's cache, so it is reset here and not finalized. The reset
  // ends any read still in progress and makes the statement ready for its next user; clearing the
  // bindings lets go of the copied blobs.
  ~Stmt() {
    if (s_) {
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  bool ok() const { return s_ != nullptr; }
  Stmt& Int(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may point into a
  // temporary string.
  Stmt& Blob(int i, std::string_view v) {
    // A zero-length blob needs a non-null pointer, or SQLite binds NULL.
    sqlite3_bind_blob(s_, i, v.empty() ? "" : v.data(), static_cast<int>(v.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  int Step() { return sqlite3_step(s_); }
  int64_t ColInt(int i) { return sqlite3_column_int64(s_, i); }
  // Copies the bytes out, because SQLite's pointer is good just until the next step or reset.
  // SQLite returns a null pointer for a zero-length blob, which becomes an empty string here.
  std::string ColBlob(int i) {
    const void* p = sqlite3_column_blob(s_, i);
    int n = sqlite3_column_bytes(s_, i);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }

 private:
  sqlite3_stmt* s_;
};

// Splits a 64-bit tick count into its halves: 0x0000000500000007 gives low 7 and high 5. The keys
// table stores times as one integer, and FromFileTime is the exact inverse.
FILETIME ToFileTime(int64_t v) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) >> 32);
  return ft;
}
int64_t FromFileTime(const FILETIME& ft) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 2 give 4294967298.
  return static_cast<int64_t>(static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime);
}

// An unset variable and one set to nothing both come back as an empty string, so callers test for
// empty alone.
std::string EnvOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Creates every missing folder above the file (mode 0700, as for a folder of settings).
void MakeParents(const std::string& file) {
  // Starting at 1 skips the leading slash of an absolute path. For /a/b/c.db the loop makes /a and
  // then /a/b; the last part is left alone because no slash follows it.
  for (size_t i = 1; i < file.size(); i++) {
    if (file[i] != '/') continue;
    std::string dir = file.substr(0, i);
    // A folder that is already there is fine. Any other failure ends the loop without a report,
    // and the open() in OpenDatabase then returns the error to the caller.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

std::string MachineDefaultPath() {
  char exe[PATH_MAX];
  // readlink does not write a terminating zero, so the string below is built from the returned
  // length.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::string();
  std::string path(exe, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  // The path is relative to the program's own folder: a program at /opt/q/bin/tool looks under
  // /opt/q/bin/../share.
  return path.substr(0, slash) + "/../share/quellform/machine.db";
}

}  // namespace

FILETIME NowFileTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  // FILETIME counts 100 ns ticks from 1601, and 11644473600 is the number of seconds from there to
  // the Unix epoch. One second and 500 ns after the epoch gives 116444736010000005.
  int64_t v = (static_cast<int64_t>(ts.tv_sec) + 11644473600LL) * 10000000LL + ts.tv_nsec / 100;
  return ToFileTime(v);
}

// Picks the database file for a hive; an override from the environment wins for either kind. Any
// value other than kHiveMachine gets the user's path. An empty result means no location was found,
// which OpenDatabase treats as an empty hive when read-only and as ERROR_PATH_NOT_FOUND otherwise.
std::string StorePath(int which) {
  if (which == kHiveMachine) {
    std::string p = EnvOr("QUELLFORM_MACHINE_REGISTRY");
    return p.empty() ? MachineDefaultPath() : p;
  }
  std::string p = EnvOr("QUELLFORM_REGISTRY");
  if (!p.empty()) return p;
  std::string config = EnvOr("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask; otherwise the store would move
  // with the current directory.
  if (config.empty() || config[0] != '/') {
    std::string home = EnvOr("HOME");
    if (home.empty()) {
      // Without HOME the account database supplies the folder, and pw_dir is copied at once
      // because getpwuid returns static storage.
      if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir ? pw->pw_dir : "";
    }
    if (home.empty()) return std::string();
    config = home + "/.config";
  }
  return config + "/quellform/registry.db";
}

std::string Hive::Path() const {
  return which_ < 0 ? std::string() : StorePath(which_);
}

LONG Hive::Fail(int rc) {
  // The low byte is the primary result code, so extended codes land in the same case:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY. Constraint failures have no
  // case of their own and come out as ERROR_REGISTRY_IO_FAILED.
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_BUSY;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
      return ERROR_REGISTRY_CORRUPT;
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

// Returns the cached statement for this SQL, preparing it on first use. The cache keeps ownership
// until Close. Two live Stmt objects on one cached statement would share its cursor and bindings,
// so a loop over rows must not run the same SQL inside itself. On null the callers read the cause
// from sqlite3_errcode.
sqlite3_stmt* Hive::Prepare(const char* sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
    return nullptr;
  statements_[sql] = s;
  return s;
}

LONG Hive::Exec(const char* sql) {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? ERROR_SUCCESS : Fail(rc);
}

// Opens the database on first use; later calls return at once. After a failure Close drops the
// half-open connection and any cached statements, so the next call starts again from nothing.
LONG Hive::Ensure() {
  if (opened_) return ERROR_SUCCESS;
  LONG rc = OpenDatabase();
  if (rc != ERROR_SUCCESS) Close();
  return rc;
}

LONG Hive::OpenDatabase() {
  std::string path = Path();
  if (readOnly_) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) {
      // opened_ is now true while db_ stays null. The methods below test db_ for this state: the
      // root key exists, it has no children or values, and writes are denied. A database created
      // later goes unnoticed until Close resets opened_.
      opened_ = true;  // no database: an empty hive
      return ERROR_SUCCESS;
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      return ERROR_REGISTRY_IO_FAILED;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  } else {
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    MakeParents(path);
    // Created by hand first so that the settings are private to the user.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Parent folders that MakeParents could not create also show up here, mostly as
    // ERROR_PATH_NOT_FOUND.
    if (fd < 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
    close(fd);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      return ERROR_REGISTRY_IO_FAILED;
    // Set before the first statement, so that the switch to WAL and the BEGIN IMMEDIATE below wait
    // for another process instead of failing at once.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_stmt* wal = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &wal, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(wal);
    bool isWal =
        rc == SQLITE_ROW &&
        sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(wal, 0)), "wal") == 0;
    // The column text belongs to the statement, which is why isWal is worked out before this call.
    sqlite3_finalize(wal);
    if (!isWal) return rc == SQLITE_ROW ? ERROR_REGISTRY_IO_FAILED : Fail(rc);
    // In WAL mode FULL syncs the log at each commit, so a committed change survives a power loss;
    // NORMAL could lose the latest ones.
    if (LONG e = Exec("PRAGMA synchronous=FULL")) return e;
  }
  // The schema is made once, by whichever process comes first.
  if (!readOnly_) {
    // Taking the write lock before looking at the file makes check and creation one step. A second
    // process waits here, then finds the tables and the application id in place and skips the
    // creation.
    if (LONG e = Exec("BEGIN IMMEDIATE")) return e;
  }
  LONG result = ERROR_SUCCESS;
  int64_t appId = -1, version = -1, objects = -1;
  {
    sqlite3_stmt* s = nullptr;
    const char* sql =
        "SELECT (SELECT application_id FROM pragma_application_id),"
        " (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_master)";
    int rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      appId = sqlite3_column_int64(s, 0);
      version = sqlite3_column_int64(s, 1);
      objects = sqlite3_column_int64(s, 2);
    } else {
      result = Fail(rc);
    }
    sqlite3_finalize(s);
  }
  if (result == ERROR_SUCCESS) {
    // A brand-new file reports application id 0 and no objects. A database of another program may
    // also have id 0, but its tables make objects nonzero, so it falls to the check below and is
    // refused. A read-only hive cannot create the schema and refuses an empty file too.
    if (appId == 0 && objects == 0 && !readOnly_) {
      result = Exec(kSchema);
      if (result == ERROR_SUCCESS)
        result = Exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
      if (result == ERROR_SUCCESS) {
        // The root row gets id 1 explicitly and parent 0, an id that no row has, so it turns up in
        // no key's list of children. Its name is empty and its depth 0.
        Stmt ins(
            Prepare("INSERT INTO keys(id, parent, name, fold, depth, written)"
                    " VALUES(1, 0, x'', x'', 0, ?)"));
        if (!ins.ok()) {
          result = Fail(sqlite3_errcode(db_));
        } else {
          int rc = ins.Int(1, FromFileTime(NowFileTime())).Step();
          if (rc != SQLITE_DONE) result = Fail(rc);
        }
      }
    } else if (appId != kApplicationId || version != kSchemaVersion) {
      result = ERROR_NOT_REGISTRY_FILE;
    }
  }
  if (!readOnly_) {
    // Tables, version, application id and root row are committed together, so another process sees
    // all of them or none. A failed COMMIT changes result and leads into the rollback as well.
    if (result == ERROR_SUCCESS) result = Exec("COMMIT");
    if (result != ERROR_SUCCESS) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (result == ERROR_SUCCESS) opened_ = true;
  return result;
}

// Statements are finalized before the connection is closed, since sqlite3_close_v2 would otherwise
// keep it alive until the last one is gone. A transaction still open is rolled back by the close.
void Hive::Close() {
  for (auto& [sql, s] : statements_) sqlite3_finalize(s);
  statements_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  opened_ = false;
  batchDepth_ = 0;
}

// Starts one operation, to be ended by Commit or Rollback. Inside a batch it becomes a savepoint,
// because SQLite does not nest BEGIN and the batch already holds the write lock. On an empty hive
// a read succeeds without doing anything.
LONG Hive::Begin(bool write) {
  if (!db_) return write ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
  if (batchDepth_ > 0) return Exec("SAVEPOINT op");
  // IMMEDIATE takes the write lock up front, so an operation that reads first and then writes
  // cannot fail halfway when it upgrades its lock. Plain BEGIN gives a reader one snapshot for its
  // statements.
  return Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
}

LONG Hive::Commit() {
  if (!db_) return ERROR_SUCCESS;
  if (batchDepth_ > 0) return Exec("RELEASE op");
  LONG rc = Exec("COMMIT");
  // A COMMIT that fails, for example as busy, can leave the transaction open, and the next BEGIN
  // would then fail.
  if (rc != ERROR_SUCCESS) Rollback();
  return rc;
}

void Hive::Rollback() {
  if (!db_) return;
  if (batchDepth_ > 0) {
    // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so RELEASE has to remove
    // it. Earlier operations of the batch are kept.
    sqlite3_exec(db_, "ROLLBACK TO op; RELEASE op", nullptr, nullptr, nullptr);
  } else if (!sqlite3_get_autocommit(db_)) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

// Batches nest by counting: the outermost call opens the transaction and inner calls raise the
// depth. The count goes up after BEGIN succeeds, so a failed call needs no EndBatch.
LONG Hive::BeginBatch() {
  if (readOnly_ || !db_) return ERROR_ACCESS_DENIED;
  if (batchDepth_ == 0) {
    if (LONG e = Exec("BEGIN IMMEDIATE")) return e;
  }
  batchDepth_++;
  return ERROR_SUCCESS;
}

LONG Hive::EndBatch(bool commit) {
  if (batchDepth_ == 0) return ERROR_INVALID_FUNCTION;
  // One false at any level condemns the whole batch. With two nested batches, EndBatch(false) on
  // the inner and EndBatch(true) on the outer still roll everything back, as the flag is kept
  // until the depth reaches 0.
  if (!commit) batchFailed_ = true;
  if (--batchDepth_ > 0) return ERROR_SUCCESS;
  bool keep = !batchFailed_;
  batchFailed_ = false;
  if (keep) {
    LONG rc = Exec("COMMIT");
    if (rc == ERROR_SUCCESS) return rc;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return ERROR_SUCCESS;
}

// Stamps the key with the current time. The methods that change a key's values or direct children
// call it last. An id without a row is not an error, since the UPDATE then changes nothing and
// still finishes.
LONG Hive::Touch(int64_t id) {
  Stmt s(Prepare("UPDATE keys SET written=? WHERE id=?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, FromFileTime(NowFileTime())).Int(2, id).Step();
  return rc == SQLITE_DONE ? ERROR_SUCCESS : Fail(rc);
}

LONG Hive::KeyExists(int64_t id) {
  int depth;
  return KeyDepth(id, &depth);
}

// The depth is the one stored when the key was created, so no walk up to the root is needed. It is
// left unset when the key is not found.
LONG Hive::KeyDepth(int64_t id, int* depth) {
  if (!db_) {
    *depth = 0;
    return id == kRootKeyId ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  }
  Stmt s(Prepare("SELECT depth FROM keys WHERE id=?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, id).Step();
  if (rc == SQLITE_ROW) {
    *depth = static_cast<int>(s.ColInt(0));
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : Fail(rc);
}

LONG Hive::KeyWritten(int64_t id, FILETIME* written) {
  *written = FILETIME{};
  if (!db_) return id == kRootKeyId ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  Stmt s(Prepare("SELECT written FROM keys WHERE id=?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, id).Step();
  if (rc == SQLITE_ROW) {
    *written = ToFileTime(s.ColInt(0));
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : Fail(rc);
}

// Matches on the folded name, so spellings that FoldName makes equal find the same key. The lookup
// uses the unique index, and so at most one row can match.
LONG Hive::FindChild(int64_t parent, std::string_view name, int64_t* id) {
  if (!db_) return ERROR_FILE_NOT_FOUND;
  Stmt s(Prepare("SELECT id FROM keys WHERE parent=? AND fold=?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, parent).Blob(2, FoldName(name)).Step();
  if (rc == SQLITE_ROW) {
    *id = s.ColInt(0);
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : Fail(rc);
}

// The caller looks for an existing child and checks the depth limit first: a duplicate breaks the
// unique index and returns ERROR_REGISTRY_IO_FAILED, and depth is stored as given. The insert and
// the parent's new time are separate statements, so a transaction around the call is needed to
// undo both together.
LONG Hive::CreateChild(int64_t parent, std::string_view name, int depth, int64_t* id) {
  if (!db_ || readOnly_) return ERROR_ACCESS_DENIED;
  Stmt s(Prepare("INSERT INTO keys(parent, name, fold, depth, written) VALUES(?, ?, ?, ?, ?)"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, parent)
               .Blob(2, name)
               .Blob(3, FoldName(name))
               .Int(4, depth)
               .Int(5, FromFileTime(NowFileTime()))
               .Step();
  if (rc != SQLITE_DONE) return Fail(rc);
  *id = sqlite3_last_insert_rowid(db_);
  return Touch(parent);
}

LONG Hive::EnumChild(int64_t parent, DWORD index, std::string* name, FILETIME* written) {
  if (!db_) return ERROR_NO_MORE_ITEMS;
  // The index is a position in folded-name order, not an id. Creating or deleting a key shifts
  // those after it: once child 0 is deleted, the former child 1 answers to index 0. An index past
  // the end yields no row and so ERROR_NO_MORE_ITEMS.
  Stmt s(Prepare("SELECT name, written FROM keys WHERE parent=? ORDER BY fold LIMIT 1 OFFSET ?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, parent).Int(2, index).Step();
  if (rc == SQLITE_ROW) {
    *name = s.ColBlob(0);
    if (written) *written = ToFileTime(s.ColInt(1));
    return ERROR_SUCCESS;
  }
  return rc == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : Fail(rc);
}

LONG Hive::CountChildren(int64_t parent, DWORD* count, DWORD* maxNameLen) {
  *count = 0;
  *maxNameLen = 0;
  if (!db_) return ERROR_SUCCESS;
  // Names are blobs, so length() counts bytes, not characters. max() over no rows is NULL, which
  // coalesce turns into 0.
  Stmt s(Prepare("SELECT count(*), coalesce(max(length(name)), 0) FROM keys WHERE parent=?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, parent).Step();
  if (rc != SQLITE_ROW) return Fail(rc);
  *count = static_cast<DWORD>(s.ColInt(0));
  *maxNameLen = static_cast<DWORD>(s.ColInt(1));
  return ERROR_SUCCESS;
}

// Deletes one key without subkeys, along with its values. The schema has no foreign keys, so the
// values must be removed explicitly or they would stay behind. The steps rely on the caller's
// transaction to be undone together.
LONG Hive::DeleteKeyRow(int64_t id) {
  if (!db_ || readOnly_ || id == kRootKeyId) return ERROR_ACCESS_DENIED;
  int64_t parent = 0;
  {
    Stmt s(
        Prepare("SELECT parent, (SELECT count(*) FROM keys c WHERE c.parent=k.id)"
                " FROM keys k WHERE id=?"));
    if (!s.ok()) return Fail(sqlite3_errcode(db_));
    int rc = s.Int(1, id).Step();
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return Fail(rc);
    if (s.ColInt(1) != 0) return ERROR_ACCESS_DENIED;  // it still has subkeys
    // Kept for the Touch at the end, because the row that names the parent is gone by then.
    parent = s.ColInt(0);
  }
  {
    Stmt s(Prepare("DELETE FROM vals WHERE key=?"));
    if (!s.ok()) return Fail(sqlite3_errcode(db_));
    int rc = s.Int(1, id).Step();
    if (rc != SQLITE_DONE) return Fail(rc);
  }
  {
    Stmt s(Prepare("DELETE FROM keys WHERE id=?"));
    if (!s.ok()) return Fail(sqlite3_errcode(db_));
    int rc = s.Int(1, id).Step();
    if (rc != SQLITE_DONE) return Fail(rc);
  }
  return Touch(parent);
}

// An empty name is looked up like any other. The caller's Value is filled after a row is found and
// stays as it was on an error.
LONG Hive::GetValue(int64_t key, std::string_view name, Value* value) {
  if (!db_) return ERROR_FILE_NOT_FOUND;
  Stmt s(Prepare("SELECT name, type, wide, data FROM vals WHERE key=? AND fold=?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, key).Blob(2, FoldName(name)).Step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return Fail(rc);
  value->name = s.ColBlob(0);
  value->type = static_cast<DWORD>(s.ColInt(1));
  value->wide = s.ColInt(2) != 0;
  value->data = s.ColBlob(3);
  return ERROR_SUCCESS;
}

// Counts positions in order of creation, as ids grow with each new value. Overwriting a value does
// not move it, while deleting one shifts the later ones down by one.
LONG Hive::EnumValue(int64_t key, DWORD index, Value* value) {
  if (!db_) return ERROR_NO_MORE_ITEMS;
  Stmt s(
      Prepare("SELECT name, type, wide, data FROM vals WHERE key=? ORDER BY id LIMIT 1 OFFSET ?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, key).Int(2, index).Step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return Fail(rc);
  value->name = s.ColBlob(0);
  value->type = static_cast<DWORD>(s.ColInt(1));
  value->wide = s.ColInt(2) != 0;
  value->data = s.ColBlob(3);
  return ERROR_SUCCESS;
}

// The upsert updates the row in place. INSERT OR REPLACE would delete it and insert a new one,
// giving the value a new id and so moving it to the end of EnumValue's order.
LONG Hive::SetValue(int64_t key, std::string_view name, DWORD type, bool wide,
                    std::string_view data) {
  if (!db_ || readOnly_) return ERROR_ACCESS_DENIED;
  // An existing value keeps its place in the order and the case of its name.
  Stmt s(
      Prepare("INSERT INTO vals(key, name, fold, type, wide, data) VALUES(?, ?, ?, ?, ?, ?)"
              " ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, wide=excluded.wide,"
              " data=excluded.data"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, key)
               .Blob(2, name)
               .Blob(3, FoldName(name))
               .Int(4, type)
               .Int(5, wide ? 1 : 0)
               .Blob(6, data)
               .Step();
  if (rc != SQLITE_DONE) return Fail(rc);
  return Touch(key);
}

LONG Hive::DeleteValue(int64_t key, std::string_view name) {
  if (!db_ || readOnly_) return ERROR_ACCESS_DENIED;
  Stmt s(Prepare("DELETE FROM vals WHERE key=? AND fold=?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, key).Blob(2, FoldName(name)).Step();
  if (rc != SQLITE_DONE) return Fail(rc);
  // Read before Touch, whose own UPDATE would overwrite the count of changed rows. A missing value
  // thus leaves the key's time alone.
  if (sqlite3_changes(db_) == 0) return ERROR_FILE_NOT_FOUND;
  return Touch(key);
}

LONG Hive::CountValues(int64_t key, DWORD* count, DWORD* maxNameLen) {
  *count = 0;
  *maxNameLen = 0;
  if (!db_) return ERROR_SUCCESS;
  Stmt s(Prepare("SELECT count(*), coalesce(max(length(name)), 0) FROM vals WHERE key=?"));
  if (!s.ok()) return Fail(sqlite3_errcode(db_));
  int rc = s.Int(1, key).Step();
  if (rc != SQLITE_ROW) return Fail(rc);
  *count = static_cast<DWORD>(s.ColInt(0));
  *maxNameLen = static_cast<DWORD>(s.ColInt(1));
  return ERROR_SUCCESS;
}

// Copies the key and everything below it into a flat list, each parent ahead of its children,
// which AddTree depends on. An explicit stack replaces recursion. Entry 0 is the starting key,
// with parent -1, depth 0 and an empty name. Several queries are made, so a caller needs a read
// transaction for one consistent picture.
LONG Hive::ReadTree(int64_t id, Tree* tree) {
  tree->keys.clear();
  struct Pending {
    int64_t id;
    int parent;
    int depth;
    std::string name;
    FILETIME written;
  };
  FILETIME rootWritten;
  if (LONG e = KeyWritten(id, &rootWritten)) return e;
  std::vector<Pending> stack{{id, -1, 0, std::string(), rootWritten}};
  while (!stack.empty()) {
    Pending p = std::move(stack.back());
    stack.pop_back();
    // Depth is counted from the starting key, so 512 passes and 513 fails. The limit also stops
    // the walk if damaged parent links form a loop.
    if (p.depth > kMaxDepth) return ERROR_REGISTRY_CORRUPT;
    int index = static_cast<int>(tree->keys.size());
    TreeKey key;
    key.parent = p.parent;
    key.depth = p.depth;
    key.name = std::move(p.name);
    key.written = p.written;
    if (db_) {
      Stmt v(Prepare("SELECT name, type, wide, data FROM vals WHERE key=? ORDER BY id"));
      if (!v.ok()) return Fail(sqlite3_errcode(db_));
      v.Int(1, p.id);
      int rc;
      while ((rc = v.Step()) == SQLITE_ROW) {
        key.values.push_back(TreeValue{v.ColBlob(0), static_cast<DWORD>(v.ColInt(1)),
                                       v.ColInt(2) != 0, v.ColBlob(3)});
      }
      if (rc != SQLITE_DONE) return Fail(rc);
    }
    tree->keys.push_back(std::move(key));
    if (!db_) continue;
    std::vector<Pending> children;
    Stmt c(Prepare("SELECT id, name, written FROM keys WHERE parent=? ORDER BY fold"));
    if (!c.ok()) return Fail(sqlite3_errcode(db_));
    c.Int(1, p.id);
    int rc;
    while ((rc = c.Step()) == SQLITE_ROW)
      children.push_back({c.ColInt(0), index, p.depth + 1, c.ColBlob(1), ToFileTime(c.ColInt(2))});
    if (rc != SQLITE_DONE) return Fail(rc);
    // The stack hands back the last entry first, so children go on in reverse: for a, b, c the
    // pushes are c, b, a, and a is read next with its whole subtree before b.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
  }
  return ERROR_SUCCESS;
}

// Writes a tree from ReadTree below parent under the given name, or merges its top key into intoId
// when that is nonzero. In a merge the top key gains the tree's values, but a subkey whose name is
// already taken there fails in CreateChild. A failure midway leaves earlier rows in place, so the
// caller must roll back.
LONG Hive::AddTree(int64_t parent, std::string_view name, int parentDepth, const Tree& tree,
                   int64_t intoId) {
  if (!db_ || readOnly_) return ERROR_ACCESS_DENIED;
  std::vector<int64_t> ids(tree.keys.size());
  for (size_t i = 0; i < tree.keys.size(); i++) {
    const TreeKey& key = tree.keys[i];
    // The top key has depth 0 in the tree and lands one level below the parent: with parentDepth 3
    // it gets 4, and a key at tree depth 2 gets 6.
    int depth = parentDepth + 1 + key.depth;
    if (depth > kMaxDepth) return ERROR_INVALID_PARAMETER;
    if (i == 0 && intoId != 0) {
      ids[0] = intoId;
    } else {
      // key.parent is an index into tree.keys, and ids maps it to the new row id. That entry is
      // already filled because parents come first in the list.
      int64_t under = i == 0 ? parent : ids[static_cast<size_t>(key.parent)];
      std::string_view keyName = i == 0 ? name : std::string_view(key.name);
      if (LONG e = CreateChild(under, keyName, depth, &ids[i])) return e;
      if (i != 0) {
        Stmt s(Prepare("UPDATE keys SET written=? WHERE id=?"));
        if (!s.ok()) return Fail(sqlite3_errcode(db_));
        int rc = s.Int(1, FromFileTime(key.written)).Int(2, ids[i]).Step();
        if (rc != SQLITE_DONE) return Fail(rc);
      }
    }
    for (const TreeValue& v : key.values) {
      if (LONG e = SetValue(ids[i], v.name, v.type, v.wide, v.data)) return e;
    }
  }
  return ERROR_SUCCESS;
}

// Empties a key but keeps its row, so its id stays valid. The first statement starts from the key
// itself and removes values throughout the subtree; the second starts from its children and
// removes the keys. UNION drops ids already seen, so the recursion ends even on looped links.
LONG Hive::ClearKey(int64_t id) {
  if (!db_ || readOnly_) return ERROR_ACCESS_DENIED;
  const char* const sqls[] = {
      "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION SELECT k.id FROM keys k JOIN sub"
      " ON k.parent=sub.id) DELETE FROM vals WHERE key IN (SELECT id FROM sub)",
      "WITH RECURSIVE sub(id) AS (SELECT id FROM keys WHERE parent=?1 UNION SELECT k.id FROM"
      " keys k JOIN sub ON k.parent=sub.id) DELETE FROM keys WHERE id IN (SELECT id FROM sub)"};
  // The order matters: the first statement finds the subtree through the rows of keys that the
  // second one deletes. Swapped, the values of the subkeys would be left without a key.
  for (const char* sql : sqls) {
    Stmt s(Prepare(sql));
    if (!s.ok()) return Fail(sqlite3_errcode(db_));
    int rc = s.Int(1, id).Step();
    if (rc != SQLITE_DONE) return Fail(rc);
  }
  return Touch(id);
}

}  // namespace qfreg
