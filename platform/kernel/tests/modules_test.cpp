// Tests of the module functions (the layer's modules found by name, optional libraries absent,
// stand-in modules for tests), of resources with KERNEL32's version resource, and of the
// reported Windows version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/layer.h"
#include "platform/kernel/testing.h"
#include "temp_folder.h"

namespace {

class Modules : public TempFolderTest {};

TEST_F(Modules, OptionalAndForeignLibrariesAreNeverFound) {
  WriteNative("uxtheme.dll", "MZ planted");  // a planted library in the current folder
  // A real shared library is tried where one is readable, so a lookup that fell through to the
  // system's own loader would succeed and be noticed. With no candidate readable, the default path
  // stays and must fail just the same.
  std::string so = "/lib/x86_64-linux-gnu/libc.so.6";
  for (const char* candidate : {"/lib/x86_64-linux-gnu/libc.so.6", "/usr/lib/x86_64-linux-gnu/libc.so.6",
                                "/lib64/libc.so.6", "/usr/lib/libc.so.6"})
    if (access(candidate, R_OK) == 0) so = candidate;
  const std::string names[] = {"UxTheme.dll", "uxtheme.dll", Windows("uxtheme.dll"), "gdiplus.dll",
                               "Psapi.dll", "libc.so.6", so, "", "\\"};
  for (const std::string& name : names) {
    // Cleared on each turn, so a code left by the turn before cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name.c_str()), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << name;
    EXPECT_EQ(GetModuleHandleA(name.c_str()), nullptr) << name;
  }
  // A null name is a wrong argument, not a module that is missing, and has its own code.
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Modules, TheLayersModulesAreFoundByBaseName) {
  const HMODULE kernel = GetModuleHandleA("KERNEL32");
  const HMODULE user = GetModuleHandleA("USER32");
  ASSERT_NE(kernel, nullptr);
  ASSERT_NE(user, nullptr);
  EXPECT_NE(kernel, user);
  // The folder part, the case and one ".dll" ending do not count. The folder need not fit either:
  // user32 is found under a Unix path.
  struct Case {
    const char* name;
    HMODULE expected;
  } cases[] = {{"kernel32.dll", kernel},
               {"KERNEL32.DLL", kernel},
               {"Kernel32", kernel},
               {"C:\\Windows\\System32\\kernel32.dll", kernel},
               {"/usr/lib/user32.dll", user},
               {"user32.Dll", user}};
  for (const Case& c : cases) {
    EXPECT_EQ(LoadLibraryA(c.name), c.expected) << c.name;
    EXPECT_EQ(GetModuleHandleA(c.name), c.expected) << c.name;
    // Freeing succeeds but does not unload: the next rows find the same module again.
    EXPECT_TRUE(FreeLibrary(c.expected)) << c.name;
  }
  // Only one ending is dropped, which leaves "kernel32.dll", and that is no module's base name.
  EXPECT_EQ(LoadLibraryA("kernel32.dll.dll"), nullptr);

  // Null stands for the program itself. Its handle must stay the same between calls and differ
  // from the layer's modules.
  const HMODULE program = GetModuleHandleA(nullptr);
  EXPECT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), program);
  EXPECT_NE(program, kernel);
  char viaNull[4096], viaHandle[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, viaNull, sizeof viaNull), 0u);
  ASSERT_GT(GetModuleFileNameA(program, viaHandle, sizeof viaHandle), 0u);
  EXPECT_STREQ(viaHandle, viaNull);
  WCHAR wide[4096];
  // The wide call takes its size in characters, so the array length is passed here and not sizeof.
  EXPECT_GT(GetModuleFileNameW(program, wide, 4096), 0u);
}

