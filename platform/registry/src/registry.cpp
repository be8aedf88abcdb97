// The Reg* functions: key handles over the hives of the store, opening and creating keys by
// '\'-separated paths, typed values, enumeration, deletion and the hive files. Every call locks
// its hive and runs in one transaction, so threads and processes may share the store.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "keys.h"
#include "platform/kernel/file.h"

namespace qfreg {

namespace {

constexpr REGSAM kKnownRights = KEY_ALL_ACCESS | KEY_WOW64_64KEY;
constexpr size_t kMaxHiveFile = 256u << 20;

struct Stores {
  std::mutex mu;  // guards the handle table
  Hive user{kHiveUser, false};
  Hive machine{kHiveMachine, true};
  Hive empty{-1, true};  // the roots without a store of their own
  std::unordered_map<uintptr_t, KeyRef> handles;
  uintptr_t next = 0x10000;
};

Stores& S() {
  static Stores* stores = new Stores;  // never destroyed: keys may be closed during exit
  return *stores;
}

bool PredefinedRoot(HKEY key, KeyRef* ref) {
  uintptr_t v = reinterpret_cast<uintptr_t>(key);
  if (v == reinterpret_cast<uintptr_t>(HKEY_CURRENT_USER)) {
    *ref = KeyRef{&S().user, kRootKeyId, KEY_ALL_ACCESS};
  } else if (v == reinterpret_cast<uintptr_t>(HKEY_LOCAL_MACHINE)) {
    *ref = KeyRef{&S().machine, kRootKeyId, KEY_READ};
  } else if (v == reinterpret_cast<uintptr_t>(HKEY_CLASSES_ROOT) ||
             v == reinterpret_cast<uintptr_t>(HKEY_USERS) ||
             v == reinterpret_cast<uintptr_t>(HKEY_CURRENT_CONFIG) ||
             v == reinterpret_cast<uintptr_t>(HKEY_DYN_DATA)) {
    *ref = KeyRef{&S().empty, kRootKeyId, KEY_READ};
  } else {
    return false;
  }
  return true;
}

// Runs fn(hive, ref) on the key in one transaction; a key that is gone gives ERROR_KEY_DELETED.
template <typename Fn>
LONG WithKey(HKEY key, REGSAM need, bool write, Fn fn) {
  KeyRef ref;
  if (LONG e = ResolveKey(key, &ref)) return e;
  if ((ref.access & need) != need) return ERROR_ACCESS_DENIED;
  Hive& hive = *ref.hive;
  std::lock_guard<std::recursive_mutex> guard(hive.lock());
  if (LONG e = hive.Ensure()) return e;
  if (write && hive.readOnly()) return ERROR_ACCESS_DENIED;
  if (LONG e = hive.Begin(write)) return e;
  LONG e = hive.KeyExists(ref.id);
  if (e == ERROR_FILE_NOT_FOUND) e = ERROR_KEY_DELETED;
  if (e == ERROR_SUCCESS) e = fn(hive, ref);
  if (e == ERROR_SUCCESS) return hive.Commit();
  hive.Rollback();
  return e;
}

// Splits a key path at '\'. A single trailing '\' is allowed; empty names are not.
LONG SplitPath(LPCSTR path, std::vector<std::string_view>* parts) {
  parts->clear();
  if (!path || !*path) return ERROR_SUCCESS;
  std::string_view rest(path);
  if (rest.back() == '\\') rest.remove_suffix(1);
  for (;;) {
    size_t cut = rest.find('\\');
    std::string_view part = rest.substr(0, cut);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    parts->push_back(part);
    if (cut == std::string_view::npos) return ERROR_SUCCESS;
    rest.remove_prefix(cut + 1);
  }
}

LONG CheckRights(REGSAM sam) {
  return (sam & ~kKnownRights) ? ERROR_NOT_SUPPORTED : ERROR_SUCCESS;
}

void CopyName(const std::string& name, LPSTR out) {
  std::memcpy(out, name.data(), name.size());
  out[name.size()] = '\0';
}

// Reports data as the query functions do: the size always, the bytes when they fit.
LONG ReturnData(const std::string& bytes, LPBYTE data, LPDWORD cbData) {
  if (!cbData) return ERROR_SUCCESS;
  DWORD need = static_cast<DWORD>(bytes.size());
  if (data && *cbData < need) {
    *cbData = need;
    return ERROR_MORE_DATA;
  }
  if (data && need) std::memcpy(data, bytes.data(), need);
  *cbData = need;
  return ERROR_SUCCESS;
}

// Hive files are program paths: read whole and written new through the file layer, which
// maps them onto the one drive. The store's own databases never go through here.
LONG ReadWholeFile(LPCSTR file, std::string* out) {
  if (!file || !*file) return ERROR_INVALID_PARAMETER;
  HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return static_cast<LONG>(GetLastError());
  LARGE_INTEGER size;
  LONG e = ERROR_SUCCESS;
  if (!GetFileSizeEx(h, &size)) {
    e = static_cast<LONG>(GetLastError());
  } else if (size.QuadPart < 0 || static_cast<uint64_t>(size.QuadPart) > kMaxHiveFile) {
    e = ERROR_REGISTRY_CORRUPT;
  } else {
    out->assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!out->empty() && !ReadFile(h, out->data(), static_cast<DWORD>(out->size()), &got, nullptr))
      e = static_cast<LONG>(GetLastError());
    else
      out->resize(got);  // a file that shrank meanwhile reads short and fails its checks
  }
  CloseHandle(h);
  return e;
}

LONG WriteNewFile(LPCSTR file, const std::string& bytes) {
  if (!file || !*file) return ERROR_INVALID_PARAMETER;
  HANDLE h =
      CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    return e == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : static_cast<LONG>(e);
  }
  DWORD written = 0;
  BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(h);
  LONG e = ok ? ERROR_SUCCESS : static_cast<LONG>(GetLastError());
  if (ok && !CloseHandle(h)) {
    ok = FALSE;
    e = static_cast<LONG>(GetLastError());
  } else if (!ok) {
    CloseHandle(h);
  }
  if (!ok) {
    DeleteFileA(file);  // no half-written hive file is left behind
    return e ? e : ERROR_WRITE_FAULT;
  }
  return ERROR_SUCCESS;
}

