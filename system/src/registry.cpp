// CRegistry: the stack of open keys, typed reads that terminate strings, writes, enumeration,
// deletion of whole trees, key paths and the application's own key.
#include "system/registry.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <string>

#include "platform/base/codepage.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/winapp.h"
#include "textlib/casecmp.h"
#include "textlib/textlist.h"

namespace {

// Pairs a predefined root with its text. SplitRootName searches the table by text and GetKeyPath
// by handle.
struct RootName {
  const char* name;
  HKEY key;
};

const RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},   {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}, {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

// Bits 28 and 29 of a type argument pick the call form in the Ex and W methods: 2 uses the wide
// registry functions, 3 is refused, 0 and 1 use the ANSI ones. For example 0x20000001 splits into
// selector 2 and type 1.
constexpr DWORD kSelectorBits = 0x30000000u;
constexpr int kAllocRetries = 16;  // a value that keeps growing under a reader gives up

// A name of -1 cast to a pointer asks for the next item of the enumeration. It is no readable
// address, so this test has to come before anything that reads the name, such as TakeName.
bool IsNext(LPCSTR name) {
  return reinterpret_cast<INT_PTR>(name) == -1;
}
// The value -2 asks for every item. DeleteValue and DeleteKey are the methods that test for it;
// elsewhere it would be read as a string address.
bool IsAll(LPCSTR name) {
  return reinterpret_cast<INT_PTR>(name) == -2;
}
bool IsText(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Blocks from here must be released with ::operator delete, not delete[] or free. That holds for
// the key names on the stack and for the blocks handed to callers.
char* NewBlock(size_t size) {
  return static_cast<char*>(::operator new(size));
}

// The size a read's terminators give data of n bytes in a block with room for them.
DWORD TerminatedSize(const char* data, DWORD n, DWORD type) {
  // An existing terminator is counted once: "ab" without a zero is 2 bytes and becomes 3, while
  // "ab" with its zero is 3 and stays 3.
  if (IsText(type)) return n == 0 ? 1 : (data[n - 1] == 0 ? n : n + 1);
  if (type == REG_MULTI_SZ) {
    if (n == 0) return 2;
    // The n >= 2 test keeps data[n - 2] inside the block.
    if (n >= 2 && data[n - 1] == 0 && data[n - 2] == 0) return n;
    // A list needs a zero after its last string and one more to end it. "a" alone grows from 1
    // byte to 3, and "a" with one zero from 2 to 3.
    return data[n - 1] == 0 ? n + 1 : n + 2;
  }
  return n;
}

// Reads a number as the C library's text-to-double conversion does, but always with '.' as the
// decimal point, whatever the process locale is.
bool TextToDouble(const char* text, double* value) {
  // from_chars accepts neither leading white space nor a plus sign, so both are skipped by hand.
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' ||
         *text == '\v')
    text++;
  if (*text == '+') text++;
  const char* end = text + std::strlen(text);
  double v;
  // Conversion stops at the first character that cannot belong to the number, so "1.5 mm" gives
  // 1.5. A pointer still at the start means there was no number.
  auto [ptr, ec] = std::from_chars(text, end, v);
  if (ptr == text || (ec != std::errc() && ec != std::errc::result_out_of_range)) return false;
  *value = v;
  return true;
}

}  // namespace

// m_iLevel is the index of the top entry, not a count, so -1 stands for an empty stack.
CRegistry::CRegistry()
    : m_hKey(nullptr),
      m_hRootKey(nullptr),
      m_szValueName{},
      m_dwType(0),
      m_dwSize(0),
      m_iNameLen(0),
      m_hKeyStack{},
      m_iValueIndex{},
      m_iSubKeyIndex{},
      m_pKeyNames{},
      m_iLevel(-1),
      m_iMode(REG_MODE_READ),
      m_samDesired(KEY_READ),
      m_lError(0) {}

CRegistry::~CRegistry() {
  if (m_iLevel >= 0) CloseAll();
}

// Returns FALSE so that a caller can record the error and leave in one statement.
BOOL CRegistry::Fail(LONG error) {
  m_lError = error;
  return FALSE;
}

// Puts an opened key on top of the stack, which from then on owns the handle and closes it in
// CloseKey. The depth is not checked here: callers must make sure that a level is free. The name
// is copied because it may lie in a caller's local buffer, as in OpenLevel0 and OpenSubKey.
BOOL CRegistry::Push(HKEY key, const char* name) {
  size_t n = name ? std::strlen(name) : 0;
  // Allocated before m_iLevel changes, so an exception leaves the stack as it was.
  char* copy = NewBlock(n + 1);
  if (n) std::memcpy(copy, name, n);
  copy[n] = '\0';
  m_iLevel++;
  m_hKeyStack[m_iLevel] = key;
  m_pKeyNames[m_iLevel] = copy;
  // Both enumerations start afresh for a new level, while those of the levels below keep their
  // place.
  m_iValueIndex[m_iLevel] = 0;
  m_iSubKeyIndex[m_iLevel] = 0;
  m_hKey = key;
  m_lError = 0;
  return TRUE;
}

// Returns how many characters of text name the root, including a following backslash.
// "HKEY_USERS\Foo" gives 11 and leaves "Foo"; plain "HKEY_USERS" gives 10 and leaves an empty
// path. Text that starts with no known root gives 0 and HKEY_CURRENT_USER, so the whole of it
// serves as the path.
int CRegistry::SplitRootName(HKEY* root, LPCSTR text) {
  *root = HKEY_CURRENT_USER;
  if (!text) return 0;
  for (const RootName& r : kRoots) {
    int n = static_cast<int>(std::strlen(r.name));
    // The strnlen test refuses text shorter than the root name, so text[n] below is at most the
    // terminator.
    if (MemICompare(text, r.name, n) != 0 || static_cast<int>(strnlen(text, n)) < n) continue;
    if (text[n] == '\\') {
      *root = r.key;
      return n + 1;
    }
    if (text[n] == '\0') {
      *root = r.key;
      return n;
    }
  }
  return 0;
}

