// The reader: splits the input into physical lines, re-tabs them, and builds the line list with
// every comment, literal and marker look-alike moved into the protected list behind a marker.
// Literals continued over lines (backslash continuations, raw strings) stay whole in one item,
// so they come out byte for byte.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine.h"
#include "retabber.h"
#include "source_io.h"

namespace {

struct PhysicalLine {
  const char* text = nullptr;  // without its line end
  int length = 0;
  const char* end = nullptr;  // the line end as read: LF, CR LF, or nothing at the end of input
  int endLength = 0;
};

// Index of the two-character form a b in s[from, n), or -1.
int FindPair(const char* s, int from, int n, char a, char b) {
  for (int k = from; k + 1 < n; ++k) {
    const char* hit =
        static_cast<const char*>(std::memchr(s + k, a, static_cast<size_t>(n - 1 - k)));
    if (hit == nullptr) return -1;
    k = static_cast<int>(hit - s);
    if (s[k + 1] == b) return k;
  }
  return -1;
}

// Index of the text t of length tn in s[from, n), or -1.
int FindText(const char* s, int from, int n, const char* t, int tn) {
  for (int k = from; k + tn <= n; ++k) {
    const char* hit =
        static_cast<const char*>(std::memchr(s + k, t[0], static_cast<size_t>(n - tn - k + 1)));
    if (hit == nullptr) return -1;
    k = static_cast<int>(hit - s);
    if (std::memcmp(s + k, t, static_cast<size_t>(tn)) == 0) return k;
  }
  return -1;
}

// When the double quote at s[q] opens a raw string literal (R, LR, uR, UR or u8R before it, a
// delimiter of at most 16 characters and '(' behind it), returns the delimiter's length; else -1.
int RawStringDelimiter(const char* s, int q, int n) {
  if (q < 1 || s[q - 1] != 'R') return -1;
  int start = q - 1;  // first character of the prefix
  if (start >= 1 && (s[start - 1] == 'L' || s[start - 1] == 'U' || s[start - 1] == 'u'))
    --start;
  else if (start >= 2 && s[start - 1] == '8' && s[start - 2] == 'u')
    start -= 2;
  if (start >= 1 && IsNameChar(s[start - 1])) return -1;
  for (int k = q + 1; k < n && k - q - 1 <= 16; ++k) {
    const char c = s[k];
    if (c == '(') return k - q - 1;
    if (c == ' ' || c == ')' || c == '\\' || c == '\t' || c == '\v' || c == '\f' || c == '"')
      return -1;
  }
  return -1;
}

// True when s[from, to) holds only digits.
bool AllDigitsIn(const char* s, int from, int to) {
  for (int k = from; k < to; ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  return true;
}

// Characters at which the reader's scan of a code line looks closer: they may begin a comment,
// a literal or a marker look-alike. Everything between them goes to the re-tabber in one piece.
struct ScanStops {
  bool stop[256] = {};
  ScanStops() {
    for (const char c : {'/', '"', '\'', SIGIL_LITERAL, SIGIL_LINE_COMMENT, SIGIL_BLOCK_COMMENT,
                         SIGIL_COMMENT_FIRST, SIGIL_COMMENT_MIDDLE, SIGIL_COMMENT_LAST})
      stop[static_cast<unsigned char>(c)] = true;
  }
};
const ScanStops kCodeStops;

// The same as CodeRunEnd, one char at a time.
int CodeRunEndFrom(const char* s, int from, int to) {
  while (from < to && !kCodeStops.stop[static_cast<unsigned char>(s[from])]) ++from;
  return from;
}

// End of the run of s[from, to) without a character of kCodeStops.
int CodeRunEnd(const char* s, int from, int to) {
#if defined(__SSE2__)
  // Sixteen chars at a time up to the first that may be a stop: '/', a quote, '@', '$' or a char
  // of the upper half, where the other sigils lie.
  static_assert(SIGIL_LITERAL == '@' && SIGIL_BLOCK_COMMENT == '$' &&
                static_cast<unsigned char>(SIGIL_LINE_COMMENT) >= 0x80 &&
                static_cast<unsigned char>(SIGIL_COMMENT_FIRST) >= 0x80 &&
                static_cast<unsigned char>(SIGIL_COMMENT_MIDDLE) >= 0x80 &&
                static_cast<unsigned char>(SIGIL_COMMENT_LAST) >= 0x80);
  const __m128i slash = _mm_set1_epi8('/'), dquote = _mm_set1_epi8('"'),
                squote = _mm_set1_epi8('\''), at = _mm_set1_epi8('@'), dollar = _mm_set1_epi8('$');
  const auto stops = [&](int pos) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos));
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, slash), _mm_cmpeq_epi8(v, dquote)),
        _mm_or_si128(_mm_cmpeq_epi8(v, squote),
                     _mm_or_si128(_mm_cmpeq_epi8(v, at), _mm_cmpeq_epi8(v, dollar))));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(hit, v)));
  };
  for (; from + 16 <= to; from += 16) {
    const unsigned mask = stops(from);
    if (mask != 0) return CodeRunEndFrom(s, from + __builtin_ctz(mask), to);
  }
  if (from < to && to >= 16) {
    // The chars left are looked at in the sixteen that end the run, those before from left out.
    const int last = to - 16;
    const unsigned mask = stops(last) >> (from - last) << (from - last);
    return mask == 0 ? to : CodeRunEndFrom(s, last + __builtin_ctz(mask), to);
  }