// Walks a path of existing keys from start.
LONG Walk(Hive& hive, int64_t start, const std::vector<std::string_view>& parts, int64_t* id) {
  int64_t at = start;
  for (std::string_view part : parts) {
    if (part.size() > QF_REG_MAX_KEY_NAME) return ERROR_FILE_NOT_FOUND;
    if (LONG e = hive.FindChild(at, part, &at)) return e;
  }
  *id = at;
  return ERROR_SUCCESS;
}

}  // namespace

LONG ResolveKey(HKEY key, KeyRef* ref) {
  if (PredefinedRoot(key, ref)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> guard(S().mu);
  auto it = S().handles.find(reinterpret_cast<uintptr_t>(key));
  if (it == S().handles.end()) return ERROR_INVALID_HANDLE;
  *ref = it->second;
  return ERROR_SUCCESS;
}

HKEY NewHandle(const KeyRef& ref) {
  std::lock_guard<std::mutex> guard(S().mu);
  uintptr_t h = S().next;
  S().next += 4;
  S().handles[h] = ref;
  return reinterpret_cast<HKEY>(h);
}

bool IsStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::string DataForForm(const Hive::Value& value, bool wide) {
  if (!IsStringType(value.type) || value.wide == wide) return value.data;
  return wide ? NarrowToWide(value.data) : WideToNarrow(value.data);
}

LONG QueryValue(HKEY key, const std::string& name, bool wide, LPDWORD lpReserved, LPDWORD type,
                LPBYTE data, LPDWORD cbData) {
  if (lpReserved || (data && !cbData)) return ERROR_INVALID_PARAMETER;
  std::string bytes;
  DWORD found = 0;
  LONG e = WithKey(key, KEY_QUERY_VALUE, false, [&](Hive& hive, const KeyRef& ref) {
    Hive::Value v;
    if (LONG e = hive.GetValue(ref.id, name, &v)) return e;
    found = v.type;
    bytes = DataForForm(v, wide);
    return static_cast<LONG>(ERROR_SUCCESS);
  });
  if (e != ERROR_SUCCESS) return e;
  if (type) *type = found;
  return ReturnData(bytes, data, cbData);
}

LONG SetValue(HKEY key, const std::string& name, bool wide, DWORD type, const BYTE* data,
              DWORD cbData) {
  if (!data && cbData) return ERROR_NOACCESS;
  if (name.size() > QF_REG_MAX_VALUE_NAME) return ERROR_INVALID_PARAMETER;
  std::string_view bytes(reinterpret_cast<const char*>(data), data ? cbData : 0);
  return WithKey(key, KEY_SET_VALUE, true, [&](Hive& hive, const KeyRef& ref) {
    return hive.SetValue(ref.id, name, type, wide && IsStringType(type), bytes);
  });
}

}  // namespace qfreg

