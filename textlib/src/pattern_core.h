// The matching engine shared by PatternMatch and WildMatch: one template over the unit type
// (char, WCHAR) and the pattern language (with or without backslash escapes). Elements are
// parsed as they are reached, nothing is allocated, and every call runs under a step budget.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "charunit.h"
#include "textlib/casecmp.h"
#include "textlib/charclass.h"
#include "textlib/pattern.h"

namespace textlib_detail {

enum class ElemKind : uint8_t {
  Literal,       // chars compared in one pass, '?' matching any char
  Star,          // a run of '*' and '?'
  Run,           // a run of class or set members that may give chars back
  Word,          // \w, \z
  WordEnd,       // \f
  WordStart,     // \g
  SubjectStart,  // \a
  TextEnd,       // \e
  One,           // one char that passes the test
  Optional,      // one char when it passes the test, else nothing
  Bar,           // \|SET|
  Exact,         // one char compared exactly
  Char,          // one char compared under the case flag (a C escape)
  LineEnd,       // \q
  Bad,           // malformed: never matches
};

enum class CharTestKind : uint8_t { Class, Set, NotSet };

struct Elem {
  ElemKind kind = ElemKind::Bad;
  CharTestKind test = CharTestKind::Class;
  bool emptyOnlyAtStart = false;  // \_ and \- may be empty only at the subject's start
  bool digitFirst = false;        // \z
  int begin = 0;                  // literal: first char; set: first char of the members
  int end = 0;                    // literal: one past its last char; set: index of the closer
  int next = 0;                   // index of the following element
  int minKeep = 1;                // run: the fewest chars it gives back down to
  int questions = 0;              // star run: its number of '?'
  DWORD mask = 0;                 // class tests
  unsigned ch = 0;                // exact and C-escape chars; the closing char of a set
};

// An identifier char for the word flag, \f and \g (16-bit units above 255 count as one).
template <class Ch>
inline bool IsIdent(Ch c) {
  const unsigned u = UnitValue(c);
  if (sizeof(Ch) > 1 && u > 255) return true;
  return (CharClassTable[u] & CC_IDENT_LATIN1) != 0;
}

// Class test of the one-char escapes: a 16-bit unit above 255 is a member of every class.
template <class Ch>
inline bool OneClass(Ch c, DWORD mask) {
  const unsigned u = UnitValue(c);
  if (sizeof(Ch) > 1 && u > 255) return mask != 0;
  return (CharClassTable[u] & mask) != 0;
}

// Class test of the runs: a 16-bit unit above 255 has the class CC_OTHER.
template <class Ch>
inline bool RunClass(Ch c, DWORD mask) {
  return (SpanClass(c) & mask) != 0;
}

inline bool LiteralAt(const char* lit, const char* text, int n, bool fold) {
  return (fold ? MemCompareWild(lit, text, n, TRUE) : MemCompareWildExact(lit, text, n)) == 0;
}
inline bool LiteralAt(const WCHAR* lit, const WCHAR* text, int n, bool fold) {
  return (fold ? MemCompareWildW(lit, text, n, TRUE) : MemCompareWildExactW(lit, text, n)) == 0;
}

// Two char values equal, letters folded as the case-blind compares fold them.
template <class Ch>
inline bool SameChar(unsigned a, unsigned b, bool fold) {
  if (a == b) return true;
  if (!fold) return false;
  const Ch ca = static_cast<Ch>(a);
  const Ch cb = static_cast<Ch>(b);
  if constexpr (sizeof(Ch) == 1) {
    return MemICompare(&ca, &cb, 1) == 0;
  } else {
    return MemICompareW(&ca, &cb, 1) == 0;
  }
}

// The language without escapes: WildMatch.
struct WildLang {
  static constexpr bool kEscapes = false;
  // "*.*" at the end of three or more chars counts as "*".
  template <class Ch>
  static void DropDotStar(const Ch* pat, int* length) {
    const int n = *length;
    if (n >= 3 && pat[n - 3] == '*' && pat[n - 2] == '.' && pat[n - 1] == '*') *length = n - 2;
  }
  // Never called: without escapes there are no sets or masks to read.
  template <class Ch>
  static unsigned Unescape(const Ch*, int, int* used) {
    *used = 1;
    return '\\';
  }
  template <class Ch>
  static DWORD HexMask(const Ch*, int) {
    return 0;
  }
};

// The steps after which a search starts over in the form that remembers what failed.
inline constexpr uint64_t kRememberAfter = uint64_t{1} << 14;

// Two forms of the search, with the same answers: the plain one (kRemember false), which every
// call begins with and most calls end with, and the one that remembers what failed (see fails_),
// which a call takes when the plain one passes kRememberAfter steps.
template <class Ch, class Lang, bool kRemember>
class Matcher {
 public:
  // text is the call's whole text: what failed is kept by positions in it.
  Matcher(uint64_t budget, const Ch* text, int tlen)
      : textBase_(text),
        textLength_(tlen),
        budget_(budget),
        check_(kRemember || budget < kRememberAfter ? budget : kRememberAfter) {}

