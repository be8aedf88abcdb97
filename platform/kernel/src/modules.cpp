// The layer's modules: KERNEL32 and USER32 from the start, modules that later areas and tests
// register, and the program's own module. LoadLibraryA never looks at the disk, so a planted
// library in the current folder or an optional library that callers probe for is never found.
#include "platform/kernel/modules.h"

#include <algorithm>
#include <cstring>

#include "moduletable.h"
#include "platform/kernel/layer.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/testing.h"

namespace {

// A fixed value, the conventional image base of a program.
const HMODULE kProgramModule = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x400000));

// "C:\Windows\System32\KERNEL32.dll", "kernel32.DLL" and "kernel32" all name KERNEL32.
std::string BaseName(LPCSTR fileName) {
  // The text must not be null, since std::string cannot be built from a null pointer; LoadLibraryA
  // and GetModuleHandleA rule that out before they call.
  std::string name(fileName);
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  name = UpperAscii(name);
  // The suffix is compared after upper-casing, so one spelling covers every case. A name that is
  // just ".dll" keeps it, because a match needs more than four characters.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DLL") == 0) name.resize(name.size() - 4);
  return name;
}

// Expects a name already reduced by BaseName. The result stays valid while the vector grows,
// because each entry is allocated on its own, but not after the entry is erased, so use it under
// the table's lock.
ModuleEntry* FindByName(ModuleTable& t, const std::string& baseName) {
  for (auto& m : t.modules)
    if (m->baseName == baseName) return m.get();
  return nullptr;
}

// Does not look for duplicates; callers do that first, under the lock, except MakeTable, whose
// table nobody else can see yet.
ModuleEntry* Enter(ModuleTable& t, const std::string& baseName, bool forTesting) {
  // Module values are spaced 64 KiB apart above the program's, and a serial is never reused, so
  // a removed module's handle stays stale.
  const ULONG_PTR value = 0x10000000u + (t.nextSerial++ << 16);
  // Serials start at 1, so KERNEL32 gets 0x10010000 and USER32 0x10020000.
  auto entry = std::make_unique<ModuleEntry>();
  entry->handle = reinterpret_cast<HMODULE>(value);
  entry->baseName = baseName;
  entry->loadCount = 1;
  entry->forTesting = forTesting;
  t.modules.push_back(std::move(entry));
  return t.modules.back().get();
}

// Appends without replacing. GetProcAddress takes the first match, so when a name is entered twice
// the earlier address wins.
void AddExports(ModuleEntry* m, const ModuleExport* exports, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (exports[i].name != nullptr) m->exports.emplace_back(exports[i].name, exports[i].address);
}

ModuleTable* MakeTable() {
  auto* t = new ModuleTable;
  // The program's entry has an empty base name, which is why the lookups by name turn an empty
  // name away before calling FindByName.
  t->modules.push_back(std::make_unique<ModuleEntry>(
      ModuleEntry{kProgramModule, std::string(), {}, {}, 1, false}));
  ModuleEntry* kernel = Enter(*t, "KERNEL32", false);
  DWORD size;
  // This call fills in size, so it has to come before the entry that copies size.
  const void* data = KernelVersionResource(&size);
  kernel->resources.push_back(ResourceEntry{ResourceKey{16, {}}, ResourceKey{1, {}}, data, size});
  Enter(*t, "USER32", false);
  return t;
}

HMODULE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

ModuleTable& Modules() {
  // Built on the first call, and the language makes concurrent first calls wait for it. MakeTable
  // must therefore work on its own table and not call Modules().
  static ModuleTable* table = MakeTable();
  return *table;
}

HMODULE ProgramModule() { return kProgramModule; }

ModuleEntry* FindModuleEntry(ModuleTable& t, HMODULE module) {
  // A null handle stands for the program here; FreeLibrary, which must refuse null, tests for it
  // before calling.
  if (module == nullptr) module = kProgramModule;
  for (auto& m : t.modules)
    if (m->handle == module) return m.get();
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (fileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string name = BaseName(fileName);
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  // A path ending in a separator, such as "C:\dir\", reduces to an empty name and would otherwise
  // match the program's own entry.
  ModuleEntry* m = name.empty() ? nullptr : FindByName(t, name);
  if (m == nullptr) return Fail(ERROR_MOD_NOT_FOUND);
  ++m->loadCount;
  return m->handle;
}

// Unlike LoadLibraryA this leaves the load count alone, so the caller has nothing to give back.
HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName == nullptr) return kProgramModule;
  const std::string name = BaseName(moduleName);
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  ModuleEntry* m = name.empty() ? nullptr : FindByName(t, name);
  return m == nullptr ? Fail(ERROR_MOD_NOT_FOUND) : m->handle;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  ModuleEntry* m = FindModuleEntry(t, module);
  if (m == nullptr) return nullptr;
  // An ordinal is a small integer in place of a pointer and must not be read as text; it falls
  // through to ERROR_PROC_NOT_FOUND. Names are compared with their case.
  if (procName != nullptr && !IS_INTRESOURCE(procName)) {
    for (const auto& [name, address] : m->exports)
      if (name == procName) return address;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  // NULL is no module here: the program's own module is never loaded or freed.
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ModuleEntry* m = FindModuleEntry(t, module);
  if (m == nullptr) return FALSE;
  // The count stops at zero and the entry stays in the table, so the handle remains live and a
  // further call still returns TRUE.
  if (m->loadCount > 0) --m->loadCount;
  return TRUE;
}

// Registering a name that is already present, such as "kernel32.dll", adds the exports to that
// module and returns its existing handle; its load count does not change.
HMODULE RegisterLayerModule(LPCSTR name, const ModuleExport* exports, size_t count) {
  const std::string base = BaseName(name);
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  ModuleEntry* m = FindByName(t, base);
  if (m == nullptr) m = Enter(t, base, false);
  AddExports(m, exports, count);
  return m->handle;
}

HMODULE RegisterModuleForTesting(LPCSTR name, const ModuleExport* exports, size_t count) {
  const std::string base = BaseName(name);
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  // A test module may not extend an existing one, so a taken name gives null and leaves the table
  // as it was.
  if (base.empty() || FindByName(t, base) != nullptr) return nullptr;
  ModuleEntry* m = Enter(t, base, true);
  AddExports(m, exports, count);
  return m->handle;
}

void RemoveModuleForTesting(HMODULE module) {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  // The forTesting condition keeps the layer's own modules in place even when their handle is
  // passed; an unknown handle is ignored.
  auto it = std::find_if(t.modules.begin(), t.modules.end(), [module](const auto& m) {
    return m->handle == module && m->forTesting;
  });
  if (it != t.modules.end()) t.modules.erase(it);
}
