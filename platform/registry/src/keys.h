// Shared inside the registry area: key handles, the hive each root uses, and the common road of
// every Reg* call (resolve the handle, check its access, lock the hive, run in a transaction).
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/registry.h"
#include "store.h"

namespace qfreg {

struct KeyRef {
  Hive* hive = nullptr;
  int64_t id = 0;
  REGSAM access = 0;
};

// Rights that change a key; a handle without them cannot write, a read-only hive grants none.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0xD0000;

LONG ResolveKey(HKEY key, KeyRef* ref);
HKEY NewHandle(const KeyRef& ref);

bool IsStringType(DWORD type);
// String data converted between the two forms (code page 1252 bytes and UTF-16 units).
std::string NarrowToWide(std::string_view data);
std::string WideToNarrow(std::string_view data);
// A 16-bit value name in 1252: ERROR_INVALID_PARAMETER when too long,
// ERROR_NO_UNICODE_TRANSLATION when a character has no 1252 form.
LONG WideNameToNarrow(LPCWSTR name, std::string* out);

// The value's data as the A form (wide false) or the W form (wide true) reports it.
std::string DataForForm(const Hive::Value& value, bool wide);

LONG QueryValue(HKEY key, const std::string& name, bool wide, LPDWORD lpReserved, LPDWORD type,
                LPBYTE data, LPDWORD cbData);
LONG SetValue(HKEY key, const std::string& name, bool wide, DWORD type, const BYTE* data,
              DWORD cbData);

}  // namespace qfreg
