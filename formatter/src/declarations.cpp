// Shallow recognisers of declarations and function heads: they read words, "::" qualifiers,
// pointer and reference marks and a few delimiters, not a grammar. Used by re-indentation, the
// alignment passes and the function-header passes.
#include <cstring>
#include <string>
#include <string_view>

#include "engine.h"

namespace {

int SkipBlanks(const char* text, int i) {
  while (IsBlank(text[i])) ++i;
  return i;
}

int SkipWord(const char* text, int i) {
  while (IsNameChar(text[i])) ++i;
  return i;
}

// The word at text[i] is exactly word (followed by no name character).
bool IsWordAt(const char* text, int i, const char* word) {
  const size_t length = std::strlen(word);
  return std::strncmp(text + i, word, length) == 0 && !IsNameChar(text[i + length]);
}

bool IsQualifierAt(const char* text, int i) {
  return text[i] == ':' && text[i + 1] == ':';
}

// The first position from from on where s holds one of the chars Set, or npos: the library's
// search looks each char of s up in the set with a call of its own.
template <char... Set>
size_t FindFirstOf(const std::string& s, size_t from) {
  for (size_t k = from; k < s.size(); ++k)
    if (((s[k] == Set) || ...)) return k;
  return std::string::npos;
}

}  // namespace

int IsDeclaration(const char* text) {
  if (text == nullptr) return 0;
  bool qualified = false, pointer = false;
  int words = 0;
  int i = 0;
  for (;;) {
    i = SkipBlanks(text, i);
    if (IsQualifierAt(text, i)) {
      if (qualified || pointer) return 0;
      qualified = true;
      i = SkipBlanks(text, i + 2);
      if (!IsNameChar(text[i])) return 0;
    }
    if (!IsNameChar(text[i])) {
      --words;
      break;
    }
    if (words == 0 && (IsWordAt(text, i, "goto") || IsWordAt(text, i, "return"))) return 0;
    const int wordEnd = SkipWord(text, i);
    i = SkipBlanks(text, wordEnd);
    while (IsQualifierAt(text, i)) {
      if (qualified || pointer) return 0;
      i = SkipBlanks(text, i + 2);
      if (!IsNameChar(text[i])) return 0;
      i = SkipBlanks(text, SkipWord(text, i));
      qualified = true;
    }
    if (text[i] == '*' || text[i] == '&') {
      if (pointer) return 0;
      while (text[i] == '*' || text[i] == '&' || IsBlank(text[i])) ++i;
      pointer = true;
    }
    if (i == wordEnd) break;
    ++words;
  }
  const char end = text[i];
  return words >= 1 && (end == ',' || end == ';' || end == '[' || end == '=') ? 1 : 0;
}

int IsFunctionHead(const char* text) {
  if (text == nullptr) return 0;
  bool qualified = false, pointer = false, lastWasName = false;
  int words = 0;
  int i = 0;
  for (;;) {
    i = SkipBlanks(text, i);
    if (IsQualifierAt(text, i)) {
      if (qualified) return 0;  // a qualified name may follow a pointer mark
      qualified = true;
      i = SkipBlanks(text, i + 2);
      if (!IsNameChar(text[i])) return 0;
    }
    if (IsWordAt(text, i, "__declspec")) {
      i = SkipBlanks(text, i + 10);
      if (text[i] == '(') {
        const char* close = std::strchr(text + i, ')');
        if (close == nullptr) return 0;
        i = static_cast<int>(close - text) + 1;
      }
      lastWasName = false;
      continue;
    }
    if (!IsNameChar(text[i])) break;
    if (words == 0 && (IsWordAt(text, i, "goto") || IsWordAt(text, i, "return"))) return 0;
    i = SkipBlanks(text, SkipWord(text, i));
    ++words;
    lastWasName = true;
    while (IsQualifierAt(text, i)) {
      if (qualified) return 0;  // a qualified name may follow a pointer mark
      i = SkipBlanks(text, i + 2);
      if (!IsNameChar(text[i])) return 0;
      i = SkipBlanks(text, SkipWord(text, i));
      qualified = true;
    }
    if (text[i] == '*' || text[i] == '&') {
      if (pointer) return 0;
      while (text[i] == '*' || text[i] == '&' || IsBlank(text[i])) ++i;
      pointer = true;
      lastWasName = false;
    }
  }
  return text[i] == '(' && words >= 1 && lastWasName ? i : 0;
}

