// Small line-editing helpers shared by the re-indentation and brace passes: reading and replacing
// the text of a LineList item, inserting new items, and the keyword tests these passes share.
// Every index is checked: a line that does not exist reads as an empty, non-code item.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine.h"

namespace lines {

inline int Count() {
  return LineList.GetCount();
}
// (One unsigned compare takes a negative index too; the readers below then read the item
// without the list checking the index again.)
inline bool Exists(int i) {
  return static_cast<uint32_t>(i) < static_cast<uint32_t>(LineList.GetCount());
}
// The record of item i, which exists.
inline const LineRecord* RecordOf(int i) {
  return reinterpret_cast<const LineRecord*>(LineList.UncheckedItem(i));
}
// Kind of item i; -1 when there is no such item.
inline int KindOf(int i) {
  return Exists(i) ? RecordOf(i)->Kind : -1;
}
inline bool IsCode(int i) {
  return KindOf(i) == LINE_NORMAL;
}
// The char behind the blanks that begin item i, read where it stands; 0 when none follows.
inline char FirstAfterBlanks(int i) {
  if (!Exists(i)) return '\0';
  const char* const raw = LineList.UncheckedText(i);
  const int length = LineList.UncheckedLength(i);
  int k = 0;
  while (k < length && IsBlank(raw[k])) ++k;
  return k < length ? raw[k] : '\0';
}
inline int LevelOf(int i) {
  return Exists(i) ? RecordOf(i)->Level : 0;
}
// The text of item i where it stands (empty when there is no such item).
inline std::string_view ViewOf(int i) {
  if (!Exists(i)) return std::string_view();
  return std::string_view(LineList.UncheckedText(i),
                          static_cast<size_t>(LineList.UncheckedLength(i)));
}
inline std::string Text(int i) {
  if (!Exists(i)) return std::string();
  return std::string(LineList.UncheckedText(i), static_cast<size_t>(LineList.UncheckedLength(i)));
}
// The text of item i into out, whose block a loop reuses line after line (empty when there is no
// such item).
inline void TextInto(int i, std::string& out) {
  if (!Exists(i)) {
    out.clear();
    return;
  }
  // (Emptied and appended to: the block is reused without assign's overlap handling.)
  out.clear();
  out.append(LineList.UncheckedText(i), static_cast<size_t>(LineList.UncheckedLength(i)));
}
// The facts of a line's text that LineRecord::Facts keeps in its 24 bits: which of the chars
// ( ) { } = : 0 and the zero char it holds, whether ControlWordBeforeParen holds for it, and the
// '(' of the text less its ')' (in bits 11 to 23, when FACT_BALANCE says it fits there). The
// passes ask for them line after line, most lines several times between two changes of their
// text.
enum LineFact : uint32_t {
  FACT_OPEN_PAREN = 1u << 0,
  FACT_CLOSE_PAREN = 1u << 1,
  FACT_OPEN_BRACE = 1u << 2,
  FACT_CLOSE_BRACE = 1u << 3,
  FACT_EQUALS = 1u << 4,
  FACT_COLON = 1u << 5,
  FACT_ZERO = 1u << 6,
  FACT_DIGIT_ZERO = 1u << 7,
  FACT_CONTROL_WORD = 1u << 8,
  FACT_BALANCE = 1u << 9,
  FACT_READ = 1u << 10,  // the facts are read: never 0
};
// Reads the facts of item i, which exists, into its record and returns them.
uint32_t ReadLineFacts(int i);
// The facts of item i, which exists.
inline uint32_t FactsOf(int i) {
  const uint32_t facts = RecordOf(i)->Facts;
  return facts != 0 ? facts : ReadLineFacts(i);
}
// True when the facts of item i, which exists, are read and tell that its text lacks one of the
// chars whose facts make up mask: a walk that asks every line for a shape that needs them passes
// such a line over without a look at its text (and without reading facts no pass asked for).
inline bool KnownToLack(int i, uint32_t mask) {
  const uint32_t facts = RecordOf(i)->Facts;
  return facts != 0 && (facts & mask) != mask;
}
// HasChar for a char with a fact, for a walk that asks every line once: facts not read yet are
// not read for it, a search of the text tells instead.
inline bool HoldsFactChar(int i, char c, uint32_t fact) {
  if (!Exists(i)) return false;
  const uint32_t facts = RecordOf(i)->Facts;
  if (facts != 0) return (facts & fact) != 0;
  return std::memchr(LineList.UncheckedText(i), c,
                     static_cast<size_t>(LineList.UncheckedLength(i))) != nullptr;
}
// True when the text of item i holds c: a look before a copy of the line is worth making.
inline bool HasChar(int i, char c) {
  if (!Exists(i)) return false;
  const uint32_t fact = c == '('   ? uint32_t{FACT_OPEN_PAREN}
                        : c == ')' ? uint32_t{FACT_CLOSE_PAREN}
                        : c == '{' ? uint32_t{FACT_OPEN_BRACE}
                        : c == '}' ? uint32_t{FACT_CLOSE_BRACE}
                        : c == '=' ? uint32_t{FACT_EQUALS}
                        : c == ':' ? uint32_t{FACT_COLON}
                        : c == 0   ? uint32_t{FACT_ZERO}
                        : c == '0' ? uint32_t{FACT_DIGIT_ZERO}
                                   : uint32_t{0};
  if (fact != 0) return (FactsOf(i) & fact) != 0;
  return std::memchr(LineList.UncheckedText(i), c,
                     static_cast<size_t>(LineList.UncheckedLength(i))) != nullptr;
}
// True when the text of item i holds word (anywhere, as part of a longer word too).
inline bool HasText(int i, std::string_view word) {
  return Exists(i) && std::string_view(LineList.UncheckedText(i),
                                       static_cast<size_t>(LineList.UncheckedLength(i)))
                              .find(word) != std::string_view::npos;
}
// Replaces the text of item i, keeping its record (an equal text is left as it is).
inline void SetText(int i, const std::string& text) {
  if (!Exists(i)) return;
  if (static_cast<size_t>(LineList.UncheckedLength(i)) == text.size() &&
      std::memcmp(LineList.UncheckedText(i), text.data(), text.size()) == 0)
    return;
  SetLineData(i, static_cast<int32_t>(text.size()), text.data());
}
// Inserts a code item at index; returns index.
inline int Insert(int index, const std::string& text, int level = 0, int blockClass = BLOCK_NULL,
                  int sourceLine = 0) {
  const LineRecord record = {LINE_NORMAL, level, blockClass, sourceLine};
  return LineList.InsertData(static_cast<int32_t>(text.size()), text.data(), index, &record);
}
// Inserts an empty item at index; without a record of its own it is the empty line that passes
// insert ("\n", Level 1, BLOCK_NULL, SourceLine 0). Returns index.
inline int InsertEmpty(int index, int level = 1, int blockClass = BLOCK_NULL, int sourceLine = 0) {
  const LineRecord record = {LINE_EMPTY, level, blockClass, sourceLine};
  return LineList.InsertData(1, "\n", index, &record);
}
inline void Remove(int i) {
  if (Exists(i)) LineList.Remove(i);
}

// A name character in the wider sense of the keyword tests: digit, letter, underscore or a
// character of the upper half of the code page.
inline bool IsWordChar(char c) {
  return IsNameChar(c) || static_cast<unsigned char>(c) >= 0xC0;
}
inline int SkipBlanks(const std::string& s, size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return static_cast<int>(i);
}
// Length of the leading tabs and blanks.
inline int Indent(const std::string& s) {
  return SkipBlanks(s, 0);
}
// True when s holds word at pos, not preceded by a word character.
inline bool WordStartsAt(const std::string& s, size_t pos, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  if (pos + n > s.size() || s.compare(pos, n, word) != 0) return false;
  return pos == 0 || !IsWordChar(s[pos - 1]);
}
// The same, and not followed by a word character either.
inline bool WordAt(const std::string& s, size_t pos, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  return WordStartsAt(s, pos, word) && (pos + n >= s.size() || !IsWordChar(s[pos + n]));
}

// Tabs (width 4) and blanks that reach column from column 0.
inline std::string PadToColumn(int column) {
  if (column < 0) column = 0;
  return std::string(static_cast<size_t>(column / ENGINE_TAB_WIDTH), '\t') +
         std::string(static_cast<size_t>(column % ENGINE_TAB_WIDTH), ' ');
}
// Position of the first '{' or '}' of s from `from` on, or npos.
inline size_t FindBrace(const std::string& s, size_t from = 0) {
  if (from >= s.size()) return std::string::npos;
  // The first '{', then a '}' before it.
  const char* const at = s.data() + from;
  const size_t n = s.size() - from;
  const void* open = std::memchr(at, '{', n);
  const size_t before =
      open != nullptr ? static_cast<size_t>(static_cast<const char*>(open) - at) : n;
  const void* close = std::memchr(at, '}', before);
  if (close != nullptr) return from + static_cast<size_t>(static_cast<const char*>(close) - at);
  return open != nullptr ? from + before : std::string::npos;
}
// The control words, in the order the passes that look for their heads take them.
inline constexpr std::string_view kControlWords[] = {"for", "if", "switch", "while"};
// The index in kControlWords of the control word that ends right before t[end] (as part of a
// longer word too), or -1. Their last letters differ, so one at most does.
inline int ControlWordEndingAt(std::string_view t, size_t end) {
  if (end == 0) return -1;
  // The last letter tells the one word that may end there; the letters in front of it follow.
  const auto endsIn = [&](std::string_view word) {
    return end >= word.size() &&
           std::memcmp(t.data() + end - word.size(), word.data(), word.size() - 1) == 0;
  };
  switch (t[end - 1]) {
    case 'r': return endsIn(kControlWords[0]) ? 0 : -1;
    case 'f': return endsIn(kControlWords[1]) ? 1 : -1;
    case 'h': return endsIn(kControlWords[2]) ? 2 : -1;
    case 'e': return endsIn(kControlWords[3]) ? 3 : -1;
    default: return -1;
  }
}
// Whether a control keyword with its parenthesis stands in head: for, if, switch or while, no
// word character in front of it, right before a '(' or the blanks in front of one.
inline bool HoldsControlHead(std::string_view head) {
  for (size_t paren = head.find('('); paren != std::string_view::npos;
       paren = head.find('(', paren + 1)) {
    size_t end = paren;
    while (end > 0 && IsBlank(head[end - 1])) --end;
    const int k = ControlWordEndingAt(head, end);
    if (k < 0) continue;
    const size_t start = end - kControlWords[k].size();
    if (start == 0 || !IsWordChar(head[start - 1])) return true;
  }
  return false;
}
// True when for, if, switch or while ends right before a '(' of t or before the blanks in front
// of one (as part of a longer word too): a line without one holds no control head.
inline bool ControlWordBeforeParen(std::string_view t) {
  for (size_t paren = t.find('('); paren != std::string_view::npos;
       paren = t.find('(', paren + 1)) {
    size_t end = paren;
    while (end > 0 && IsBlank(t[end - 1])) --end;
    if (ControlWordEndingAt(t, end) >= 0) return true;
  }
  return false;
}
// ControlWordBeforeParen for the text of item i (false when there is no such item).
inline bool ControlWordBeforeParen(int i) {
  return Exists(i) && (FactsOf(i) & FACT_CONTROL_WORD) != 0;
}
// The first line of the run of code lines that ends with line i: the next run's walks line up
// a statement that line i stands in from there (they start behind the last line that is no code).
inline int CodeRunStart(int i) {
  while (i > 0 && IsCode(i - 1)) --i;
  return i;
}
// The line a walk over the code run of line i starts from where such a run may begin below a code
// line across empty lines (a '{' it stands below): that code line, or the run's first line.
inline int CodeRunStartBelowCode(int i) {
  const int start = CodeRunStart(i);
  int above = start - 1;
  while (KindOf(above) == LINE_EMPTY) --above;
  return above >= 0 && IsCode(above) ? above : start;
}
// The first and last of the lines from.. whose text is no longer kept[l - from] (-1 both when
// none): the lines a later layout changed.
inline void ChangedLines(int from, const std::vector<std::string>& kept, int* first, int* last) {
  *first = *last = -1;
  for (size_t k = 0; k < kept.size(); ++k) {
    const int l = from + static_cast<int>(k);
    if (Text(l) == kept[k]) continue;
    if (*first < 0) *first = l;
    *last = l;
  }
}
inline int CodeEnd(const std::string& s) {
  return CodeEndBeforeComments(s.c_str(), static_cast<int>(s.size()));
}
// The '(' of the n chars of t less their ')'.
inline int ParenBalance(const char* t, int n) {
  int opens = 0, closes = 0;
  CountCharsBefore(t, n, '(', ')', &opens, &closes);
  return opens - closes;
}
inline int ParenBalance(std::string_view t) {
  return ParenBalance(t.data(), static_cast<int>(t.size()));
}
// True with ParenBalance of the text of item i, which exists, in *balance when its read facts
// tell it; false (nothing read) otherwise.
inline bool KnownParenBalance(int i, int* balance) {
  const uint32_t facts = RecordOf(i)->Facts;
  if ((facts & FACT_BALANCE) == 0) return false;
  *balance = static_cast<int32_t>(facts << 8) >> 19;
  return true;
}
// ParenBalance of the text of item i, which exists.
inline int ParenBalanceOf(int i) {
  const uint32_t facts = FactsOf(i);
  if ((facts & FACT_BALANCE) != 0) return static_cast<int32_t>(facts << 8) >> 19;
  return ParenBalance(LineList.UncheckedText(i), LineList.UncheckedLength(i));
}

}  // namespace lines