// Joins "Software", the application's registry key, its profile name and subPath with backslashes,
// leaving out parts that are missing. The result is cut to size - 1 characters, and the return
// value is the length after the cut.
int CRegistry::AppKeyPath(char* buffer, int size, LPCSTR subPath) {
  if (size < 1) return 0;
  std::string path = "Software";
  const CWinApp* app = AfxGetApp();
  if (app && app->m_pszRegistryKey && *app->m_pszRegistryKey)
    path += std::string("\\") + app->m_pszRegistryKey;
  if (app && app->m_pszProfileName && *app->m_pszProfileName)
    path += std::string("\\") + app->m_pszProfileName;
  if (subPath) path += std::string("\\") + subPath;
  size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// The common path of Open and Create. It works out root, path and access rights, opens or creates
// the key and pushes it as level 0. The old stack is closed first, so a failure leaves no key
// open, and path must not be a pointer obtained from GetKeyName, since CloseAll frees those names.
BOOL CRegistry::OpenLevel0(HKEY root, LPCSTR path, DWORD modeWord, bool create, DWORD extra) {
  CloseAll();
  // The low six bits of modeWord carry the mode and the bits above them extra access rights, which
  // is why the masks below clear those six bits.
  int mode = create ? REG_MODE_CREATE : static_cast<int>(modeWord & 0x3F);
  REGSAM sam;
  if (create)
    sam = KEY_ALL_ACCESS | (extra & 0x7FF0FFC0u);
  else
    sam = (modeWord & 0x7FFFFFC0u) | (mode ? KEY_ALL_ACCESS : KEY_READ);
  // Without a root the path may begin with one. A null path gives HKEY_CURRENT_USER and stays
  // null, which selects the application's key below.
  if (!root) {
    int skip = SplitRootName(&root, path);
    if (path) path += skip;
  }
  // The 64-bit view is asked for under HKEY_LOCAL_MACHINE unless the caller chose access bits.
  if (root == HKEY_LOCAL_MACHINE && (create || (modeWord & ~0x3Fu) == 0)) sam |= KEY_WOW64_64KEY;
  // Declared outside the block below because path may point into it until Push has copied the
  // name.
  char app[1024];
  if (!path) {
    if (root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE || root == HKEY_CURRENT_CONFIG) {
      AppKeyPath(app, sizeof app, nullptr);
      path = app;
    } else {
      // An empty path opens the root itself.
      path = "";
    }
  }
  HKEY key = nullptr;
  LONG e;
  if (create) {
    e = RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, &key,
                        nullptr);
    if (e != ERROR_SUCCESS) return Fail(e);
  } else {
    e = RegOpenKeyExA(root, path, 0, sam, &key);
    // Where the 64-bit view is denied, the open is tried once more without that flag. sam keeps
    // the change, so subkeys are later opened with the rights that worked.
    if (e == ERROR_ACCESS_DENIED && root == HKEY_LOCAL_MACHINE && (sam & KEY_WOW64_64KEY)) {
      sam &= ~static_cast<REGSAM>(KEY_WOW64_64KEY);
      e = RegOpenKeyExA(root, path, 0, sam, &key);
    }
    if (e != ERROR_SUCCESS) {
      // In create mode a failed open turns into a creation, with the caller's access bits passed
      // on as extra. The second call has create set and a root already resolved, so it neither
      // returns to this branch nor splits the path again.
      if (mode == REG_MODE_CREATE) {
        std::string resolved = path;  // path may point into app, which Create rebuilds
        return OpenLevel0(root, resolved.c_str(), 0, true, modeWord & 0x7FFFFFC0u);
      }
      // The system's own error code is replaced here, whereas a failed creation reports it
      // unchanged.
      return Fail(REGE_NOT_AVAILABLE);
    }
  }
  // Recorded after success. OpenSubKey and CreateSubKey reuse the access rights for deeper levels,
  // and the writing methods check the mode.
  m_iMode = mode;
  m_samDesired = sam;
  m_hRootKey = root;
  return Push(key, path);
}

BOOL CRegistry::Open(HKEY hRoot, LPCSTR path, DWORD mode) {
  return OpenLevel0(hRoot, path, mode, false, 0);
}

BOOL CRegistry::Create(HKEY hRoot, LPCSTR path, DWORD extraAccess) {
  return OpenLevel0(hRoot, path, 0, true, extraAccess);
}

// Opens a key below the current one and makes it the new top. A null name, like the -1 marker,
// means the next subkey in the enumeration.
BOOL CRegistry::OpenSubKey(LPCSTR name, BOOL noCreate) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (m_iLevel >= kLevels - 1) return Fail(REGE_STACK_FULL);
  std::string sub;
  if (!name || IsNext(name)) {
    int length;
    char* found = EnumName(m_iSubKeyIndex[m_iLevel], true, &length);
    if (!found) return FALSE;
    // Advanced before the open is tried, so a subkey that cannot be opened is passed over by the
    // next call instead of stopping the loop.
    m_iSubKeyIndex[m_iLevel]++;
    // The found name lies in m_szValueName, which later calls overwrite, so it is copied.
    sub.assign(found, static_cast<size_t>(length));
  } else {
    sub = name;
  }
  HKEY key = nullptr;
  LONG e = RegOpenKeyExA(m_hKey, sub.c_str(), 0, m_samDesired, &key);
  if (e == ERROR_SUCCESS) return Push(key, sub.c_str());
  // In create mode any failed open leads here, unless the caller set noCreate.
  if (m_iMode == REG_MODE_CREATE && !noCreate) return CreateSubKey(sub.c_str());
  return Fail(e == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : REGE_NOT_AVAILABLE);
}

