// Resources of the layer's modules: FindResource looks a type and a name up in the module's
// table; the data stays where its registrant keeps it, so loading and locking give its address.
#include "platform/kernel/resources.h"

#include <cstdlib>

#include "moduletable.h"
#include "platform/kernel/layer.h"

namespace {

// "#123" names the id 123, as in resource scripts; other strings compare in upper case.
ResourceKey KeyOf(LPCSTR value) {
  if (IS_INTRESOURCE(value)) return ResourceKey{static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value)), {}};
  if (value[0] == '#' && value[1] >= '0' && value[1] <= '9') {
    char* end;
    const unsigned long id = std::strtoul(value + 1, &end, 10);
    if (*end == 0 && id > 0 && id <= 0xFFFF) return ResourceKey{static_cast<WORD>(id), {}};
  }
  return ResourceKey{0, UpperAscii(value)};
}

// Resource strings are ASCII; a 16-bit unit outside code page 1252's first half can match
// nothing, so it becomes a byte that no upper-case key holds.
ResourceKey KeyOf(LPCWSTR value) {
  if (IS_INTRESOURCE(value)) return KeyOf(reinterpret_cast<LPCSTR>(value));
  std::string narrow;
  for (LPCWSTR p = value; *p != 0; ++p) narrow += *p < 0x80 ? static_cast<char>(*p) : '\x7F';
  return KeyOf(narrow.c_str());
}

HRSRC FindKeys(HMODULE module, const ResourceKey& name, const ResourceKey& type) {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  ModuleEntry* m = FindModuleEntry(t, module);
  if (m == nullptr) return nullptr;
  bool typeFound = false;
  for (ResourceEntry& r : m->resources) {
    if (!(r.type == type)) continue;
    typeFound = true;
    if (r.name == name) return reinterpret_cast<HRSRC>(&r);
  }
  SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

// The entry of a resource value that FindResource gave for the module, or null with
// ERROR_INVALID_HANDLE; the table's lock is held.
const ResourceEntry* FindEntry(ModuleTable& t, HMODULE module, HRSRC resource) {
  ModuleEntry* m = FindModuleEntry(t, module);
  if (m == nullptr) return nullptr;
  for (const ResourceEntry& r : m->resources)
    if (reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&r)) == resource) return &r;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

template <typename Text>
HRSRC Find(HMODULE module, Text name, Text type) {
  if (name == nullptr || type == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return FindKeys(module, KeyOf(name), KeyOf(type));
}

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) { return Find(module, name, type); }

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) { return Find(module, name, type); }

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  const ResourceEntry* r = FindEntry(t, module, resource);
  return r == nullptr ? nullptr : const_cast<void*>(r->data);
}

LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  const ResourceEntry* r = FindEntry(t, module, resource);
  return r == nullptr ? 0 : r->size;
}

BOOL AddModuleResources(HMODULE module, const ModuleResource* resources, size_t count) {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> guard(t.lock);
  ModuleEntry* m = FindModuleEntry(t, module);
  if (m == nullptr) return FALSE;
  for (size_t i = 0; i < count; ++i)
    m->resources.push_back(ResourceEntry{KeyOf(resources[i].type), KeyOf(resources[i].name),
                                         resources[i].data, resources[i].size});
  return TRUE;
}
