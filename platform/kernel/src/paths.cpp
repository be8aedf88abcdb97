// Full paths, the current directory and the one drive C: in Windows form.
#include "platform/kernel/paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "names.h"
#include "pathmap.h"
#include "platform/kernel/errors.h"

namespace {

bool IsSep(char c) {
  return c == '\\' || c == '/';
}

// Copies text with the Windows rule for sizes: the length when it fits (terminator included),
// else the size needed and nothing written.
template <typename Char>
DWORD Deliver(const std::basic_string<Char>& text, DWORD size, Char* buffer, Char** filePart) {
  // "C:\tmp" has 6 characters: with size 7 it is copied and 6 returned, with size 6 nothing is
  // written and 7 returned. A result not below the size passed thus means the buffer was too
  // small.
  if (text.size() + 1 > size || buffer == nullptr) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
  buffer[text.size()] = 0;
  if (filePart != nullptr) {
    // Walks back to just after the last backslash: in "C:\a\b.txt" the file part starts at index
    // 5. A path that ends in a backslash has no file part, so the pointer becomes null.
    size_t start = text.size();
    while (start > 0 && text[start - 1] != '\\') --start;
    *filePart = start < text.size() ? buffer + start : nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(text.size());
}

DWORD CurrentWindowsDirectory(std::string* out) {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only ERANGE means that the buffer is too small. It doubles from 4096 bytes, and the attempt
    // with 2 MiB is the last.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ErrorFromErrno(errno);
    buffer.resize(buffer.size() * 2);
  }
  *out = WindowsFormOfNative(buffer.data());
  return ERROR_SUCCESS;
}

}  // namespace

DWORD GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string full;
  if (DWORD e = FullWindowsPath(AnsiToUtf8(fileName), &full)) {
    SetLastError(e);
    return 0;
  }
  std::string ansi;
  // Can fail even though the argument came from 1252, since a relative name is joined to the
  // current directory, which may hold characters that 1252 lacks.
  if (!Utf8ToAnsi(full, &ansi)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Deliver(ansi, bufferLength, buffer, filePart);
}

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart) {
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string utf8;
  // An unpaired surrogate has no UTF-8 form and is reported as a bad name.
  if (!WideToUtf8(std::u16string_view(fileName, WideLength(fileName)), &utf8)) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string full;
  if (DWORD e = FullWindowsPath(utf8, &full)) {
    SetLastError(e);
    return 0;
  }
  std::u16string wide;
  // The current directory's bytes come from the system and need not be valid UTF-8, so this step
  // can fail for a valid argument.
  if (!Utf8ToWide(full, &wide)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Deliver(wide, bufferLength, buffer, filePart);
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::string cwd, ansi;
  if (DWORD e = CurrentWindowsDirectory(&cwd)) {
    SetLastError(e);
    return 0;
  }
  if (!Utf8ToAnsi(cwd, &ansi)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // The character type is spelled out because it cannot be deduced from the null file part.
  return Deliver<char>(ansi, bufferLength, buffer, nullptr);
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
  std::string cwd;
  std::u16string wide;
  if (DWORD e = CurrentWindowsDirectory(&cwd)) {
    SetLastError(e);
    return 0;
  }
  if (!Utf8ToWide(cwd, &wide)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Deliver<char16_t>(wide, bufferLength, buffer, nullptr);
}

DWORD GetLogicalDrives() {
  // Bit 0 stands for A:, so bit 2 is C:, the one drive there is.
  return 1u << 2;
}

UINT GetDriveTypeA(LPCSTR root) {
  if (root == nullptr) return DRIVE_FIXED;
  // "C:", "C:\", "\" and "/" name the root of C:.
  size_t i = 0;
  // The second character is read only once the first is known not to be the terminator, so an
  // empty string is never read past its end; it ends up as DRIVE_NO_ROOT_DIR.
  if ((root[0] == 'c' || root[0] == 'C') && root[1] == ':') {
    i = 2;
  } else if (root[0] != 0 && root[1] == ':') {
    return DRIVE_NO_ROOT_DIR;
  } else if (!IsSep(root[0])) {
    return DRIVE_NO_ROOT_DIR;
  }
  // One separator is skipped and the text must end there: "C:\" is the root, while "C:\tmp" stops
  // at 't' and is not.
  if (IsSep(root[i])) ++i;
  return root[i] == 0 ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}
