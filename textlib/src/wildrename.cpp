// Wildcard rename: the target is walked element by element while a derived pattern (one char
// per plain target char, the old text of each replacement part) measures how much of the source
// each element stands for, segment by segment between dots. One template for both text forms.
#include "textlib/wildrename.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "charunit.h"
#include "pattern_core.h"
#include "textlib/casecmp.h"
#include "textlib/pattern.h"

using textlib_detail::UnitLength;

namespace {

int Wild(const char* p, int pl, const char* t, int tl, DWORD f) {
  return WildMatch(p, pl, t, tl, f);
}
int Wild(const WCHAR* p, int pl, const WCHAR* t, int tl, DWORD f) {
  return WildMatchW(p, pl, t, tl, f);
}
bool SameFolded(char p, char t) { return MemCompareWild(&p, &t, 1, TRUE) == 0; }
bool SameFolded(WCHAR p, WCHAR t) { return MemCompareWildW(&p, &t, 1, TRUE) == 0; }
int Pattern(const char* p, int pl, const char* t, int tl, DWORD f) {
  return PatternMatch(p, pl, t, tl, f);
}
int Pattern(const WCHAR* p, int pl, const WCHAR* t, int tl, DWORD f) {
  return PatternMatchW(p, pl, t, tl, f);
}

// Whether a pattern of literals and star runs only (no escape) can match the whole text, its
// literals compared as PatternMatch compares them: the literal between two star runs is taken at
// its leftmost place behind the one before, which leaves the most room for the rest, and the
// last one must end the text. A whole match exists exactly when this finds one, so a "no" is
// PatternMatch's own answer without its back-tracking search (which can take its whole step
// budget on a pattern of many stars before it says no).
template <class Ch>
bool LiteralsAndStarsCanMatch(const Ch* p, int pl, const Ch* t, int tl, bool fold) {
  int i = 0;
  // The literal before the first star run stands at the start.
  while (i < pl && p[i] != '*') ++i;
  if (i == pl) return tl == pl && textlib_detail::LiteralAt(p, t, pl, fold);
  if (i > tl || !textlib_detail::LiteralAt(p, t, i, fold)) return false;
  int pos = i;
  while (i < pl) {
    int least = 0;  // the star run's '?' each take one char
    for (; i < pl && (p[i] == '*' || p[i] == '?'); ++i)
      if (p[i] == '?') ++least;
    const int begin = i;
    while (i < pl && p[i] != '*') ++i;
    const int len = i - begin;
    if (tl - pos < least + len) return false;
    if (len == 0) return true;  // the pattern ends with the star run
    if (i == pl) return textlib_detail::LiteralAt(p + begin, t + tl - len, len, fold);
    int x = pos + least;
    while (x + len <= tl && !textlib_detail::LiteralAt(p + begin, t + x, len, fold)) ++x;
    if (x + len > tl) return false;
    pos = x + len;
  }
  return pos == tl;
}

template <class Ch>
int ConvertT(const Ch* target, Ch* output, int outputSize, DWORD flags) {
  if (outputSize < 1) return 0;
  output[0] = 0;
  if (outputSize < 2 || target == nullptr) return 0;
  const int limit = outputSize - 1;
  const bool perChar = (flags & RP_STAR_PER_CHAR) != 0;
  int n = 0;
  // A '*' joins the '*' before it unless every converted char keeps its own.
  auto star = [&] {
    if (perChar || n == 0 || output[n - 1] != '*') output[n++] = '*';
  };
  for (int i = 0; target[i] != 0 && n < limit;) {
    const Ch c = target[i];
    if (c == '|') {
      int end = i + 1;
      while (target[end] != 0 && target[end] != '|') ++end;
      int fit = 0;  // what old writes once its stars are joined
      for (int j = i + 1, last = n > 0 ? output[n - 1] : 0; j < end; last = target[j++]) {
        if (target[j] != '*' || perChar || last != '*') ++fit;
      }
      if (fit > limit - n) break;
      for (int j = i + 1; j < end; ++j) {
        if (target[j] == '*') {
          star();
        } else {
          output[n++] = target[j];
        }
      }
      i = end;
      if (target[i] == '|') {  // skip new and its closing bar
        ++i;
        while (target[i] != 0 && target[i] != '|') ++i;
        if (target[i] == '|') ++i;
      }
      continue;
    }
    if ((flags & RP_KEEP_PLAIN) != 0 || c == '?' || (c == '.' && (flags & RP_DOT_AS_CHAR) == 0)) {
      output[n++] = c;
    } else {
      star();
    }
    ++i;
  }
  output[n] = 0;
  return n;
}

// One pattern char against one source char as the wildcard match compares them.
template <class Ch>
bool CharFits(Ch p, Ch t, bool fold) {
  if (p == '?' || p == t) return true;
  return fold && SameFolded(p, t);
}

// The wildcard match (whole mode) of every tail of one stretch of the derived pattern against
// every tail of one stretch of the source, as WildMatch gives it. That match decides by its
// first success: a star takes the first position from which its literal and then the rest of
// the pattern match as a prefix, even when a later position would have reached the end of the
// text. The table holds what that search gives for the pattern from position j as a prefix of
// the source from x (chars matched, or -1), filled from the ends backward in pattern x source
// steps; a whole-mode answer then takes a few lookups. The rename asks for every source
// position of a segment, and one match call each cost pattern x source steps every time.
// (The matcher's step budget and nesting limit end only searches far longer than these.)
template <class Ch>
class TailMatches {
 public:
  // Largest table built; longer stretches are matched call by call.
  static constexpr int64_t kMaxCells = int64_t{1} << 22;

