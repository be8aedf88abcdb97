// The line re-tabber used by the reader and by RetabLine: re-encodes the whitespace of a line for
// another tab width while keeping the display column of every other character.
#pragma once

#include <string>

class Retabber {
 public:
  // oldWidth 0 means raw: every character is copied as it is.
  Retabber(std::string& out, int oldWidth, int newWidth, bool squeeze);

  // Starts a new physical line; raw lines are copied as they are.
  void StartLine(bool raw);
  // Goes on with a line whose output already reaches column (out holds that part): what follows
  // is encoded as if the line had been read up to there.
  void StartLineAt(int column);
  // A character of code or comment text: tabs (and, with squeeze, blanks) wait until the next
  // other character decides how the gap is written.
  void Put(char c) {
    if (raw_) {
      out_ += c;
      return;
    }
    if (c == '\t' || (c == ' ' && squeeze_)) {
      col_ = c == '\t' ? (col_ / old_ + 1) * old_ : col_ + 1;
      trailing_ += c;
      return;
    }
    FillGap();
    out_ += c;
    pos_ = ++col_;
    // An unsqueezed blank is written but still counts as trailing whitespace; so does a CR,
    // which at the end of a line the next read takes for part of the line end.
    if (c == ' ' || c == '\r') {
      trailing_ += c;
      return;
    }
    lastKeep_ = out_.size();
    lastChar_ = c;
    trailing_.clear();
  }
  // The same as Put('\t') count times for tabs that the caller follows with a char other than
  // whitespace at once (the indentation of a line): the gap goes out now where it can.
  void PutTabsBeforeText(int count);
  // The same as Put for every character of s[0, n), with the characters between whitespace
  // written in one piece.
  void PutRun(const char* s, int n);
  // Characters copied exactly (literals): they only advance the columns; an LF restarts them.
  void PutVerbatim(const char* s, int n);
  // Writes the pending gap, so that out.size() is where the next character will stand.
  void FillGap() {
    if (raw_ || pos_ == col_) return;
    WriteGap();
  }
  // The end of the line: trailing whitespace (CRs among it) is dropped, also from a raw line,
  // except behind a final backslash, where it stays as read so that the line does not come to end
  // in a backslash.
  void EndLine();
  // The characters from position from to the end of out were moved into a protected item and
  // replaced by a marker; keeps the trailing-whitespace bookkeeping in step.
  void ReplaceTail(size_t from, const char* marker, int markerLength);

 private:
  std::string& out_;
  int old_, new_;
  bool squeeze_;
  bool raw_ = false;
  int col_ = 0;           // column in the source
  int pos_ = 0;           // column reached by the output
  size_t lineStart_ = 0;  // out_ length where the line started
  size_t lastKeep_ = 0;   // out_ length behind the last character that is not whitespace
  char lastChar_ = 0;     // that character
  std::string trailing_;  // the source whitespace behind it, as read

  void WriteGap();
};