using namespace qfreg;

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (ulOptions != 0) return ERROR_NOT_SUPPORTED;
  if (LONG e = CheckRights(samDesired)) return e;
  std::vector<std::string_view> parts;
  if (LONG e = SplitPath(lpSubKey, &parts)) return e;
  KeyRef opened;
  LONG e = WithKey(hKey, 0, false, [&](Hive& hive, const KeyRef& ref) {
    int64_t id;
    if (LONG e = Walk(hive, ref.id, parts, &id)) return e;
    if (hive.readOnly() && (samDesired & kWriteRights)) return LONG{ERROR_ACCESS_DENIED};
    opened = KeyRef{&hive, id, samDesired & ~static_cast<REGSAM>(KEY_WOW64_64KEY)};
    return LONG{ERROR_SUCCESS};
  });
  if (e == ERROR_SUCCESS) *phkResult = NewHandle(opened);
  return e;
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, const SECURITY_ATTRIBUTES*, PHKEY phkResult,
                        LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (dwOptions != REG_OPTION_NON_VOLATILE || (lpClass && *lpClass)) return ERROR_NOT_SUPPORTED;
  if (LONG e = CheckRights(samDesired)) return e;
  std::vector<std::string_view> parts;
  if (LONG e = SplitPath(lpSubKey, &parts)) return e;
  for (std::string_view part : parts) {
    if (part.size() > QF_REG_MAX_KEY_NAME) return ERROR_INVALID_PARAMETER;
  }
  KeyRef ref;
  if (LONG e = ResolveKey(hKey, &ref)) return e;
  bool writable;
  {
    std::lock_guard<std::recursive_mutex> guard(ref.hive->lock());
    if (LONG e = ref.hive->Ensure()) return e;
    writable = !ref.hive->readOnly();
  }
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  KeyRef opened;
  LONG e = WithKey(hKey, 0, writable, [&](Hive& hive, const KeyRef& ref) {
    int64_t at = ref.id;
    int depth;
    if (LONG e = hive.KeyDepth(at, &depth)) return e;
    for (std::string_view part : parts) {
      LONG e = hive.FindChild(at, part, &at);
      if (e == ERROR_FILE_NOT_FOUND) {
        if (!writable || !(ref.access & KEY_CREATE_SUB_KEY)) return LONG{ERROR_ACCESS_DENIED};
        if (depth + 1 > QF_REG_MAX_DEPTH) return LONG{ERROR_INVALID_PARAMETER};
        e = hive.CreateChild(at, part, depth + 1, &at);
        disposition = REG_CREATED_NEW_KEY;
      } else {
        disposition = REG_OPENED_EXISTING_KEY;
      }
      if (e != ERROR_SUCCESS) return e;
      depth++;
    }
    if (hive.readOnly() && (samDesired & kWriteRights)) return LONG{ERROR_ACCESS_DENIED};
    opened = KeyRef{&hive, at, samDesired & ~static_cast<REGSAM>(KEY_WOW64_64KEY)};
    return LONG{ERROR_SUCCESS};
  });
  if (e != ERROR_SUCCESS) return e;
  *phkResult = NewHandle(opened);
  if (lpdwDisposition) *lpdwDisposition = disposition;
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  KeyRef ref;
  if (PredefinedRoot(hKey, &ref)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> guard(S().mu);
  return S().handles.erase(reinterpret_cast<uintptr_t>(hKey)) ? ERROR_SUCCESS
                                                              : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData) {
  return QueryValue(hKey, lpValueName ? lpValueName : "", false, lpReserved, lpType, lpData,
                    lpcbData);
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  return SetValue(hKey, lpValueName ? lpValueName : "", false, dwType, lpData, cbData);
}

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                      LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass))
    return ERROR_INVALID_PARAMETER;
  std::string name;
  FILETIME written{};
  LONG e = WithKey(hKey, KEY_ENUMERATE_SUB_KEYS, false, [&](Hive& hive, const KeyRef& ref) {
    return hive.EnumChild(ref.id, dwIndex, &name, &written);
  });
  if (e != ERROR_SUCCESS) return e;
  if (name.size() >= *lpcchName) return ERROR_MORE_DATA;
  CopyName(name, lpName);
  *lpcchName = static_cast<DWORD>(name.size());
  if (lpClass && *lpcchClass) *lpClass = '\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = written;
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData))
    return ERROR_INVALID_PARAMETER;
  Hive::Value v;
  LONG e = WithKey(hKey, KEY_QUERY_VALUE, false, [&](Hive& hive, const KeyRef& ref) {
    return hive.EnumValue(ref.id, dwIndex, &v);
  });
  if (e != ERROR_SUCCESS) return e;
  if (v.name.size() >= *lpcchValueName) return ERROR_MORE_DATA;
  CopyName(v.name, lpValueName);
  *lpcchValueName = static_cast<DWORD>(v.name.size());
  if (lpType) *lpType = v.type;
  return ReturnData(DataForForm(v, false), lpData, lpcbData);
}

LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                         LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  if (lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
  FILETIME written{};
  LONG e = WithKey(hKey, KEY_QUERY_VALUE, false, [&](Hive& hive, const KeyRef& ref) {
    if (LONG e = hive.CountChildren(ref.id, &subKeys, &maxSubKey)) return e;
    if (LONG e = hive.CountValues(ref.id, &values, &maxValueName)) return e;
    if (lpcbMaxValueLen) {
      Hive::Value v;
      for (DWORD i = 0; i < values; i++) {
        if (LONG e = hive.EnumValue(ref.id, i, &v)) return e;
        maxValue = std::max(maxValue, static_cast<DWORD>(DataForForm(v, false).size()));
      }
    }
    return hive.KeyWritten(ref.id, &written);
  });
  if (e != ERROR_SUCCESS) return e;
  if (lpClass && *lpcchClass) *lpClass = '\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = subKeys;
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSubKey;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = values;
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxValueName;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = maxValue;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = written;
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::string_view> parts;
  if (LONG e = SplitPath(lpSubKey, &parts)) return e;
  if (parts.empty()) return ERROR_ACCESS_DENIED;  // a key does not delete itself here
  // Deleting needs no right on the parent handle: the right is the deleted key's own.
  return WithKey(hKey, 0, true, [&](Hive& hive, const KeyRef& ref) {
    int64_t id;
    if (LONG e = Walk(hive, ref.id, parts, &id)) return e;
    return hive.DeleteKeyRow(id);
  });
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  std::string name = lpValueName ? lpValueName : "";
  return WithKey(hKey, KEY_SET_VALUE, true,
                 [&](Hive& hive, const KeyRef& ref) { return hive.DeleteValue(ref.id, name); });
}

LSTATUS RegSaveKeyA(HKEY hKey, LPCSTR lpFile, const SECURITY_ATTRIBUTES*) {
  if (!lpFile || !*lpFile) return ERROR_INVALID_PARAMETER;
  Tree tree;
  LONG e = WithKey(hKey, KEY_QUERY_VALUE, false,
                   [&](Hive& hive, const KeyRef& ref) { return hive.ReadTree(ref.id, &tree); });
  if (e != ERROR_SUCCESS) return e;
  return WriteNewFile(lpFile, WriteHiveFile(tree));
}

LSTATUS RegLoadKeyA(HKEY hKey, LPCSTR lpSubKey, LPCSTR lpFile) {
  if (!lpSubKey || !*lpSubKey || std::strchr(lpSubKey, '\\') ||
      std::strlen(lpSubKey) > QF_REG_MAX_KEY_NAME)
    return ERROR_INVALID_PARAMETER;
  std::string bytes;
  if (LONG e = ReadWholeFile(lpFile, &bytes)) return e;
  Tree tree;
  if (LONG e = ReadHiveFile(bytes, &tree)) return e;
  std::string name = lpSubKey;
  return WithKey(hKey, KEY_CREATE_SUB_KEY, true, [&](Hive& hive, const KeyRef& ref) {
    int64_t existing;
    LONG e = hive.FindChild(ref.id, name, &existing);
    if (e == ERROR_SUCCESS) return LONG{ERROR_ALREADY_EXISTS};
    if (e != ERROR_FILE_NOT_FOUND) return e;
    int depth;
    if (LONG e = hive.KeyDepth(ref.id, &depth)) return e;
    return hive.AddTree(ref.id, name, depth, tree, 0);
  });
}