  // Whether a table for d[dFrom..dEnd) on s[sFrom..sEnd) fits; builds it.
  bool Build(const Ch* d, int dFrom, int dEnd, const Ch* s, int sFrom, int sEnd, bool fold) {
    d_ = d;
    s_ = s;
    fold_ = fold;
    dFrom_ = dFrom;
    dEnd_ = dEnd;
    sFrom_ = sFrom;
    n_ = sEnd;
    // Trailing stars: the pattern's last element, when it is a star run that ends in '*', loses
    // its final stars and the rest of the text is accepted after the pattern. From a position
    // inside that run the stretch parses differently; such tails are matched by a call.
    pe_ = dEnd;
    trailing_ = false;
    callFrom_ = dEnd + 1;
    if (dEnd > dFrom && d[dEnd - 1] == '*') {
      int run = dEnd;
      while (run > dFrom && (d[run - 1] == '*' || d[run - 1] == '?')) --run;
      int lastBegin = run;
      while (d[lastBegin] != '*') ++lastBegin;
      while (pe_ > lastBegin && d[pe_ - 1] == '*') --pe_;
      trailing_ = true;
      callFrom_ = lastBegin + 1;
    }
    lastNonStar_ = dFrom - 1;
    for (int k = pe_ - 1; k >= dFrom; --k) {
      if (d[k] != '*') {
        lastNonStar_ = k;
        break;
      }
    }
    cols_ = n_ - sFrom_ + 1;
    const int64_t cells = static_cast<int64_t>(pe_ - dFrom + 1) * cols_;
    built_ = cells <= kMaxCells && n_ < INT16_MAX;
    if (!built_) return false;
    if (cells > capacity_) {  // each buffer grows on its own: later stretches differ in shape
      cells_.reset(new int16_t[static_cast<size_t>(cells)]);
      capacity_ = cells;
    }
    if (cols_ + 1 > nextCapacity_) {
      next_.reset(new int16_t[static_cast<size_t>(cols_) + 1]);
      nextCapacity_ = cols_ + 1;
    }
    Fill();
    return true;
  }

