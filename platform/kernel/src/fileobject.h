// The kernel object behind a file handle, shared by the file functions and the standard
// handles.
#pragma once

#include <unistd.h>

#include <memory>

#include "handles.h"

class FileObject : public KernelObject {
 public:
  FileObject() : KernelObject(KernelObjectKind::File) {}
  ~FileObject() override {
    if (ownsFd && fd >= 0) close(fd);
  }
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd = -1;
  bool ownsFd = true;  // false for the standard handles, whose descriptors stay open
  bool canRead = false;
  bool canWrite = false;
  bool directory = false;
  bool regular = false;  // reads of other kinds (pipes, terminals) return what one read gives
  bool console = false;  // 1252 text goes out as UTF-8
};

// The file object of a live handle, or null with ERROR_INVALID_HANDLE set.
std::shared_ptr<FileObject> FindFile(HANDLE handle);