// Pushes a created key, or an existing one of that name, since RegCreateKeyExA opens what is
// already there. It needs create mode at level 0. A null name stands for the application's
// registry key, and fails when none is set.
BOOL CRegistry::CreateSubKey(LPCSTR name) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (m_iLevel >= kLevels - 1) return Fail(REGE_STACK_FULL);
  if (m_iMode != REG_MODE_CREATE) return Fail(REGE_NOT_AVAILABLE);
  if (!name) {
    const CWinApp* app = AfxGetApp();
    if (!app || !app->m_pszRegistryKey || !*app->m_pszRegistryKey)
      return Fail(ERROR_INVALID_PARAMETER);
    name = app->m_pszRegistryKey;
  }
  HKEY key = nullptr;
  LONG e = RegCreateKeyExA(m_hKey, name, 0, nullptr, REG_OPTION_NON_VOLATILE, m_samDesired, nullptr,
                           &key, nullptr);
  if (e != ERROR_SUCCESS) return Fail(e);
  return Push(key, name);
}

// Pops the top level and makes its parent current again, with the parent's enumeration positions
// intact. The entry is removed even if RegCloseKey reports an error, which lets the loop in
// CloseAll end.
BOOL CRegistry::CloseKey() {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  m_lError = RegCloseKey(m_hKeyStack[m_iLevel]);
  ::operator delete(m_pKeyNames[m_iLevel]);
  m_pKeyNames[m_iLevel] = nullptr;
  m_hKeyStack[m_iLevel] = nullptr;
  m_iLevel--;
  m_hKey = m_iLevel >= 0 ? m_hKeyStack[m_iLevel] : nullptr;
  return m_lError == ERROR_SUCCESS;
}

// Closes from the top down and carries on after a failure, keeping the last error. With an empty
// stack it succeeds.
BOOL CRegistry::CloseAll() {
  LONG last = 0;
  while (m_iLevel >= 0) {
    if (!CloseKey()) last = m_lError;
  }
  m_lError = last;
  m_hKey = nullptr;
  m_hRootKey = nullptr;
  return last == 0;
}

// Affects the subkey position of the current level; the position among its values stays where it
// is.
BOOL CRegistry::ResetSubKeyEnum() {
  if (m_iLevel >= 0) m_iSubKeyIndex[m_iLevel] = 0;
  return TRUE;
}

// Puts the name into m_szValueName, the buffer that EnumName also fills, so the code after it can
// use one name whichever way it was chosen. A null name becomes empty and addresses the key's
// default value.
bool CRegistry::TakeName(LPCSTR name) {
  if (!name) {
    m_szValueName[0] = '\0';
    m_iNameLen = 0;
    return true;
  }
  size_t n = std::strlen(name);
  // A longer name is refused: cut, it would address another value.
  if (n > static_cast<size_t>(kMaxName)) {
    m_lError = ERROR_FILE_NOT_FOUND;
    return false;
  }
  std::memcpy(m_szValueName, name, n + 1);
  m_iNameLen = static_cast<int>(n);
  return true;
}

// wide must have room for 256 characters: at most 255 of the name and the terminator. Longer names
// get the same error as those TakeName refuses.
LONG CRegistry::WidenName(WCHAR* wide) {
  if (m_iNameLen > 255) return ERROR_FILE_NOT_FOUND;
  int n = 0;
  if (m_iNameLen > 0) n = MultiByteToWideChar(1252, 0, m_szValueName, m_iNameLen, wide, 255);
  if (n < 0) n = 0;
  wide[n] = u'\0';
  return ERROR_SUCCESS;
}

// Fetches one name by position into m_szValueName and returns that buffer, so the pointer is good
// until the next call that sets a name. For values it also records type and size. A failure clears
// the name and leaves the reason in m_lError.
char* CRegistry::EnumName(int index, bool subKeys, int* length) {
  *length = 0;
  if (m_iLevel < 0) {
    m_lError = REGE_NO_KEY;
    return nullptr;
  }
  DWORD len = kMaxName + 1;
  LONG e;
  if (subKeys) {
    e = RegEnumKeyExA(m_hKey, static_cast<DWORD>(index), m_szValueName, &len, nullptr, nullptr,
                      nullptr, nullptr);
  } else {
    e = RegEnumValueA(m_hKey, static_cast<DWORD>(index), m_szValueName, &len, nullptr, &m_dwType,
                      nullptr, &m_dwSize);
  }
  // A negative index is reported as the end of the enumeration, whatever the call made of its cast
  // to DWORD.
  if (index < 0) e = ERROR_NO_MORE_ITEMS;
  if (e != ERROR_SUCCESS) {
    m_szValueName[0] = '\0';
    m_iNameLen = 0;
    m_lError = e;
    return nullptr;
  }
  m_iNameLen = static_cast<int>(len);
  *length = m_iNameLen;
  m_lError = 0;
  return m_szValueName;
}

// -1 means the current level. The result is not range checked, and is -1 for an empty stack, so
// the caller has to test it.
int CRegistry::LevelIndex(int level) {
  return level == -1 ? m_iLevel : level;
}