  bool Holds(int dFrom, int dEnd, int sFrom, int sEnd) const {
    return built_ && dEnd == dEnd_ && sEnd == n_ && dFrom >= dFrom_ && sFrom >= sFrom_;
  }

  // Whole mode of d[k..dEnd) on s[x..sEnd); kind of the call the table stands for.
  bool Matches(int k, int x, DWORD flags) const {
    if (k >= callFrom_) return Wild(d_ + k, dEnd_ - k, s_ + x, n_ - x, flags) == 0;
    if (k >= pe_) return x == n_ || trailing_;
    if (x == n_) return k > lastNonStar_;
    int j = k;
    if (d_[k] != '*') {  // a literal, then the star after it (or the end) in whole mode
      for (; j < pe_ && d_[j] != '*'; ++j, ++x) {
        if (x == n_ || !CharFits(d_[j], s_[x], fold_)) return false;
      }
      if (j >= pe_) return x == n_ || trailing_;
      if (x == n_) return j > lastNonStar_;
    }
    return StarMatches(j, x);
  }

 private:
  int16_t& At(int j, int x) const {
    return cells_[static_cast<size_t>(j - dFrom_) * static_cast<size_t>(cols_) +
                  static_cast<size_t>(x - sFrom_)];
  }
  // The end of the star run (stars and '?') from j, and its '?' count.
  int RunEnd(int j, int* questions) const {
    int q = 0;
    while (j < pe_ && (d_[j] == '*' || d_[j] == '?')) q += d_[j++] == '?';
    *questions = q;
    return j;
  }
  int LiteralEnd(int e) const {
    while (e < pe_ && d_[e] != '*') ++e;
    return e;
  }
  bool LiteralAt(int e, int f, int p) const {
    if (n_ - p < f - e) return false;
    for (int k = e; k < f; ++k, ++p) {
      if (!CharFits(d_[k], s_[p], fold_)) return false;
    }
    return true;
  }

  // Whole mode from the star run at j with the source at x (< the text's end).
  bool StarMatches(int j, int x) const {
    int q;
    const int e = RunEnd(j, &q);
    if (n_ - x < q) return false;
    if (e >= pe_) return true;  // the last element: the rest of the text is accepted
    const int f = LiteralEnd(e);
    if (f >= pe_ && !trailing_) {  // the literal ends the pattern: it must end the text
      const int p = n_ - (f - e);
      return p >= x + q && LiteralAt(e, f, p);
    }
    const int r = At(j, x);
    return r >= 0 && (x + r == n_ || trailing_);
  }

  void Fill() {
    for (int x = sFrom_; x <= n_; ++x) At(pe_, x) = 0;
    int nextFor = -1;  // the literal start the next-good row was made for
    for (int j = pe_ - 1; j >= dFrom_; --j) {
      At(j, n_) = j > lastNonStar_ ? 0 : -1;
      if (d_[j] != '*') {
        for (int x = sFrom_; x < n_; ++x) {
          const int r = At(j + 1, x + 1);
          At(j, x) = (r >= 0 && CharFits(d_[j], s_[x], fold_)) ? static_cast<int16_t>(r + 1) : -1;
        }
        continue;
      }
      int q;
      const int e = RunEnd(j, &q);
      if (e >= pe_) {
        for (int x = sFrom_; x < n_; ++x) At(j, x) = n_ - x >= q ? static_cast<int16_t>(n_ - x) : -1;
        continue;
      }
      const int f = LiteralEnd(e);
      const int len = f - e;
      if (nextFor != e) {  // next_[p]: the first p' >= p where literal and rest match, or -1
        nextFor = e;
        next_[cols_] = -1;
        for (int p = n_; p >= sFrom_; --p) {
          const bool good = LiteralAt(e, f, p) && (f >= pe_ || At(f, p + len) >= 0);
          next_[p - sFrom_] = good ? static_cast<int16_t>(p) : next_[p - sFrom_ + 1];
        }
      }
      for (int x = sFrom_; x < n_; ++x) {
        const int from = x + q;
        const int p = n_ - x < q || from > n_ ? -1 : next_[from - sFrom_];
        At(j, x) = p < 0 ? -1
                         : static_cast<int16_t>(p + len + (f >= pe_ ? 0 : At(f, p + len)) - x);
      }
    }
  }

