// File access of the engine: the input is read in pieces through the layer's stream opener, the
// output is written through its replace road, so a failed write never damages the target.
#include "source_io.h"

#include "engine.h"

#include <platform/kernel/stream.h>

#include <cstdio>
#include <cstring>

namespace {
std::vector<char> g_inputWindow;
}  // namespace

char* InputWindow(size_t capacity) {
  if (capacity < kInputWindow) capacity = kInputWindow;
  if (g_inputWindow.size() < capacity) g_inputWindow.resize(capacity);
  return g_inputWindow.data();
}

size_t InputWindowSize() {
  return g_inputWindow.size();
}

void ShrinkInputWindow() {
  if (g_inputWindow.size() <= kInputWindow) return;
  std::vector<char>(kInputWindow).swap(g_inputWindow);
}

bool InputFile::Open(const char* path) {
  Close();
  failed_ = false;
  stream_ = OpenStreamA(path, "rb");
  // The window takes the bytes straight from the file: no second buffer in between.
  if (stream_ != nullptr) std::setvbuf(stream_, nullptr, _IONBF, 0);
  return stream_ != nullptr;
}

void InputFile::Close() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
}

size_t InputFile::Read(char* destination, size_t room) {
  if (stream_ == nullptr || failed_ || room == 0) return 0;
  const size_t got = std::fread(destination, 1, room, stream_);
  // A read error is not the end of the file: nothing may be written from a partial input.
  if (got == 0 && std::ferror(stream_) != 0) failed_ = true;
  return got;
}

bool InputFile::Rewind() {
  if (stream_ == nullptr || failed_) return false;
  if (std::fseek(stream_, 0, SEEK_SET) != 0) failed_ = true;
  return !failed_;
}

int InputFile::ReadWholeIfShorter(char* destination, size_t room, size_t* size) {
  *size = 0;
  if (stream_ == nullptr || failed_) return -1;
  const size_t got = room > 0 ? std::fread(destination, 1, room, stream_) : 0;
  // A short count is the end of the file or a failed read; a full one may leave bytes behind.
  if (std::ferror(stream_) != 0) {
    failed_ = true;
    return -1;
  }
  if (got < room) {
    *size = got;
    return 1;
  }
  return Rewind() ? 0 : -1;
}

int SurveyInputFile(InputFile& file, size_t limit, InputSurvey* survey) {
  *survey = InputSurvey();
  char* window = InputWindow(kInputWindow);
  const size_t room = InputWindowSize();
  for (;;) {
    const size_t got = file.Read(window, room);
    if (got == 0) break;
    // Once the input is known to be no source the rest is only read to the end, so that a
    // failing read is still told as such.
    if (survey->zeroByte || survey->tooLarge) continue;
    if (std::memchr(window, '\0', got) != nullptr) {
      survey->zeroByte = true;
      continue;
    }
    if (got > limit - survey->size) {
      survey->tooLarge = true;
      continue;
    }
    survey->size += got;
    for (const char* p = window; (p = static_cast<const char*>(std::memchr(
                                      p, '\n', static_cast<size_t>(window + got - p)))) != nullptr;
         ++p)
      ++survey->lineEnds;
  }
  if (file.Failed() || !file.Rewind()) return -1;
  return 0;
}

int WriteImageFile(const char* path, std::vector<int32_t>& map) {
  if (path == nullptr) return -2;
  FILE* out = OpenReplaceStreamA(path);
  if (out == nullptr) return -2;
  // The image comes in large pieces: each goes to the file in one write, not in buffer loads.
  std::setvbuf(out, nullptr, _IONBF, 0);
  if (!WriteFileImage(out, map)) {
    AbortReplaceStream(out);
    return -2;
  }
  return CommitReplaceStream(out) ? 0 : -2;
}

int WriteOutputFile(const char* path, const std::string& bytes) {
  if (path == nullptr) return -2;
  FILE* out = OpenReplaceStreamA(path);
  if (out == nullptr) return -2;
  std::setvbuf(out, nullptr, _IONBF, 0);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
    AbortReplaceStream(out);
    return -2;
  }
  return CommitReplaceStream(out) ? 0 : -2;
}