// Returns the stored size in bytes, -1 on failure and 0 when no key is open. Terminators that
// ReadValue adds are not included: text stored as "abc" without a zero reports 3, but ReadValue
// needs a buffer of 4.
LONG CRegistry::QueryValueSize(LPCSTR name) {
  if (m_iLevel < 0) {
    m_lError = REGE_NO_KEY;
    return 0;
  }
  DWORD size = 0;
  LONG e;
  if (IsNext(name)) {
    DWORD len = kMaxName + 1;
    // The position is not advanced, so a following read with the same marker gets the value
    // measured here.
    e = RegEnumValueA(m_hKey, static_cast<DWORD>(m_iValueIndex[m_iLevel]), m_szValueName, &len,
                      nullptr, &m_dwType, nullptr, &size);
    m_iNameLen = e == ERROR_SUCCESS ? static_cast<int>(len) : 0;
  } else {
    if (!TakeName(name)) return -1;
    e = RegQueryValueExA(m_hKey, m_szValueName, nullptr, &m_dwType, nullptr, &size);
  }
  m_lError = e;
  if (e != ERROR_SUCCESS && e != ERROR_MORE_DATA) return -1;
  return static_cast<LONG>(size);
}

// Reads into the caller's buffer and guarantees terminators for text and lists. The type argument
// decides which terminators apply; the stored type does not, and is left in m_dwType for the
// caller to compare. On success m_dwSize counts the added zeros.
BOOL CRegistry::ReadValue(void* buffer, DWORD size, LPCSTR name, DWORD type) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  char* b = static_cast<char*>(buffer);
  if (!b) size = 0;
  m_dwType = type;
  m_dwSize = size;
  DWORD got = size;
  LONG e;
  if (IsNext(name)) {
    DWORD len = kMaxName + 1;
    // The position moves on even if the read fails, so repeating the call with a larger buffer
    // reads the following value.
    e = RegEnumValueA(m_hKey, static_cast<DWORD>(m_iValueIndex[m_iLevel]++), m_szValueName, &len,
                      nullptr, &m_dwType, size ? reinterpret_cast<BYTE*>(b) : nullptr,
                      size ? &got : nullptr);
    m_iNameLen = e == ERROR_SUCCESS || e == ERROR_MORE_DATA ? static_cast<int>(len) : 0;
    if (e == ERROR_SUCCESS && size == 0) got = 0;
  } else {
    // An over-long name takes the common failure path rather than returning at once, so the buffer
    // still ends up terminated.
    if (!TakeName(name)) {
      e = ERROR_FILE_NOT_FOUND;
    } else {
      e = RegQueryValueExA(m_hKey, m_szValueName, nullptr, &m_dwType,
                           size ? reinterpret_cast<BYTE*>(b) : nullptr, &got);
      // Without a buffer a value with data does not fit.
      if (e == ERROR_SUCCESS && size == 0 && got > 0) e = ERROR_MORE_DATA;
    }
  }
  if (e != ERROR_SUCCESS) {
    m_dwSize = 0;
    // A failed read leaves an empty string, or an empty list below, so a caller that ignores the
    // result still finds terminated data.
    if (size != 0 && IsText(type)) {
      b[0] = 0;
      m_dwSize = 1;
    } else if (size >= 2 && type == REG_MULTI_SZ) {
      b[0] = b[1] = 0;
      m_dwSize = 2;
    } else if (size == 1 && type == REG_MULTI_SZ) {
      b[0] = 0;  // too small for an empty list, but never left unterminated
    }
    return Fail(e);
  }
  m_lError = 0;
  DWORD n = got;
  if (IsText(type)) {
    if (n == 0) {
      if (size == 0) return Fail(ERROR_MORE_DATA);
      b[0] = 0;
      m_dwSize = 1;
    } else if (b[n - 1] == 0) {
      m_dwSize = n;
    } else if (n + 1 <= size) {
      // "abc" without a zero fits a buffer of 4 and gets its zero at index 3. In a buffer of 3 it
      // is cleared and reported as ERROR_MORE_DATA instead of being cut.
      b[n] = 0;
      m_dwSize = n + 1;
    } else {
      b[0] = 0;
      m_dwSize = 0;
      return Fail(ERROR_MORE_DATA);
    }
  } else if (type == REG_MULTI_SZ) {
    // Even an empty list takes two zeros.
    if (size < 2) {
      if (size == 1) b[0] = 0;
      m_dwSize = 0;
      return Fail(ERROR_MORE_DATA);
    }
    DWORD need = TerminatedSize(b, n, type);
    if (need > size) {
      b[0] = b[1] = 0;
      m_dwSize = 0;
      return Fail(ERROR_MORE_DATA);
    }
    // Fills in just the missing zeros: "a" and "b", each with its own zero, are 4 bytes and need a
    // fifth.
    for (DWORD i = n; i < need; i++) b[i] = 0;
    m_dwSize = need;
  } else {
    m_dwSize = n;
  }
  return TRUE;
}

// Like ReadValue, but allocates the block, which the caller must free with ::operator delete. The
// size is queried first and the data read afterwards; out is null unless the call succeeds.
BOOL CRegistry::ReadValueAlloc(char** out, LPCSTR name, DWORD type) {
  *out = nullptr;
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  m_dwType = type;
  DWORD size = 0;
  LONG e;
  if (IsNext(name)) {
    DWORD len = kMaxName + 1;
    // This step finds the name and size. The data is then read by that name, so the loop below
    // needs no enumeration index.
    e = RegEnumValueA(m_hKey, static_cast<DWORD>(m_iValueIndex[m_iLevel]++), m_szValueName, &len,
                      nullptr, &m_dwType, nullptr, &size);
    m_iNameLen = e == ERROR_SUCCESS || e == ERROR_MORE_DATA ? static_cast<int>(len) : 0;
  } else {
    if (!TakeName(name)) return FALSE;
    e = RegQueryValueExA(m_hKey, m_szValueName, nullptr, &m_dwType, nullptr, &size);
  }
  if (e != ERROR_SUCCESS && e != ERROR_MORE_DATA) {
    m_dwSize = 0;
    return Fail(e);
  }
  // The value may grow between the size query and the read: then read again with its new size.
  for (int attempt = 0; attempt < kAllocRetries; attempt++) {
    // The four spare bytes are not offered to the registry call. They take the zeros written after
    // the data, enough for either kind of terminator.
    char* block = NewBlock(static_cast<size_t>(size) + 4);
    DWORD got = size;
    e = RegQueryValueExA(m_hKey, m_szValueName, nullptr, &m_dwType, reinterpret_cast<BYTE*>(block),
                         &got);
    if (e == ERROR_SUCCESS && got <= size) {
      std::memset(block + got, 0, 4);
      m_dwSize = TerminatedSize(block, got, type);
      m_lError = 0;
      *out = block;
      return TRUE;
    }
    ::operator delete(block);
    if (e != ERROR_MORE_DATA) break;
    // On ERROR_MORE_DATA got holds the size now needed. If 10 bytes were expected and the value
    // has grown to 20, the next block is 24 bytes and 20 are offered.
    size = got;
  }
  m_dwSize = 0;
  return Fail(e);
}