  // The remembering form: every element of pat (the whole pattern of the call) is parsed once
  // and then read from a table (a long search visits the same elements again and again, and an
  // element such as a set is read member by member each time it is parsed), and the memo of
  // failed tries is set up.
  void Remember(const Ch* pat, int plen, bool fold) {
    static_assert(kRemember);
    base_ = pat;
    fold_ = fold;
    basePlen_ = plen;
    parsed_.assign(static_cast<size_t>(plen), Elem{});
    fails_.assign(static_cast<size_t>(plen), Span{});
    StartMemo();
  }

  // The plain form stopped to start over remembering (exhausted() tells it too).
  bool startOver() const { return startOver_; }

  uint64_t steps() const { return steps_; }
  bool exhausted() const { return exhausted_; }

  // Counts the elements of a pattern; the budget scales with them.
  static int CountElements(const Ch* pat, int plen) {
    int count = 0;
    for (int i = 0; i < plen; i = Parse(pat, i, plen).next) ++count;
    return count;
  }

  // Parses the element that begins at pattern index i (< plen).
  static Elem Parse(const Ch* pat, int i, int plen) {
    Elem e;
    const unsigned c = UnitValue(pat[i]);
    if (c == '*') {
      int j = i;
      for (; j < plen && (pat[j] == '*' || pat[j] == '?'); ++j) {
        if (pat[j] == '?') ++e.questions;
      }
      e.kind = ElemKind::Star;
      e.next = j;
      return e;
    }
    if (!IsEscapeStart(c)) {
      int j = i + 1;
      while (j < plen && pat[j] != '*' && !IsEscapeStart(UnitValue(pat[j]))) ++j;
      e.kind = ElemKind::Literal;
      e.begin = i;
      e.end = j;
      e.next = j;
      return e;
    }
    if constexpr (Lang::kEscapes) {
      return ParseEscape(pat, i, plen);
    } else {
      return e;  // not reached: there are no escapes
    }
  }

