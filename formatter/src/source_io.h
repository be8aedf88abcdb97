// Reading the engine's input file whole and writing its output through the safe replace road of
// the platform layer (temporary file beside the target, renamed over it).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

// The input file of one run. A file shorter than the engine's window is read into it at once
// and formatted from there; a longer one is read in pieces, walked twice through the window (a
// survey, then the reader), so that neither the whole file nor fresh memory for it is taken on
// every run.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { Close(); }

  // Opens the file through the layer's stream opener; false when it cannot be opened.
  bool Open(const char* path);
  void Close();
  // Reads up to room bytes into destination: how many it read, 0 at the end of the file or when
  // a read failed (Failed() then tells which).
  size_t Read(char* destination, size_t room);
  bool Failed() const { return failed_; }
  // Goes back to the first byte; false when that fails.
  bool Rewind();
  // Reads the whole file from its start into destination when it holds fewer than room bytes:
  // 1 with *size, 0 when it holds room bytes or more (it is then back at its first byte), -1
  // when a read (or the way back) fails.
  int ReadWholeIfShorter(char* destination, size_t room, size_t* size);

 private:
  FILE* stream_ = nullptr;
  bool failed_ = false;
};

// What the survey of an input file found.
struct InputSurvey {
  size_t size = 0;       // bytes, counted up to the limit
  size_t lineEnds = 0;   // LF bytes
  bool zeroByte = false; // a zero byte was seen (the survey stops there)
  bool tooLarge = false; // the file holds more than the limit (the survey stops there)
};

// The window both walks over an input file read through: kept from run to run at its usual
// size (kInputWindow bytes); a line longer than that makes it grow for the run.
constexpr size_t kInputWindow = 256 * 1024;
char* InputWindow(size_t capacity);
size_t InputWindowSize();
// Gives back what a run made the window grow beyond its usual size.
void ShrinkInputWindow();

// Reads the file once from its start: its size and line ends, and whether it holds a zero byte
// or more than limit bytes; rewinds it. 0, or -1 when a read (or the rewind) fails.
int SurveyInputFile(InputFile& file, size_t limit, InputSurvey* survey);

// Replaces (or creates) the file with bytes. 0, or -2 when it cannot be written; the original
// file is then untouched and no temporary file is left behind.
int WriteOutputFile(const char* path, const std::string& bytes);
// Replaces (or creates) the file with the file image of the lines, written piece by piece as it
// is made (BuildFileImage's text, without holding all of it); map receives BuildFileImage's map.
// 0, or -2 as WriteOutputFile.
int WriteImageFile(const char* path, std::vector<int32_t>& map);
