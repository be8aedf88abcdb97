// The process-wide table of GDI objects: every handle of the drawing layer is a slot (index,
// 16-bit generation, type tag), so a stale or wrong-kind value is found out and fails. One
// recursive lock guards the table and every object, so any thread may draw and a layer call
// may call another.
#pragma once

#include <memory>
#include <mutex>

#include "platform/gdi/types.h"

// Tag of the user objects kept in the same table; GetObjectType does not know them.
constexpr BYTE GDI_TAG_ICON = 0x40;

class GdiObject {
 public:
  explicit GdiObject(BYTE tag) : tag_(tag) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  BYTE tag() const { return tag_; }
  HGDIOBJ handle() const { return handle_; }
  // GetObjectA/W: the bytes written, or the size needed when buffer is null; 0 on failure.
  virtual int Describe(int size, void* buffer, bool wide) const;

  bool stock = false;    // never deleted; may be selected into any number of DCs
  int selections = 0;    // DCs that hold it now

 private:
  friend HGDIOBJ InsertGdiObject(std::unique_ptr<GdiObject> object);
  BYTE tag_;
  HGDIOBJ handle_ = nullptr;
};

std::recursive_mutex& GdiMutex();

// Holds the layer lock for one public call and counts the nesting, so that the recorder sees
// only the outermost call.
class GdiCall {
 public:
  GdiCall();
  ~GdiCall();
  GdiCall(const GdiCall&) = delete;
  GdiCall& operator=(const GdiCall&) = delete;
  // True for a call from outside the layer (not nested, not inside a LayerDrawingScope).
  bool outermost() const { return outermost_; }

 private:
  std::lock_guard<std::recursive_mutex> lock_;
  bool outermost_;
};

// Enters the object; null (ERROR_NOT_ENOUGH_MEMORY) when the table is full.
HGDIOBJ InsertGdiObject(std::unique_ptr<GdiObject> object);
// The live object behind a handle, or null; the caller checks the kind.
GdiObject* LookupGdiObject(HGDIOBJ handle);
// Takes the object out of the table and destroys it.
void DestroyGdiObject(GdiObject* object);

// The object as T when its tag is one T accepts; otherwise null with ERROR_INVALID_HANDLE.
template <class T>
T* FindGdi(const void* handle) {
  GdiObject* object = LookupGdiObject(const_cast<void*>(handle));
  if (!object || !T::Accepts(object->tag())) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<T*>(object);
}
