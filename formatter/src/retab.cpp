// Re-tabbing of lines: the Retabber that the reader runs over every line it re-encodes, the
// public RetabLine over a fixed destination, and the re-encoding that passes apply to the lines
// they move text in, so that the next run reads them back unchanged.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine.h"
#include "formatter/formatter.h"
#include "retabber.h"

namespace {
int ClampWidth(int width) {
  if (width < 0) return 4;
  return width > 64 ? 64 : width;
}
// Position of the first char up to the blank (code 0x20 or below) in s[from, n), or a position
// before it: eight chars above the blank are passed over at a time.
int NextLowChar(const char* s, int from, int n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  int i = from;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, s + i, sizeof w);
    // A byte below 0x21 whose high bit is clear sets its high bit here (chars of the upper half
    // never do, and a borrow only runs on from a byte that is set already).
    if (((w - kOnes * 0x21) & ~w & kHigh) != 0) break;
  }
  return i;
}
// The whitespace that PutRun re-encodes. Most chars lie above the blank: one comparison tells
// them.
bool IsRunWhite(char c) {
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\r');
}
// End of the piece of s[0, n) that PutRun writes in one go from e on: the first blank, tab or CR
// there, except a single blank between two other chars (a gap of one column never becomes a
// tab), which stays inside the piece.
int PieceEnd(const char* s, int e, int n) {
#if defined(__SSE2__)
  // Sixteen chars at a time while the char behind them is in the text too: a lane ends the piece
  // when it holds a tab or a CR, or a blank with whitespace or nothing behind it.
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r');
  const auto white = [&](__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, blank),
                        _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, cr)));
  };
  const auto ends = [&](int at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
    const __m128i behind = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + 1));
    const __m128i blanks = _mm_cmpeq_epi8(v, blank);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_andnot_si128(blanks, white(v)), _mm_and_si128(blanks, white(behind)))));
  };
  for (; e + 17 <= n; e += 16) {
    const unsigned mask = ends(e);
    if (mask != 0) return e + __builtin_ctz(mask);
  }
  if (e < n && n >= 17) {
    // The chars left but the last are looked at in the sixteen in front of it, those before e
    // left out; the last ends the piece when it is whitespace at all.
    const int at = n - 17;
    const unsigned mask = ends(at) >> (e - at) << (e - at);
    if (mask != 0) return at + __builtin_ctz(mask);
    return IsRunWhite(s[n - 1]) ? n - 1 : n;
  }
#endif
  for (;;) {
    e = NextLowChar(s, e, n);  // only a char up to the blank may end the piece
    while (e < n && !IsRunWhite(s[e])) ++e;
    if (e + 1 < n && s[e] == ' ' && !IsRunWhite(s[e + 1]))
      e += 2;
    else
      return e;
  }
}
// Whether the char t[i] of t[0, end), one up to the blank, is written back as it stands: no tab
// or CR, and a blank only with a char other than whitespace behind it.
inline bool LowCharReadsBack(const char* t, int i, int end) {
  const char c = t[i];
  if (c == '\t' || c == '\r') return false;
  if (c != ' ') return true;
  return i + 1 < end && t[i + 1] != ' ' && t[i + 1] != '\t' && t[i + 1] != '\r';
}
// Where the text of t[start, end) begins behind the tabs that begin the line (written again as
// the same tabs), or -1 for a line of tabs alone.
inline int BehindLeadingTabs(const char* t, int start, int end) {
  if (start != 0) return start;
  int i = 0;
  while (i < end && t[i] == '\t') ++i;
  return i > 0 && i == end ? -1 : i;
}
// What t[start, end) holds when the re-encoding below would write it back as it stands: no
// marker, no literal of a directive, no CR, no trailing whitespace and no gap wider than one
// blank, except the tabs that begin the line.
bool ReadsBackAsItStands(const char* t, int start, int end, bool directive) {
  int i = BehindLeadingTabs(t, start, end);
  if (i < 0) return false;
  for (; i < end; ++i) {
    const char c = t[i];
    if (static_cast<unsigned char>(c) > ' ') {
      if (IsSigil(c) || (directive && (c == '"' || c == '\''))) return false;
    } else if (!LowCharReadsBack(t, i, end)) {
      return false;
    }
  }
  return true;
}
// What the protected text of a comment holds when the re-encoding below gives it back as it
// stands, at any column: no tab, no CR, no blank behind a blank and none at its end.
bool CommentReadsBackAsItStands(const char* t, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Sixteen chars at a time while the char behind them is in the text too.
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r');
  for (; i + 17 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i behind = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + 1));
    const __m128i wrong = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, cr)),
        _mm_and_si128(_mm_cmpeq_epi8(v, blank),
                      _mm_or_si128(_mm_cmpeq_epi8(behind, blank),
                                   _mm_or_si128(_mm_cmpeq_epi8(behind, tab),
                                                _mm_cmpeq_epi8(behind, cr)))));
    if (_mm_movemask_epi8(wrong) != 0) return false;
  }