// Reads raw data in the ANSI or wide form chosen by the selector bits and pads it with zeros as
// far as the buffer allows. Enumeration is not supported here.
BOOL CRegistry::ReadValueEx(void* buffer, DWORD size, LPCSTR name, DWORD type) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (IsNext(name)) return Fail(ERROR_NOT_SUPPORTED);
  DWORD selector = (type & kSelectorBits) >> 28;
  if (selector == 3) return Fail(ERROR_NOT_SUPPORTED);
  char* b = static_cast<char*>(buffer);
  if (!b) size = 0;
  m_dwType = type & ~kSelectorBits;
  DWORD got = size;
  LONG e;
  if (!TakeName(name)) {
    e = ERROR_FILE_NOT_FOUND;
  } else if (selector == 2) {
    WCHAR wide[256];
    e = WidenName(wide);
    if (e == ERROR_SUCCESS)
      e = RegQueryValueExW(m_hKey, wide, nullptr, &m_dwType,
                           size ? reinterpret_cast<BYTE*>(b) : nullptr, &got);
  } else {
    e = RegQueryValueExA(m_hKey, m_szValueName, nullptr, &m_dwType,
                         size ? reinterpret_cast<BYTE*>(b) : nullptr, &got);
  }
  if (e == ERROR_SUCCESS && size == 0 && got > 0) e = ERROR_MORE_DATA;
  if (e != ERROR_SUCCESS) {
    if (size >= 1) b[0] = 0;
    if (size >= 2) b[1] = 0;
    m_dwSize = 0;
    return Fail(e);
  }
  DWORD room = size - got;
  // Four zeros are added if they fit, otherwise two, one or none. With a buffer of 10 and 7 bytes
  // read, room is 3, two zeros are written and m_dwSize is 9. A full buffer gets none and the call
  // still succeeds, so callers who need a terminator must leave room.
  DWORD zeros = room >= 4 ? 4 : room >= 2 ? 2 : room;
  std::memset(b + got, 0, zeros);
  m_dwSize = got + zeros;
  m_lError = 0;
  return TRUE;
}

// The allocating counterpart of ReadValueEx. Four zeros always follow the data, but m_dwSize
// leaves them out, unlike in ReadValueEx. The caller frees the block with ::operator delete.
BOOL CRegistry::ReadValueExAlloc(char** out, LPCSTR name, DWORD type) {
  *out = nullptr;
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (IsNext(name)) return Fail(ERROR_NOT_SUPPORTED);
  DWORD selector = (type & kSelectorBits) >> 28;
  if (selector == 3) return Fail(ERROR_NOT_SUPPORTED);
  if (!TakeName(name)) return FALSE;
  WCHAR wide[256];
  if (selector == 2) {
    if (LONG e = WidenName(wide)) return Fail(e);
  }
  // Size query and read go through the same form, because text has different byte counts in ANSI
  // and wide characters.
  auto query = [&](BYTE* data, DWORD* size) {
    return selector == 2 ? RegQueryValueExW(m_hKey, wide, nullptr, &m_dwType, data, size)
                         : RegQueryValueExA(m_hKey, m_szValueName, nullptr, &m_dwType, data, size);
  };
  DWORD size = 0;
  LONG e = query(nullptr, &size);
  if (e != ERROR_SUCCESS && e != ERROR_MORE_DATA) {
    m_dwSize = 0;
    return Fail(e);
  }
  for (int attempt = 0; attempt < kAllocRetries; attempt++) {
    char* block = NewBlock(static_cast<size_t>(size) + 4);
    DWORD got = size;
    e = query(reinterpret_cast<BYTE*>(block), &got);
    if (e == ERROR_SUCCESS && got <= size) {
      std::memset(block + got, 0, 4);
      m_dwSize = got;
      m_lError = 0;
      *out = block;
      return TRUE;
    }
    ::operator delete(block);
    if (e != ERROR_MORE_DATA) break;
    size = got;
  }
  m_dwSize = 0;
  return Fail(e);
}

// Takes the text up to its first zero. On failure string keeps its old content.
BOOL CRegistry::ReadString(CString& string, LPCSTR name) {
  char* text;
  if (!ReadValueAlloc(&text, name, REG_SZ)) return FALSE;
  string = text;
  ::operator delete(text);
  return TRUE;
}

// The number is stored as text, so this goes through ReadValue. Text that does not fit 64 bytes
// with its terminator fails with ERROR_MORE_DATA, and value is written on success alone.
BOOL CRegistry::ReadDouble(double* value, LPCSTR name) {
  char text[64];
  if (!ReadValue(text, sizeof text, name, REG_SZ)) return FALSE;
  double v;
  if (!TextToDouble(text, &v)) return Fail(ERROR_INVALID_DATA);
  *value = v;
  return TRUE;
}