#endif
  return CodeRunEndFrom(s, from, to);
}

int CountLeadingBlanks(const char* s, int n) {
  int k = 0;
  while (k < n && IsBlank(s[k])) ++k;
  return k;
}

class SourceReader {
 public:
  // Reads the bytes given.
  SourceReader(const char* data, size_t size)
      : data_(data), size_(size), retab_(work_, ReadTabWidth, ENGINE_TAB_WIDTH, true) {}
  // Reads the file from where it stands, through the input window.
  SourceReader(InputFile* file, size_t limit)
      : file_(file), limit_(limit), retab_(work_, ReadTabWidth, ENGINE_TAB_WIDTH, true) {}

  int Run();
  size_t CrLfEnds() const { return crlfEnds_; }
  size_t LfEnds() const { return lfEnds_; }
  // True when reading the file stopped at a zero byte, or at more bytes than the limit (the
  // rest is not read).
  bool SawZeroByte() const { return zeroByte_; }
  bool TooLarge() const { return tooLarge_; }

 private:
  bool NextLine(PhysicalLine& line);
  bool Refill(size_t keep);
  void Directive(const PhysicalLine& line, int lead);
  int CodeLine(PhysicalLine line, int lead);
  int Protect(char sigil, size_t from);

  // Without a file the bytes are all in data_; with one, data_ is the window, which holds
  // size_ bytes of the file and is refilled as lines are taken. Every test of next_ against
  // size_ asks for the end of the input: a line is never handed out without a byte behind it in
  // the window unless the file has none left.
  const char* data_ = nullptr;
  size_t size_ = 0;
  InputFile* file_ = nullptr;
  size_t limit_ = 0;
  size_t taken_ = 0;  // bytes read from the file
  bool fileEnded_ = false;
  bool zeroByte_ = false;
  bool tooLarge_ = false;
  size_t next_ = 0;
  size_t crlfEnds_ = 0;
  size_t lfEnds_ = 0;
  int counter_ = 1;
  bool commented_ = false;  // a comment was protected on the code line being read
  std::string work_;
  Retabber retab_;
};

// Moves the window's bytes from keep on to its start (unless the file has ended: then nothing
// moves) and appends what the file gives next, the window growing when it is full. False when
// nothing came: the file is at its end, a read failed, or the new bytes hold a zero or pass the
// limit (they are then not taken, and reading stops).
bool SourceReader::Refill(size_t keep) {
  if (file_ == nullptr || fileEnded_) return false;
  char* window = InputWindow(0);
  const size_t kept = size_ - keep;
  if (keep > 0 && kept > 0) std::memmove(window, window + keep, kept);
  next_ -= keep;
  size_ = kept;
  if (size_ == InputWindowSize()) window = InputWindow(2 * InputWindowSize());
  data_ = window;
  const size_t got = file_->Read(window + size_, InputWindowSize() - size_);
  if (got == 0) {
    fileEnded_ = true;
    return false;
  }
  if (std::memchr(window + size_, '\0', got) != nullptr) {
    zeroByte_ = true;
    fileEnded_ = true;
    return false;
  }
  // A file that grew behind the survey is still held to the limit.
  if (got > limit_ - taken_) {
    tooLarge_ = true;
    fileEnded_ = true;
    return false;
  }
  taken_ += got;
  size_ += got;
  return true;
}

bool SourceReader::NextLine(PhysicalLine& line) {
  if (next_ >= size_ && !Refill(next_)) return false;
  size_t searched = 0;  // bytes behind next_ known to hold no LF
  const char* lf;
  for (;;) {
    lf = static_cast<const char*>(
        std::memchr(data_ + next_ + searched, '\n', size_ - next_ - searched));
    if (lf != nullptr) break;
    searched = size_ - next_;
    if (!Refill(next_)) break;
  }
  size_t start = next_;
  size_t length = lf != nullptr ? static_cast<size_t>(lf - (data_ + start)) : size_ - start;
  line.endLength = lf != nullptr ? 1 : 0;
  // Only a CR directly before the LF belongs to the line end; any other CR is text.
  if (lf != nullptr && length > 0 && data_[start + length - 1] == '\r') {
    --length;
    line.endLength = 2;
  }
  if (line.endLength == 2)
    ++crlfEnds_;
  else if (line.endLength == 1)
    ++lfEnds_;
  next_ += length + static_cast<size_t>(line.endLength);
  // The line goes out with the next byte behind it in the window, or with none left at all.
  if (next_ >= size_ && file_ != nullptr && !fileEnded_) {
    Refill(start);
    start = 0;
  }
  line.text = data_ + start;
  line.length = static_cast<int>(length);
  line.end = line.text + length;
  return true;
}

