// Reading the engine's input file whole and writing its output through the safe replace road of
// the platform layer (temporary file beside the target, renamed over it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The input of one run, whole, in pages of its own: the reader gives back the pages it has
// passed while it builds the lines, so that the input and all of its lines are never held at
// once.
class InputBlock {
 public:
  InputBlock() = default;
  InputBlock(const InputBlock&) = delete;
  InputBlock& operator=(const InputBlock&) = delete;
  ~InputBlock() { Free(); }

  const char* data() const { return data_ != nullptr ? data_ : ""; }
  size_t size() const { return size_; }
  // Gives the whole pages before offset back to the system. Their bytes are gone: nothing before
  // offset may be read afterwards.
  void ReleaseBefore(size_t offset);
  // Gives everything back; the block is then empty.
  void Free();

 private:
  friend int ReadInputFile(const char* path, InputBlock& block);
  // Makes room for at least capacity bytes, keeping the ones read; false when none can be had.
  bool Reserve(size_t capacity);

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;  // bytes mapped
  size_t released_ = 0;  // bytes at the start already given back
};

// Reads the whole file into the block. 0, or -1 when it cannot be opened or a read fails (the
// block is then empty).
int ReadInputFile(const char* path, InputBlock& block);
// Replaces (or creates) the file with bytes. 0, or -2 when it cannot be written; the original
// file is then untouched and no temporary file is left behind.
int WriteOutputFile(const char* path, const std::string& bytes);
// Replaces (or creates) the file with the file image of the lines, written piece by piece as it
// is made (BuildFileImage's text, without holding all of it); map receives BuildFileImage's map.
// 0, or -2 as WriteOutputFile.
int WriteImageFile(const char* path, std::vector<int32_t>& map);