BOOL CRegistry::ReadFloat(float* value, LPCSTR name) {
  double v;
  if (!ReadDouble(&v, name)) return FALSE;
  *value = static_cast<float>(v);
  return TRUE;
}

// The list is emptied even when the read fails, so old entries do not pass for stored ones.
BOOL CRegistry::ReadTextList(CTextList& list, LPCSTR name) {
  char* block;
  BOOL ok = ReadValueAlloc(&block, name, REG_MULTI_SZ);
  list.RemoveAll();
  if (!ok) return FALSE;
  // An empty list starts with a zero and has nothing to split.
  if (block[0]) list.InsertSplit(0, block, -1, nullptr);
  ::operator delete(block);
  return TRUE;
}

// All the ANSI writers of this class end here. A key opened for reading is refused before the
// registry is called, and null data is refused even with a size of 0.
BOOL CRegistry::WriteValue(const void* data, DWORD size, LPCSTR name, DWORD type) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (m_iMode == REG_MODE_READ) return Fail(REGE_NOT_AVAILABLE);
  if (!data) return Fail(REGE_NO_BUFFER);
  if (IsNext(name)) {
    int length;
    // With the marker, the next existing value is overwritten: EnumName leaves its name in
    // m_szValueName. It also stores the old type and size, so the members are set after this step.
    if (!EnumName(m_iValueIndex[m_iLevel]++, false, &length)) return FALSE;
  } else if (!TakeName(name)) {
    return FALSE;
  }
  m_dwType = type;
  m_dwSize = size;
  LONG e = RegSetValueExA(m_hKey, m_szValueName, 0, type, static_cast<const BYTE*>(data), size);
  m_lError = e;
  return e == ERROR_SUCCESS;
}

// The selector widens the name but not the data, so with selector 2 text must already be in wide
// characters. size is in bytes in both forms.
BOOL CRegistry::WriteValueW(const void* data, DWORD size, LPCSTR name, DWORD type) {
  if (IsNext(name)) return Fail(ERROR_NOT_SUPPORTED);
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (m_iMode == REG_MODE_READ) return Fail(REGE_NOT_AVAILABLE);
  if (!data) return Fail(REGE_NO_BUFFER);
  DWORD selector = (type & kSelectorBits) >> 28;
  if (selector == 3) return Fail(ERROR_NOT_SUPPORTED);
  if (!TakeName(name)) return FALSE;
  // The selector bits are not part of a registry type and have to be removed before the call.
  m_dwType = type & ~kSelectorBits;
  m_dwSize = size;
  LONG e;
  if (selector == 2) {
    WCHAR wide[256];
    e = WidenName(wide);
    if (e == ERROR_SUCCESS)
      e = RegSetValueExW(m_hKey, wide, 0, m_dwType, static_cast<const BYTE*>(data), size);
  } else {
    e = RegSetValueExA(m_hKey, m_szValueName, 0, m_dwType, static_cast<const BYTE*>(data), size);
  }
  m_lError = e;
  return e == ERROR_SUCCESS;
}

// The size leaves out the terminator, which the reading methods accept because they add a missing
// one.
BOOL CRegistry::WriteString(CString string, LPCSTR name) {
  const char* text = string;
  return WriteValue(text, static_cast<DWORD>(string.GetLength()), name, REG_SZ);
}

BOOL CRegistry::WriteDouble(double value, LPCSTR name) {
  // The shortest text that reads back as the same number, independent of the locale.
  char text[64];
  // to_chars writes no terminator, so the length is the distance to end: 0.1 is written as 3
  // characters.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  if (ec != std::errc()) return Fail(ERROR_INVALID_DATA);
  return WriteValue(text, static_cast<DWORD>(end - text), name, REG_SZ);
}

// Measures a list that ends with an empty string, counting each string's zero and the final one:
// "a" and "bc" take 2 + 3 + 1 = 6 bytes. An empty list is 1 byte, which the readers extend to 2. A
// null pointer is passed on for WriteValue to refuse.
BOOL CRegistry::WriteMultiString(const char* strings, LPCSTR name) {
  DWORD size = 1;
  if (strings) {
    size = 0;
    const char* p = strings;
    while (*p) {
      size_t n = std::strlen(p) + 1;
      size += static_cast<DWORD>(n);
      p += n;
    }
    size += 1;
  }
  return WriteValue(strings, size, name, REG_MULTI_SZ);
}

BOOL CRegistry::WriteTextList(const CTextList& list, LPCSTR name, int first, int end) {
  char* block = nullptr;
  if (list.JoinMulti(first, end, &block) < 0 || !block) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  BOOL ok = WriteMultiString(block, name);
  // JoinMulti's block is released with delete[], unlike the blocks from NewBlock.
  delete[] block;
  return ok;
}

// Deletes one value, the next one of the enumeration or all of them. Deleting all goes on after a
// failure, then returns FALSE with the last error.
BOOL CRegistry::DeleteValue(LPCSTR name) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (m_iMode == REG_MODE_READ) return Fail(REGE_NOT_AVAILABLE);
  if (IsAll(name)) {
    BOOL all = TRUE;
    LONG last = 0;
    // Runs from last to first, because a deletion shifts the values behind it and going down
    // leaves the remaining indexes valid.
    for (int i = GetValueCount() - 1; i >= 0; i--) {
      int length;
      if (!EnumName(i, false, &length)) {
        all = FALSE;
        last = m_lError;
        continue;
      }
      LONG e = RegDeleteValueA(m_hKey, m_szValueName);
      if (e != ERROR_SUCCESS) {
        all = FALSE;
        last = e;
      }
    }
    m_lError = last;
    return all;
  }
  if (IsNext(name)) {
    int length;
    // The position stays put, since after the deletion the following value moves into this index.
    if (!EnumName(m_iValueIndex[m_iLevel], false, &length)) return FALSE;
  } else if (!TakeName(name)) {
    return FALSE;
  }
  LONG e = RegDeleteValueA(m_hKey, m_szValueName);
  m_lError = e;
  return e == ERROR_SUCCESS;
}

