// The system's temporary folder in Windows form, private folders and the random source.
#include "platform/kernel/tempfiles.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io.h"
#include "names.h"
#include "pathmap.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/testing.h"

namespace {

// The folder in machine form with one final '/'.
std::string TemporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  struct stat st;
  // A relative, missing or non-folder TMPDIR is passed over for /tmp/; stat follows links, so a
  // link to a folder is accepted.
  if (dir != nullptr && dir[0] == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::string out = dir;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    // Only the root still ends in a slash here: "/var/tmp//" becomes "/var/tmp/", while "/" stays
    // as it is.
    if (out.back() != '/') out.push_back('/');
    return out;
  }
  return "/tmp/";
}

// Sizes count characters, not bytes. Text of 5 characters needs a size of 6: the result is then 5,
// without the final zero. With a size of 5 or a null buffer the result is 6, and neither the
// buffer nor the last error is touched.
template <typename Char>
DWORD Deliver(const std::basic_string<Char>& text, DWORD size, Char* buffer) {
  if (text.size() + 1 > size || buffer == nullptr) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
  buffer[text.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(text.size());
}

// With mapError set, native is not used. Only the last level is made, so the parent must exist.
BOOL CreatePrivate(DWORD mapError, const std::string& native) {
  if (mapError) {
    SetLastError(mapError);
    return FALSE;
  }
  // mkdir never follows a link standing at the name, so what it makes is new.
  if (mkdir(native.c_str(), 0700) != 0) {
    const int e = errno;
    SetLastError(e == EEXIST ? ERROR_ALREADY_EXISTS : PathError(native, e));
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// -1 selects the system's random source; from 0 up, the value's low 32 bits are the fixed pattern.
std::atomic<int64_t> g_fixedRandom{-1};

}  // namespace

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  std::string ansi;
  if (!Utf8ToAnsi(WindowsFormOfNative(TemporaryFolder()), &ansi)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Deliver(ansi, bufferLength, buffer);
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  std::u16string wide;
  if (!Utf8ToWide(WindowsFormOfNative(TemporaryFolder()), &wide)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Deliver(wide, bufferLength, buffer);
}

BOOL CreatePrivateDirectoryA(LPCSTR pathName) {
  std::string native;
  const DWORD e = NativePathA(pathName, &native);
  return CreatePrivate(e, native);
}

BOOL CreatePrivateDirectoryW(LPCWSTR pathName) {
  std::string native;
  const DWORD e = NativePathW(pathName, &native);
  return CreatePrivate(e, native);
}

void SetRandomSourceForTesting(int64_t value) {
  // The cast through uint32_t keeps a fixed value from turning negative: 0x100000001 is stored as
  // 1.
  g_fixedRandom.store(value < 0 ? -1 : static_cast<int64_t>(static_cast<uint32_t>(value)));
}

BOOL GenerateRandomBytes(LPVOID buffer, DWORD size) {
  unsigned char* out = static_cast<unsigned char*>(buffer);
  const int64_t fixed = g_fixedRandom.load();
  if (fixed >= 0) {
    // Lowest byte first, restarting with each call: 0x01020304 gives 04 03 02 01 04 and so on.
    for (DWORD i = 0; i < size; ++i) out[i] = static_cast<unsigned char>(fixed >> (8 * (i % 4)));
    return TRUE;
  }
  DWORD done = 0;
  while (done < size) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from done.
    const ssize_t n = getrandom(out + done, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastErrorFromErrno(errno);
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  return TRUE;
}