TEST_F(Modules, MissingExportsOrdinalsAndUnknownModulesFail) {
  const HMODULE kernel = GetModuleHandleA("KERNEL32");
  const HMODULE user = GetModuleHandleA("USER32");
  // Null is the program, a valid module without such an export, so the lookup fails on the name. A
  // made-up handle fails on the module instead. MAKEINTRESOURCEA(1) asks by ordinal, with the
  // number stored in place of the string pointer.
  struct Case {
    HMODULE module;
    LPCSTR name;
    DWORD error;
  } cases[] = {
      {kernel, "Wow64DisableWow64FsRedirection", ERROR_PROC_NOT_FOUND},
      {kernel, "Wow64EnableWow64FsRedirection", ERROR_PROC_NOT_FOUND},
      {kernel, "Wow64RevertWow64FsRedirection", ERROR_PROC_NOT_FOUND},
      {kernel, "IsWow64Process", ERROR_PROC_NOT_FOUND},
      {kernel, "QueryFullProcessImageNameA", ERROR_PROC_NOT_FOUND},
      {user, "ChangeWindowMessageFilter", ERROR_PROC_NOT_FOUND},
      {kernel, MAKEINTRESOURCEA(1), ERROR_PROC_NOT_FOUND},
      {nullptr, "main", ERROR_PROC_NOT_FOUND},
      {reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x12340000)), "x", ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    // The name is not added to the failure message, because the ordinal row has no string to
    // print.
    EXPECT_EQ(GetProcAddress(c.module, c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x12340000))));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Null is accepted as the program in GetProcAddress, but not here.
  EXPECT_FALSE(FreeLibrary(nullptr));
}

// ThemeActive is called through the pointer that GetProcAddress returns, while for DllVersion only
// the address is compared.
BOOL WINAPI ThemeActive() { return TRUE; }
int WINAPI DllVersion() { return 6; }