  const Ch* d_ = nullptr;
  const Ch* s_ = nullptr;
  bool fold_ = false;
  bool built_ = false;
  bool trailing_ = false;
  int dFrom_ = 0, dEnd_ = 0, pe_ = 0, callFrom_ = 0, lastNonStar_ = 0;
  int sFrom_ = 0, n_ = 0, cols_ = 0;
  std::unique_ptr<int16_t[]> cells_;
  std::unique_ptr<int16_t[]> next_;
  int64_t capacity_ = 0;
  int nextCapacity_ = 0;
};

template <class Ch>
class Renamer {
 public:
  Renamer(const Ch* target, const Ch* source, int sourceLength, Ch* output, int limit, DWORD flags,
          const Ch* derived, int derivedLength)
      : t_(target),
        s_(source),
        sl_(sourceLength),
        out_(output),
        limit_(limit),
        noDots_((flags & WR_NO_DOTS) != 0),
        match_(flags & WR_IGNORECASE),
        d_(derived),
        dl_(derivedLength) {}

  // The new name's length, or -1.
  int Run() {
    budget_ = PM_STEP_FACTOR * kBudgetTimes * (static_cast<uint64_t>(dl_) + 1) *
              (static_cast<uint64_t>(sl_) + 1);
    int i = 0;
    while (t_[i] != 0) {
      const Ch c = t_[i];
      bool ok;
      if (c == '?') {
        ok = Question(i);
      } else if (c == '*') {
        ok = Stars(i);
      } else if (c == '.' && !noDots_) {
        ok = Dot(i);
      } else if (c == '|') {
        ok = Replacement(i);
      } else {
        ok = Literal(i);
      }
      if (!ok || spent_ > budget_) return -1;
    }
    return n_;
  }

 private:
  struct Segment {
    int targetEnd;  // in the derived pattern
    int sourceEnd;
  };

  // The segments of an element at derived position dp with the source at sp_.
  Segment SegmentAt(int dp) const {
    Segment seg{dl_, sl_};
    if (noDots_) return seg;
    int dots = 0, first = -1;
    for (int k = dp; k < dl_; ++k) {
      if (d_[k] == '.') {
        if (dots++ == 0) first = k;
      }
    }
    if (dots == 0) return seg;
    seg.targetEnd = first;
    if (dots == 1) {
      for (int k = sl_ - 1; k >= sp_; --k) {
        if (s_[k] == '.') return {first, k};
      }
    } else {
      for (int k = sp_; k < sl_; ++k) {
        if (s_[k] == '.') return {first, k};
      }
    }
    return seg;
  }

  // A whole-mode match where one step tries a match at every position of the source: its
  // steps count against the rename's budget, and once that is spent every further match fails
  // (the rename then gives -1, as an exhausted match gives no match).
  static constexpr uint64_t kBudgetTimes = 8;
  int Counted(const Ch* p, int pl, const Ch* t, int tl, DWORD flags) {
    if (spent_ > budget_) return 1;
    PatternMatchStats stats;
    const int r = textlib_detail::MatchCall<Ch, textlib_detail::WildLang>(p, pl, t, tl, flags,
                                                                          &stats);
    spent_ += stats.Steps;
    return spent_ > budget_ ? 1 : r;
  }

