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
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
    AbortReplaceStream(out);
    return -2;
  }
  return CommitReplaceStream(out) ? 0 : -2;
}