TEST_F(Modules, AStandInModuleAnswersUntilItIsRemoved) {
  const ModuleExport exports[] = {{"IsThemeActive", reinterpret_cast<FARPROC>(&ThemeActive)}};
  const HMODULE theme = RegisterModuleForTesting("UxTheme.dll", exports, 1);
  ASSERT_NE(theme, nullptr);
  // Names are compared without case and ending, so "uxtheme" collides with "UxTheme.dll". A
  // collision returns null and leaves the first module in place.
  EXPECT_EQ(RegisterModuleForTesting("uxtheme", exports, 1), nullptr);  // the name is taken
  EXPECT_EQ(RegisterModuleForTesting("KERNEL32", exports, 1), nullptr);
  EXPECT_EQ(LoadLibraryA("UxTheme.dll"), theme);
  FARPROC found = GetProcAddress(theme, "IsThemeActive");
  ASSERT_NE(found, nullptr);
  // The pointer is cast back to the function's real type first, since a call through a different
  // type is undefined.
  EXPECT_EQ(reinterpret_cast<BOOL(WINAPI*)()>(found)(), TRUE);
  EXPECT_EQ(GetProcAddress(theme, "isthemeactive"), nullptr);  // exact names only
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(theme));

  RemoveModuleForTesting(theme);
  EXPECT_EQ(LoadLibraryA("UxTheme.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // After removal the handle itself is invalid, so the code differs from that of a missing export
  // above.
  EXPECT_EQ(GetProcAddress(theme, "IsThemeActive"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  RemoveModuleForTesting(GetModuleHandleA("KERNEL32"));  // only stand-ins go
  EXPECT_NE(GetModuleHandleA("KERNEL32"), nullptr);

  // The name is free again, but the new module gets a new handle. Code that kept the old one
  // cannot reach the new module by accident.
  const HMODULE again = RegisterModuleForTesting("UxTheme", exports, 1);
  EXPECT_NE(again, theme);  // a removed module's handle stays stale
  RemoveModuleForTesting(again);
}

TEST_F(Modules, ALayerModuleRegistersOnceAndGainsExports) {
  const ModuleExport version[] = {{"DllGetVersion", reinterpret_cast<FARPROC>(&DllVersion)}};
  // Layer modules stay for the process, so a repeated run finds this one registered already.
  const HMODULE controls = RegisterLayerModule("COMCTL32", nullptr, 0);
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(RegisterLayerModule("comctl32.dll", version, 1), controls);
  EXPECT_EQ(GetProcAddress(LoadLibraryA("comctl32.dll"), "DllGetVersion"),
            reinterpret_cast<FARPROC>(&DllVersion));
}

// What a reader of the version resource finds: the key after the three header words, then the
// fixed file info's signature within the next 18 words, and the product version after it.
DWORD ProductVersionOf(const WORD* words) {
  const char key[] = "VS_VERSION_INFO";
  for (size_t i = 0; i < sizeof key; ++i)
    if (words[3 + i] != static_cast<WORD>(key[i])) return 0;
  for (size_t i = 3 + sizeof key; i < 3 + sizeof key + 18; ++i) {
    DWORD signature;
    // Copied rather than read through a DWORD pointer, because the scan moves by words and half of
    // its positions are not aligned for a DWORD.
    std::memcpy(&signature, words + i, 4);
    if (signature != VS_FFI_SIGNATURE) continue;
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, words + i, sizeof info);
    // The high half holds the major and the low half the minor version: 6.1 is 0x00060001.
    return info.dwProductVersionMS;
  }
  return 0;
}

TEST_F(Modules, KernelCarriesItsVersionResource) {
  const HMODULE kernel = GetModuleHandleA("KERNEL32");
  HRSRC resource = FindResourceA(kernel, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
  ASSERT_NE(resource, nullptr);
  // Number and "#number" are the same id: 1 is the resource name and 16 the version type. All
  // three calls must return the same handle.
  EXPECT_EQ(FindResourceW(kernel, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16)), resource);
  EXPECT_EQ(FindResourceA(kernel, "#1", "#16"), resource);
  HGLOBAL loaded = LoadResource(kernel, resource);
  ASSERT_NE(loaded, nullptr);
  const auto* words = static_cast<const WORD*>(LockResource(loaded));
  ASSERT_NE(words, nullptr);
  // The first word is the length of the whole resource in bytes, the second the length of the
  // fixed info alone.
  EXPECT_EQ(SizeofResource(kernel, resource), words[0]);
  EXPECT_EQ(words[1], sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(ProductVersionOf(words), 0x00060001u);
  VS_FIXEDFILEINFO info;
  // Three header words, 16 words of key and one of padding put the fixed info at word 20, which is
  // byte 40 and a multiple of 4.
  std::memcpy(&info, words + 20, sizeof info);
  EXPECT_EQ(info.dwFileVersionMS, 0x00060001u);
  EXPECT_EQ(info.dwFileVersionLS >> 16, 7601u);

  SetVersionForTesting(5, 1, 2600);
  // The resource handle found before the change must show the new version.
  EXPECT_EQ(ProductVersionOf(static_cast<const WORD*>(LockResource(LoadResource(kernel, resource)))),
            0x00050001u);
  SetVersionForTesting(0, 0, 0);
  // Read through the pointer locked at the start, which must still be valid after both changes and
  // show the default again.
  EXPECT_EQ(ProductVersionOf(words), 0x00060001u);
}

TEST_F(Modules, MissingResourcesTellTypeFromName) {
  const HMODULE kernel = GetModuleHandleA("KERNEL32");
  // The checks below compare addresses: LockResource must return these arrays themselves. They
  // therefore have to live as long as the module does.
  static const char logo[] = "PNG!";
  static const char text[] = "abc";
  const HMODULE stand = RegisterModuleForTesting("Resources", nullptr, 0);
  ASSERT_NE(stand, nullptr);
  // Each entry gives the type before the name, the other way round from the FindResource
  // arguments. Size 4 leaves out the terminator of "PNG!".
  const ModuleResource resources[] = {{"PNG", "Logo", logo, 4}, {RT_RCDATA, MAKEINTRESOURCEA(5), text, 3}};
  ASSERT_TRUE(AddModuleResources(stand, resources, 2));
  // The type is judged first. "Logo" exists as PNG, but the module has no bitmaps, so asking for
  // it as RT_BITMAP misses the type. "Other" as PNG misses only the name.
  struct Case {
    HMODULE module;
    LPCSTR name;
    LPCSTR type;
    DWORD error;  // 0: found
    const void* data;
  } cases[] = {
      {stand, "LOGO", "png", 0, logo},
      {stand, "logo", "PNG", 0, logo},
      {stand, MAKEINTRESOURCEA(5), RT_RCDATA, 0, text},
      {stand, "#5", RT_RCDATA, 0, text},
      {stand, "Other", "PNG", ERROR_RESOURCE_NAME_NOT_FOUND, nullptr},
      {stand, MAKEINTRESOURCEA(6), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND, nullptr},
      {stand, "Logo", RT_BITMAP, ERROR_RESOURCE_TYPE_NOT_FOUND, nullptr},
      {kernel, MAKEINTRESOURCEA(2), RT_VERSION, ERROR_RESOURCE_NAME_NOT_FOUND, nullptr},
      {kernel, MAKEINTRESOURCEA(1), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND, nullptr},
      {nullptr, MAKEINTRESOURCEA(1), RT_VERSION, ERROR_RESOURCE_TYPE_NOT_FOUND, nullptr},
      {reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x777)), MAKEINTRESOURCEA(1), RT_VERSION,
       ERROR_INVALID_HANDLE, nullptr},
  };
  for (const Case& c : cases) {
    // The rows that find something expect 0, so success must leave this value untouched.
    SetLastError(0);
    HRSRC found = FindResourceA(c.module, c.name, c.type);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.error != 0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(LockResource(LoadResource(c.module, found)), c.data);
  }
  EXPECT_EQ(FindResourceW(stand, u"Logo", u"png"), FindResourceA(stand, "Logo", "PNG"));

  // A resource value given for one module is nothing in another, and foreign values fail.
  HRSRC logoResource = FindResourceA(stand, "Logo", "PNG");
  EXPECT_EQ(SizeofResource(stand, logoResource), 4u);
  // Its address serves as a non-null value that FindResource did not return.
  int foreign = 0;
  for (HRSRC wrong : {static_cast<HRSRC>(&foreign), static_cast<HRSRC>(nullptr)}) {
    SetLastError(0);
    EXPECT_EQ(LoadResource(stand, wrong), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SizeofResource(stand, wrong), 0u);
  }
  EXPECT_EQ(LoadResource(kernel, logoResource), nullptr);
  RemoveModuleForTesting(stand);
  EXPECT_EQ(FindResourceA(stand, "Logo", "PNG"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Version, ReportsSevenServicePackOneInEveryForm) {
  OSVERSIONINFOA a{};
  a.dwOSVersionInfoSize = sizeof a;
  ASSERT_TRUE(GetVersionExA(&a));
  EXPECT_EQ(a.dwMajorVersion, 6u);
  EXPECT_EQ(a.dwMinorVersion, 1u);
  EXPECT_EQ(a.dwBuildNumber, 7601u);
  EXPECT_EQ(a.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_STREQ(a.szCSDVersion, "Service Pack 1");
  // Five DWORDs and 128 characters make 148 bytes, and the call must leave the size as the caller
  // set it.
  EXPECT_EQ(a.dwOSVersionInfoSize, 148u);

  OSVERSIONINFOEXW w{};
  // The size tells the call which layout it has been given, as the pointer is cast to the shorter
  // structure.
  w.dwOSVersionInfoSize = sizeof w;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&w)));
  EXPECT_EQ(w.dwBuildNumber, 7601u);
  EXPECT_EQ(std::u16string(w.szCSDVersion), u"Service Pack 1");
  EXPECT_EQ(w.wServicePackMajor, 1);
  EXPECT_EQ(w.wProductType, VER_NT_WORKSTATION);

  OSVERSIONINFOEXA ex{};
  // Only exact sizes pass: 147 and 149 lie on either side of the valid 148, and 276 is the size of
  // the wide structure, 20 + 2 * 128, which the narrow call must refuse.
  for (DWORD size : {0u, 100u, 147u, 149u, 276u}) {
    ex.dwOSVersionInfoSize = size;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex))) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << size;
  }

  SetVersionForTesting(5, 1, 2600);
  // Set again because the loop left 276 in the field.
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
  EXPECT_EQ((ex.dwMajorVersion << 16) | ex.dwMinorVersion, 0x00050001u);
  EXPECT_EQ(ex.dwBuildNumber, 2600u);
  SetVersionForTesting(0, 0, 0);
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
}

}  // namespace