  // Matches pat against text (see Algorithms in the header); trailing tells that the caller
  // removed stars from the pattern's end.
  int Match(const Ch* pat, int plen, const Ch* text, int tlen, DWORD flags, bool trailing) {
    const bool prefix = (flags & (PM_PREFIX | PM_INNER)) != 0;
    const int noMatch = (flags & PM_INNER) ? -1 : (prefix ? 0 : 1);
    const bool fold = (flags & PM_IGNORECASE) != 0;
    const bool atStart = (flags & PM_NOT_AT_START) == 0;
    if (!Step()) return noMatch;
    if (plen <= 0) return (prefix || tlen == 0) ? 0 : 1;

    auto wordAt = [&](int x) {
      return x > 0 ? IsIdent(text[x - 1]) : (flags & PM_AFTER_WORDCHAR) != 0;
    };
    auto finish = [&](int total) {
      if (!prefix) return (total == tlen || trailing) ? 0 : 1;
      return trailing ? tlen : total;
    };

    int pos = 0;
    for (int i = 0; i < plen;) {
      if (!Step()) return noMatch;
      if (pos == tlen) {
        if (!EndAccepts(pat, i, plen, wordAt(pos), atStart && pos == 0) || exhausted_) {
          return noMatch;
        }
        return finish(pos);
      }
      const Elem e = ParseAt(pat, i, plen);
      switch (e.kind) {
        case ElemKind::Literal: {
          const int len = e.end - e.begin;
          if (tlen - pos < len || !LiteralAt(pat + e.begin, text + pos, len, fold)) return noMatch;
          pos += len;
          break;
        }
        case ElemKind::Star: {
          if (tlen - pos < e.questions) return noMatch;
          if (e.next == plen) {
            trailing = true;
            return finish(pos);
          }
          // A star that failed in a nested try from one position fails from every later one
          // (its tries from there are a part of those it made): such tries end at once, and a
          // try from an earlier position stops where the failed one began.
          const bool known = kRemember && depth_ > 0;
          const int off = static_cast<int>(text - textBase_);
          const int entry = pos + off;
          int stop = tlen + 1;
          if (known) {
            const Span& s = fails_[Index(pat, i)];
            if (entry >= s.from && entry <= s.to) return noMatch;
            if (s.to == textLength_ - 1 && s.from != kNever) stop = s.from - off + e.questions;
          }
          pos += e.questions;
          int litBegin = e.next;
          int litLen = 0;
          int restAt = e.next;
          if (!IsEscapeStart(UnitValue(pat[e.next]))) {
            const Elem lit = ParseAt(pat, e.next, plen);
            litBegin = lit.begin;
            litLen = lit.end - lit.begin;
            restAt = lit.next;
          }
          const Span* restFails = (!kRemember || restAt == plen) ? nullptr : &fails_[Index(pat, restAt)];
          int start = pos;
          // Before a run that only its longest count can follow, every start inside a run of
          // its members ends the same way as the first one: one try per run of members.
          bool skipRuns = false;
          Elem runAfter;
          if constexpr (Lang::kEscapes) {
            if (litLen == 0) {
              runAfter = ParseAt(pat, restAt, plen);
              skipRuns = runAfter.kind == ElemKind::Run && OnlyLongest(pat, runAfter, plen, fold);
            }
          }
          if constexpr (Lang::kEscapes) {
            // Before a word end the literal can only end where the word ends.
            if (WordEndFollows(pat, restAt, plen)) {
              int run = 0;
              while (pos + run < tlen && IsIdent(text[pos + run])) ++run;
              if (!Step(run)) return noMatch;
              if (run >= litLen) start = pos + run - litLen;
            }
          }
          for (int p = start; tlen - p >= litLen && (!kRemember || p < stop); ++p) {
            if (!Step()) return noMatch;
            // The literal after the star (or the rest's first one) starts by its latest start.
            if (kRemember && p + off > latest_[Index(pat, e.next)]) break;
            if (litLen > 0 && !LiteralAt(pat + litBegin, text + p, litLen, fold)) continue;
            const int after = p + litLen;
            if (restAt == plen) {
              if (prefix) return finish(after);
              if (after == tlen || trailing) return 0;
              continue;
            }
            if (kRemember && after + off >= restFails->from && after + off <= restFails->to) {
              p = restFails->to - off - litLen;  // the rest fails up to there
              continue;
            }
            const int r = Nested(pat, restAt, plen, text, after, tlen, flags);
            if (exhausted_) return noMatch;
            if (r >= 0) return finish(after + r);
            if (skipRuns && p < tlen && RunTest(pat, runAfter, text[p], fold)) {
              p = RunEnd(pat + restAt, pat + restAt, runAfter, text, p, tlen, fold);
              if (exhausted_) return noMatch;
              // (the member run's end gives the same answer too)
            }
          }
          if (known) fails_[Index(pat, i)] = Span{entry, textLength_ - 1};
          return noMatch;
        }
        case ElemKind::Run: {
          const int n = RunEnd(pat + i, pat, e, text, pos, tlen, fold) - pos;
          if (exhausted_) return noMatch;
          if (n == 0 && e.emptyOnlyAtStart && !(atStart && pos == 0)) return noMatch;
          if (e.next < plen && n >= e.minKeep) {
            // A run that took the rest of the text keeps it when nothing more is needed there.
            const bool endOk =
                pos + n == tlen && EndAccepts(pat, e.next, plen, wordAt(pos + n), false);
            if (exhausted_) return noMatch;
            if (!endOk) {
              // Only a count after which the rest's first literal char fits is worth a try.
              const bool litNext = !IsEscapeStart(UnitValue(pat[e.next])) && pat[e.next] != '*';
              const int lowest = OnlyLongest(pat, e, plen, fold) ? n : e.minKeep;
              // A run that failed in a nested try from a position fails from every later one in
              // the same stretch of members (its counts from there are a part of those it
              // tried): such tries end at once, and a try from an earlier position leaves out
              // the counts already tried.
              const bool known = kRemember && depth_ > 0;
              const int off = static_cast<int>(text - textBase_);
              int c = n;
              if (known) {
                const Span& s = fails_[Index(pat, i)];
                if (pos + off >= s.from && pos + off <= s.to) return noMatch;
                if (s.to == pos + off + n && s.from != kNever) {
                  if (lowest == n) return noMatch;
                  c = s.from - off - pos + lowest - 1;
                }
              }
              const Span* nextFails = kRemember ? &fails_[Index(pat, e.next)] : nullptr;
              for (; c >= lowest; --c) {
                if (kRemember && pos + c + off > latest_[Index(pat, e.next)]) {
                  c = latest_[Index(pat, e.next)] - off - pos + 1;  // the rest's literals need room
                  continue;
                }
                if (!Step()) return noMatch;
                if (litNext &&
                    (pos + c >= tlen || !LiteralAt(pat + e.next, text + pos + c, 1, fold))) {
                  continue;
                }
                if (kRemember && pos + c + off >= nextFails->from && pos + c + off <= nextFails->to) {
                  c = nextFails->from - off - pos;  // the rest fails down to there
                  continue;
                }
                const int r = Nested(pat, e.next, plen, text, pos + c, tlen, flags);
                if (exhausted_) return noMatch;
                if (r >= 0) return finish(pos + c + r);
              }
              if (known) fails_[Index(pat, i)] = Span{pos + off, pos + off + n};
              return noMatch;
            }
          }
          pos += n;
          break;
        }
        case ElemKind::Word: {
          if (wordAt(pos)) return noMatch;
          int n = 0;
          while (pos + n < tlen && RunClass(text[pos + n], CC_IDENT_LATIN1)) ++n;
          if (!Step(n)) return noMatch;
          if (n == 0) return noMatch;
          if (e.digitFirst && !(text[pos] >= '0' && text[pos] <= '9')) return noMatch;
          pos += n;
          break;
        }
        case ElemKind::WordEnd:
          if (!wordAt(pos) || IsIdent(text[pos])) return noMatch;
          break;
        case ElemKind::WordStart:
          if (wordAt(pos) || !IsIdent(text[pos])) return noMatch;
          break;
        case ElemKind::SubjectStart:
          if (!(atStart && pos == 0)) return noMatch;
          break;
        case ElemKind::TextEnd:
          return noMatch;  // text remains
        case ElemKind::One:
          if (!CharTest(pat, e, text[pos], fold)) return noMatch;
          ++pos;
          break;
        case ElemKind::Optional:
          if (CharTest(pat, e, text[pos], fold)) ++pos;
          break;
        case ElemKind::Bar: {
          if (e.next == plen) {
            int n = 0;
            while (pos + n < tlen && !InSet(pat, e, UnitValue(text[pos + n]), fold)) ++n;
            if (!Step(n)) return noMatch;
            pos += n;
            break;
          }
          // The tries of a bar that failed in a nested try, from its position to the first
          // member, cover those of every later position up to that member.
          const bool known = kRemember && depth_ > 0;
          const int off = static_cast<int>(text - textBase_);
          int stopAt = tlen + 1;
          if (known) {
            const Span& s = fails_[Index(pat, i)];
            if (pos + off >= s.from && pos + off <= s.to) return noMatch;
            if (s.from != kNever) stopAt = s.from - off;
          }
          const Span* nextFails = kRemember ? &fails_[Index(pat, e.next)] : nullptr;
          for (int x = pos;; ++x) {
            // From behind the latest start of the rest's literals no try can succeed.
            if (kRemember && x + off > latest_[Index(pat, e.next)]) {
              if (known) fails_[Index(pat, i)] = Span{pos + off, x + off};
              return noMatch;
            }
            if (kRemember && x == stopAt) {  // the failed bar's tries follow on
              fails_[Index(pat, i)].from = pos + off;
              return noMatch;
            }
            if (!Step()) return noMatch;
            bool stop = x == tlen || InSet(pat, e, UnitValue(text[x]), fold);
            if (kRemember && x + off >= nextFails->from && x + off <= nextFails->to) {
              // The rest fails up to there: the bar goes on to its first member.
              const int last = std::min(nextFails->to - off, tlen);
              const int from = x;
              while (!stop && x < last && x + 1 != stopAt) {
                ++x;
                stop = x == tlen || InSet(pat, e, UnitValue(text[x]), fold);
              }
              if (!Step(static_cast<uint64_t>(x - from))) return noMatch;
              if (!stop) continue;
            } else {
              const int r = Nested(pat, e.next, plen, text, x, tlen, flags);
              if (exhausted_) return noMatch;
              if (r >= 0) return finish(x + r);
            }
            if (stop) {
              if (known) fails_[Index(pat, i)] = Span{pos + off, x + off};
              return noMatch;
            }
          }
        }
        case ElemKind::Exact:
          if (UnitValue(text[pos]) != e.ch) return noMatch;
          ++pos;
          break;
        case ElemKind::Char:
          if (!SameChar<Ch>(e.ch, UnitValue(text[pos]), fold)) return noMatch;
          ++pos;
          break;
        case ElemKind::LineEnd: {
          // 8-bit bytes from 0x80 up count as below LF.
          auto above = [](unsigned u, unsigned limit) {
            return u >= limit && (sizeof(Ch) > 1 || u < 0x80);
          };
          const unsigned u = UnitValue(text[pos]);
          if (above(u, 0x0D) && pos + 1 < tlen && text[pos + 1] == '\n') {
            pos += 2;
          } else if (above(u, 0x0A)) {
            pos += 1;
          } else {
            return noMatch;
          }
          break;
        }
        case ElemKind::Bad:
          return noMatch;
      }
      i = e.next;
    }
    return finish(pos);
  }