namespace {

// Deletes a key; when the registry refuses because of subkeys, deletes those first (last to
// first) and tries again.
LONG DeleteTree(HKEY parent, const char* name, REGSAM sam) {
  LONG e = RegDeleteKeyA(parent, name);
  if (e == ERROR_SUCCESS) return e;
  HKEY key;
  // If the key cannot be opened, that error is returned in place of the one from the failed
  // deletion.
  if (LONG open = RegOpenKeyExA(parent, name, 0, sam, &key)) return open;
  DWORD count = 0;
  LONG result = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr);
  for (DWORD i = count; result == ERROR_SUCCESS && i-- > 0;) {
    // Each recursion level has its own buffer, as the name is still in use while the levels below
    // it are deleted.
    char sub[260];
    DWORD len = sizeof sub;
    result = RegEnumKeyExA(key, i, sub, &len, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS) result = DeleteTree(key, sub, sam);
  }
  // Closed before the second attempt, because a deleted key lingers until its last handle is
  // closed.
  LONG closed = RegCloseKey(key);
  if (result != ERROR_SUCCESS) return result;
  if (closed != ERROR_SUCCESS) return closed;
  return RegDeleteKeyA(parent, name);
}

}  // namespace

BOOL CRegistry::DeleteNamedKey(const char* name, bool enumerating) {
  std::string copy = name;
  LONG e = DeleteTree(m_hKey, copy.c_str(), m_samDesired);
  m_lError = e;
  if (e == ERROR_SUCCESS) return TRUE;
  // An enumerating caller moves on past a key that cannot be deleted.
  if (enumerating) m_iSubKeyIndex[m_iLevel]++;
  return FALSE;
}

// Deletes a subkey with everything below it, the next one of the enumeration, or all of them. A
// null name is an error here, although OpenSubKey takes it for the next subkey.
BOOL CRegistry::DeleteKey(LPCSTR name) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (IsAll(name)) {
    BOOL all = TRUE;
    LONG last = 0;
    // Last to first, for the same reason as in DeleteValue. The names go into a local buffer, so
    // m_szValueName keeps its content.
    for (int i = GetSubKeyCount() - 1; i >= 0; i--) {
      char sub[260];
      DWORD len = sizeof sub;
      LONG e = RegEnumKeyExA(m_hKey, static_cast<DWORD>(i), sub, &len, nullptr, nullptr, nullptr,
                             nullptr);
      if (e == ERROR_SUCCESS) e = DeleteTree(m_hKey, sub, m_samDesired);
      if (e != ERROR_SUCCESS) {
        all = FALSE;
        last = e;
      }
    }
    m_lError = last;
    return all;
  }
  if (IsNext(name)) {
    int length;
    char* found = EnumName(m_iSubKeyIndex[m_iLevel], true, &length);
    if (!found) return FALSE;
    return DeleteNamedKey(found, true);
  }
  if (!name) return Fail(ERROR_INVALID_PARAMETER);
  return DeleteNamedKey(name, false);
}

// 0 can mean an empty key or a failure; m_lError tells them apart.
int CRegistry::GetValueCount() {
  if (m_iLevel < 0) {
    m_lError = REGE_NO_KEY;
    return 0;
  }
  DWORD count = 0;
  m_lError = RegQueryInfoKeyA(m_hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                              nullptr, nullptr, nullptr, nullptr);
  return m_lError == ERROR_SUCCESS ? static_cast<int>(count) : 0;
}

int CRegistry::GetSubKeyCount() {
  if (m_iLevel < 0) {
    m_lError = REGE_NO_KEY;
    return 0;
  }
  DWORD count = 0;
  m_lError = RegQueryInfoKeyA(m_hKey, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr);
  return m_lError == ERROR_SUCCESS ? static_cast<int>(count) : 0;
}

// Gives the caller a copy to free with ::operator delete. A return of 0 is ambiguous: out is null
// if there was no name, and a block holding an empty string if the name was empty.
int CRegistry::CopyOut(const char* text, int length, char** out) {
  *out = nullptr;
  if (!text) return 0;
  *out = NewBlock(static_cast<size_t>(length) + 1);
  std::memcpy(*out, text, static_cast<size_t>(length) + 1);
  return length;
}

// Copies the whole name or nothing: "abc" needs a size of 4, and with less the buffer becomes
// empty and the result is 0. m_lError is not set for a buffer that is too small.
int CRegistry::CopyInto(const char* text, int length, char* buffer, int size) {
  if (text && length + 1 <= size) {
    std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
    return length;
  }
  if (size > 0) buffer[0] = '\0';
  return 0;
}

char* CRegistry::GetValueName(int index) {
  int length;
  return GetValueNameLen(&length, index);
}

// An index of -1 shows the value that the next read with the marker would take, without advancing.
// With no key open it goes on to EnumName, which reports the error.
char* CRegistry::GetValueNameLen(int* length, int index) {
  int at = index == -1 && m_iLevel >= 0 ? m_iValueIndex[m_iLevel] : index;
  return EnumName(at, false, length);
}

int CRegistry::GetValueNameAlloc(char** out, int index) {
  int length;
  char* name = GetValueNameLen(&length, index);
  return CopyOut(name, length, out);
}

int CRegistry::GetValueNameInto(char* buffer, int size, int index) {
  int length;
  char* name = GetValueNameLen(&length, index);
  return CopyInto(name, length, buffer, size);
}

char* CRegistry::GetSubKeyName(int index) {
  int length;
  return GetSubKeyNameLen(&length, index);
}