namespace {

// Joined heads longer than this are parsed from their beginning only.
constexpr size_t MAX_HEAD_LENGTH = 2047;

// Tabs and line ends become blanks, comment markers go, literal markers become a blank (their
// digits are no name: they differ from run to run), default values are removed.
// The chars NormaliseHead acts on; it passes over every other one.
struct HeadStops {
  bool stop[256] = {};
  constexpr HeadStops() {
    for (const char c : {'\t', '\r', '\n', '=', SIGIL_LITERAL, SIGIL_LINE_COMMENT,
                         SIGIL_BLOCK_COMMENT, SIGIL_COMMENT_FIRST, SIGIL_COMMENT_MIDDLE,
                         SIGIL_COMMENT_LAST})
      stop[static_cast<unsigned char>(c)] = true;
  }
};
constexpr HeadStops kHeadStops{};

void NormaliseHead(std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    if (!kHeadStops.stop[static_cast<unsigned char>(text[i])]) {
      ++i;
      continue;
    }
    char& c = text[i];
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    if (IsSigil(c) &&
        HasMarkerAt(text.data(), static_cast<int>(text.size()), static_cast<int>(i))) {
      if (c == SIGIL_LITERAL) {
        text.replace(i, MARKER_LENGTH, 1, ' ');
        ++i;
      } else {
        text.erase(i, MARKER_LENGTH);
      }
      continue;
    }
    if (c == '=') {
      const size_t end = FindFirstOf<',', ')'>(text, i);
      text.erase(i, end == std::string::npos ? std::string::npos : end - i);
      continue;
    }
    ++i;
  }
}

// Start of the word that ends at the last name character before position end; -1 if none.
int WordBefore(const std::string& text, int end, int* wordEnd) {
  int k = end - 1;
  while (k >= 0 && !IsNameChar(text[k])) --k;
  if (k < 0) return -1;
  *wordEnd = k + 1;
  while (k >= 0 && IsNameChar(text[k])) --k;
  return k + 1;
}

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    char a = *text, b = *prefix;
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

namespace {
// A single ':' (not one of "::") between a head's ')' and the next '(' starts a constructor's
// initializer list: "X::X(int a) : Base(a)" is named X, not Base.
bool HoldsInitializerColon(const std::string& text, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k) {
    if (text[k] != ':') continue;
    if (k + 1 < to && text[k + 1] == ':') {
      ++k;
      continue;
    }
    return true;
  }
  return false;
}
}  // namespace

namespace {

// The chars a head is read by: 1 whitespace, 2 a char NormaliseHead acts on that is none.
struct HeadChars {
  unsigned char cls[256] = {};
  constexpr HeadChars() {
    for (int c = 0; c < 256; ++c)
      if (HeadStops().stop[c]) cls[c] = 2;
    for (const char c : {' ', '\t', '\r', '\n'}) cls[static_cast<unsigned char>(c)] = 1;
  }
};
constexpr HeadChars kHeadChars{};

// Reads the head whose BLOCK_FUNCDEF lines start at line into text, as one normalised line, and
// finds its name there: *open receives the position of the parameter list's '(', [*start, *end)
// the name's. False when the head has no name.
bool ReadHeadName(int line, std::string& text, size_t* openAt, int* start, int* end) {
  text.clear();
  // Whitespace goes in as the blank NormaliseHead would make of it; with no other char for it
  // to act on, the text is normalised already.
  unsigned seen = 0;
  for (int i = line; i >= 0 && i < LineList.GetCount(); ++i) {
    if (LineRecordAt(i)->BlockClass != BLOCK_FUNCDEF) break;
    // A line set without its line end still ends a word: "s" above "n(" names n, not sn.
    if (i > line && !text.empty() && text.back() != ' ') text += ' ';
    // A run of blanks reads as one: the depth a line is laid out at does not shorten the part
    // of the head that is read.
    // Each run of other chars goes in whole, of each run of whitespace one blank.
    const char* t = LineList.TextAt(i);
    const int n = LineList.LengthAt(i);
    for (int at = 0; at < n;) {
      int e = at;
      for (; e < n; ++e) {
        const unsigned cls = kHeadChars.cls[static_cast<unsigned char>(t[e])];
        if (cls == 1) break;
        seen |= cls;
      }
      text.append(t + at, static_cast<size_t>(e - at));
      if (e >= n) break;
      if (text.empty() || text.back() != ' ') text += ' ';
      for (++e; e < n && kHeadChars.cls[static_cast<unsigned char>(t[e])] == 1;) ++e;
      at = e;
    }
    if (text.size() >= MAX_HEAD_LENGTH) break;
  }
  if (text.size() > MAX_HEAD_LENGTH) text.resize(MAX_HEAD_LENGTH);
  if (seen != 0) NormaliseHead(text);

  size_t open = text.find('(');
  if (open == std::string::npos) return false;
  const size_t next = FindFirstOf<'(', ')'>(text, open + 1);
  if (next != std::string::npos && text[next] == ')') {
    const size_t after = FindFirstOf<'(', ')'>(text, next + 1);
    if (after != std::string::npos && text[after] == '(' &&
        !HoldsInitializerColon(text, next + 1, after))
      open = after;
  }
  int nameEnd = 0;
  int nameStart = WordBefore(text, static_cast<int>(open), &nameEnd);
  if (nameStart < 0) return false;
  if (nameEnd - nameStart >= 11 && StartsWithNoCase(text.c_str() + nameStart, "__attribute")) {
    size_t k = static_cast<size_t>(nameEnd);
    while (k < text.size() && text[k] != '(') ++k;
    int depth = 0;
    for (; k < text.size(); ++k) {
      if (text[k] == '(') ++depth;
      if (text[k] == ')' && --depth == 0) {
        ++k;
        break;
      }
    }
    k = static_cast<size_t>(SkipBlanks(text.c_str(), static_cast<int>(k)));
    if (k < text.size() && IsNameChar(text[k])) {
      k = static_cast<size_t>(
          SkipBlanks(text.c_str(), SkipWord(text.c_str(), static_cast<int>(k))));
      open = k;
      nameStart = WordBefore(text, static_cast<int>(open), &nameEnd);
      if (nameStart < 0) return false;
    }
  }
  *openAt = open;
  *start = nameStart;
  *end = nameEnd;
  return true;
}

// The block every head is read into.
std::string& HeadText() {
  static std::string text;
  return text;
}

}  // namespace

