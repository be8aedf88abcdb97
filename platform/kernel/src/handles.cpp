// The kernel handle table: slots with generations behind one lock. A handle's value is
// (slot + 1) << 16 | generation, so it is never null or INVALID_HANDLE_VALUE, and a value recurs
// only after its slot has been reused 65536 times.
#include "handles.h"

#include <mutex>
#include <vector>

namespace {

constexpr size_t kMaxSlots = 1u << 20;

struct Slot {
  std::shared_ptr<KernelObject> object;
  WORD generation = 0;
};

struct Table {
  std::mutex lock;
  std::vector<Slot> slots;
  std::vector<size_t> free;
};

// Never destroyed, so that handles closed from atexit code still find their table.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

bool Decode(HANDLE handle, size_t* index, WORD* generation) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  if (value == 0 || handle == INVALID_HANDLE_VALUE) return false;
  const uintptr_t slot = value >> 16;
  if (slot == 0 || slot > kMaxSlots) return false;
  *index = slot - 1;
  *generation = static_cast<WORD>(value & 0xFFFF);
  return true;
}

}  // namespace

HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  size_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    if (t.slots.size() >= kMaxSlots) return nullptr;
    index = t.slots.size();
    t.slots.emplace_back();
  }
  Slot& s = t.slots[index];
  s.object = std::move(object);
  const uintptr_t value = (static_cast<uintptr_t>(index + 1) << 16) | s.generation;
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindAnyKernelObject(HANDLE handle) {
  size_t index;
  WORD generation;
  if (!Decode(handle, &index, &generation)) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  if (index >= t.slots.size()) return nullptr;
  Slot& s = t.slots[index];
  if (!s.object || s.generation != generation) return nullptr;
  return s.object;
}

std::shared_ptr<KernelObject> FindKernelObject(HANDLE handle, KernelObjectKind kind) {
  std::shared_ptr<KernelObject> object = FindAnyKernelObject(handle);
  if (!object || object->kind() != kind) return nullptr;
  return object;
}

std::shared_ptr<KernelObject> RemoveKernelObject(HANDLE handle) {
  size_t index;
  WORD generation;
  if (!Decode(handle, &index, &generation)) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  if (index >= t.slots.size()) return nullptr;
  Slot& s = t.slots[index];
  if (!s.object || s.generation != generation) return nullptr;
  std::shared_ptr<KernelObject> object = std::move(s.object);
  s.object.reset();
  ++s.generation;
  t.free.push_back(index);
  return object;
}