// Here -1 stands for the subkey that OpenSubKey would enumerate next; the position is left alone.
char* CRegistry::GetSubKeyNameLen(int* length, int index) {
  int at = index == -1 && m_iLevel >= 0 ? m_iSubKeyIndex[m_iLevel] : index;
  return EnumName(at, true, length);
}

int CRegistry::GetSubKeyNameAlloc(char** out, int index) {
  int length;
  char* name = GetSubKeyNameLen(&length, index);
  return CopyOut(name, length, out);
}

int CRegistry::GetSubKeyNameInto(char* buffer, int size, int index) {
  int length;
  char* name = GetSubKeyNameLen(&length, index);
  return CopyInto(name, length, buffer, size);
}

// Returns the stack's own copy, which is freed when that level is closed. It is the name as given
// on opening; for level 0 that is the path below the root.
char* CRegistry::GetKeyNameLen(int* length, int level) {
  *length = 0;
  if (m_iLevel < 0) {
    m_lError = REGE_NO_KEY;
    return nullptr;
  }
  int at = LevelIndex(level);
  if (at < 0 || at > m_iLevel) {
    m_lError = ERROR_INVALID_LEVEL;
    return nullptr;
  }
  *length = static_cast<int>(std::strlen(m_pKeyNames[at]));
  return m_pKeyNames[at];
}

char* CRegistry::GetKeyName(int level) {
  int length;
  return GetKeyNameLen(&length, level);
}

int CRegistry::GetKeyNameInto(char* buffer, int size, int level) {
  int length;
  char* name = GetKeyNameLen(&length, level);
  return CopyInto(name, length, buffer, size);
}

int CRegistry::GetKeyNameAlloc(char** out, int level) {
  int length;
  char* name = GetKeyNameLen(&length, level);
  return CopyOut(name, length, out);
}

// Form 0 starts with the root's name, form 1 leaves it out, and higher forms drop level 0 too. For
// "Software\App" under HKEY_CURRENT_USER with "Sub" opened below it, these give
// "HKEY_CURRENT_USER\Software\App\Sub", "Software\App\Sub" and "Sub". The result is 0 or -1, not a
// length.
int CRegistry::GetKeyPath(char* buffer, int size, int form) {
  if (size < 1) return -1;
  buffer[0] = '\0';
  if (m_iLevel < 0) {
    m_lError = REGE_NO_KEY;
    return -1;
  }
  int length = 0;
  auto add = [&](const char* piece) {
    int n = static_cast<int>(std::strlen(piece));
    // Counts a separator and the terminator for each piece, including the first, which has no
    // separator: "Sub" alone needs a size of 5. If a piece does not fit, the buffer keeps the ones
    // before it, terminated.
    if (length + n + 2 > size) return false;
    if (length > 0) buffer[length++] = '\\';
    std::memcpy(buffer + length, piece, static_cast<size_t>(n));
    length += n;
    buffer[length] = '\0';
    return true;
  };
  if (form == 0) {
    const char* rootName = nullptr;
    for (const RootName& r : kRoots) {
      if (r.key == m_hRootKey) rootName = r.name;
    }
    // A root outside the table has no text, so form 0 fails for it.
    if (!rootName || !add(rootName)) return -1;
  }
  for (int level = form <= 1 ? 0 : 1; level <= m_iLevel; level++) {
    // Level 0 has an empty name when the root itself was opened; skipping it avoids a stray
    // backslash.
    if (!m_pKeyNames[level][0]) continue;
    if (!add(m_pKeyNames[level])) return -1;
  }
  return 0;
}

// Finds the position of an open key among its parent's subkeys, ignoring case. level names the
// parent, with -1 for the one just below the top, and the child is the entry above it. A child
// opened through a path of several parts is not found, since the enumeration yields single names.
int CRegistry::LocateInParent(int level) {
  if (m_iLevel < 1) return -1;
  int at = level == -1 ? m_iLevel - 1 : level;
  if (at < 0 || at >= m_iLevel) return -1;
  const char* wanted = m_pKeyNames[at + 1];
  DWORD wantedLen = static_cast<DWORD>(std::strlen(wanted));
  for (DWORD i = 0;; i++) {
    char name[kMaxName + 1];
    DWORD len = sizeof name;
    // The end of the enumeration and a real error both end the search with -1, and m_lError is
    // left unchanged.
    if (RegEnumKeyExA(m_hKeyStack[at], i, name, &len, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      return -1;
    if (len == wantedLen && MemICompare(name, wanted, static_cast<int>(len)) == 0) {
      // Sets the parent's enumeration just past the child: found at 4, it continues at 5. After
      // CloseKey, OpenSubKey then goes on with the next sibling.
      m_iSubKeyIndex[at] = static_cast<int>(i) + 1;
      return static_cast<int>(i);
    }
  }
}

// Works in every mode, whereas LoadKey and ReplaceKey change the registry and require create mode.
BOOL CRegistry::SaveKey(LPCSTR file) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  m_lError = RegSaveKeyA(m_hKey, file, nullptr);
  return m_lError == ERROR_SUCCESS;
}

BOOL CRegistry::LoadKey(LPCSTR subKey, LPCSTR file) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (m_iMode != REG_MODE_CREATE) return Fail(REGE_NOT_AVAILABLE);
  m_lError = RegLoadKeyA(m_hKey, subKey, file);
  return m_lError == ERROR_SUCCESS;
}

BOOL CRegistry::ReplaceKey(LPCSTR subKey, LPCSTR newFile, LPCSTR backupFile) {
  if (m_iLevel < 0) return Fail(REGE_NO_KEY);
  if (m_iMode != REG_MODE_CREATE) return Fail(REGE_NOT_AVAILABLE);
  m_lError = RegReplaceKeyA(m_hKey, subKey, newFile, backupFile);
  return m_lError == ERROR_SUCCESS;
}