 private:
  static constexpr bool IsEscapeStart(unsigned c) { return Lang::kEscapes && c == '\\'; }

  bool Step(uint64_t n = 1) {
    steps_ += n;
    if (steps_ > check_) Checkpoint();
    return !exhausted_;
  }

  // Past the budget the search is over; the plain form stops after kRememberAfter steps to
  // start over. (Out of line: Step stays small enough to inline.)
  [[gnu::noinline, gnu::cold]] void Checkpoint() {
    if (!kRemember && steps_ <= budget_) startOver_ = true;
    exhausted_ = true;
  }

  // The end of the run of members of run element e (which begins at elem in the pattern) from
  // text index from. Tries at many starts inside one stretch of members would scan it again and
  // again; the last stretch found for each element is remembered, so such tries cost one step.
  int RunEnd(const Ch* elem, const Ch* pat, const Elem& e, const Ch* text, int from, int tlen,
             bool fold) {
    const Ch* start = text + from;
    RunMemo& memo = memo_[(reinterpret_cast<uintptr_t>(elem) / sizeof(Ch)) % kMemoSlots];
    if (memo.elem == elem && start >= memo.from && start <= memo.end) {
      Step();
      return static_cast<int>(memo.end - text);
    }
    const bool known = memo.elem == elem;
    int n = from;
    while (n < tlen && RunTest(pat, e, text[n], fold)) {
      ++n;
      if (known && text + n == memo.from) {  // the remembered stretch follows on
        Step(static_cast<uint64_t>(n - from));
        memo.from = start;
        return static_cast<int>(memo.end - text);
      }
    }
    Step(static_cast<uint64_t>(n - from) + 1);
    memo = RunMemo{elem, start, text + n};
    return n;
  }

