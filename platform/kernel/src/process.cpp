// The running program's file and its environment, seen in code page 1252 and Windows form.
#include "platform/kernel/process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "moduletable.h"
#include "names.h"
#include "pathlist.h"
#include "pathmap.h"
#include "platform/kernel/errors.h"

namespace {

DWORD ModulePath(HMODULE module, std::string* windowsForm) {
  // Only the program has a file to name. The handle of another module, KERNEL32 included, gives
  // ERROR_MOD_NOT_FOUND.
  if (module != nullptr && module != ProgramModule()) return ERROR_MOD_NOT_FOUND;
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return ErrorFromErrno(errno);
    // readlink neither terminates the text nor reports a cut, so a result that fills the whole
    // buffer may be incomplete and is read again with twice the room.
    if (static_cast<size_t>(n) < buffer.size()) {
      *windowsForm = WindowsFormOfNative(std::string_view(buffer.data(), static_cast<size_t>(n)));
      return ERROR_SUCCESS;
    }
    if (buffer.size() > (1u << 20)) return ERROR_FILENAME_EXCED_RANGE;
    buffer.resize(buffer.size() * 2);
  }
}

// All or nothing, unlike Deliver in paths.cpp: text that does not fit gives 0,
// ERROR_INSUFFICIENT_BUFFER and an emptied buffer, not the size needed. "C:\app" needs a size of
// 7.
template <typename Char>
DWORD DeliverWhole(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  if (text.size() + 1 > size) {
    if (size > 0 && buffer != nullptr) buffer[0] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
  buffer[text.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(text.size());
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  std::string path, ansi;
  DWORD e = ModulePath(module, &path);
  if (e == ERROR_SUCCESS && !Utf8ToAnsi(path, &ansi)) e = ERROR_NO_UNICODE_TRANSLATION;
  if (e != ERROR_SUCCESS) {
    // Failures leave an empty string where there is room, so a caller that ignores the result does
    // not read old contents.
    if (size > 0 && fileName != nullptr) fileName[0] = 0;
    SetLastError(e);
    return 0;
  }
  return DeliverWhole(ansi, fileName, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::string path;
  std::u16string wide;
  DWORD e = ModulePath(module, &path);
  if (e == ERROR_SUCCESS && !Utf8ToWide(path, &wide)) e = ERROR_NO_UNICODE_TRANSLATION;
  if (e != ERROR_SUCCESS) {
    if (size > 0 && fileName != nullptr) fileName[0] = 0;
    SetLastError(e);
    return 0;
  }
  return DeliverWhole(wide, fileName, size);
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  if (name == nullptr || name[0] == 0) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // The system's lookup is case-sensitive, so "Path" does not find PATH. The value points into the
  // environment itself and is converted to a separate string below.
  const char* value = std::getenv(AnsiToUtf8(name).c_str());
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::string ansi;
  // PATH is shown in the program's form (';' between C:\ paths); see pathlist.h.
  if (IsSearchPathVariable(name)) {
    // This branch cannot fail: entries without a 1252 form are dropped, whereas for other
    // variables one such character fails the whole call.
    ansi = SearchPathInProgramForm(value);
  } else if (!Utf8ToAnsi(value, &ansi)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // The size needed includes the terminator; the length returned on success does not.
  if (ansi.size() + 1 > size || buffer == nullptr) return static_cast<DWORD>(ansi.size() + 1);
  std::memcpy(buffer, ansi.data(), ansi.size());
  buffer[ansi.size()] = 0;
  // A variable with an empty value also returns 0, and this code is what tells it apart from
  // ERROR_ENVVAR_NOT_FOUND.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(ansi.size());
}
