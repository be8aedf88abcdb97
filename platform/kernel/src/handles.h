// The table of kernel handles: every HANDLE the kernel area gives out is a slot of this table
// (slot number and a 16-bit generation), so a closed, stale or foreign value is found out and
// fails instead of being used. Used by the files, the standard handles, threads and semaphores.
#pragma once

#include <memory>

#include "platform/base/base.h"

enum class KernelObjectKind : BYTE { File = 1, Find = 2, Thread = 3, Semaphore = 4 };

// An object behind a handle; it lives while the table or a running call holds it.
class KernelObject {
 public:
  explicit KernelObject(KernelObjectKind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  KernelObjectKind kind() const { return kind_; }

 private:
  KernelObjectKind kind_;
};

// Enters an object and returns its new handle (null when the table is full).
HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object);

// The object of a live handle of the given kind, or null (the caller then reports
// ERROR_INVALID_HANDLE).
std::shared_ptr<KernelObject> FindKernelObject(HANDLE handle, KernelObjectKind kind);

// The object of a live handle whatever its kind, or null; for calls that take several kinds.
std::shared_ptr<KernelObject> FindAnyKernelObject(HANDLE handle);

// Takes the object out of the table; a later lookup of the handle fails. Returns the object so
// that the caller can finish it, or null for a handle that is not live.
std::shared_ptr<KernelObject> RemoveKernelObject(HANDLE handle);