  // The rest of the pattern from restAt as a prefix of the text from x: the chars it matched,
  // or -1.
  int Nested(const Ch* pat, int restAt, int plen, const Ch* text, int x, int tlen, DWORD flags) {
    if (exhausted_) return -1;
    if (depth_ >= PM_MAX_NESTING) {
      exhausted_ = true;
      return -1;
    }
    DWORD inner = PM_PREFIX | PM_INNER | PM_NOT_AT_START | (flags & PM_IGNORECASE);
    if (x > 0 ? IsIdent(text[x - 1]) : (flags & PM_AFTER_WORDCHAR) != 0) inner |= PM_AFTER_WORDCHAR;
    if constexpr (kRemember) {
      if (text - textBase_ + x > latest_[Index(pat, restAt)]) return -1;
      if (!failed_.empty() && KnownToFail(pat + restAt, text + x)) return -1;
    }
    ++depth_;
    const int r = Match(pat + restAt, plen - restAt, text + x, tlen - x, inner, false);
    --depth_;
    if (exhausted_) return -1;
    if (kRemember && r < 0 && !failed_.empty()) MarkFailed(pat + restAt, text + x);
    return r;
  }

  // The memo bit of the rest from the element at pat with the text from text.
  size_t MemoBit(const Ch* pat, const Ch* text) const {
    const int row = memoRow_[static_cast<size_t>(pat - base_)];
    return static_cast<size_t>(row) * (static_cast<size_t>(textLength_) + 1) +
           static_cast<size_t>(text - textBase_);
  }
  [[gnu::noinline]] bool KnownToFail(const Ch* pat, const Ch* text) const {
    const size_t bit = MemoBit(pat, text);
    return ((failed_[bit / 64] >> (bit % 64)) & 1) != 0;
  }
  [[gnu::noinline]] void MarkFailed(const Ch* pat, const Ch* text) {
    const size_t bit = MemoBit(pat, text);
    failed_[bit / 64] |= uint64_t{1} << (bit % 64);
  }

  // The memo of failed nested tries: a bit for each element start and text position.
  void StartMemo() {
    std::vector<int> rows(static_cast<size_t>(basePlen_), -1);
    std::vector<int> starts;
    int count = 0;
    for (int i = 0; i < basePlen_; i = ParseAt(base_, i, basePlen_).next) {
      rows[static_cast<size_t>(i)] = count++;
      starts.push_back(i);
    }
    FindLatestStarts(starts);
    const uint64_t bits = static_cast<uint64_t>(count) * (static_cast<uint64_t>(textLength_) + 1);
    if (bits > kMemoBits) return;
    failed_.assign(static_cast<size_t>((bits + 63) / 64), 0);
    memoRow_ = std::move(rows);
  }

  // The rest from an element matches its literals one after the other, so it cannot match from
  // a position behind the last one at which its first literal still leaves room for the others:
  // latest_ holds that position for each element start (kNever: no literal follows). The search
  // for each literal from the right is bounded; where it gives up, the bound stays looser.
  void FindLatestStarts(const std::vector<int>& starts) {
    latest_.assign(static_cast<size_t>(basePlen_), kNever);
    int bound = kNever;
    uint64_t work = 0;
    const uint64_t workLimit = uint64_t{64} * (static_cast<uint64_t>(textLength_) + 1);
    for (size_t k = starts.size(); k-- > 0;) {
      const Elem e = ParseAt(base_, starts[k], basePlen_);
      if (e.kind == ElemKind::Literal && bound >= 0) {
        const int len = e.end - e.begin;
        int q = (bound == kNever ? textLength_ : bound) - len;
        if (q > textLength_ - len) q = textLength_ - len;
        while (q >= 0 && work <= workLimit &&
               !LiteralAt(base_ + e.begin, textBase_ + q, len, fold_)) {
          work += static_cast<uint64_t>(len);
          --q;
        }
        bound = q < 0 ? -1 : q;  // (where the search gave up, no later start fits either)
      }
      latest_[static_cast<size_t>(starts[k])] = bound;
    }
  }

