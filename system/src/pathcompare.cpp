// Path comparison through collation weights, plain and natural, terminated and counted, for
// narrow and wide paths. Numbers of the natural forms are read in 64 bits; longer decimal runs
// are compared by their significant digits, so no overflow can turn an order around.
#include "system/pathcompare.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/kernel/paths.h"
#include "system/normalise.h"
#include "textlib/casecmp.h"
#include "textlib/inttext.h"

namespace {

// Orders two paths character by character through 256-entry weight tables, one folding case and
// one keeping it. The public forms wrap their texts in Views, terminated or counted, and hand them
// to the one Compare loop, where the natural forms read digit runs as numbers. At the first
// difference Decide looks ahead in both paths and puts the one whose differing level is its last
// before the one that goes deeper; the weights count only when that is equal. ComparePaths can
// expand and normalise copies of its paths first.
constexpr std::array<WORD, 256> MakeTable(bool keepCase) {
  std::array<WORD, 256> t{};
  // The high byte gives the character's place and the low byte leaves room for finer steps; 255 *
  // 256 = 65280 still fits a WORD.
  for (int c = 0; c < 256; ++c) t[c] = static_cast<WORD>(c * 256);
  t[0] = 0;
  // Sharing the weight 1 makes both separators equal and lower than every character but 0.
  // EndClass recognises separators by this value, so no other entry may have it.
  t['\\'] = t['/'] = 1;
  t['.'] = 2;
  t[' '] = 3;
  t['_'] = 4;
  const char brackets[] = "([{<)]}>";
  for (int i = 0; i < 8; ++i) t[static_cast<unsigned char>(brackets[i])] = static_cast<WORD>(8 + i);
  // These four fall between character 1 (0x100) and character 2 (0x200).
  t[':'] = 0x101;
  t[';'] = 0x102;
  t[','] = 0x103;
  t['|'] = 0x104;
  // The low byte 0x80 marks a digit for IsDigitWeight and occurs in no other entry. The digits
  // keep their order: '0' is 0x3080, '1' is 0x3180.
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<WORD>(c * 256 + 0x80);
  if (!keepCase)
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<WORD>((c + 32) * 256);
  // Accented letters after their base letter; upper-case forms after the capital when case counts.
  struct Run {
    int first, last, base;
  };
  const Run runs[] = {{0xC0, 0xC6, 'a'}, {0xC8, 0xCB, 'e'}, {0xCC, 0xCF, 'i'}, {0xD0, 0xD0, 'd'},
                      {0xD1, 0xD1, 'n'}, {0xD2, 0xD6, 'o'}, {0xD9, 0xDC, 'u'}, {0xDE, 0xDE, 'y'}};
  for (const Run& r : runs) {
    for (int c = r.first; c <= r.last; ++c) {
      // 0xC4 is the fifth of its run, so without case it and 0xE4 both weigh 0x6105, between 'a'
      // (0x6100) and 'b' (0x6200).
      const int step = c - r.first + 1;
      t[c + 0x20] = static_cast<WORD>(r.base * 256 + step);
      t[c] = static_cast<WORD>((keepCase ? r.base - 32 : r.base) * 256 + step);
    }
  }
  t[0xC7] = t[0xE7] = 0x6701;
  // Without case these three share the weight of the code 0x20 above them; with case they keep
  // their own.
  t[0xD7] = keepCase ? 0xD700 : 0xF700;
  t[0xD8] = keepCase ? 0xD800 : 0xF800;
  t[0xDD] = keepCase ? 0xDD00 : 0xFD00;
  return t;
}

constexpr std::array<WORD, 256> kNoCase = MakeTable(false);
constexpr std::array<WORD, 256> kCase = MakeTable(true);

int Weight(char c, const WORD* table) {
  return table[static_cast<unsigned char>(c)];
}
// Codes above 0xFF weigh 0x10000 and more, after every table entry, and their low byte is 0, so
// none of them passes for a digit.
int Weight(WCHAR c, const WORD* table) {
  return c <= 0xFF ? table[c] : static_cast<int>(c) * 256;
}

bool IsDigitWeight(int w) {
  return (w & 0xFF) == 0x80;
}

int Sign(long long v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// A text and its length (the whole terminated text when counted is false).
template <typename Ch>
struct View {
  const Ch* text;
  int length;  // -1: terminated
  // Past a counted end this gives 0, so a counted text needs no terminator. A terminated view has
  // no such stop, and i must not go beyond its 0.
  Ch At(int i) const { return (length >= 0 && i >= length) ? Ch(0) : text[i]; }
  bool Ended(int i) const { return length >= 0 ? i >= length : text[i] == 0; }
};

// 0 when the path ends at or after i before any separator, 1 when a separator comes first.
template <typename Ch>
int EndClass(const View<Ch>& v, int i, const WORD* table) {
  for (;; ++i) {
    if (v.Ended(i)) return 0;
    const int w = Weight(v.At(i), table);
    if (w == 0) return 0;
    if (w == 1) return 1;
  }
}

// "a\z" comes before "a\b\c" although 'z' weighs more than 'b', because z is the last level of its
// path and b is not.
template <typename Ch>
int Decide(const View<Ch>& a, int i1, const View<Ch>& b, int i2, int order, const WORD* table) {
  const int e1 = EndClass(a, i1, table), e2 = EndClass(b, i2, table);
  return e1 != e2 ? e1 - e2 : Sign(order);
}

// A negative n picks the reader for terminated text; read receives the number of characters used,
// by which Compare moves on.
int64_t ReadNumber(const char* t, int n, int* read) {
  return n < 0 ? TextToInt64A(t, 0, read) : TextToInt64NA(t, n, 0, read);
}
int64_t ReadNumber(const WCHAR* t, int n, int* read) {
  return n < 0 ? TextToInt64W(t, 0, read) : TextToInt64NW(t, n, 0, read);
}

// Orders two runs of decimal digits by value, whatever their length; 2 when either is not all
// decimal digits.
template <typename Ch>
int CompareDigitRuns(const Ch* a, int n1, const Ch* b, int n2) {
  for (int i = 0; i < n1; ++i)
    if (a[i] < '0' || a[i] > '9') return 2;
  for (int i = 0; i < n2; ++i)
    if (b[i] < '0' || b[i] > '9') return 2;
  while (n1 > 0 && a[0] == '0') ++a, --n1;
  while (n2 > 0 && b[0] == '0') ++b, --n2;
  // Without leading zeros the longer run is the greater number: "007" against "12" is one digit
  // against two. Runs of zeros shrink to nothing and are equal.
  if (n1 != n2) return n1 < n2 ? -1 : 1;
  for (int i = 0; i < n1; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

int ICompareTerminated(const char* a, const char* b) {
  return StrICompare(a, b);
}
int ICompareTerminated(const WCHAR* a, const WCHAR* b) {
  return StrICompareW(a, b);
}
int CompareCounted(const char* a, const char* b, int n, BOOL ignoreCase) {
  return MemCompareEx(a, b, n, ignoreCase);
}
int CompareCounted(const WCHAR* a, const WCHAR* b, int n, BOOL ignoreCase) {
  return MemCompareExW(a, b, n, ignoreCase);
}

// Two runs of equal value but different length, compared as text from their starts.
template <typename Ch>
int RunTextCompare(const View<Ch>& a, int i, int c1, const View<Ch>& b, int c2, bool exact) {
  // The terminated form compares up to the ends of both texts and ignores case, not just the
  // digits of the run.
  if (a.length < 0) return Sign(ICompareTerminated(a.text + i, b.text + i));
  const int n = c1 < c2 ? c1 : c2;
  const int r = CompareCounted(a.text + i, b.text + i, n, exact ? FALSE : TRUE);
  // "0" and "00" agree in their first character, so the shorter run comes first.
  return r != 0 ? Sign(r) : Sign(c1 - c2);
}

// Returns -1, 0 or 1. One index serves both texts, since equal numbers are stepped over only when
// their runs are equally long.
template <typename Ch>
int Compare(const View<Ch>& a, const View<Ch>& b, const WORD* table, bool natural, bool exactRuns) {
  const bool counted = a.length >= 0;
  for (int i = 0;;) {
    if (counted && (a.Ended(i) || b.Ended(i)))
      return Sign(static_cast<long long>(a.length) - b.length);
    const int w1 = Weight(a.At(i), table), w2 = Weight(b.At(i), table);
    // A terminated path ends at its 0; a counted plain compare walks over 0 characters.
    if ((!counted || natural) && (w1 == 0 || w2 == 0)) return Sign(w1 - w2);
    // For "f10" and "f9" the plain forms put '1' before '9'; here 10 is greater than 9 and "f10"
    // comes last.
    if (natural && IsDigitWeight(w1) && IsDigitWeight(w2)) {
      int c1 = 0, c2 = 0;
      const uint64_t v1 =
          static_cast<uint64_t>(ReadNumber(a.text + i, counted ? a.length - i : -1, &c1));
      const uint64_t v2 =
          static_cast<uint64_t>(ReadNumber(b.text + i, counted ? b.length - i : -1, &c2));
      // A run of which the reader takes nothing still counts as one character, so the loop moves
      // on.
      if (c1 <= 0) c1 = 1;
      if (c2 <= 0) c2 = 1;
      // Up to 19 characters the 64-bit value is exact; longer decimal runs go by their digits.
      int order = 2;
      if (c1 > 19 || c2 > 19) order = CompareDigitRuns(a.text + i, c1, b.text + i, c2);
      if (order == 2) order = v1 == v2 ? 0 : (v1 < v2 ? -1 : 1);
      if (order == 0 && c1 != c2) order = RunTextCompare(a, i, c1, b, c2, exactRuns);
      if (order != 0) return Decide(a, i + c1, b, i + c2, order, table);
      i += c1;
      continue;
    }
    if (w1 != w2) return Decide(a, i, b, i, w1 - w2, table);
    ++i;
  }
}

template <typename Ch>
int Terminated(const Ch* p1, const Ch* p2, const WORD* table, bool natural) {
  static const Ch kEmpty[1] = {0};
  return Compare(View<Ch>{p1 ? p1 : kEmpty, -1}, View<Ch>{p2 ? p2 : kEmpty, -1}, table, natural,
                 false);
}

template <typename Ch>
int Counted(const Ch* p1, const Ch* p2, int l1, int l2, const WORD* table, bool natural,
            bool exactRuns) {
  static const Ch kEmpty[1] = {0};
  // A negative length makes the text empty here; it does not ask for a terminated one.
  if (p1 == nullptr || l1 < 0) p1 = kEmpty, l1 = 0;
  if (p2 == nullptr || l2 < 0) p2 = kEmpty, l2 = 0;
  return Compare(View<Ch>{p1, l1}, View<Ch>{p2, l2}, table, natural, exactRuns);
}

bool Expand(const char* path, std::string* out) {
  char buffer[MAX_PATH];
  const DWORD n = GetFullPathNameA(path, MAX_PATH, buffer, nullptr);
  // The call returns 0 on failure and the size it needs when the buffer is too small. In both
  // cases Prepare keeps the path it was given.
  if (n == 0 || n >= MAX_PATH) return false;
  out->assign(buffer, n);
  return true;
}
bool Expand(const WCHAR* path, std::u16string* out) {
  WCHAR buffer[MAX_PATH];
  const DWORD n = GetFullPathNameW(path, MAX_PATH, buffer, nullptr);
  if (n == 0 || n >= MAX_PATH) return false;
  out->assign(buffer, n);
  return true;
}

// Expansion comes before normalising, which then works on the full path. A step that fails leaves
// the text of the step before, so a comparison still takes place.
template <typename Ch>
std::basic_string<Ch> Prepare(const Ch* path, bool expand, bool normalise) {
  std::basic_string<Ch> text;
  if (path != nullptr) text = path;
  std::basic_string<Ch> full;
  if (expand && path != nullptr && Expand(path, &full)) text = full;
  if (normalise) {
    Ch buffer[MAX_PATH];
    if (NormalisePath(buffer, text.c_str(), MAX_PATH) >= 0) text = buffer;
  }
  return text;
}

// Each full-path flag acts on its own path, while normalising, case and number order apply to
// both.
template <typename Ch>
int ComparePathsT(const Ch* p1, const Ch* p2, UINT options) {
  const bool normalise = (options & PCMP_NORMALISE) != 0;
  const auto a = Prepare(p1, (options & PCMP_FULL_PATH1) != 0, normalise);
  const auto b = Prepare(p2, (options & PCMP_FULL_PATH2) != 0, normalise);
  const WORD* table = (options & PCMP_NO_CASE) ? kNoCase.data() : kCase.data();
  return Terminated(a.c_str(), b.c_str(), table, (options & PCMP_NATURAL) != 0);
}

}  // namespace

// These are the tables the comparisons use, indexed by the unsigned character code.
const WORD* const CollationTableNoCase = kNoCase.data();
const WORD* const CollationTableCase = kCase.data();

// Each use defines four functions: terminated and counted, narrow and wide. exactWide reaches just
// the wide counted one; the other three ignore case when equal numbers have runs of different
// length.
#define QF_COMPARE_FORMS(Name, table, natural, exactWide)         \
  int Name(const char* p1, const char* p2) {                      \
    return Terminated(p1, p2, table, natural);                    \
  }                                                               \
  int Name(const WCHAR* p1, const WCHAR* p2) {                    \
    return Terminated(p1, p2, table, natural);                    \
  }                                                               \
  int Name##N(const char* p1, const char* p2, int l1, int l2) {   \
    return Counted(p1, p2, l1, l2, table, natural, false);        \
  }                                                               \
  int Name##N(const WCHAR* p1, const WCHAR* p2, int l1, int l2) { \
    return Counted(p1, p2, l1, l2, table, natural, exactWide);    \
  }

QF_COMPARE_FORMS(ComparePathsNoCase, kNoCase.data(), false, false)
QF_COMPARE_FORMS(ComparePathsCase, kCase.data(), false, false)
QF_COMPARE_FORMS(ComparePathsNaturalNoCase, kNoCase.data(), true, false)
QF_COMPARE_FORMS(ComparePathsNatural, kCase.data(), true, true)

int ComparePaths(const char* p1, const char* p2, UINT options) {
  return ComparePathsT(p1, p2, options);
}
int ComparePaths(const WCHAR* p1, const WCHAR* p2, UINT options) {
  return ComparePathsT(p1, p2, options);
}
