// Re-tabbing of lines: the Retabber that the reader runs over every line it re-encodes, and the
// public RetabLine over a fixed destination.
#include <cstring>

#include "engine.h"
#include "formatter/formatter.h"
#include "retabber.h"

namespace {
int ClampWidth(int width) {
  if (width < 0) return 4;
  return width > 64 ? 64 : width;
}
}  // namespace

Retabber::Retabber(std::string& out, int oldWidth, int newWidth, bool squeeze)
    : out_(out), old_(oldWidth), new_(newWidth), squeeze_(squeeze) {
  if (old_ < 0) old_ = 4;
  if (old_ > 64) old_ = 64;
  if (new_ < 0) new_ = 4;
  if (new_ > 64) new_ = 64;
  raw_ = old_ == 0;
}

void Retabber::StartLine(bool raw) {
  raw_ = raw || old_ == 0;
  col_ = pos_ = 0;
  lastKeep_ = out_.size();
  lastChar_ = 0;
  trailing_.clear();
}

void Retabber::FillGap() {
  if (raw_ || pos_ == col_) return;
  if (pos_ < col_) {
    if (new_ != 0 && col_ - pos_ > 1) {
      const int tabs = col_ / new_ - pos_ / new_;
      if (tabs > 0) {
        out_.append(static_cast<size_t>(tabs), '\t');
        pos_ = col_ / new_ * new_;
      }
    }
    if (pos_ < col_) out_.append(static_cast<size_t>(col_ - pos_), ' ');
  }
  pos_ = col_;
}

void Retabber::Put(char c) {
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
  if (c == ' ') {
    trailing_ += c;  // an unsqueezed blank is written but still counts as trailing whitespace
    return;
  }
  lastKeep_ = out_.size();
  lastChar_ = c;
  trailing_.clear();
}

void Retabber::PutVerbatim(const char* s, int n) {
  if (n <= 0) return;
  FillGap();
  out_.append(s, static_cast<size_t>(n));
  if (!raw_) {
    // A tab inside a literal is measured where it is written; the source column follows the
    // output so that no gap is invented behind the literal.
    const int width = new_ != 0 ? new_ : old_;
    for (int i = 0; i < n; ++i) {
      if (s[i] == '\n')
        pos_ = 0;
      else if (s[i] == '\t')
        pos_ = (pos_ / width + 1) * width;
      else
        ++pos_;
    }
    col_ = pos_;
  }
  lastKeep_ = out_.size();
  lastChar_ = s[n - 1];
  trailing_.clear();
}

void Retabber::EndLine() {
  if (raw_) return;
  if (trailing_.empty()) return;
  out_.resize(lastKeep_);
  // Dropping the whitespace behind a backslash would splice the next line onto this one.
  if (lastChar_ == '\\') out_ += trailing_;
  trailing_.clear();
}

void Retabber::ReplaceTail(size_t from, const char* marker, int markerLength) {
  out_.resize(from);
  out_.append(marker, static_cast<size_t>(markerLength));
  lastKeep_ = out_.size();
  lastChar_ = marker[markerLength - 1];
  trailing_.clear();
}

int RetabLine(int oldWidth, int newWidth, int squeeze, const char* src, int srcLength, char* dst,
              int dstSize) {
  if (dst == nullptr || dstSize <= 0) return 0;
  oldWidth = ClampWidth(oldWidth);
  if (oldWidth == 0) oldWidth = 1;
  newWidth = ClampWidth(newWidth);
  std::string out;
  Retabber retab(out, oldWidth, newWidth, squeeze != 0);
  retab.StartLine(false);
  for (int i = 0; src != nullptr && i < srcLength; ++i) retab.Put(src[i]);
  retab.EndLine();
  const size_t length =
      out.size() < static_cast<size_t>(dstSize - 1) ? out.size() : static_cast<size_t>(dstSize - 1);
  std::memcpy(dst, out.data(), length);
  dst[length] = '\0';
  return static_cast<int>(length);
}