#endif
  for (; i < n; ++i)
    if (static_cast<unsigned char>(t[i]) <= ' ' && !LowCharReadsBack(t, i, n)) return false;
  return true;
}
// The high bit of every byte of w that equals c.
uint64_t BytesEqual(uint64_t w, unsigned char c) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t x = w ^ (0x0101010101010101ull * c);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}
// True when the eight chars at t are code that CodeReadsBackAsItStands passes as they stand
// without a closer look: none below the blank or of the upper half, no '@' or '$', no blank
// behind a blank and none as the last of them (the char behind it decides).
bool PlainEight(const char* t) {
  uint64_t w;
  std::memcpy(&w, t, sizeof w);
  const uint64_t blanks = BytesEqual(w, ' ');
  return ((w | ~(w + 0x6060606060606060ull) | BytesEqual(w, '@') | BytesEqual(w, '$') |
           (blanks & (blanks >> 8)) | (blanks >> 56 << 56)) &
          0x8080808080808080ull) == 0;
}
// The same for a code line t[start, end) with its markers: the text between them as
// ReadsBackAsItStands tells it, a literal as it may be (it moves no gap behind it, as the text
// around holds no gap wider than one blank), a comment's protected text as above.
bool CodeReadsBackAsItStands(const char* t, int start, int end) {
  int i = BehindLeadingTabs(t, start, end);
  if (i < 0) return false;
  while (i < end) {
#if defined(__SSE2__)
    // Sixteen chars at a time up to the first that may need the closer look below: one below
    // the blank or of the upper half, '@', '$', or a blank with whitespace, another char below
    // it or the end behind it (the zero that ends the item stands there).
    // The last chars of a line of sixteen or more are looked at in the sixteen that end it,
    // those before i left out (the zero that ends the item stands behind them).
    if (i + 16 <= end || end >= 16) {
      const int at = i + 16 <= end ? i : end - 16;
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at));
      const __m128i behind = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at + 1));
      const __m128i blank = _mm_set1_epi8(' ');
      const __m128i odd = _mm_or_si128(
          _mm_or_si128(_mm_cmplt_epi8(v, blank), _mm_cmpeq_epi8(v, _mm_set1_epi8('@'))),
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('$')),
                       _mm_and_si128(_mm_cmpeq_epi8(v, blank),
                                     _mm_cmplt_epi8(behind, _mm_set1_epi8('!')))));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(odd)) >> (i - at) << (i - at);
      if (mask == 0) {
        i = at + 16;
        continue;
      }
      i = at + __builtin_ctz(mask);
    }
#endif
    if (i + 8 <= end && PlainEight(t + i)) {
      i += 8;
      continue;
    }
    // The next eight chars one at a time.
    for (const int stop = i + 8 < end ? i + 8 : end; i < stop;) {
      const char c = t[i];
      if (static_cast<unsigned char>(c) > ' ') {
        if (IsSigil(c)) {
          const int item = MarkerItemAt(t, end, i);
          if (item > 0) {
            if (c != SIGIL_LITERAL &&
                !CommentReadsBackAsItStands(ProtectedTextList.TextAt(item),
                                            ProtectedTextList.LengthAt(item)))
              return false;
            i += MARKER_LENGTH;
            continue;
          }
        }
      } else if (!LowCharReadsBack(t, i, end)) {
        return false;
      }
      ++i;
    }
  }
  return true;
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
  lineStart_ = lastKeep_ = out_.size();
  lastChar_ = 0;
  trailing_.clear();
}

void Retabber::StartLineAt(int column) {
  StartLine(false);
  col_ = pos_ = column;
}