  // Where an old text with a star, matched whole from the source position on, may end: the ends
  // e in [sp_, sEnd] for which WildMatch of old on s[sp_..e) gives a match. Its first-success
  // search makes them few: when old ends in a star run, every end from the first that matches
  // on (more text cannot undo a match); when one star run stands between two literals, the ends
  // at which the last literal fits; with more star runs, only the end of the one prefix match,
  // in which each literal takes its first place from which the rest still fits.
  struct OldEnds {
    enum Kind { kNone, kFrom, kExactly, kLastLiteral } kind = kNone;
    int at = 0;  // kFrom: the first end; kExactly: the end
    const Renamer* renamer = nullptr;
    const Ch* literal = nullptr;  // kLastLiteral: the last literal and the least end
    int literalLength = 0;
    bool Has(int e) const {
      switch (kind) {
        case kFrom:
          return e >= at;
        case kExactly:
          return e == at;
        case kLastLiteral:
          return e >= at && renamer->FitsAt(literal, literalLength, e - literalLength);
        case kNone:
          break;
      }
      return false;
    }
  };

  bool FitsAt(const Ch* literal, int length, int at) const {
    if (at < 0 || at + length > sl_) return false;
    for (int k = 0; k < length; ++k) {
      if (!CharFits(literal[k], s_[at + k], (match_ & PM_IGNORECASE) != 0)) return false;
    }
    return true;
  }

  OldEnds FindOldEnds(const Ch* old, int length, int sEnd) {
    OldEnds ends;
    int lastStar = length - 1;
    while (lastStar >= 0 && old[lastStar] != '*') --lastStar;
    bool tailOfQuestions = true;
    for (int k = lastStar + 1; k < length; ++k) tailOfQuestions = tailOfQuestions && old[k] == '?';
    if (tailOfQuestions) {
      if (Counted(old, length, s_ + sp_, sEnd - sp_, match_) != 0) return ends;
      int lo = sp_, hi = sEnd;  // hi matches; find the least end that does
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Counted(old, length, s_ + sp_, mid - sp_, match_) == 0) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      ends.kind = OldEnds::kFrom;
      ends.at = hi;
      return ends;
    }
    int firstStar = 0;
    while (old[firstStar] != '*') ++firstStar;
    int runEnd = firstStar, questions = 0;
    while (runEnd < length && (old[runEnd] == '*' || old[runEnd] == '?')) {
      questions += old[runEnd++] == '?';
    }
    if (runEnd > lastStar) {  // one star run: a literal before it (maybe empty), one after it
      if (!FitsAt(old, firstStar, sp_)) return ends;
      ends.kind = OldEnds::kLastLiteral;
      ends.renamer = this;
      ends.literal = old + runEnd;
      ends.literalLength = length - runEnd;
      ends.at = sp_ + firstStar + questions + ends.literalLength;
      return ends;
    }
    const int r = Counted(old, length, s_ + sp_, sEnd - sp_, match_ | PM_PREFIX | PM_INNER);
    if (r >= 0) {
      ends.kind = OldEnds::kExactly;
      ends.at = sp_ + r;
    }
    return ends;
  }

  bool Put(const Ch* text, int length) {
    if (length > limit_ - n_) return false;
    for (int k = 0; k < length; ++k) out_[n_++] = text[k];
    return true;
  }

  // Whether d[dFrom..dTo) matches s[sFrom..sTo) whole. The steps only move forward, so a
  // table from the current positions on answers every later question about the same stretch.
  bool Matches(int dFrom, int dTo, int sFrom, int sTo) {
    if (!tails_.Holds(dFrom, dTo, sFrom, sTo) &&
        !tails_.Build(d_, dFrom, dTo, s_, sFrom < sp_ ? sFrom : sp_, sTo,
                      (match_ & PM_IGNORECASE) != 0)) {
      return Counted(d_ + dFrom, dTo - dFrom, s_ + sFrom, sTo - sFrom, match_) == 0;
    }
    return tails_.Matches(dFrom, sFrom, match_);
  }

  bool Question(int& i) {
    if (sp_ >= sl_ || (!noDots_ && s_[sp_] == '.')) return false;
    if (!Put(s_ + sp_, 1)) return false;
    ++sp_;
    ++dp_;
    ++i;
    return true;
  }

