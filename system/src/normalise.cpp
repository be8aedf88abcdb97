// Path normalisation and relative paths as text, for narrow and wide paths. Every function
// builds its result in a work string from copies of its sources, so a destination may overlap
// them.
#include "system/normalise.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"
#include "system/paths.h"

#include "path_chars.h"

namespace {

using system_detail::IsSep;
using system_detail::IsSepOrColon;
using system_detail::Length;
using system_detail::Text;

// Removes '.' and '..' levels from paths by text alone, joins relative paths to a base and works
// out the relative path between two paths, without asking the file system. Normalising and joining
// decide where the root ends and let Normalise walk the levels behind it, while MakeRelativeT
// compares two paths level by level. Results go through Deliver, which writes the whole text or an
// empty one with -1, so no result is cut short. The public functions pass both character types to
// shared templates, and the CString forms run them on a stack buffer before they touch the
// CString.
template <typename Ch>
bool IsLetter(Ch c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Folds ASCII letters only, so accented letters that differ in case count as different in the
// level comparison.
template <typename Ch>
Ch Lower(Ch c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Ch>(c - 'A' + 'a') : c;
}
// A negative length asks for the terminated text to be measured; a null text gives an empty one
// whatever the length says.
template <typename Ch>
Text<Ch> Copy(const Ch* text, int length) {
  if (text == nullptr) return Text<Ch>();
  if (length < 0) length = Length(text);
  return Text<Ch>(text, static_cast<size_t>(length));
}
template <typename Ch>
bool SameNoCase(const Ch* a, const Ch* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The root that normalisation never removes: two separators and the server name (a ':' in it
// does not end it), or the text up to a ':' before the first separator (and one separator more
// when two follow it).
template <typename Ch>
size_t RootOf(const Text<Ch>& p) {
  const size_t n = p.size();
  // "\\srv\share" has the 5 characters "\\srv" as its root; the separator behind them is left to
  // the walk.
  if (n >= 2 && IsSep(p[0]) && IsSep(p[1])) {
    size_t i = 2;
    while (i < n && !IsSep(p[i])) ++i;
    return i;
  }
  for (size_t i = 0; i < n; ++i) {
    if (IsSep(p[i])) return 0;
    if (p[i] == ':') return (i + 2 < n && IsSep(p[i + 1]) && IsSep(p[i + 2])) ? i + 2 : i + 1;
  }
  return 0;
}

template <typename Ch>
bool IsDots(const Text<Ch>& s, size_t start, size_t end, size_t count) {
  if (end - start != count) return false;
  for (size_t i = start; i < end; ++i)
    if (s[i] != '.') return false;
  return true;
}

// Normalises text behind a root of rootLength characters; false when the output would not fit
// in limit characters.
template <typename Ch>
bool Normalise(const Text<Ch>& in, size_t rootLength, size_t limit, Text<Ch>* out) {
  // A turn that goes on leaves the text behind the root ending in a separator, or in a ':' that
  // stopped the backward scan for '..'.
  out->assign(in, 0, rootLength);
  if (out->size() > limit) return false;
  const size_t root = rootLength;
  size_t i = rootLength;
  while (i < in.size()) {
    size_t j = i;
    while (j < in.size() && !IsSep(in[j])) ++j;
    const bool hasSep = j < in.size();
    const Ch sep = hasSep ? in[j] : Ch(0);
    const size_t start = i, end = j;
    i = hasSep ? j + 1 : j;
    const size_t after = out->size() - root;  // output behind the root
    if (IsDots(in, start, end, 1)) {
      // A '.' in the middle is dropped with its separator: "a\.\b" gives "a\b".
      if (hasSep) continue;
      // A '.' at the end takes the separator before it along, "a\." giving "a". Directly behind
      // the root that separator must stay, so "C:\." keeps its dot.
      if (after >= 2) {
        out->pop_back();
        return true;
      }
      out->push_back('.');
      return out->size() <= limit;
    }
    // '..' removes a level only when a non-empty one stands behind the root. Otherwise it falls
    // through to the copy below, so "..\a" and "C:\..\a" come out unchanged.
    if (IsDots(in, start, end, 2) && after >= 2 && !IsSepOrColon((*out)[out->size() - 2])) {
      const size_t prevEnd = out->size() - 1;
      size_t prevStart = prevEnd;
      while (prevStart > root && !IsSepOrColon((*out)[prevStart - 1])) --prevStart;
      // A '.' right behind the root was put there by an earlier '..' and is no level to climb out
      // of, so the next '..' is copied: "a\..\..\b" becomes ".\..\b".
      const bool placeholder = IsDots(*out, prevStart, prevEnd, 1) && prevStart == root;
      if (IsDots(*out, prevStart, prevEnd, 2) || placeholder) {
        out->append(in, start, end - start);
        if (hasSep) out->push_back(sep);
        if (out->size() > limit) return false;
        continue;
      }
      const bool first = prevStart == root;
      if (hasSep) {
        out->resize(prevStart);
        // When the first level goes, a '.' takes its place: "a\..\b" becomes ".\b" and "C:a\..\b"
        // becomes "C:.\b".
        if (first) {
          out->push_back('.');
          out->push_back(sep);
        }
      } else if (first) {
        // Nothing follows the '..' here, so "a\.." gives an empty text.
        out->resize(root);
      } else if (prevStart - 1 == root) {
        // "C:\a\.." gives "C:\."; cutting the separator too would leave "C:", which Windows reads
        // as the drive's current directory.
        out->resize(root + 1);
        out->push_back('.');
      } else {
        // The separator before the removed level goes as well: "C:\a\b\.." gives "C:\a".
        out->resize(prevStart - 1);
      }
      if (out->size() > limit) return false;
      continue;
    }
    out->append(in, start, end - start);
    if (hasSep) out->push_back(sep);
    // The limit holds after each level, so a path whose output is too long midway fails even when
    // a later '..' would shorten it.
    if (out->size() > limit) return false;
  }
  return true;
}

// Returns the length without the terminator, or -1. size counts the terminator, so a size of 10
// takes 9 characters. Without a usable destination nothing is written; after other failures the
// destination holds an empty text.
template <typename Ch>
int Deliver(Ch* dest, int size, bool ok, const Text<Ch>& out) {
  if (size <= 0 || dest == nullptr) return -1;
  if (!ok || out.size() > static_cast<size_t>(size - 1)) {
    dest[0] = 0;
    return -1;
  }
  if (!out.empty()) std::memcpy(dest, out.data(), out.size() * sizeof(Ch));
  dest[out.size()] = 0;
  return static_cast<int>(out.size());
}

template <typename Ch>
int NormaliseText(Ch* dest, const Text<Ch>& in, int size) {
  // Tested before size - 1 is converted, because a size of 0 would turn into the largest size_t
  // and lift the limit.
  if (size <= 0 || dest == nullptr) return -1;
  Text<Ch> out;
  const bool ok = Normalise(in, RootOf(in), static_cast<size_t>(size - 1), &out);
  return Deliver(dest, size, ok, out);
}

// A negative length means an empty source here, unlike in Copy, where it means a terminated one.
template <typename Ch>
int NormalisePathNT(Ch* dest, const Ch* source, int size, int length) {
  if (size <= 0 || dest == nullptr) return -1;
  return NormaliseText(dest, Copy(source, length < 0 ? 0 : length), size);
}

// "C:x" counts as rooted too, so a join normalises it alone and drops the base; ApplyRelativeT
// instead compares the drives first.
template <typename Ch>
bool HasOwnRoot(const Text<Ch>& p) {
  return (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) ||
         (p.size() >= 2 && IsLetter(p[0]) && p[1] == ':');
}

template <typename Ch>
int JoinNormalisedT(Ch* dest, const Ch* base, int size, int baseLength, const Ch* relative,
                    int relativeLength) {
  if (size <= 0 || dest == nullptr) return -1;
  const Text<Ch> b = Copy(base, baseLength);
  Text<Ch> r = Copy(relative, relativeLength);
  if (HasOwnRoot(r)) return NormaliseText(dest, r, size);
  // The relative path continues the walk over the base's levels.
  Text<Ch> joined = b;
  const bool endsInSep = !joined.empty() && IsSep(joined.back());
  const bool startsWithSep = !r.empty() && IsSep(r[0]);
  // The seam gets a separator when neither side has one and loses one when both do. An empty base
  // gets one as well: "" and "x" give "\x".
  if ((joined.empty() || !endsInSep) && !startsWithSep) joined.push_back('\\');
  if (endsInSep && startsWithSep) r.erase(0, 1);
  joined += r;
  Text<Ch> out;
  // The root is measured on the base alone, so nothing in the relative path can lengthen it.
  // "C:\a" and "..\b" join to "C:\a\..\b", which becomes "C:\b".
  const bool ok = Normalise(joined, RootOf(b), static_cast<size_t>(size - 1), &out);
  return Deliver(dest, size, ok, out);
}

// One level as the half-open range [start, end) of its path; the indices hold only for the text
// they were taken from.
struct Level {
  size_t start, end;
  bool sepAfter;
};

// A single separator at the end adds no empty level: "a\b\" gives a and b, both with sepAfter set.
// Doubled separators do add one, so "a\\b" has three levels.
template <typename Ch>
std::vector<Level> LevelsOf(const Text<Ch>& p, size_t from) {
  std::vector<Level> levels;
  size_t i = from;
  while (i < p.size()) {
    size_t j = i;
    while (j < p.size() && !IsSep(p[j])) ++j;
    levels.push_back({i, j, j < p.size()});
    i = j < p.size() ? j + 1 : j;
  }
  return levels;
}

// Stops at 2, the count that marks a server path; 1 is a path from the root of the current drive.
template <typename Ch>
size_t LeadingSeps(const Text<Ch>& p) {
  size_t n = 0;
  while (n < p.size() && n < 2 && IsSep(p[n])) ++n;
  return n;
}

// The base is read as a directory. "C:\a\b" and "C:\a\c\d" share the levels C: and a, so the
// result is "..\c\d"; equal paths give an empty text and 0.
template <typename Ch>
int MakeRelativeT(Ch* dest, const Ch* basePath, const Ch* targetPath, int size, int minimum) {
  if (size <= 0 || dest == nullptr) return -1;
  const Text<Ch> base = Copy(basePath, -1), target = Copy(targetPath, -1);
  const size_t lead = LeadingSeps(base);
  if (LeadingSeps(target) != lead) return Deliver(dest, size, false, Text<Ch>());
  const std::vector<Level> b = LevelsOf(base, lead), t = LevelsOf(target, lead);
  // k must be below both level counts, which the loops below test before they call this.
  auto same = [&](size_t k) {
    const Level& x = b[k];
    const Level& y = t[k];
    return x.end - x.start == y.end - y.start &&
           SameNoCase(base.data() + x.start, target.data() + y.start, x.end - x.start);
  };
  // Each of the first minimum levels must match and be followed by a separator in the target. With
  // a minimum of 2, "C:\a" and "C:\b" fail instead of giving "..\b".
  for (int k = 0; k < minimum; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (i >= b.size() || i >= t.size() || !same(i) || !t[i].sepAfter ||
        (!b[i].sepAfter && i + 1 < b.size()))
      return Deliver(dest, size, false, Text<Ch>());
  }
  size_t common = 0;
  while (common < b.size() && common < t.size() && same(common)) ++common;
  // Another drive or server: no relative path leads there.
  const bool rooted =
      lead == 2 || (!b.empty() && b[0].end > b[0].start && base[b[0].end - 1] == ':');
  // The target comes back whole, leading separators included: "C:\a" and "D:\b" give "D:\b". Two
  // relative paths without a common level go on, "a" and "b" giving "..\b".
  if (common == 0 && rooted && !b.empty() && !t.empty()) return Deliver(dest, size, true, target);
  size_t baseLevels = b.size();
  if (baseLevels > 0 && b.back().start == b.back().end) --baseLevels;  // a trailing separator
  Text<Ch> out;
  // The added levels use '\' whichever separator the paths have; the target's rest keeps its own.
  for (size_t k = common; k < baseLevels; ++k) {
    out.push_back('.');
    out.push_back('.');
    out.push_back('\\');
  }
  if (common < t.size()) out.append(target, t[common].start, Text<Ch>::npos);
  return Deliver(dest, size, true, out);
}

template <typename Ch>
int ApplyRelativeT(Ch* dest, const Ch* basePath, const Ch* relativePath, int size,
                   int protectedLevels) {
  if (size <= 0 || dest == nullptr) return -1;
  const Text<Ch> base = Copy(basePath, -1);
  Text<Ch> relative = Copy(relativePath, -1);
  if (relative.size() >= 2 && IsLetter(relative[0]) && relative[1] == ':') {
    const bool sameDrive =
        base.size() >= 2 && base[1] == ':' && Lower(base[0]) == Lower(relative[0]);
    // "C:\x" and a path on another drive replace the base. "C:x" on a base on C: loses its drive
    // and is then applied like "x".
    if ((relative.size() > 2 && IsSep(relative[2])) || !sameDrive)
      return NormaliseText(dest, relative, size);
    relative.erase(0, 2);
  } else if (relative.size() >= 2 && IsSep(relative[0]) && IsSep(relative[1])) {
    return NormaliseText(dest, relative, size);
  }
  Text<Ch> joined;
  if (!relative.empty() && IsSep(relative[0])) {
    if (protectedLevels > 0) {
      // The count includes the separator behind the kept levels, which is dropped because the
      // relative path brings its own. With two protected levels "C:\a\b" and "\x" give "C:\a\x".
      size_t keep = static_cast<size_t>(PathSkipLevels(base.c_str(), protectedLevels));
      if (keep > 0 && keep <= base.size() && IsSep(base[keep - 1])) --keep;
      joined.assign(base, 0, keep);
    }
    joined += relative;
  } else {
    joined = base;
    if (!joined.empty() && !IsSep(joined.back())) {
      // The last separator in the base sets the style, so "a/b" is continued with '/'.
      Ch sep = '\\';
      for (Ch c : base)
        if (IsSep(c)) sep = c;
      joined.push_back(sep);
    }
    joined += relative;
  }
  // The protected levels act as the root; the separator behind them belongs to the walk.
  size_t root = static_cast<size_t>(
      PathSkipLevels(joined.c_str(), protectedLevels > 1 ? protectedLevels : 1));
  if (root > joined.size()) root = joined.size();
  if (root > 1 && IsSep(joined[root - 1])) --root;
  Text<Ch> out;
  const bool ok = Normalise(joined, root, static_cast<size_t>(size - 1), &out);
  return Deliver(dest, size, ok, out);
}

// The buffer is complete before the CString changes, so a source that points into the old text has
// been read by then.
int SetFrom(CString& text, const char* buffer, int n) {
  if (n < 0) {
    text.Empty();
    return -1;
  }
  text = buffer;
  return n;
}

}  // namespace

// A null source has length 0 and gives an empty text and 0, not -1.
int NormalisePath(char* dest, const char* source, int size) {
  return NormalisePathNT(dest, source, size, Length(source));
}
int NormalisePath(WCHAR* dest, const WCHAR* source, int size) {
  return NormalisePathNT(dest, source, size, Length(source));
}
int NormalisePathN(char* dest, const char* source, int size, int sourceLength) {
  return NormalisePathNT(dest, source, size, sourceLength);
}
int NormalisePathN(WCHAR* dest, const WCHAR* source, int size, int sourceLength) {
  return NormalisePathNT(dest, source, size, sourceLength);
}
int PathJoinNormalised(char* dest, const char* base, int size, int baseLength, const char* relative,
                       int relativeLength) {
  return JoinNormalisedT(dest, base, size, baseLength, relative, relativeLength);
}
int PathJoinNormalised(WCHAR* dest, const WCHAR* base, int size, int baseLength,
                       const WCHAR* relative, int relativeLength) {
  return JoinNormalisedT(dest, base, size, baseLength, relative, relativeLength);
}
int PathMakeRelative(char* dest, const char* base, const char* target, int size,
                     int minimumLevels) {
  return MakeRelativeT(dest, base, target, size, minimumLevels);
}
int PathMakeRelative(WCHAR* dest, const WCHAR* base, const WCHAR* target, int size,
                     int minimumLevels) {
  return MakeRelativeT(dest, base, target, size, minimumLevels);
}
int PathApplyRelative(char* dest, const char* base, const char* relative, int size,
                      int protectedLevels) {
  return ApplyRelativeT(dest, base, relative, size, protectedLevels);
}
int PathApplyRelative(WCHAR* dest, const WCHAR* base, const WCHAR* relative, int size,
                      int protectedLevels) {
  return ApplyRelativeT(dest, base, relative, size, protectedLevels);
}

// The copy takes GetLength() characters but goes on as a terminated text, so a 0 inside the
// CString ends the path there.
int NormalisePathStr(CString& text) {
  const std::string source(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
  return NormalisePathStr(text, source.c_str());
}
int NormalisePathStr(CString& text, const char* source) {
  // Holds 515 characters and the terminator; a longer result gives -1 and an empty CString.
  char buffer[516];
  return SetFrom(text, buffer, NormalisePath(buffer, source, sizeof buffer));
}
int NormalisePathNStr(CString& text, const char* source, int sourceLength) {
  char buffer[516];
  return SetFrom(text, buffer, NormalisePathN(buffer, source, sizeof buffer, sourceLength));
}
int PathMakeRelativeStr(CString& text, const char* base, const char* target, int minimumLevels) {
  // The relative forms take up to 323 characters, fewer than the normalising ones.
  char buffer[324];
  return SetFrom(text, buffer,
                 PathMakeRelative(buffer, base, target, sizeof buffer, minimumLevels));
}
int PathApplyRelativeStr(CString& text, const char* base, const char* relative,
                         int protectedLevels) {
  char buffer[324];
  return SetFrom(text, buffer,
                 PathApplyRelative(buffer, base, relative, sizeof buffer, protectedLevels));
}
