// CRegistry: the library's way to the registry. One object opens a key, walks down into
// subkeys and back up on a stack of up to twelve open keys, and reads, writes, enumerates and
// deletes on the key on top. Every call leaves its outcome in m_lError. Used by the application
// shell, the editor, the folder and path dialogs and the combo-box histories.
#pragma once

#include "platform/registry/registry.h"

class CString;
class CTextList;

// Error codes of the accessor's own; every other value of m_lError is a registry error code.
#define REGE_NO_KEY 22549         // no key is open
#define REGE_STACK_FULL 22550     // all twelve levels are in use
#define REGE_NOT_AVAILABLE 22551  // opening failed, or the mode does not allow the operation
#define REGE_NO_BUFFER 22552      // a write received no data

#define REG_MODE_READ 0
#define REG_MODE_WRITE 1
#define REG_MODE_CREATE 2

// Name arguments with a meaning of their own: the entry at the current enumeration index, and
// every value or subkey.
#define REG_NAME_NEXT (reinterpret_cast<LPCSTR>(static_cast<INT_PTR>(-1)))
#define REG_NAME_ALL (reinterpret_cast<LPCSTR>(static_cast<INT_PTR>(-2)))

// Bits 28-29 of a type select the narrow (0, 1) or the wide (2) registry function.
#define REG_SELECT_WIDE 0x20000000u

class CRegistry {
 public:
  static constexpr int kLevels = 12;
  static constexpr int kMaxName = 256;

  CRegistry();
  ~CRegistry();
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  // Levels. Root 0: the path may begin with a root name; a null path is the application's key.
  BOOL Open(HKEY hRoot, LPCSTR path, DWORD mode);
  BOOL Create(HKEY hRoot, LPCSTR path, DWORD extraAccess = 0);
  BOOL OpenSubKey(LPCSTR name, BOOL noCreate = FALSE);
  BOOL CreateSubKey(LPCSTR name);
  BOOL CloseKey();
  BOOL CloseAll();
  BOOL ResetSubKeyEnum();

  // Values of the current key.
  LONG QueryValueSize(LPCSTR name);
  BOOL ReadValue(void* buffer, DWORD size, LPCSTR name, DWORD type);
  // The buffers of the Alloc forms come from operator new; free them with operator delete.
  BOOL ReadValueAlloc(char** out, LPCSTR name, DWORD type);
  BOOL ReadValueEx(void* buffer, DWORD size, LPCSTR name, DWORD type);
  BOOL ReadValueExAlloc(char** out, LPCSTR name, DWORD type);
  BOOL ReadString(CString& string, LPCSTR name);
  BOOL ReadFloat(float* value, LPCSTR name);
  BOOL ReadDouble(double* value, LPCSTR name);
  BOOL ReadTextList(CTextList& list, LPCSTR name);
  BOOL WriteValue(const void* data, DWORD size, LPCSTR name, DWORD type);
  BOOL WriteValueW(const void* data, DWORD size, LPCSTR name, DWORD type);
  BOOL WriteString(CString string, LPCSTR name);
  BOOL WriteDouble(double value, LPCSTR name);
  BOOL WriteMultiString(const char* strings, LPCSTR name);
  BOOL WriteTextList(const CTextList& list, LPCSTR name, int first = 0, int end = -1);
  BOOL DeleteValue(LPCSTR name);

  // Keys and enumeration.
  BOOL DeleteKey(LPCSTR name);
  int GetValueCount();
  int GetSubKeyCount();
  char* GetValueName(int index = -1);
  char* GetValueNameLen(int* length, int index = -1);
  int GetValueNameAlloc(char** out, int index = -1);
  int GetValueNameInto(char* buffer, int size, int index = -1);
  char* GetSubKeyName(int index = -1);
  char* GetSubKeyNameLen(int* length, int index = -1);
  int GetSubKeyNameAlloc(char** out, int index = -1);
  int GetSubKeyNameInto(char* buffer, int size, int index = -1);
  char* GetKeyName(int level = -1);
  char* GetKeyNameLen(int* length, int level = -1);
  int GetKeyNameInto(char* buffer, int size, int level = -1);
  int GetKeyNameAlloc(char** out, int level = -1);
  int GetKeyPath(char* buffer, int size, int form);
  int LocateInParent(int level = -1);
  BOOL SaveKey(LPCSTR file);
  BOOL LoadKey(LPCSTR subKey, LPCSTR file);
  BOOL ReplaceKey(LPCSTR subKey, LPCSTR newFile, LPCSTR backupFile);

  static int AppKeyPath(char* buffer, int size, LPCSTR subPath);
  static int SplitRootName(HKEY* root, LPCSTR text);

  HKEY m_hKey;
  HKEY m_hRootKey;
  char m_szValueName[260];
  DWORD m_dwType;
  DWORD m_dwSize;
  int m_iNameLen;
  HKEY m_hKeyStack[kLevels];
  int m_iValueIndex[kLevels];
  int m_iSubKeyIndex[kLevels];
  char* m_pKeyNames[kLevels];
  int m_iLevel;
  int m_iMode;
  REGSAM m_samDesired;
  LONG m_lError;

 private:
  BOOL Fail(LONG error);
  BOOL Push(HKEY key, const char* name);
  BOOL OpenLevel0(HKEY root, LPCSTR path, DWORD mode, bool create, DWORD extra);
  bool TakeName(LPCSTR name);
  LONG WidenName(WCHAR* wide);
  BOOL DeleteNamedKey(const char* name, bool enumerating);
  char* EnumName(int index, bool subKeys, int* length);
  int CopyOut(const char* text, int length, char** out);
  int CopyInto(const char* text, int length, char* buffer, int size);
  int LevelIndex(int level);
};