LSTATUS RegReplaceKeyA(HKEY hKey, LPCSTR lpSubKey, LPCSTR lpNewFile, LPCSTR lpOldFile) {
  if (!lpOldFile || !*lpOldFile) return ERROR_INVALID_PARAMETER;
  std::vector<std::string_view> parts;
  if (LONG e = SplitPath(lpSubKey, &parts)) return e;
  std::string bytes;
  if (LONG e = ReadWholeFile(lpNewFile, &bytes)) return e;
  Tree tree;
  if (LONG e = ReadHiveFile(bytes, &tree)) return e;
  KeyRef ref;
  if (LONG e = ResolveKey(hKey, &ref)) return e;
  // The backup and the replacement see the same state: the hive stays locked throughout.
  std::lock_guard<std::recursive_mutex> guard(ref.hive->lock());
  Tree old;
  int64_t target = 0;
  LONG e = WithKey(hKey, KEY_QUERY_VALUE, false, [&](Hive& hive, const KeyRef& ref) {
    if (LONG e = Walk(hive, ref.id, parts, &target)) return e;
    return hive.ReadTree(target, &old);
  });
  if (e != ERROR_SUCCESS) return e;
  if (ref.hive->readOnly()) return ERROR_ACCESS_DENIED;
  if (LONG e = WriteNewFile(lpOldFile, WriteHiveFile(old))) return e;
  return WithKey(hKey, KEY_SET_VALUE, true, [&](Hive& hive, const KeyRef&) {
    int depth;
    if (LONG e = hive.KeyDepth(target, &depth))
      return e == ERROR_FILE_NOT_FOUND ? LONG{ERROR_KEY_DELETED} : e;
    if (LONG e = hive.ClearKey(target)) return e;
    return hive.AddTree(0, std::string_view(), depth - 1, tree, target);
  });
}

LSTATUS RegBeginBatch(HKEY hKey) {
  KeyRef ref;
  if (LONG e = ResolveKey(hKey, &ref)) return e;
  Hive& hive = *ref.hive;
  hive.lock().lock();
  LONG e = hive.Ensure();
  if (e == ERROR_SUCCESS) e = hive.BeginBatch();
  // The lock stays taken until RegEndBatch, so that no other thread sees half a batch.
  if (e != ERROR_SUCCESS) hive.lock().unlock();
  return e;
}

LSTATUS RegEndBatch(HKEY hKey, BOOL bCommit) {
  KeyRef ref;
  if (LONG e = ResolveKey(hKey, &ref)) return e;
  Hive& hive = *ref.hive;
  std::lock_guard<std::recursive_mutex> guard(hive.lock());
  if (!hive.InBatch()) return ERROR_INVALID_FUNCTION;
  LONG e = hive.EndBatch(bCommit != FALSE);
  hive.lock().unlock();
  return e;
}

void RegCloseStores() {
  Stores& s = S();
  {
    std::lock_guard<std::mutex> guard(s.mu);
    s.handles.clear();
  }
  for (Hive* hive : {&s.user, &s.machine, &s.empty}) {
    std::lock_guard<std::recursive_mutex> guard(hive->lock());
    hive->Close();
  }
}

LSTATUS RegGetStorePath(HKEY hRoot, LPSTR lpPath, DWORD cchPath) {
  if (!lpPath || cchPath == 0) return ERROR_INVALID_PARAMETER;
  int which;
  if (hRoot == HKEY_CURRENT_USER) {
    which = kHiveUser;
  } else if (hRoot == HKEY_LOCAL_MACHINE) {
    which = kHiveMachine;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  std::string path = StorePath(which);
  if (path.size() >= cchPath) return ERROR_MORE_DATA;
  CopyName(path, lpPath);
  return path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_SUCCESS;
}