bool FunctionHeadName(int line, std::string& name) {
  std::string& text = HeadText();
  size_t open = 0;
  int nameStart = 0, nameEnd = 0;
  if (!ReadHeadName(line, text, &open, &nameStart, &nameEnd)) return false;
  name.assign(text, static_cast<size_t>(nameStart), static_cast<size_t>(nameEnd - nameStart));
  return true;
}

int ParseFunctionHead(int line, CTextList& names, int* maxWidth, int* returnsValue) {
  // The items go one by one: the list keeps its array, and a pooled list its blocks for the
  // names of the next head (emptying it at once gives both back, head after head).
  names.RemoveRange(0, names.GetCount());
  if (maxWidth != nullptr) *maxWidth = 0;
  if (returnsValue != nullptr) *returnsValue = 0;
  std::string& text = HeadText();
  size_t open = 0;
  int nameStart = 0, nameEnd = 0;
  if (!ReadHeadName(line, text, &open, &nameStart, &nameEnd)) return 0;
  names.InsertData(nameEnd - nameStart, text.data() + nameStart, -1, nullptr);
  int count = 1;

  int returns = 1;
  for (int k = nameStart - 4; k >= 0; --k) {
    if ((text[k] | 0x20) == 'v' && (k == 0 || !IsNameChar(text[k - 1])) &&
        StartsWithNoCase(text.c_str() + k, "void") && !IsNameChar(text[k + 4])) {
      if (text.find('*', static_cast<size_t>(k)) >= static_cast<size_t>(nameStart)) returns = 0;
      break;
    }
  }
  if (returnsValue != nullptr) *returnsValue = returns;

  size_t p = open + 1;
  while (p <= text.size()) {
    const size_t stop = FindFirstOf<'(', ',', ')'>(text, p);
    if (stop == std::string::npos) break;
    int k = static_cast<int>(stop) - 1;
    while (k >= 0 && !IsNameChar(text[k]) && std::strchr("(){}", text[k]) == nullptr) --k;
    int end = k + 1;
    while (k >= 0 && IsNameChar(text[k])) --k;
    if (end > k + 1) {
      names.InsertData(end - (k + 1), text.data() + k + 1, -1, nullptr);
      ++count;
      if (maxWidth != nullptr && end - (k + 1) > *maxWidth) *maxWidth = end - (k + 1);
    }
    size_t at = stop;
    if (text[at] == '(') {
      const size_t close = text.find(')', at);
      if (close == std::string::npos) break;
      at = FindFirstOf<',', ')'>(text, close + 1);
      if (at == std::string::npos) break;
    }
    if (text[at] != ',') break;
    p = at + 1;
  }
  return count;
}