// Helpers of the re-indentation pass, open to its tests.
// The class of the block that the '{' at bracePos of text (line's) opens, read back from the
// brace over the lines above it (of every kind) up to the first char that tells it: a '=' makes
// it a definition's, a ')' or ';' a plain block, a "class", "struct", "union" or "enum" word its
// type's.
int ClassifyBlock(const char* text, int bracePos, int line);
// ClassifyBlock's reading, a text at a time, for a pass that reads lines in another order (as
// they will stand once it has moved some of them).
class BlockClassReading {
 public:
  // codeRead: the reading comes from a char of code already, so a "do" or "else" it meets first
  // is no longer the word that ends the statement in front of the brace.
  explicit BlockClassReading(bool codeRead = false) : first_(!codeRead) {}
  // Reads s back from s[p] to its start; true once a char told the class.
  bool Read(const std::string& s, int p);
  // The class told, BLOCK_NORMAL while none is (as for a reading that runs past the first line).
  int Class() const { return class_; }

 private:
  bool Tell(int blockClass) {
    class_ = blockClass;
    return true;
  }
  bool first_;
  int class_ = BLOCK_NORMAL;
};
int FindStatementStart(const char* text, int pos, int line, int* outPos, int minLine);
// True when the text is a message map's last line to the walks ("END_MESSAGE_MAP" and its '('):
// they read no function head back across it.
bool IsEndMessageMap(const std::string& t);
int FindCloseParenBack(const char* text, int pos, int line, int* outPos, int minLine);
// While set, the walk over lines continuing a parenthesis writes the gaps inside a line it moves
// (one without markers) as wide as they stood and encodes them again at the column it puts the
// line at.
extern bool ParenLaysGapsAnew;
// While ParenMovesNoted points at one, the walk over lines continuing a parenthesis notes the
// lines it moves (other than with ParenLaysGapsAnew set): the text each had before the first of
// those moves, and the text the last one left. Moving a noted line that stands as it was left
// (one without markers) again, the walk writes its gaps as wide as they stood before the first
// move (its tabs read at the column it stood at then), encoded at the column it puts the line at.
extern LineTextsBefore* ParenMovesNoted;
// Lines in [from, last] whose parenthesis stays open: the lines that continue it line up
// behind it (the re-indentation's last step, also after later passes join a head's lines).
// Returns the last line written, or -1.
int AlignParenContinuations(int from, int last);
// The line whose open parenthesis the walk of AlignParenContinuations from the top lines up
// line behind, as it walks on to it; line itself when that walk reaches it afresh.
int ParenRunStartAbove(int line);
// The last of the code lines below line i that a walk starting at text t (line i's, or the text
// it gets) lines up behind the parenthesis it leaves open, up to a brace; i when there is none.
int LastParenContinuation(int i, std::string_view t);
int ConvertOldStyleParameters(int closeLine, int closePos, int braceLine, int bracePos, int minLine,
                              int* removed);
