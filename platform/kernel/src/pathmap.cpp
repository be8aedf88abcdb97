// Program paths to machine paths: the root / is drive C:, both separators are accepted, the
// expansion is textual as on Windows (a\..\b is b whether or not a exists).
#include "pathmap.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "names.h"
#include "platform/kernel/errors.h"

namespace {

bool IsSep(char c) {
  return c == '\\' || c == '/';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

DWORD CurrentDirectory(std::string* windowsForm) {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ErrorFromErrno(errno);
    buffer.resize(buffer.size() * 2);
  }
  *windowsForm = WindowsFormOfNative(buffer.data());
  return ERROR_SUCCESS;
}

// Appends the levels of text to the levels after the root, resolving "." and "..".
void AddLevels(std::string_view text, std::vector<std::string_view>* levels) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSep(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !IsSep(text[end])) ++end;
    std::string_view level = text.substr(i, end - i);
    i = end;
    if (level.empty() || level == ".") continue;
    if (level == "..") {
      if (!levels->empty()) levels->pop_back();
      continue;
    }
    levels->push_back(level);
  }
}

}  // namespace

std::string WindowsFormOfNative(std::string_view native) {
  std::string out = "C:";
  for (char c : native) out.push_back(c == '/' ? '\\' : c);
  if (out.size() == 2) out.push_back('\\');
  return out;
}

DWORD FullWindowsPath(std::string_view path, std::string* full) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  std::string root;  // "C:", "\\server\share" and the like, without a trailing separator
  std::string base;  // levels that come before the path's own (the current directory)
  std::string_view rest = path;
  std::string cwd;
  if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) {
    // UNC: the server and the share form the root that ".." cannot leave.
    size_t i = 2;
    root = "\\\\";
    int taken = 0;
    while (taken < 2 && i < path.size()) {
      size_t end = i;
      while (end < path.size() && !IsSep(path[end])) ++end;
      if (taken == 1) root.push_back('\\');
      root.append(path.substr(i, end - i));
      ++taken;
      i = end;
      if (i < path.size()) ++i;
    }
    rest = path.substr(i);
    if (taken == 2 && i == path.size() && IsSep(path.back()) && rest.empty()) {
      *full = root + "\\";
      return ERROR_SUCCESS;
    }
    if (rest.empty()) {
      *full = root;
      return ERROR_SUCCESS;
    }
  } else if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    root = std::string(path.substr(0, 2));
    rest = path.substr(2);
    if (rest.empty() || !IsSep(rest[0])) {
      // Relative to the drive's current directory: the process's for C, the root elsewhere.
      if (path[0] == 'c' || path[0] == 'C') {
        if (DWORD e = CurrentDirectory(&cwd)) return e;
        base = cwd.substr(2);
      }
    }
  } else if (IsSep(path[0])) {
    root = "C:";
  } else {
    if (DWORD e = CurrentDirectory(&cwd)) return e;
    root = cwd.substr(0, 2);
    base = cwd.substr(2);
  }
  std::vector<std::string_view> levels;
  AddLevels(base, &levels);
  AddLevels(rest, &levels);
  std::string out = root;
  for (std::string_view level : levels) {
    out.push_back('\\');
    out.append(level);
  }
  // A trailing separator stays, unless the last level was "." or "..", which name a folder as
  // the levels before them do.
  bool trailing = levels.empty() || (!rest.empty() && IsSep(rest.back()));
  if (trailing) out.push_back('\\');
  *full = std::move(out);
  return ERROR_SUCCESS;
}

DWORD NativePath(std::string_view path, std::string* native) {
  if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) return ERROR_BAD_NETPATH;
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':' && path[0] != 'c' && path[0] != 'C')
    return ERROR_PATH_NOT_FOUND;
  std::string full;
  if (DWORD e = FullWindowsPath(path, &full)) return e;
  native->clear();
  for (size_t i = 2; i < full.size(); ++i) native->push_back(full[i] == '\\' ? '/' : full[i]);
  if (native->empty()) native->push_back('/');
  return ERROR_SUCCESS;
}

DWORD NativePathA(LPCSTR path, std::string* native) {
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  return NativePath(AnsiToUtf8(path), native);
}

DWORD NativePathW(LPCWSTR path, std::string* native) {
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  std::string utf8;
  if (!WideToUtf8(std::u16string_view(path, WideLength(path)), &utf8)) return ERROR_INVALID_NAME;
  return NativePath(utf8, native);
}