  // Whether the elements from i can match nothing at the end of the text.
  bool EndAccepts(const Ch* pat, int i, int plen, bool word, bool subjectStart) {
    while (i < plen) {
      if (!Step()) return false;
      const Elem e = ParseAt(pat, i, plen);
      switch (e.kind) {
        case ElemKind::Star:
          if (e.questions > 0) return false;
          break;
        case ElemKind::Run:
          if (e.emptyOnlyAtStart && !subjectStart) return false;
          break;
        case ElemKind::WordEnd:
          if (!word) return false;
          break;
        case ElemKind::SubjectStart:
          if (!subjectStart) return false;
          break;
        case ElemKind::TextEnd:
        case ElemKind::Optional:
        case ElemKind::Bar:
          break;
        default:
          return false;
      }
      i = e.next;
    }
    return true;
  }

  // Whether only the longest count of a run can let the rest match: the rest begins with a
  // literal char (or a star without '?' and then a literal char) that is no member of the run and
  // is compared exactly, so every shorter count leaves a member where that char must stand (a
  // star would pass over the members and search on exactly as after the longest count).
  bool OnlyLongest(const Ch* pat, const Elem& run, int plen, bool fold) {
    if (fold || run.next >= plen) return false;
    int j = run.next;
    if (pat[j] == '*') {
      const Elem star = ParseAt(pat, j, plen);
      if (star.questions > 0 || star.next >= plen || IsEscapeStart(UnitValue(pat[star.next]))) {
        return false;
      }
      const Elem lit = ParseAt(pat, star.next, plen);
      if (WordEndFollows(pat, lit.next, plen)) return false;
      j = star.next;
    } else if (IsEscapeStart(UnitValue(pat[j]))) {
      return false;
    }
    return pat[j] != '?' && !RunTest(pat, run, pat[j], false);
  }

  // Whether a \f follows at i with only elements between that can match nothing at the end.
  bool WordEndFollows(const Ch* pat, int i, int plen) {
    while (i < plen) {
      const Elem e = ParseAt(pat, i, plen);
      switch (e.kind) {
        case ElemKind::WordEnd:
          return true;
        case ElemKind::Run:
          if (e.emptyOnlyAtStart) return false;
          break;
        case ElemKind::TextEnd:
        case ElemKind::Optional:
        case ElemKind::Bar:
          break;
        default:
          return false;
      }
      i = e.next;
    }
    return false;
  }

  // One member of a set at index j (before the closer): its value; *next gets the index after.
  static unsigned SetMember(const Ch* pat, int j, int limit, unsigned closer, int* next) {
    if (pat[j] != '\\' || j + 1 >= limit) {
      *next = j + 1;
      return UnitValue(pat[j]);
    }
    if (UnitValue(pat[j + 1]) == closer) {
      *next = j + 2;
      return closer;
    }
    int used = 1;
    const unsigned v = Lang::Unescape(pat + j, limit - j, &used);
    *next = j + (used < 1 ? 1 : used);
    return v;
  }

  static bool InSet(const Ch* pat, const Elem& e, unsigned c, bool fold) {
    for (int j = e.begin; j < e.end;) {
      if (SameChar<Ch>(SetMember(pat, j, e.end, e.ch, &j), c, fold)) return true;
    }
    return false;
  }

  static bool CharTest(const Ch* pat, const Elem& e, Ch c, bool fold) {
    switch (e.test) {
      case CharTestKind::Class:
        return OneClass(c, e.mask);
      case CharTestKind::Set:
        return InSet(pat, e, UnitValue(c), fold);
      case CharTestKind::NotSet:
        return !InSet(pat, e, UnitValue(c), fold);
    }
    return false;
  }

  static bool RunTest(const Ch* pat, const Elem& e, Ch c, bool fold) {
    return e.test == CharTestKind::Class ? RunClass(c, e.mask) : InSet(pat, e, UnitValue(c), fold);
  }

  // A set argument from index j: the members up to the first unescaped closer.
  static void ParseSet(const Ch* pat, int j, int plen, unsigned closer, Elem* e) {
    e->begin = j;
    e->ch = closer;
    while (j < plen) {
      if (UnitValue(pat[j]) == closer) {
        e->end = j;
        e->next = j + 1;
        return;
      }
      SetMember(pat, j, plen, closer, &j);
    }
    e->kind = ElemKind::Bad;  // no closer: the set reaches the pattern's end
    e->end = plen;
    e->next = plen;
  }

