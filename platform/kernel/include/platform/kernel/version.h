// The Windows version the layer reports: 6.1, build 7601, the NT platform, through GetVersionEx
// and KERNEL32's version resource. The window utilities choose their drawing style by it;
// testing.h sets another version for tests of the older roads.
#pragma once

#include "platform/base/base.h"

#define VER_PLATFORM_WIN32_NT 2u
#define VER_NT_WORKSTATION 1u
#define VER_SUITE_SINGLEUSERTS 0x00000100u

// The narrow and wide forms differ only in the service-pack text; the EX forms add their fields
// after the plain ones, so an EX structure passes where the plain one is asked for.
template <typename Char>
struct OsVersionInfoOf {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  Char szCSDVersion[128];
};

template <typename Char>
struct OsVersionInfoExOf : OsVersionInfoOf<Char> {
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};

using OSVERSIONINFOA = OsVersionInfoOf<CHAR>;
using OSVERSIONINFOW = OsVersionInfoOf<WCHAR>;
using OSVERSIONINFOEXA = OsVersionInfoExOf<CHAR>;
using OSVERSIONINFOEXW = OsVersionInfoExOf<WCHAR>;
using LPOSVERSIONINFOA = OSVERSIONINFOA*;
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

// The size field must be that of the plain or the EX structure (the EX fields are filled only
// for the EX size); any other size is ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(LPOSVERSIONINFOA info);
BOOL GetVersionExW(LPOSVERSIONINFOW info);

// The fixed part of a version resource (VS_VERSIONINFO), found after its key "VS_VERSION_INFO".
#define VS_VERSION_INFO 1
#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u
#define VS_FFI_FILEFLAGSMASK 0x0000003Fu
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_DLL 0x00000002u

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
