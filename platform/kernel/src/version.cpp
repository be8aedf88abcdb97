// The reported Windows version, 6.1 build 7601 (the newest one the program knows), and
// KERNEL32's version resource, which reports the same. Tests set older versions to reach the
// callers' pre-6.0 roads.
#include "platform/kernel/version.h"

#include <atomic>
#include <cstring>

#include "moduletable.h"
#include "platform/kernel/testing.h"

// Answers version queries from three atomics and lays out by hand the bytes of a version resource
// with the same numbers. FillVersion serves the narrow and the wide query, reading the atomics
// into whichever structure the caller's size field announces. BuildResource rewrites one static
// buffer on each request and after each change of version, so the address handed out stays the
// same while its bytes follow the atomics. The asserted sizes matter because a caller's structure
// is recognised by its byte count alone.
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOEXA) == 156);
static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

namespace {

constexpr DWORD kMajor = 6, kMinor = 1, kBuild = 7601;

std::atomic<DWORD> g_major{kMajor}, g_minor{kMinor}, g_build{kBuild};

// VS_VERSIONINFO: length, value length, type (0, binary), the key "VS_VERSION_INFO" in 16-bit
// text with its terminator, padding to a 32-bit boundary, then the fixed file info; no children.
constexpr size_t kKeyOffset = 6;
// 6 header bytes and 16 characters of two bytes end at 38; the next 32-bit boundary is 40, so the
// whole resource takes 40 + 52 = 92 bytes.
constexpr size_t kValueOffset = 40;
constexpr size_t kResourceSize = kValueOffset + sizeof(VS_FIXEDFILEINFO);
unsigned char g_resource[kResourceSize];

// Stores the low byte first whatever the host's byte order: 7601 is 0x1DB1 and becomes B1 1D.
void PutWord(size_t offset, WORD value) {
  g_resource[offset] = static_cast<unsigned char>(value & 0xFF);
  g_resource[offset + 1] = static_cast<unsigned char>(value >> 8);
}

void PutDword(size_t offset, DWORD value) {
  PutWord(offset, static_cast<WORD>(value & 0xFFFF));
  PutWord(offset + 2, static_cast<WORD>(value >> 16));
}

void BuildResource() {
  std::memset(g_resource, 0, sizeof g_resource);
  PutWord(0, static_cast<WORD>(kResourceSize));
  PutWord(2, static_cast<WORD>(sizeof(VS_FIXEDFILEINFO)));
  PutWord(4, 0);
  const char key[] = "VS_VERSION_INFO";
  // sizeof counts the terminator, so 16 words are written; the two padding bytes after them keep
  // the zero from memset.
  for (size_t i = 0; i < sizeof key; ++i) PutWord(kKeyOffset + 2 * i, static_cast<WORD>(key[i]));
  // 6.1 packs to 0x00060001; the build goes into the high word below it, 0x1DB10000.
  const DWORD ms = (g_major.load() << 16) | (g_minor.load() & 0xFFFF);
  const DWORD ls = g_build.load() << 16;
  const DWORD fields[13] = {VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, ms, ls, ms, ls,
                            VS_FFI_FILEFLAGSMASK, 0, VOS_NT_WINDOWS32, VFT_DLL, 0, 0, 0};
  for (size_t i = 0; i < 13; ++i) PutDword(kValueOffset + 4 * i, fields[i]);
}

bool IsDefaultVersion() {
  return g_major.load() == kMajor && g_minor.load() == kMinor && g_build.load() == kBuild;
}

template <typename Char>
BOOL FillVersion(OsVersionInfoOf<Char>* info, const Char* servicePack) {
  using Info = OsVersionInfoOf<Char>;
  using InfoEx = OsVersionInfoExOf<Char>;
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Read before the memset, which wipes this field too.
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(Info) && size != sizeof(InfoEx)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // A version set by a test reports no service pack: the text stays empty and the major number 0.
  const bool sp1 = IsDefaultVersion();
  std::memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = g_major.load();
  info->dwMinorVersion = g_minor.load();
  info->dwBuildNumber = g_build.load();
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (sp1)
    for (size_t i = 0; servicePack[i] != 0; ++i) info->szCSDVersion[i] = servicePack[i];
  if (size == sizeof(InfoEx)) {
    auto* ex = static_cast<InfoEx*>(info);
    ex->wServicePackMajor = sp1 ? 1 : 0;
    ex->wSuiteMask = VER_SUITE_SINGLEUSERTS;
    ex->wProductType = VER_NT_WORKSTATION;
  }
  return TRUE;
}

}  // namespace

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  return FillVersion(info, "Service Pack 1");
}

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  return FillVersion(info, u"Service Pack 1");
}

const void* KernelVersionResource(DWORD* size) {
  BuildResource();
  *size = static_cast<DWORD>(kResourceSize);
  return g_resource;
}

// A major of 0 restores all three defaults and ignores the other two arguments.
void SetVersionForTesting(DWORD major, DWORD minor, DWORD build) {
  if (major == 0) {
    major = kMajor;
    minor = kMinor;
    build = kBuild;
  }
  g_major.store(major);
  g_minor.store(minor);
  g_build.store(build);
  BuildResource();
}