  // A class mask argument from index j: hexadecimal digits and an optional closer.
  static void ParseMask(const Ch* pat, int j, int plen, unsigned closer, Elem* e) {
    int digits = 0;
    while (j + digits < plen && OneClassDigit(pat[j + digits])) ++digits;
    e->mask = digits > 0 ? Lang::HexMask(pat + j, digits) : 0;
    j += digits;
    if (j < plen && UnitValue(pat[j]) == closer) ++j;
    e->next = j;
  }

  static bool OneClassDigit(Ch c) {
    const unsigned u = UnitValue(c);
    return u <= 255 && (CharClassTable[u] & CC_HEXDIGIT) != 0;
  }

  static Elem ParseEscape(const Ch* pat, int i, int plen) {
    Elem e;
    if (i + 1 >= plen) {  // a backslash that ends the pattern
      e.kind = ElemKind::Exact;
      e.ch = '\\';
      e.next = i + 1;
      return e;
    }
    const unsigned x = UnitValue(pat[i + 1]);
    e.next = i + 2;
    switch (x) {
      case '.':
      case '+':
      case '_':
      case '-':
        e.kind = ElemKind::Run;
        e.mask = x == '+' ? CC_WHITE : x == '-' ? CC_NEWLINE : CC_BLANK;
        e.minKeep = (x == '_' || x == '-') ? 2 : 1;
        e.emptyOnlyAtStart = x == '_' || x == '-';
        break;
      case 'w':
      case 'z':
        e.kind = ElemKind::Word;
        e.digitFirst = x == 'z';
        break;
      case 'f':
        e.kind = ElemKind::WordEnd;
        break;
      case 'g':
        e.kind = ElemKind::WordStart;
        break;
      case 'a':
        e.kind = ElemKind::SubjectStart;
        break;
      case 'e':
        e.kind = ElemKind::TextEnd;
        break;
      case 'h':
      case 'm':
      case 'o':
      case 'p':
        e.kind = ElemKind::One;
        e.mask = x == 'h' ? CC_HEXDIGIT : x == 'm' ? 0xE : x == 'o' ? CC_IDENT : CC_DIGIT;
        break;
      case '#':
      case '$':
      case '&':
        e.kind = x == '#' ? ElemKind::Run : x == '$' ? ElemKind::Optional : ElemKind::One;
        ParseMask(pat, i + 2, plen, x, &e);
        break;
      case '(':
        e.kind = ElemKind::Optional;
        e.test = CharTestKind::Set;
        ParseSet(pat, i + 2, plen, ')', &e);
        break;
      case '[':
        e.kind = ElemKind::One;
        e.test = CharTestKind::Set;
        ParseSet(pat, i + 2, plen, ']', &e);
        break;
      case '{':
        e.kind = ElemKind::One;
        e.test = CharTestKind::NotSet;
        ParseSet(pat, i + 2, plen, '}', &e);
        break;
      case '<':
        e.kind = ElemKind::Run;
        e.test = CharTestKind::Set;
        ParseSet(pat, i + 2, plen, '>', &e);
        break;
      case '|':
        e.kind = ElemKind::Bar;
        e.test = CharTestKind::Set;
        ParseSet(pat, i + 2, plen, '|', &e);
        break;
      case '*':
      case '?':
      case '\\':
        e.kind = ElemKind::Exact;
        e.ch = x;
        break;
      case 'q':
        e.kind = ElemKind::LineEnd;
        break;
      default: {
        int used = 1;
        const unsigned v = Lang::Unescape(pat + i, plen - i, &used);
        if (used <= 1) {  // no C escape: a backslash, and the char begins the next element
          e.kind = ElemKind::Exact;
          e.ch = '\\';
          e.next = i + 1;
        } else {
          e.kind = ElemKind::Char;
          e.ch = v;
          e.next = i + used;
        }
        break;
      }
    }
    return e;
  }

  // Parse of the element at pat[i], from the table when there is one. The nested tries match
  // the rest of the same pattern, so every pat given here lies inside the table's pattern and
  // ends where it ends; the element's indexes are kept from the table's start. A parsed element
  // always ends behind its start, so an entry whose next is 0 is not parsed yet.
  Elem ParseAt(const Ch* pat, int i, int plen) {
    if constexpr (!kRemember) return Parse(pat, i, plen);
    const int shift = static_cast<int>(pat - base_);
    const size_t at = static_cast<size_t>(shift + i);
    if (parsed_[at].next == 0) parsed_[at] = Parse(base_, shift + i, basePlen_);
    Elem e = parsed_[at];
    e.begin -= shift;
    e.end -= shift;
    e.next -= shift;
    return e;
  }

