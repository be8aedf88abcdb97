// Resources compiled into the program per module: found by type and name (integer ids made with
// MAKEINTRESOURCE, or strings), loaded and locked in place. KERNEL32 carries its version
// resource; the dialog manager adds the program's own resources to the same tables.
#pragma once

#include "platform/base/base.h"

#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

// Resource types.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

// The resource of that name and type in the module (NULL: the program's own). A string name or
// type is compared without regard to case, and "#123" stands for the id 123. NULL with
// ERROR_RESOURCE_TYPE_NOT_FOUND when the module has no resource of the type, with
// ERROR_RESOURCE_NAME_NOT_FOUND when the type has no such name, with ERROR_INVALID_HANDLE for a
// value that is no module.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);

// The resource's data, in place for the life of the module; LockResource gives its address.
// NULL with ERROR_INVALID_HANDLE for a resource value that FindResource did not give for the
// module.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
// The resource's size in bytes; 0 with ERROR_INVALID_HANDLE as LoadResource.
DWORD SizeofResource(HMODULE module, HRSRC resource);
