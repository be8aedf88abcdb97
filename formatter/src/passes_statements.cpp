// Declarations at the start of a block (an option that changes no line) and the statement
// reader, which reads one declaration-like statement across lines and comment markers and
// describes it with flags.
#include <cctype>
#include <cstring>
#include <string>

#include "engine.h"
#include "passes.h"

int MoveDeclarationsToStart(int sort, int inSector, int onlyCFiles) {
  // The option is on by default but moves nothing: its two lists stay empty.
  (void)sort;
  (void)inSector;
  (void)onlyCFiles;
  CTextList declarations(0);
  CTextList positions(8);
  return 0;
}

namespace {

const char* const kStatementKeywords[] = {"if",    "do",     "for",    "void",  "goto",    "else",
                                          "break", "while",  "switch", "return", "continue"};
const char* const kTypeWords[] = {
    "int",      "HDC",      "char",     "long",    "HWND",    "short",   "signed",
    "time_t",   "size_t",   "BYTE",     "UINT",    "WORD",    "TCHAR",   "DWORD",
    "QWORD",    "ULONG",    "USHORT",   "WPARAM",  "LPARAM",  "LRESULT", "HRESULT",
    "wchar_t",  "__int16",  "__int32",  "__int64", "int16_t", "int32_t", "int64_t",
    "unsigned", "uint16_t", "uint32_t", "uint64_t", "COLORREF", "ULONGLONG"};

// The word points into a line and has no terminator of its own, so the lengths must agree before
// the bytes are compared; "in" does not pass for "int".
template <size_t N>
bool IsOneOf(const char* word, int length, const char* const (&list)[N]) {
  for (const char* entry : list)
    if (static_cast<int>(std::strlen(entry)) == length &&
        std::memcmp(entry, word, static_cast<size_t>(length)) == 0)
      return true;
  return false;
}

// Accepts only markers that begin a comment; one standing for a later line of a block comment does
// not count.
bool IsReadComment(const char* t, int n, int k) {
  const char c = t[k];
  return (c == SIGIL_LINE_COMMENT || c == SIGIL_BLOCK_COMMENT || c == SIGIL_COMMENT_FIRST) &&
         HasMarkerAt(t, n, k);
}

// True when the line holds nothing but one comment marker and whitespace.
bool IsOnlyComment(const char* t, int n) {
  int k = 0;
  while (k < n && IsWhite(t[k])) ++k;
  if (k >= n || !IsReadComment(t, n, k)) return false;
  for (k += MARKER_LENGTH; k < n; ++k)
    if (!IsWhite(t[k])) return false;
  return true;
}

// Index behind the bracket that closes the one at t[k] (opener open, closer close), or -1 when
// it does not close on the line or one of stops comes first.
int MatchingClose(const char* t, int n, int k, char open, char close, const char* stops) {
  int depth = 0;
  for (; k < n; ++k) {
    const char c = t[k];
    // A zero byte in the text also ends the search when stops is given, because strchr finds the
    // terminator of stops.
    if (stops != nullptr && std::strchr(stops, c) != nullptr) return -1;
    if (c == open) ++depth;
    if (c == close && --depth == 0) return k + 1;
  }
  return -1;
}

// The copy: at most capacity characters.
struct Copy {
  char* buffer;
  int capacity;
  int length = 0;
  char last = '\0';
  void Put(const char* s, int n) {
    for (int k = 0; k < n; ++k) {
      if (length < capacity) buffer[length++] = s[k];
      last = s[k];
    }
  }
  void Put(char c) { Put(&c, 1); }
};

}  // namespace