int SourceReader::Run() {
  PhysicalLine line;
  for (;;) {
    if (!NextLine(line)) break;
    // Form feeds in the leading whitespace are blanks: what stands behind them decides the
    // line's kind, as it does when the output is read again.
    int first = 0;
    while (first < line.length && IsLeadWhite(line.text[first]))
      ++first;
    if (first >= line.length) {
      AppendLine(LINE_EMPTY, "\n", 1, counter_);
    } else if (line.text[first] == '#') {
      Directive(line, first);
    } else if (CodeLine(line, first) < 0) {
      return -3;
    }
    ++counter_;
  }
  return 0;
}

// The leading whitespace s[0, lead) of a line, its form feeds as blanks; the char behind it is
// no whitespace (indentation of tabs alone, most lines', goes in at once).
void PutLeadingWhitespace(Retabber& retab, const char* s, int lead) {
  int tabs = 0;
  while (tabs < lead && s[tabs] == '\t') ++tabs;
  if (tabs == lead) {
    if (tabs > 0) retab.PutTabsBeforeText(tabs);
    return;
  }
  for (int i = 0; i < lead; ++i) retab.Put(s[i] == '\f' ? ' ' : s[i]);
}

void SourceReader::Directive(const PhysicalLine& line, int lead) {
  const char* s = line.text;
  const int n = line.length;
  work_.clear();
  retab_.StartLine(false);
  PutLeadingWhitespace(retab_, s, lead);
  for (int i = lead; i < n;) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      int j = i + 1;
      while (j < n && s[j] != c) j += s[j] == '\\' ? 2 : 1;
      j = j < n ? j + 1 : n;
      retab_.PutVerbatim(s + i, j - i);
      i = j;
    } else {
      int j = i + 1;
      while (j < n && s[j] != '"' && s[j] != '\'') ++j;
      retab_.PutRun(s + i, j - i);
      i = j;
    }
  }
  retab_.EndLine();
  work_ += '\n';
  // Whether a line continues is decided on the line as read, before any re-tabbing.
  bool continued = n > 0 && s[n - 1] == '\\';
  PhysicalLine next;
  while (continued && NextLine(next)) {
    work_.append(next.text, static_cast<size_t>(next.length));
    work_ += '\n';
    continued = next.length > 0 && next.text[next.length - 1] == '\\';
  }
  AppendLine(LINE_PREPORZ, work_.data(), static_cast<int>(work_.size()), counter_);
}

int SourceReader::Protect(char sigil, size_t from) {
  const int item =
      AddProtectedItem(work_.data() + from, static_cast<int>(work_.size() - from), 0, 0);
  if (item < 0) return -1;
  commented_ = commented_ || sigil != SIGIL_LITERAL;
  char marker[MARKER_LENGTH];
  MakeMarker(sigil, item, marker);
  retab_.ReplaceTail(from, marker, MARKER_LENGTH);
  return item;
}

