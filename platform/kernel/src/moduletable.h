// The table of the layer's modules, shared by the module functions, the resource functions and
// GetModuleFileName. Modules are found by base name; nothing is ever loaded from disk.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/base.h"

// A resource's type or name: an integer id, or (id 0) a string kept in upper case.
struct ResourceKey {
  WORD id = 0;
  std::string text;
  bool operator==(const ResourceKey&) const = default;
};

struct ResourceEntry {
  ResourceKey type;
  ResourceKey name;
  const void* data;
  DWORD size;
};

struct ModuleEntry {
  HMODULE handle;
  std::string baseName;  // upper case, without folder and ".dll"
  std::vector<std::pair<std::string, FARPROC>> exports;
  std::deque<ResourceEntry> resources;  // a deque, so that an entry's address (its HRSRC) stays
  LONG loadCount;
  bool forTesting;
};

struct ModuleTable {
  std::mutex lock;
  std::vector<std::unique_ptr<ModuleEntry>> modules;
  ULONG_PTR nextSerial = 1;
};

// The table with KERNEL32 and USER32 entered; never destroyed.
ModuleTable& Modules();

// The program's own module: GetModuleHandleA(NULL).
HMODULE ProgramModule();

// The entry of a module handle (NULL: the program's), or null with ERROR_INVALID_HANDLE; the
// table's lock is held.
ModuleEntry* FindModuleEntry(ModuleTable& table, HMODULE module);

// The upper-case form the table compares strings in.
std::string UpperAscii(std::string text);

// KERNEL32's version resource (VS_VERSIONINFO) as the version functions report it.
const void* KernelVersionResource(DWORD* size);