  bool Stars(int& i) {
    const int run = i;
    while (t_[i] == '*') ++i;
    const int tail = i;
    while (t_[i] != 0 && t_[i] != '|' && (noDots_ || t_[i] != '.')) ++i;
    const int tailLength = i - tail;
    const int starDp = dp_;
    dp_ += i - run;
    if (t_[i] == 0) {  // the rest of the source, then the tail as ordinary elements
      if (!Put(s_ + sp_, sl_ - sp_)) return false;
      sp_ = sl_;
      dp_ = starDp + (tail - run);
      i = tail;
      return true;
    }
    const Segment seg = SegmentAt(starDp);
    if (t_[i] == '.') {
      if (!Put(s_ + sp_, seg.sourceEnd - sp_)) return false;
      sp_ = seg.sourceEnd;
      return Put(t_ + tail, tailLength);
    }
    // Before a replacement part: the source up to where the rest of the segment matches.
    const int rFrom = dp_;
    int p = seg.sourceEnd;
    if (rFrom < seg.targetEnd) {
      for (int k = sp_; k <= seg.sourceEnd; ++k) {
        if (Matches(rFrom, seg.targetEnd, k, seg.sourceEnd)) {
          p = k;
          break;
        }
      }
    }
    const int copied = p - sp_;
    if (!Put(s_ + sp_, copied)) return false;
    sp_ = p;
    // Trailing dots of the tail that pair with dots ending the copied text are not repeated.
    int keep = tailLength;
    for (int k = copied - 1;
         keep > 0 && k >= 0 && t_[tail + keep - 1] == '.' && s_[sp_ - copied + k] == '.'; --k) {
      --keep;
    }
    return Put(t_ + tail, keep);
  }

  bool Dot(int& i) {
    sp_ = SegmentAt(dp_).sourceEnd;
    ++dp_;
    ++i;
    if (t_[i] == 0) return true;
    int k = i;
    while (t_[k] == '*') ++k;
    const bool onlyStars = t_[k] == 0;
    if (sp_ >= sl_ && onlyStars) return true;
    const Ch dot = '.';
    if (sp_ < sl_ && s_[sp_] == '.') ++sp_;
    return Put(&dot, 1);
  }

  bool Literal(int& i) {
    const int start = i;
    while (t_[i] != 0 && t_[i] != '?' && t_[i] != '*' && t_[i] != '|' &&
           (noDots_ || t_[i] != '.')) {
      ++i;
    }
    const Segment seg = SegmentAt(dp_);
    dp_ += i - start;
    const int rTo = seg.targetEnd > dp_ ? seg.targetEnd : dp_;
    // The longest prefix of the segment whose remainder the rest of the segment matches.
    for (int from = seg.sourceEnd; from >= sp_; --from) {
      if (Matches(dp_, rTo, from, seg.sourceEnd)) {
        sp_ = from;
        return Put(t_ + start, i - start);
      }
    }
    return false;
  }

  bool Replacement(int& i) {
    const int old = i + 1;
    int mid = old;
    while (t_[mid] != 0 && t_[mid] != '|') ++mid;
    if (t_[mid] != '|') return false;
    int close = mid + 1;
    while (t_[close] != 0 && t_[close] != '|') ++close;
    if (t_[close] != '|') return false;
    const int oldLength = mid - old;
    const Segment seg = SegmentAt(dp_);
    const int g = seg.targetEnd - dp_;
    bool hasStar = false;
    for (int k = old; k < mid; ++k) hasStar = hasStar || t_[k] == '*';
    // Stars leading old count as one.
    int o = old;
    while (o + 1 < mid && t_[o] == '*' && t_[o + 1] == '*') ++o;
    const int ol = mid - o;
    if (!hasStar) {
      if (oldLength > sl_ - sp_ || Wild(t_ + old, oldLength, s_ + sp_, oldLength, match_) != 0)
        return false;
      sp_ += oldLength;
    } else if (oldLength == g) {
      const int m = Wild(t_ + o, ol, s_ + sp_, seg.sourceEnd - sp_, match_ | PM_PREFIX);
      if (m <= 0 && !(ol == 1 && t_[o] == '*')) return false;
      if (m > 0) sp_ += m;
    } else if (oldLength < g) {
      const OldEnds ends = FindOldEnds(t_ + o, ol, seg.sourceEnd);
      int end = seg.sourceEnd;
      for (; end >= sp_; --end) {
        if (ends.Has(end) && Matches(dp_ + oldLength, seg.targetEnd, end, seg.sourceEnd)) break;
      }
      if (end < sp_) return false;
      sp_ = end;
    } else {
      return false;
    }
    dp_ += oldLength;
    i = close + 1;
    return Put(t_ + mid + 1, close - mid - 1);
  }