int SourceReader::CodeLine(PhysicalLine line, int lead) {
  const char* s = line.text;
  int n = line.length;
  work_.clear();
  commented_ = false;
  retab_.StartLine(false);
  PutLeadingWhitespace(retab_, s, lead);
  int i = lead;
  while (i < n) {
    const int run = CodeRunEnd(s, i, n);
    if (run > i) {
      retab_.PutRun(s + i, run - i);
      i = run;
      continue;
    }
    const char c = s[i];
    if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      retab_.FillGap();
      const size_t from = work_.size();
      retab_.PutRun(s + i, n - i);
      retab_.EndLine();
      if (Protect(SIGIL_LINE_COMMENT, from) < 0) return -1;
      break;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      retab_.FillGap();
      const size_t from = work_.size();
      const int close = FindPair(s, i + 2, n, '*', '/');
      if (close >= 0) {
        retab_.PutRun(s + i, close + 2 - i);
        if (Protect(SIGIL_BLOCK_COMMENT, from) < 0) return -1;
        i = close + 2;
        continue;
      }
      // A block comment running over lines: its first line ends this item, every middle line
      // is an item of its own, and the scan goes on behind the "*/" of the last line.
      retab_.PutRun(s + i, n - i);
      retab_.EndLine();
      const int first = Protect(SIGIL_COMMENT_FIRST, from);
      if (first < 0) return -1;
      AppendLine(LINE_NORMAL, work_.data(), static_cast<int>(work_.size()), counter_);
      bool starAligned = true;
      int last = first;
      char marker[MARKER_LENGTH];
      bool closed = false;
      while (NextLine(line)) {
        const int lead = CountLeadingBlanks(line.text, line.length);
        if (lead >= line.length || line.text[lead] != '*') starAligned = false;
        const int end = FindPair(line.text, 0, line.length, '*', '/');
        const int itemLength = end < 0 ? line.length : end + 2;
        last = AddProtectedItem(line.text, itemLength, lead, 0);
        if (last < 0) return -1;
        if (end < 0) {
          MakeMarker(SIGIL_COMMENT_MIDDLE, last, marker);
          AppendLine(LINE_NORMAL, marker, MARKER_LENGTH, counter_);
          continue;
        }
        closed = true;
        s = line.text;
        n = line.length;
        i = end + 2;
        break;
      }
      if (starAligned && last > first)
        for (int k = first; k <= last; ++k) ProtectedRecordAt(k)->StarAligned = 1;
      // An unclosed comment at the end of the input adds no empty line behind it.
      if (!closed) return 0;
      work_.clear();
      retab_.StartLine(true);  // the rest of the last line is taken as read
      MakeMarker(SIGIL_COMMENT_LAST, last, marker);
      retab_.PutVerbatim(marker, MARKER_LENGTH);
      continue;
    }
    if (c == '"' || c == '\'') {
      retab_.FillGap();
      const size_t from = work_.size();
      const int delimiter = c == '"' ? RawStringDelimiter(s, i, n) : -1;
      if (delimiter >= 0) {
        // Raw string: runs to ')' delimiter '"', over as many lines as it takes.
        char closer[18];
        closer[0] = ')';
        std::memcpy(closer + 1, s + i + 1, static_cast<size_t>(delimiter));
        closer[delimiter + 1] = '"';
        const int closerLength = delimiter + 2;
        int k = i + delimiter + 2;
        for (;;) {
          const int end = FindText(s, k, n, closer, closerLength);
          if (end >= 0) {
            retab_.PutVerbatim(s + i, end + closerLength - i);
            i = end + closerLength;
            break;
          }
          retab_.PutVerbatim(s + i, n - i);
          if (line.endLength == 0 || next_ >= size_) {
            i = n;  // open at the end of the input: the literal ends there
            break;
          }
          retab_.PutVerbatim(line.end, line.endLength);
          NextLine(line);
          s = line.text;
          n = line.length;
          i = k = 0;
        }
      } else {
        int j = i + 1;
        for (;;) {
          while (j < n && s[j] != c) j += s[j] == '\\' ? 2 : 1;
          if (j < n) {
            ++j;  // the closing quote
            break;
          }
          // A backslash at the very end continues the literal on the next line.
          const bool continued = j > n && line.endLength > 0 && next_ < size_;
          retab_.PutVerbatim(s + i, n - i);
          if (!continued) {
            j = n;
            i = n;
            break;
          }
          retab_.PutVerbatim(line.end, line.endLength);
          NextLine(line);
          s = line.text;
          n = line.length;
          i = j = 0;
        }
        retab_.PutVerbatim(s + i, j - i);
        i = j;
      }
      if (Protect(SIGIL_LITERAL, from) < 0) return -1;
      continue;
    }
    if (IsSigil(c)) {
      // Sigils in code would be taken for markers: a look-alike (sigil, five digits, the same
      // sigil) becomes one protected piece, any other sigil a piece of its own. Only digits can
      // be read as a marker: a look-alike of other chars would keep blanks verbatim that the
      // next run, pairing the sigils otherwise, lays out as gaps.
      retab_.FillGap();
      const size_t from = work_.size();
      const int length = i + 6 < n && s[i + 6] == c && AllDigitsIn(s, i + 1, i + 6) ? 7 : 1;
      retab_.PutVerbatim(s + i, length);
      if (Protect(SIGIL_LITERAL, from) < 0) return -1;
      i += length;
      continue;
    }
    retab_.Put(c);
    ++i;
  }
  retab_.EndLine();
  AppendLine(LINE_NORMAL, work_.data(), static_cast<int>(work_.size()), counter_, !commented_);
  return 0;
}

}  // namespace

int ReadSourceText(const char* data, size_t size) {
  SourceReader reader(data, size);
  return reader.Run();
}

int ReadSourceFile(InputFile& file, size_t limit, bool* lineEndsCrLf) {
  SourceReader reader(&file, limit);
  const int result = reader.Run();
  *lineEndsCrLf = reader.CrLfEnds() > 0 && reader.CrLfEnds() >= reader.LfEnds();
  ShrinkInputWindow();
  if (file.Failed()) return -1;
  if (reader.SawZeroByte() || reader.TooLarge()) return -3;
  return result;
}