void Retabber::WriteGap() {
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

void Retabber::PutTabsBeforeText(int count) {
  // Tabs from a tab stop that the output has reached, with both widths alike, make a gap of that
  // many tabs from stop to stop, which the text behind them ends: they are written at once.
  if (raw_ || old_ != new_ || old_ < 2 || pos_ != col_ || col_ % old_ != 0) {
    for (int k = 0; k < count; ++k) Put('\t');
    return;
  }
  // (The text behind them ends the trailing whitespace they would join.)
  for (int k = 0; k < count; ++k) out_ += '\t';
  col_ += count * old_;
  pos_ = col_;
}

void Retabber::PutRun(const char* s, int n) {
  if (raw_) {
    if (n > 0) out_.append(s, static_cast<size_t>(n));
    return;
  }
  for (int k = 0; k < n;) {
    if (IsRunWhite(s[k])) {
      // Tabs from a tab stop that the output has reached up to a char other than whitespace
      // (the indentation of most lines) are written as they stand when both widths agree: the
      // gap they make is that many tabs from stop to stop, which the char behind them ends.
      if (s[k] == '\t') {
        int e = k + 1;
        while (e < n && s[e] == '\t') ++e;
        if (e < n && !IsRunWhite(s[e])) {
          PutTabsBeforeText(e - k);
          k = e;
          continue;
        }
      }
      Put(s[k++]);
      continue;
    }
    const int e = PieceEnd(s, k + 1, n);
    FillGap();
    out_.append(s + k, static_cast<size_t>(e - k));
    col_ += e - k;
    pos_ = col_;
    lastKeep_ = out_.size();
    lastChar_ = s[e - 1];
    trailing_.clear();
    k = e;
  }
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
  if (raw_) {
    // A raw line keeps its whitespace, but not the whitespace that ends it: the writer drops that,
    // and the next run reads the line without it.
    size_t end = out_.size();
    while (end > lineStart_ &&
           (out_[end - 1] == ' ' || out_[end - 1] == '\t' || out_[end - 1] == '\r'))
      --end;
    if (end > lineStart_ && out_[end - 1] == '\\') return;
    out_.resize(end);
    return;
  }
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
  if (src != nullptr) retab.PutRun(src, srcLength);
  retab.EndLine();
  const size_t length =
      out.size() < static_cast<size_t>(dstSize - 1) ? out.size() : static_cast<size_t>(dstSize - 1);
  std::memcpy(dst, out.data(), length);
  dst[length] = '\0';
  return static_cast<int>(length);
}

namespace {
// The lines and positions noted while a RetabsDeferred lives.
bool retabsDeferred = false;
std::vector<std::pair<int, int>> deferredRetabs;
}  // namespace

RetabsDeferred::RetabsDeferred(LineTextsBefore* encoded) {
  if (retabsDeferred) return;
  retabsDeferred = owner_ = true;
  encoded_ = encoded;
  deferredRetabs.clear();
  deferredRetabs.reserve(static_cast<size_t>(LineList.GetCount()));
}

RetabsDeferred::~RetabsDeferred() {
  if (!owner_) return;
  retabsDeferred = false;
  // Each line once, from the first position any walk changed it at: what lies before that
  // stands as it was encoded already.
  // The walks note their lines going down the list, so the notes are a few ascending runs: they
  // are taken in order by merging the runs where they stand; many runs are sorted instead.
  const std::vector<std::pair<int, int>>& notes = deferredRetabs;
  constexpr size_t kMostRuns = 8;
  size_t runStart[kMostRuns + 1];
  size_t runs = 0;
  for (size_t k = 0; k < notes.size() && runs <= kMostRuns; ++k)
    if (k == 0 || notes[k] < notes[k - 1]) runStart[runs++] = k;
  if (runs > kMostRuns) std::sort(deferredRetabs.begin(), deferredRetabs.end());
  size_t at[kMostRuns];
  size_t end[kMostRuns];
  if (runs > kMostRuns) {
    runs = notes.empty() ? 0 : 1;
    at[0] = 0;
    end[0] = notes.size();
  } else {
    for (size_t r = 0; r < runs; ++r) {
      at[r] = runStart[r];
      end[r] = r + 1 < runs ? runStart[r + 1] : notes.size();
    }
  }
  int last = -1;
  bool any = false;
  std::string before;  // the text of a line whose re-encoding is listed in encoded_
  std::vector<LineTextsBefore::CommentTexts> comments;  // and the texts of its comments
  for (;;) {
    size_t best = runs;
    for (size_t r = 0; r < runs; ++r)
      if (at[r] < end[r] && (best == runs || notes[at[r]] < notes[at[best]])) best = r;
    if (best == runs) break;
    const std::pair<int, int> note = notes[at[best]++];
    if (any && note.first == last) continue;
    any = true;
    last = note.first;
    if (encoded_ == nullptr) {
      RetabLineAsRead(note.first, note.second);
      continue;
    }
    before.assign(LineList.TextAt(note.first), static_cast<size_t>(LineList.LengthAt(note.first)));
    comments.clear();
    const int length =
        LineRecordAt(note.first)->Kind == LINE_NORMAL ? static_cast<int>(before.size()) : 0;
    ForEachCommentMarker(before.data(), length, [&](int item, char) {
      comments.push_back({item,
                          std::string(ProtectedTextList.TextAt(item),
                                      static_cast<size_t>(ProtectedTextList.LengthAt(item))),
                          std::string()});
    });
    if (RetabLineAsRead(note.first, note.second) == 0) continue;
    std::string after(LineList.TextAt(note.first),
                      static_cast<size_t>(LineList.LengthAt(note.first)));
    // Only the comments the re-encoding changed are listed.
    size_t changed = 0;
    for (size_t k = 0; k < comments.size(); ++k) {
      LineTextsBefore::CommentTexts& c = comments[k];
      c.after.assign(ProtectedTextList.TextAt(c.item),
                     static_cast<size_t>(ProtectedTextList.LengthAt(c.item)));
      if (c.after == c.before) continue;
      if (k != changed) comments[changed] = std::move(c);
      ++changed;
    }
    comments.resize(changed);
    if (after != before || !comments.empty())
      encoded_->lines.try_emplace(note.first,
                                  LineTextsBefore::Texts{before, std::move(after), comments});
  }
  deferredRetabs.clear();
}

namespace {
// The comments noted while a CommentTextsNoted lives, by item: the text before the first
// re-encoding and the text the last one left; moved: a line move of SetLineTextAsReadFromNoted
// took it (noted it, or gave it its text back).
struct NotedComment {
  std::string before;
  std::string after;
  bool moved = false;
};
bool commentTextsNoted = false;
bool notesTaken = false;  // a CommentTextsNoted was made in this run
bool lineMoveNoted = false;
std::unordered_map<int, NotedComment> notedComments;

void NoteCommentText(int item, std::string_view before, std::string_view after) {
  const auto [at, added] = notedComments.try_emplace(item);
  if (added) at->second.before.assign(before);
  at->second.after.assign(after);
  at->second.moved = at->second.moved || lineMoveNoted;
}

// Gives noted comment item its text from before where its text is still the one the last noted
// re-encoding left; with movedOnly only a comment that a line move of SetLineTextAsReadFromNoted
// took, and with take the comment counts as taken by one from now on. True when it gave the text
// back.
bool RestoreNoted(int item, bool movedOnly, bool take) {
  const auto noted = notedComments.find(item);
  if (noted == notedComments.end()) return false;
  NotedComment& note = noted->second;
  if (movedOnly && !note.moved) return false;
  note.moved = note.moved || take;
  const std::string_view now(ProtectedTextList.TextAt(item),
                             static_cast<size_t>(ProtectedTextList.LengthAt(item)));
  if (now != note.after || now == note.before) return false;
  ProtectedTextList.SetData(static_cast<int32_t>(note.before.size()), note.before.data(), item,
                            nullptr);
  note.after = note.before;
  return true;
}
}  // namespace

CommentTextsNoted::CommentTextsNoted() {
  notedComments.clear();
  commentTextsNoted = notesTaken = true;
}

CommentTextsNoted::~CommentTextsNoted() {
  commentTextsNoted = false;
}

void ForgetNotedCommentTexts() {
  notedComments.clear();
  commentTextsNoted = notesTaken = false;
}

int SetLineTextAsReadFromNoted(int line, const std::string& text) {
  if (line < 0 || line >= LineList.GetCount()) return 0;
  const char* t = LineList.TextAt(line);
  const int length = LineList.LengthAt(line);
  if (std::string_view(t, static_cast<size_t>(length)) == text) return 0;
  if (!notesTaken) return SetLineTextAsRead(line, text);
  ForEachCommentMarker(t, length, [](int item, char) { RestoreNoted(item, false, true); });
  const bool noting = commentTextsNoted;
  commentTextsNoted = lineMoveNoted = true;
  const int changed = SetLineTextAsRead(line, text);
  commentTextsNoted = noting;
  lineMoveNoted = false;
  return changed;
}

bool RestoreMovedCommentText(int item) {
  return !notedComments.empty() && RestoreNoted(item, true, false);
}

int RetabLineAsRead(int line, int from) {
  if (ReadTabWidth == 0 || line < 0 || line >= LineList.GetCount()) return 0;
  if (retabsDeferred) {
    deferredRetabs.emplace_back(line, from);
    return 0;
  }
  const LineRecord* record = LineRecordAt(line);
  const int kind = record->Kind;
  if (kind != LINE_NORMAL && kind != LINE_PREPORZ) return 0;
  // A line as the reader stored it is encoded as read already.
  if (kind == LINE_NORMAL && record->AsRead != 0) return 0;
  // The line is read where it stands: it is replaced only at the end.
  const std::string_view text(LineList.TextAt(line), static_cast<size_t>(LineList.LengthAt(line)));
  const char* t = text.data();
  const int length = static_cast<int>(text.size());
  int end = length;
  if (kind == LINE_PREPORZ) {
    const size_t lf = text.find('\n');
    if (lf != std::string_view::npos) end = static_cast<int>(lf);
  } else {
    // The line goes on with a multi-line comment: the reader takes it as it stands, with the
    // indentation a pass may have put in front of the marker.
    int w = 0;
    while (w < length && (t[w] == ' ' || t[w] == '\t')) ++w;
    if (length - w >= MARKER_LENGTH &&
        (t[w] == SIGIL_COMMENT_LAST || t[w] == SIGIL_COMMENT_MIDDLE) && HasMarkerAt(t, length, w))
      return 0;
  }
  if (from < 0) from = 0;
  if (from > end) from = end;
  int start = from;
  while (start > 0 && (t[start - 1] == ' ' || t[start - 1] == '\t')) --start;
  // A start inside a marker takes the whole marker in: its comment stands at a new column too.
  if (kind == LINE_NORMAL)
    for (int p = start - 1; p >= 0 && p > start - MARKER_LENGTH; --p)
      if (IsSigil(t[p]) && MarkerItemAt(t, end, p) > 0) {
        start = p;
        break;
      }
  if (kind == LINE_PREPORZ ? ReadsBackAsItStands(t, start, end, true)
                           : CodeReadsBackAsItStands(t, start, end))
    return 0;
  static std::string out;  // a block that serves every call: the line is stored from it
  out.assign(t, static_cast<size_t>(start));
  Retabber retab(out, ENGINE_TAB_WIDTH, ENGINE_TAB_WIDTH, true);
  retab.StartLineAt(VisualColumn(t, start, ENGINE_TAB_WIDTH, 0));
  bool commentChanged = false;
  for (int i = start; i < end;) {
    const char c = t[i];
    const int item = kind == LINE_NORMAL && IsSigil(c) ? MarkerItemAt(t, end, i) : -1;
    if (item > 0) {
      retab.FillGap();
      const size_t at = out.size();
      const std::string_view inner(ProtectedTextList.TextAt(item),
                                   static_cast<size_t>(ProtectedTextList.LengthAt(item)));
      if (c == SIGIL_LITERAL) {
        retab.PutVerbatim(inner.data(), static_cast<int>(inner.size()));
      } else {
        retab.PutRun(inner.data(), static_cast<int>(inner.size()));
        if (c != SIGIL_BLOCK_COMMENT) retab.EndLine();
        const std::string_view encoded = std::string_view(out).substr(at);
        if (encoded != inner) {
          if (commentTextsNoted) NoteCommentText(item, inner, encoded);
          ProtectedTextList.SetData(static_cast<int32_t>(encoded.size()), encoded.data(), item,
                                    nullptr);
          commentChanged = true;
        }
      }
      retab.ReplaceTail(at, t + i, MARKER_LENGTH);
      i += MARKER_LENGTH;
    } else if (kind == LINE_PREPORZ && (c == '"' || c == '\'')) {
      // Literals of a directive are not protected; the reader copies them as they are.
      int j = i + 1;
      while (j < end && t[j] != c) j += t[j] == '\\' ? 2 : 1;
      j = j < end ? j + 1 : end;
      retab.PutVerbatim(t + i, j - i);
      i = j;
    } else {
      // Plain text up to the next char that may begin a marker (or, in a directive, a literal)
      // goes in as one run.
      int j = i + 1;
      if (kind == LINE_NORMAL) {
        j = FindSigil(t, j, end);
      } else {
        while (j < end && t[j] != '"' && t[j] != '\'') ++j;
      }
      retab.PutRun(t + i, j - i);
      i = j;
    }
  }
  retab.EndLine();
  out.append(text.substr(static_cast<size_t>(end)));
  if (out == text) return commentChanged ? 1 : 0;
  SetLineData(line, static_cast<int32_t>(out.size()), out.data());
  return 1;
}

int SetLineTextAsRead(int line, const std::string& text) {
  if (line < 0 || line >= LineList.GetCount()) return 0;
  const char* old = LineList.TextAt(line);
  const size_t oldLength = static_cast<size_t>(LineList.LengthAt(line));
  const size_t common = oldLength < text.size() ? oldLength : text.size();
  size_t first = 0;
  // Eight chars at a time while they agree, then one at a time.
  for (; first + 8 <= common; first += 8) {
    uint64_t a, b;
    std::memcpy(&a, old + first, sizeof a);
    std::memcpy(&b, text.data() + first, sizeof b);
    if (a != b) break;
  }
  while (first < common && old[first] == text[first]) ++first;
  if (first == oldLength && first == text.size()) return 0;
  SetLineData(line, static_cast<int32_t>(text.size()), text.data());
  RetabLineAsRead(line, static_cast<int>(first));
  return 1;
}

int DirectiveOfCodeText(std::string_view code, std::string* directive) {
  const char* t = code.data();
  const int length = static_cast<int>(code.size());
  int w = 0;
  while (w < length && IsLeadWhite(t[w])) ++w;
  if (w >= length || t[w] != '#') return -1;
  std::string out;
  // The reader takes the form feeds of the leading whitespace for blanks.
  for (int k = 0; k < w; ++k) out += t[k] == '\f' ? ' ' : t[k];
  for (int i = w; i < length;) {
    const int item = IsSigil(t[i]) ? MarkerItemAt(t, length, i) : -1;
    if (item < 0) {
      out += t[i++];
      continue;
    }
    const char sigil = t[i];
    if (sigil != SIGIL_LITERAL && sigil != SIGIL_LINE_COMMENT && sigil != SIGIL_BLOCK_COMMENT)
      return 0;
    out.append(ProtectedTextList.TextAt(item), static_cast<size_t>(ProtectedTextList.LengthAt(item)));
    i += MARKER_LENGTH;
  }
  size_t end = out.size();
  while (end > 0 && IsBlank(out[end - 1])) --end;
  if (end > 0 && out[end - 1] == '\\') return 0;
  // A literal continued over lines keeps its line end, which would end the directive there.
  if (out.find('\n') != std::string::npos) return 0;
  out.resize(end);
  out += '\n';
  if (directive != nullptr) *directive = std::move(out);
  return 1;
}

int ReadCodeLineAsDirective(int line) {
  if (line < 0 || line >= LineList.GetCount() || LineRecordAt(line)->Kind != LINE_NORMAL) return 0;
  std::string out;
  const std::string_view code(LineList.TextAt(line), static_cast<size_t>(LineList.LengthAt(line)));
  if (DirectiveOfCodeText(code, &out) <= 0) return 0;
  LineRecord* record = LineRecordAt(line);
  record->Kind = LINE_PREPORZ;
  SetLineData(line, static_cast<int32_t>(out.size()), out.data());
  RetabLineAsRead(line, 0);
  // The next run's hexadecimal notation reads the line as this directive, its comments too.
  if (HexNumbersNormalizedInRun) NormalizeHexOfLine(line, HexModeInRun);
  return 1;
}