  const Ch* t_;
  const Ch* s_;
  int sl_;
  Ch* out_;
  int limit_;
  bool noDots_;
  DWORD match_;
  const Ch* d_;
  int dl_;
  int n_ = 0;
  int sp_ = 0;
  int dp_ = 0;
  TailMatches<Ch> tails_;
  uint64_t budget_ = 0;
  uint64_t spent_ = 0;
};

template <class Ch>
int RenameT(const Ch* target, int sourceLength, const Ch* source, Ch* output, int outputSize,
            DWORD flags) {
  if (outputSize <= 0 || output == nullptr) return -1;
  output[0] = 0;
  static const Ch kEmpty[1] = {0};
  if (target == nullptr) target = kEmpty;
  if (source == nullptr || sourceLength < 0) sourceLength = 0;
  if (source == nullptr) source = kEmpty;
  if (outputSize == 1) {
    int k = 0;
    while (target[k] == '*') ++k;
    return target[k] == 0 ? 0 : -1;
  }
  const int targetLength = UnitLength(target);
  Ch local[256];
  std::unique_ptr<Ch[]> heap;
  Ch* derived = local;
  int derivedSize = 256;
  if (targetLength > 255) {
    heap.reset(new Ch[static_cast<size_t>(targetLength) + 1]);
    derived = heap.get();
    derivedSize = targetLength + 1;
  }
  const int derivedLength =
      ConvertT(target, derived, derivedSize, RP_STAR_PER_CHAR | (flags & RP_KEEP_PLAIN));
  if ((flags & WR_MATCH_FIRST) != 0) {
    const int sl = UnitLength(source);
    const bool plain = std::find(derived, derived + derivedLength, Ch('\\')) == derived + derivedLength;
    if (plain &&
        !LiteralsAndStarsCanMatch(derived, derivedLength, source, sl, (flags & PM_IGNORECASE) != 0))
      return -1;
    if (Pattern(derived, derivedLength, source, sl, flags & PM_IGNORECASE) != 0) return -1;
  }
  Renamer<Ch> renamer(target, source, sourceLength, output, outputSize - 1, flags, derived,
                      derivedLength);
  const int n = renamer.Run();
  output[n < 0 ? 0 : n] = 0;
  return n;
}

}  // namespace

int WildRename(const char* target, int sourceLength, const char* source, char* output,
               int outputSize, DWORD flags) {
  return RenameT(target, sourceLength, source, output, outputSize, flags);
}
int WildRenameW(const WCHAR* target, int sourceLength, const WCHAR* source, WCHAR* output,
                int outputSize, DWORD flags) {
  return RenameT(target, sourceLength, source, output, outputSize, flags);
}
int ConvertRenamePattern(const char* target, char* output, int outputSize, DWORD flags) {
  return ConvertT(target, output, outputSize, flags);
}
int ConvertRenamePatternW(const WCHAR* target, WCHAR* output, int outputSize, DWORD flags) {
  return ConvertT(target, output, outputSize, flags);
}
