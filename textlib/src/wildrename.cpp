// Wildcard rename: the target is walked element by element while a derived pattern (one char
// per plain target char, the old text of each replacement part) measures how much of the source
// each element stands for, segment by segment between dots. One template for both text forms.
#include "textlib/wildrename.h"

#include <memory>

#include "charunit.h"
#include "textlib/pattern.h"

using textlib_detail::UnitLength;

namespace {

int Wild(const char* p, int pl, const char* t, int tl, DWORD f) {
  return WildMatch(p, pl, t, tl, f);
}
int Wild(const WCHAR* p, int pl, const WCHAR* t, int tl, DWORD f) {
  return WildMatchW(p, pl, t, tl, f);
}
int Pattern(const char* p, int pl, const char* t, int tl, DWORD f) {
  return PatternMatch(p, pl, t, tl, f);
}
int Pattern(const WCHAR* p, int pl, const WCHAR* t, int tl, DWORD f) {
  return PatternMatchW(p, pl, t, tl, f);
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
      if (!ok) return -1;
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

  bool Put(const Ch* text, int length) {
    if (length > limit_ - n_) return false;
    for (int k = 0; k < length; ++k) out_[n_++] = text[k];
    return true;
  }

  bool Matches(int dFrom, int dTo, int sFrom, int sTo) const {
    return Wild(d_ + dFrom, dTo - dFrom, s_ + sFrom, sTo - sFrom, match_) == 0;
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
      int end = seg.sourceEnd;
      for (; end >= sp_; --end) {
        if (Wild(t_ + o, ol, s_ + sp_, end - sp_, match_) == 0 &&
            Matches(dp_ + oldLength, seg.targetEnd, end, seg.sourceEnd)) {
          break;
        }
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
  if ((flags & WR_MATCH_FIRST) != 0 &&
      Pattern(derived, derivedLength, source, UnitLength(source), flags & PM_IGNORECASE) != 0) {
    return -1;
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
