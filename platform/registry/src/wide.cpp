// The 16-bit forms of the value functions and the conversion of string data between the forms:
// code page 1252 bytes for the A functions, UTF-16 units (in memory order) for the W functions.
#include <cstring>

#include "keys.h"
#include "platform/base/codepage.h"

namespace qfreg {

std::string NarrowToWide(std::string_view data) {
  if (data.empty()) return std::string();
  std::u16string units(data.size(), u'\0');
  int n = MultiByteToWideChar(1252, 0, data.data(), static_cast<int>(data.size()), units.data(),
                              static_cast<int>(units.size()));
  units.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(WCHAR));
}

std::string WideToNarrow(std::string_view data) {
  // An odd last byte is no whole unit and has no 1252 form.
  size_t count = data.size() / sizeof(WCHAR);
  if (count == 0) return std::string();
  std::u16string units(count, u'\0');
  std::memcpy(units.data(), data.data(), count * sizeof(WCHAR));
  std::string out(count, '\0');
  int n = WideCharToMultiByte(1252, 0, units.data(), static_cast<int>(count), out.data(),
                              static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

LONG WideNameToNarrow(LPCWSTR name, std::string* out) {
  out->clear();
  if (!name || !*name) return ERROR_SUCCESS;
  size_t len = 0;
  while (name[len]) len++;
  if (len > QF_REG_MAX_VALUE_NAME) return ERROR_INVALID_PARAMETER;
  out->assign(len, '\0');
  BOOL usedDefault = FALSE;
  int n = WideCharToMultiByte(1252, 0, name, static_cast<int>(len), out->data(),
                              static_cast<int>(len), nullptr, &usedDefault);
  return n == static_cast<int>(len) && !usedDefault ? ERROR_SUCCESS : ERROR_NO_UNICODE_TRANSLATION;
}

}  // namespace qfreg

using namespace qfreg;

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData) {
  std::string name;
  // A name without a 1252 form cannot stand in the store.
  if (WideNameToNarrow(lpValueName, &name) != ERROR_SUCCESS) return ERROR_FILE_NOT_FOUND;
  return QueryValue(hKey, name, true, lpReserved, lpType, lpData, lpcbData);
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  std::string name;
  if (LONG e = WideNameToNarrow(lpValueName, &name)) return e;
  return SetValue(hKey, name, true, dwType, lpData, cbData);
}
