// The GDI object table. Slots are reused from a free list; each reuse advances the slot's
// generation, so a handle value comes back only after 65,536 reuses. The table is never
// destroyed, so objects may be used from atexit handlers.
#include "objects.h"

#include <vector>

#include "platform/gdi/layer.h"

namespace {

// Keeps GDI objects in numbered slots and gives each a handle that can be checked later. Insertion
// takes a freed slot or grows the vector, then writes the encoded handle into the object. Lookup
// decodes the slot number and compares the whole handle, and destruction empties the slot,
// advances its generation and frees it. All three take the table's recursive mutex, which a
// GdiCall also holds for its lifetime.
constexpr size_t kMaxSlots = size_t{1} << 20;

struct Slot {
  std::unique_ptr<GdiObject> object;
  WORD generation = 0;
};

struct Table {
  std::recursive_mutex mutex;
  std::vector<Slot> slots;
  std::vector<size_t> free;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

thread_local int t_callDepth = 0;
thread_local int t_layerDepth = 0;

// The slot number is stored one-based, so no handle is below 0x1000000: index 4, generation 2 and
// tag 0x40 give 0x5000240.
HGDIOBJ Encode(size_t index, WORD generation, BYTE tag) {
  const uintptr_t value = (static_cast<uintptr_t>(index + 1) << 24) |
                          (static_cast<uintptr_t>(generation) << 8) | tag;
  return reinterpret_cast<HGDIOBJ>(value);
}

}  // namespace

int GdiObject::Describe(int, void*, bool) const { return 0; }

std::recursive_mutex& GdiMutex() { return TheTable().mutex; }

GdiCall::GdiCall() : lock_(GdiMutex()), outermost_(t_callDepth == 0 && t_layerDepth == 0) {
  ++t_callDepth;
}

GdiCall::~GdiCall() { --t_callDepth; }

LayerDrawingScope::LayerDrawingScope() { ++t_layerDepth; }
LayerDrawingScope::~LayerDrawingScope() { --t_layerDepth; }

HGDIOBJ InsertGdiObject(std::unique_ptr<GdiObject> object) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  size_t index;
  if (!table.free.empty()) {
    index = table.free.back();
    table.free.pop_back();
  } else if (table.slots.size() < kMaxSlots) {
    index = table.slots.size();
    table.slots.emplace_back();
  } else {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Slot& slot = table.slots[index];
  object->handle_ = Encode(index, slot.generation, object->tag());
  slot.object = std::move(object);
  return slot.object->handle_;
}

// The lock ends on return, so the pointer can be relied on only while the caller holds GdiMutex,
// as within a GdiCall.
GdiObject* LookupGdiObject(HGDIOBJ handle) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  const size_t index = static_cast<size_t>(value >> 24);
  if (index == 0) return nullptr;
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  if (index > table.slots.size()) return nullptr;
  Slot& slot = table.slots[index - 1];
  if (!slot.object || slot.object->handle() != handle) return nullptr;
  return slot.object.get();
}

void DestroyGdiObject(GdiObject* object) {
  Table& table = TheTable();
  std::lock_guard<std::recursive_mutex> lock(table.mutex);
  const size_t index = (reinterpret_cast<uintptr_t>(object->handle()) >> 24) - 1;
  Slot& slot = table.slots[index];
  // The slot is already empty and free when the destructor of doomed runs, and the lock is still
  // held then because doomed is declared after it.
  std::unique_ptr<GdiObject> doomed = std::move(slot.object);
  ++slot.generation;
  table.free.push_back(index);
}
