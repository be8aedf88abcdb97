// The registry functions of the platform layer: keys, typed values, enumeration, deletion and
// hive files, kept in one SQLite database per hive. Used by the registry accessor of system/,
// the tool quellform-reg and, through them, by every part of the program that keeps settings.
#pragma once

#include "platform/base/error.h"
#include "platform/base/types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using PFILETIME = FILETIME*;
struct SECURITY_ATTRIBUTES;

// The predefined roots. HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE have a store of their own;
// the other roots are empty and read-only.
#define QF_PREDEFINED_HKEY(v) \
  (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(v)))))
#define HKEY_CLASSES_ROOT QF_PREDEFINED_HKEY(0x80000000u)
#define HKEY_CURRENT_USER QF_PREDEFINED_HKEY(0x80000001u)
#define HKEY_LOCAL_MACHINE QF_PREDEFINED_HKEY(0x80000002u)
#define HKEY_USERS QF_PREDEFINED_HKEY(0x80000003u)
#define HKEY_CURRENT_CONFIG QF_PREDEFINED_HKEY(0x80000005u)
#define HKEY_DYN_DATA QF_PREDEFINED_HKEY(0x80000006u)

// Access rights of a key handle (the standard rights are the bits 0x000F0000 of KEY_ALL_ACCESS).
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100  // accepted and ignored: there is one view of the registry
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003F

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// Creation options and dispositions.
#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// Limits: characters of one key name, characters of a value name, levels below a root.
#define QF_REG_MAX_KEY_NAME 255
#define QF_REG_MAX_VALUE_NAME 16383
#define QF_REG_MAX_DEPTH 512

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult);
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes,
                        PHKEY phkResult, LPDWORD lpdwDisposition);
LSTATUS RegCloseKey(HKEY hKey);

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE* lpData, DWORD cbData);
LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE* lpData, DWORD cbData);

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                      LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                         LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);

// Deletes a key without subkeys (a key that still has subkeys gives ERROR_ACCESS_DENIED).
LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// Hive files. RegSaveKeyA writes the key with everything below it to a new file (an existing
// file gives ERROR_ALREADY_EXISTS). RegLoadKeyA creates the subkey (one name, not yet present)
// from a file. RegReplaceKeyA saves the subkey (null: the key itself) to the backup file and
// replaces its contents with the new file's, at once. Every record of a file is checked before
// anything changes; a damaged file gives ERROR_REGISTRY_CORRUPT or ERROR_NOT_REGISTRY_FILE.
LSTATUS RegSaveKeyA(HKEY hKey, LPCSTR lpFile, const SECURITY_ATTRIBUTES* lpSecurityAttributes);
LSTATUS RegLoadKeyA(HKEY hKey, LPCSTR lpSubKey, LPCSTR lpFile);
LSTATUS RegReplaceKeyA(HKEY hKey, LPCSTR lpSubKey, LPCSTR lpNewFile, LPCSTR lpOldFile);

// Extensions of this platform layer, for the store's own tool and for tests.
// A batch makes every change of the calling thread to the key's hive one transaction until
// RegEndBatch; other threads wait meanwhile. With commit FALSE the changes are dropped.
LSTATUS RegBeginBatch(HKEY hKey);
LSTATUS RegEndBatch(HKEY hKey, BOOL bCommit);
// Closes the hive databases and every open handle; the next call opens the stores again from
// QUELLFORM_REGISTRY and QUELLFORM_MACHINE_REGISTRY as they are then.
void RegCloseStores();
// The database file of a hive (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE) as it is chosen now.
LSTATUS RegGetStorePath(HKEY hRoot, LPSTR lpPath, DWORD cchPath);