// Both line and pos are input and output. Null pointers or a start out of range return 0 without
// moving them; after that they receive the place where reading stopped, and flags what was
// gathered so far, even when the result is 0.
int ReadStatement(int* line, int* pos, unsigned* flags, char* buffer, int bufferSize) {
  if (line == nullptr || pos == nullptr || flags == nullptr) return 0;
  *flags = 0;
  int i = *line;
  int k = *pos;
  if (i < 0 || i >= LineList.GetCount() || k < 0 || k > LineList.LengthAt(i)) return 0;
  Copy copy = {buffer, buffer != nullptr && bufferSize > 1 ? bufferSize - 1 : 0};
  unsigned f = 0;
  // States: 0 is still in the type, 1 has a word that may be the name, 2 stands behind template
  // arguments, '*' or '&', 3 has the name behind those, and 4 is past a parenthesised part. "CFoo*
  // p;" goes 0, 2, 3 and succeeds at the ';'.
  int state = 0, words = 0, ampersands = 0;
  bool anything = false, afterWord = false;
  int result = 0;
  for (;;) {
    if (LineRecordAt(i)->Kind != LINE_NORMAL) break;
    const char* t = LineList.TextAt(i);
    const int n = LineList.LengthAt(i);
    if (k >= n) {
      if (++i >= LineList.GetCount()) break;
      k = 0;
      const char* u = LineList.TextAt(i);
      if (!anything && LineRecordAt(i)->Kind == LINE_NORMAL && IsOnlyComment(u, LineList.LengthAt(i)))
        break;
      continue;
    }
    // A comment line in front of the first word ends the reading; between the statement's lines it
    // is passed over and copied as a blank.
    if (k == 0 && !anything && IsOnlyComment(t, n)) break;
    const char c = t[k];
    if (IsBlank(c) || c == '\r' || c == '\n') {
      ++k;
      continue;
    }
    if (IsReadComment(t, n, k)) {
      for (k += MARKER_LENGTH; k < n && IsWhite(t[k]);) ++k;
      copy.Put(' ');
      afterWord = false;
      continue;
    }
    if ((std::isalpha(static_cast<unsigned char>(c)) || c == '_') && state <= 2) {
      int e = k;
      while (e < n && IsNameChar(t[e])) ++e;
      const char* word = t + k;
      const int length = e - k;
      // Stops before the word is copied or counted, so pos stays on it. As "void" is listed,
      // "static void f()" gives 0.
      if (IsOneOf(word, length, kStatementKeywords)) break;
      // Whitespace was skipped uncopied; a blank returns only where two names would fuse, so "char
      // * p" is copied as "char*p".
      if (IsNameChar(copy.last)) copy.Put(' ');
      copy.Put(word, length);
      ++words;
      const bool typeWord = IsOneOf(word, length, kTypeWords);
      if (typeWord) f |= STMT_TYPE_WORD;
      if (length == 5 && std::memcmp(word, "const", 5) == 0) f |= STMT_CONST;
      if ((length == 4 && std::memcmp(word, "auto", 4) == 0) ||
          (length == 8 && std::memcmp(word, "register", 8) == 0))
        f |= STMT_AUTO_REGISTER;
      // In "unsigned long x" the type word "long" keeps state 0 and x moves it to 1. A lone word
      // stays at 0, so "x = 5;" is no declaration.
      if (state == 0 && words >= 2 && !typeWord) state = 1;
      else if (state == 2) state = 3;
      anything = afterWord = true;
      k = e;
      continue;
    }
    if (c == '<' && afterWord) {
      const int e = MatchingClose(t, n, k, '<', '>', ";{}");
      if (e < 0) break;
      copy.Put(t + k, e - k);
      if (state == 0) {
        f |= STMT_TEMPLATE;
        state = 2;
      }
      afterWord = false;
      k = e;
      continue;
    }
    afterWord = false;
    if (c == '*' && anything && state < 3) {
      copy.Put('*');
      // Added rather than or-ed, so the flags count the stars: "char** p" adds two units.
      f += STMT_STAR_UNIT;
      state = 2;
      ++k;
      continue;
    }
    // Not taken in state 0, so an expression such as "a & b" ends here with 0.
    if (c == '&' && ampersands == 0 && (state == 1 || state == 2)) {
      copy.Put('&');
      f |= STMT_REFERENCE;
      ampersands = 1;
      state = 2;
      ++k;
      continue;
    }
    if (c == ':' && k + 1 < n && t[k + 1] == ':' && state <= 1) {
      copy.Put("::", 2);
      // The supposed name was a qualifier: in "static CFoo::Bar x", counting restarts at Bar and x
      // becomes the name.
      if (state == 1) {
        f |= STMT_QUALIFIED;
        state = 0;
        words = 0;
      }
      k += 2;
      continue;
    }
    // Needing two words keeps a call such as "f(x);" out, while "CRect r(0, 0);" passes.
    if (c == '(' && state <= 2 && words >= 2) {
      const int e = MatchingClose(t, n, k, '(', ')', ";{}");
      if (e < 0) break;
      int stars = 0, names = 0;
      for (int q = k + 1; q < e - 1; ++q) {
        if (t[q] == '*') ++stars;
        if (IsNameChar(t[q]) && !IsNameChar(t[q - 1])) ++names;
      }
      copy.Put(t + k, e - k);
      k = e;
      int p = k;
      while (p < n && IsBlank(t[p])) ++p;
      // One star and one name followed by a second list, as in "static int (*pf)(int)", make a
      // function pointer.
      const int list = stars == 1 && names == 1 && p < n && t[p] == '('
                           ? MatchingClose(t, n, p, '(', ')', ";{}")
                           : -1;
      if (list > 0) {
        copy.Put(t + p, list - p);
        k = list;
        f |= STMT_FUNCTION_POINTER;
      } else {
        f |= STMT_PAREN_DECLARATOR;
      }
      state = 4;
      continue;
    }
    const bool named = state == 1 || state == 3 || state == 4;
    if (named && (c == '=' || c == ',' || c == ';')) {
      f |= c == '=' ? STMT_AT_INITIALISER : c == ',' ? STMT_AT_COMMA : STMT_AT_SEMICOLON;
      result = 1;
      break;
    }
    // An '=' with no name in front, as in "unsigned int = 0", succeeds without any STMT_AT flag.
    if (c == '=' && (state == 0 || state == 2) && words >= 2) result = 1;
    break;
  }
  // Running off the list leaves the position at the end of the last line, a valid one.
  if (i >= LineList.GetCount()) {
    i = LineList.GetCount() - 1;
    k = LineList.LengthAt(i);
  }
  *line = i;
  *pos = k;
  *flags = f;
  return result;
}