  struct RunMemo {
    const Ch* elem = nullptr;  // where the run element begins in the pattern
    const Ch* from = nullptr;  // a stretch of its members in the text
    const Ch* end = nullptr;   // the first non-member after it (or the text's end)
  };
  static constexpr int kMemoSlots = 8;
  RunMemo memo_[kMemoSlots];
  // The remembering form keeps what failed in nested tries, where the rest from an element at
  // a text position always gives the same answer: for a star, a run or a bar a span of
  // positions from which it fails (the last failed try of that element), a bit for each element
  // start and position from which a nested try failed (memoRow_ gives each element start its
  // row in failed_), and the latest starts of the literals (latest_).
  struct Span {
    int from = kNever;  // text positions in the call's whole text
    int to = -1;
  };
  static constexpr int kNever = INT32_MAX;
  static constexpr uint64_t kMemoBits = uint64_t{1} << 26;
  size_t Index(const Ch* pat, int i) const { return static_cast<size_t>(pat - base_ + i); }
  std::vector<Span> fails_;
  std::vector<int> memoRow_;
  std::vector<uint64_t> failed_;
  std::vector<int> latest_;
  bool fold_ = false;
  const Ch* textBase_;
  int textLength_;
  const Ch* base_ = nullptr;
  int basePlen_ = 0;
  std::vector<Elem> parsed_;
  uint64_t budget_;
  uint64_t check_;  // the step count at which Step looks further
  uint64_t steps_ = 0;
  int depth_ = 0;
  bool exhausted_ = false;
  bool startOver_ = false;
};

// One call of a matcher: lengths clamped, the dot-star flag, the trailing stars, the budget.
template <class Ch, class Lang>
int MatchCall(const Ch* pat, int plen, const Ch* text, int tlen, DWORD flags,
              PatternMatchStats* stats) {
  if (pat == nullptr || plen < 0) plen = 0;
  if (text == nullptr || tlen < 0) tlen = 0;
  const bool prefix = (flags & (PM_PREFIX | PM_INNER)) != 0;
  const int noMatch = (flags & PM_INNER) ? -1 : (prefix ? 0 : 1);
  if (stats) *stats = PatternMatchStats{0, 0, FALSE};
  if (plen == 0) return (prefix || tlen == 0) ? 0 : 1;

  if (flags & PM_DROP_DOTSTAR) Lang::DropDotStar(pat, &plen);

  using M = Matcher<Ch, Lang, false>;
  // A pattern that begins with a literal run matches no text that does not begin with it: that
  // is told char by char, up to the first char that differs, before the whole pattern is read
  // (most calls of the engine end here). A call that reports its cost, or folds case, takes the
  // full road.
  if (stats == nullptr && (flags & PM_IGNORECASE) == 0) {
    for (int k = 0; k < plen; ++k) {
      const unsigned c = UnitValue(pat[k]);
      if (c == '*' || (Lang::kEscapes && c == '\\')) break;
      if (k >= tlen || (c != '?' && c != UnitValue(text[k]))) return noMatch;
    }
  }

  // Stars at the end accept the rest of the text. Only a star run that ends the pattern counts
  // (an escaped '*' stays a char).
  int elements = 0;
  int lastBegin = 0;
  bool lastIsStar = false;
  for (int i = 0; i < plen;) {
    const Elem e = M::Parse(pat, i, plen);
    ++elements;
    lastBegin = i;
    lastIsStar = e.kind == ElemKind::Star;
    i = e.next;
  }
  bool trailing = false;
  if (lastIsStar && pat[plen - 1] == '*') {
    while (plen > lastBegin && pat[plen - 1] == '*') --plen;
    trailing = true;
    if (plen == lastBegin) --elements;
  }
  if (plen == 0) return prefix ? tlen : 0;

  const uint64_t perChar = PM_STEP_FACTOR * static_cast<uint64_t>(elements);
  const uint64_t chars = static_cast<uint64_t>(tlen) + 1;
  const uint64_t budget = perChar > UINT64_MAX / chars ? UINT64_MAX : perChar * chars;
  auto run = [&](auto& m) {
    int r = m.Match(pat, plen, text, tlen, flags, trailing);
    if (m.exhausted()) r = noMatch;
    if (stats) *stats = PatternMatchStats{m.steps(), budget, m.exhausted() ? TRUE : FALSE};
    return r;
  };
  {
    M m(budget, text, tlen);
    const int r = run(m);
    if (!m.startOver()) return r;
  }
  // A long search starts over remembering what failed (the engine's calls stay below this). It
  // takes no more steps than the plain one would have taken on from the start, and only its
  // steps are counted.
  Matcher<Ch, Lang, true> m(budget, text, tlen);
  m.Remember(pat, plen, (flags & PM_IGNORECASE) != 0);
  return run(m);
}

}  // namespace textlib_detail
