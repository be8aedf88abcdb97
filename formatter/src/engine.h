// The engine's shared model, used by the reader, the writers and every pass: the line list with
// its records, the protected comments and literals behind their markers, the run's settings, and
// the line scanning helpers and declaration recognisers that the passes share.
#pragma once

#include <options/options.h>
#include <textlib/textlib.h>
#include <textlib/textlist.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class InputFile;

// ---- Line model ------------------------------------------------------------------------------

enum LineKind : int32_t {
  LINE_NORMAL = 0,   // code without a line end; comments and literals replaced by markers
  LINE_EMPTY = 1,    // exactly "\n"
  LINE_PREPORZ = 2,  // a directive: every physical line followed by one LF; no markers inside
};

enum BlockClass : int32_t {
  BLOCK_NULL = 0,
  BLOCK_NORMAL = 1,
  BLOCK_FUNC = 2,
  BLOCK_STRUCT = 3,
  BLOCK_CLASS = 4,
  BLOCK_EXTERN = 5,
  BLOCK_DEFINE = 6,
  BLOCK_SWITCH = 7,
  BLOCK_FUNCDEF = 8,
  BLOCK_FUNCHDR = 9,
  BLOCK_NAMESPACE = 10,
};

// Header of every LineList item: four words, the first shared by the facts and the kind.
struct LineRecord {
  LineRecord() = default;
  constexpr LineRecord(int32_t kind, int32_t level, int32_t blockClass, int32_t sourceLine,
                       uint32_t asRead = 0)
      : Kind(kind), Level(level), BlockClass(blockClass), SourceLine(sourceLine), AsRead(asRead) {}

  // What the passes test the text for before they look closer (lines::FactsOf), read when first
  // asked for and kept until the text changes; 0 while unread. SetLineData clears it with
  // AsRead, and so does an edit in place.
  uint32_t Facts : 24 = 0;
  int32_t Kind : 8;  // a LineKind (the top byte: read as one byte)
  int32_t Level;       // indentation in tabs of width 4
  int32_t BlockClass;  // class of the block holding the line
  int32_t SourceLine : 31;  // input line the item came from, 0 for inserted lines
  // 1 on a code line that holds no comment and whose text stands as the reader stored it:
  // re-encoded as read, it comes back as it stands. Whatever replaces or edits the text of a
  // line clears it: SetLineData does (a LineList.SetData of its own would keep the record and
  // the mark with it), an edit in place clears it by hand. A line inserted starts without it.
  uint32_t AsRead : 1 = 0;
};
static_assert(sizeof(LineRecord) == 16, "the line items keep a header of four words");
static_assert(std::is_trivially_copyable_v<LineRecord>, "line items are copied as bytes");

// Header of every ProtectedTextList item.
struct ProtectedRecord {
  int32_t LeadingBlanks;  // continuation line of a block comment: tabs and blanks before its text
  int32_t StarAligned;    // 1 on every item of a multi-line comment whose lines start with '*'
};

// The current file, one item per logical line, header LineRecord.
extern CTextList LineList;
// Item 0 is an empty dummy; every further item is one comment, comment line or literal exactly as
// read (a literal continued over lines keeps its line ends). Header ProtectedRecord.
extern CTextList ProtectedTextList;
// Words whose lines keep their indentation (filled for some header files), sorted, no header.
extern CTextList KeepIndentKeywords;

inline LineRecord* LineRecordAt(int i) {
  return reinterpret_cast<LineRecord*>(LineList.ItemAt(i));
}
inline ProtectedRecord* ProtectedRecordAt(int i) {
  return reinterpret_cast<ProtectedRecord*>(ProtectedTextList.ItemAt(i));
}

// Appends a line item; returns its index. asRead: the text is a code line without a comment
// as the reader encodes it (LineRecord::AsRead).
int AppendLine(int32_t kind, const char* text, int length, int32_t sourceLine,
               bool asRead = false);
// Replaces the text of line i, keeping its record but for AsRead; i, or -1 out of range.
inline int32_t SetLineData(int i, int32_t length, const void* bytes) {
  const int32_t set = LineList.SetData(length, bytes, i, nullptr);
  if (set >= 0) {
    LineRecord* const record = LineRecordAt(i);
    record->AsRead = 0;
    record->Facts = 0;
  }
  return set;
}

// Tab width of the engine's own text: levels and columns are counted in tabs of 4.
constexpr int ENGINE_TAB_WIDTH = 4;

// ---- Protection markers ----------------------------------------------------------------------
// A marker is a sigil, the protected item's index as five digits and the same sigil again.

constexpr char SIGIL_LITERAL = '@';            // string or character literal (or marker look-alike)
constexpr char SIGIL_LINE_COMMENT = '\xB0';    // "°" from "//" to the end of the line
constexpr char SIGIL_BLOCK_COMMENT = '$';      // a block comment closed on its line
constexpr char SIGIL_COMMENT_FIRST = '\xA7';   // "§" first line of a multi-line block comment
constexpr char SIGIL_COMMENT_MIDDLE = '\xB2';  // "²" a middle line: the marker is the whole line
constexpr char SIGIL_COMMENT_LAST = '\xB3';    // "³" the last line, up to "*/"
constexpr int MARKER_LENGTH = 7;
constexpr int MAX_PROTECTED_ITEMS = 99999;

// The six sigils by char value: the marker scans of every pass test each char against it.
struct SigilSet {
  bool in[256] = {};
  constexpr SigilSet() {
    for (const char c : {SIGIL_LITERAL, SIGIL_LINE_COMMENT, SIGIL_BLOCK_COMMENT,
                         SIGIL_COMMENT_FIRST, SIGIL_COMMENT_MIDDLE, SIGIL_COMMENT_LAST})
      in[static_cast<unsigned char>(c)] = true;
  }
};
inline constexpr SigilSet kSigils{};

inline bool IsSigil(char c) {
  return kSigils.in[static_cast<unsigned char>(c)];
}
static_assert(SIGIL_LITERAL == '@' && SIGIL_BLOCK_COMMENT == '$' &&
                  (SIGIL_LINE_COMMENT & 0x80) != 0 && (SIGIL_COMMENT_FIRST & 0x80) != 0 &&
                  (SIGIL_COMMENT_MIDDLE & 0x80) != 0 && (SIGIL_COMMENT_LAST & 0x80) != 0,
              "FindSigil tells the sigils by these char values");
// Position of the first sigil in text[from, end), or end. Every sigil is '@', '$' or a char of
// the upper half: sixteen (in a shorter range eight) chars without one of those are passed over
// at a time.
inline int FindSigil(const char* text, int from, int end) {
#if defined(__SSE2__)
  if (end - from >= 16) {
    const __m128i at = _mm_set1_epi8(SIGIL_LITERAL), dollar = _mm_set1_epi8(SIGIL_BLOCK_COMMENT);
    // A bit for each of the sixteen chars at p that may be a sigil.
    const auto mayHold = [&](const char* p) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i marked = _mm_or_si128(_mm_cmpeq_epi8(c, at), _mm_cmpeq_epi8(c, dollar));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(c, marked)));
    };
    // The first sigil among the chars at p whose bits are set, or -1.
    const auto first = [&](const char* p, unsigned bits) {
      for (; bits != 0; bits &= bits - 1) {
        const int k = std::countr_zero(bits);
        if (IsSigil(p[k])) return static_cast<int>(p + k - text);
      }
      return -1;
    };
    int i = from;
    for (; i + 16 <= end; i += 16) {
      const int found = first(text + i, mayHold(text + i));
      if (found >= 0) return found;
    }
    if (i < end) {
      // The sixteen chars that end the range, less those looked at already.
      const int skip = i - (end - 16);
      const int found = first(text + end - 16, mayHold(text + end - 16) >> skip << skip);
      if (found >= 0) return found;
    }
    return end;
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  // True when the eight chars at p may hold a sigil.
  const auto mayHold = [&](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    const uint64_t at = w ^ (kOnes * static_cast<unsigned char>(SIGIL_LITERAL));
    const uint64_t dollar = w ^ (kOnes * static_cast<unsigned char>(SIGIL_BLOCK_COMMENT));
    return ((w | ((at - kOnes) & ~at) | ((dollar - kOnes) & ~dollar)) & kHigh) != 0;
  };
  int i = from;
  for (;;) {
    for (; i + 8 <= end; i += 8)
      if (mayHold(text + i)) break;
    // Fewer than eight chars left: the last eight of the range, some of them passed over
    // already, tell most of them in one look.
    if (i + 8 > end && i < end && end - from >= 8 && !mayHold(text + end - 8)) return end;
    const int stop = i + 8 < end ? i + 8 : end;
    for (; i < stop; ++i)
      if (IsSigil(text[i])) return i;
    if (i >= end) return end;
  }
}
inline bool IsCommentSigil(char c) {
  return c != SIGIL_LITERAL && IsSigil(c);
}

// True when text[pos] is a sigil repeated six positions on (the form every pass recognises).
inline bool HasMarkerAt(const char* text, int length, int pos) {
  return pos >= 0 && pos + MARKER_LENGTH <= length && IsSigil(text[pos]) &&
         text[pos + MARKER_LENGTH - 1] == text[pos];
}

// The one checked reader of a marker's item number: the protected item index of the marker at
// text[pos] when it has the sigil pair, five decimal digits and names an existing item (1 ..
// count - 1); -1 otherwise, and the characters are then plain text.
// (Inline: the passes call it about a dozen times per line.)
inline int MarkerItemAt(const char* text, int length, int pos) {
  if (!HasMarkerAt(text, length, pos)) return -1;
  int item = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // The first four digits read as one word: each byte '0'..'9' has the high nibble 3, and
    // adding 6 carries into it for none.
    uint32_t w;
    std::memcpy(&w, text + pos + 1, sizeof w);
    const char last = text[pos + 5];
    if ((w & 0xF0F0F0F0u) != 0x30303030u || ((w + 0x06060606u) & 0xF0F0F0F0u) != 0x30303030u ||
        last < '0' || last > '9')
      return -1;
    const uint32_t digits = w - 0x30303030u;  // the first digit in the lowest byte
    const uint32_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FFu;
    item = static_cast<int>(((pairs & 0xFFu) * 100 + (pairs >> 16)) * 10) + (last - '0');
  } else {
    for (int k = 1; k <= 5; ++k) {
      const char c = text[pos + k];
      if (c < '0' || c > '9') return -1;
      item = item * 10 + (c - '0');
    }
  }
  if (item < 1 || item >= ProtectedTextList.GetCount()) return -1;
  return item;
}

// Calls visit(item, sigil) for every marker of a comment (or of any other protected item but a
// literal) in text[0, length), left to right.
template <typename Visit>
void ForEachCommentMarker(const char* text, int length, Visit&& visit) {
  for (int i = FindSigil(text, 0, length); i < length; i = FindSigil(text, i, length)) {
    const int item = MarkerItemAt(text, length, i);
    const char sigil = text[i];
    i += item > 0 ? MARKER_LENGTH : 1;
    if (item > 0 && sigil != SIGIL_LITERAL) visit(item, sigil);
  }
}

// Writes the seven marker characters for item into out.
void MakeMarker(char sigil, int item, char* out);

// Appends a protected item; returns its index, or -1 when the run already holds the most pieces a
// marker can number.
int AddProtectedItem(const char* text, int length, int32_t leadingBlanks, int32_t starAligned);

// Display column after the first length characters of text, from startColumn, tabs every
// tabWidth columns, each marker counted by the width of its protected text as it is written.
int VisualColumn(const char* text, int length, int tabWidth, int startColumn);

// How the continuation line of a block comment behind the marker (sigil, item) at column is
// written: the characters of its protected text left out in front, and in *blank whether one
// blank stands before the rest. Without re-indentation it is written as read.
int WrittenCommentLineStart(char sigil, int item, int column, bool* blank);

// ---- The run ---------------------------------------------------------------------------------

// The settings of one run, copied from Active and Parameter when the run starts.
struct RunSettings {
  int32_t active[OPTION_COUNT];
  int32_t parameter[OPTION_COUNT][OPTION_PARAMETER_COUNT];
  bool On(int slot) const { return active[slot] != 0; }
  int P(int slot, int k) const { return parameter[slot][k]; }
};

// Input path of the running call, whole.
extern std::string CurrentSourcePath;
// Tab width assumed in the input (0: lines are not re-tabbed).
extern int ReadTabWidth;
// The characters that may begin an assigned value, "(~!-+*"; built at the start of every run.
extern CharSet ValueStartChars;
// True while the run's passes re-indent lines (brace mode on): the writers then let star-aligned
// comment lines follow their marker's indentation instead of writing them as read.
extern bool LinesReindented;
// True when the run splits double braces onto lines of their own (OPT_SPLIT_BRACES on): a
// "} else" line then becomes an else line of its own after the else-if join has run.
extern bool BracesSplitInRun;
// True when the run lays out the define family (OPT_DEFINES on): an ifdef or ifndef that a later
// pass of the run writes then gets the define layout at once, as the next run would give it.
extern bool DefinesLaidOutInRun;
// True when the run lays out conditionals (OPT_IFDEFS on): the indentation of an if, ifdef or
// ifndef is then the one that layout gives it behind the define layout.
extern bool IfdefsLaidOutInRun;
// True when the run moves the opening brace of control heads to a line of its own
// (OPT_BRACE_NEW_LINE on): a join that runs before may leave such a brace behind a head.
extern bool ControlBracesMovedInRun;
// True when the run turns block comments at line ends into line comments (OPT_LINE_COMMENTS on).
extern bool LineCommentsConvertedInRun;
// True when the run removes the blanks inside keyword parentheses (OPT_IF_BLANKS on): a line
// that a later pass joins gets that form at once.
extern bool KeywordBlanksRemovedInRun;
// True when the run writes hexadecimal constants in one notation (OPT_HEX_NUMBERS on, in mode
// HexModeInRun): a code line that a later pass makes a directive gets that notation at once.
extern bool HexNumbersNormalizedInRun;
extern int HexModeInRun;
// True when the run joins the lines of definition heads (OPT_JOIN_PARAMETERS on with heads): a
// head that a later pass joins from more lines gets that join at once.
extern bool HeadsJoinedInRun;
// True when the run joins calls over lines (OPT_JOIN_CALLS on): a call that a later pass writes
// from more lines gets that join at once.
extern bool CallsJoinedInRun;
// True when the run removes the empty lines inside function heads (OPT_FUNCTION_BLANK_LINES on
// with its second parameter): a pass that runs before reads the head's lines as following each
// other.
extern bool HeadEmptyLinesRemovedInRun;
// True once the run's last-return rewrite has put the last return of each function body at the
// start of its line: a walk that lays out lines again behind it writes such a line there too, as
// the next run's rewrite leaves it.
extern bool LastReturnsPutAtStart;
// True when the run writes head lines with tight blanks or pointer marks in one style
// (OPT_COMPRESS_FUNCTIONS on with either parameter): a head line that a later pass lines up
// again gets that style at once.
extern bool HeadLinesTightenedInRun;
// True when the run joins a return type on a head line of its own with the name line below it
// (OPT_COMPRESS_FUNCTIONS on): a head that a later pass joins from more lines gets that join at
// once.
extern bool ReturnTypesJoinedInRun;
// True when the run inserts a file header or function header boxes: the first line of the file
// then stands below a box in the next run, and passes that pass over the first item do not.
extern bool BoxesInsertedInRun;
// True when the run puts function header boxes in above the function heads (OPT_FUNCTION_HEADERS
// on).
extern bool FunctionBoxesInsertedInRun;
// True when the run puts in the file box (OPT_FILE_HEADER on), which first drops the empty lines
// at the top of the file: a pass before it that tells lines by how far down they stand then counts
// from the first line that stays.
extern bool FileTopEmptiedInRun;
// True when the run rebuilds the comments above function heads into boxes (OPT_CONVERT_HEADERS
// on): the comment lines in the header columns are what it reads, in this run and the next.
extern bool HeadersConvertedInRun;
// True when the run's wizard clean-up keeps only the first of box rule lines that follow each other
// (OPT_WIZARD_CODE on with its first parameter): a pass before it that writes rules writes no
// second one below another.
extern bool BoxRulesCollapsedInRun;
// True when the run's wizard clean-up tidies message maps (OPT_WIZARD_CODE on with its first
// parameter): a map's first line is what it reads them by, at the start of its line.
extern bool MessageMapsTidiedInRun;
// True when the run indents the line above an if under its variable (OPT_SPECIAL_IFS on): a pass
// behind it that lays such lines out anew gives them that alignment at once.
extern bool SpecialIfsAlignedInRun;
// True when the run aligns the operators of assignments (OPT_LOCAL_ASSIGNS or OPT_GLOBAL_ASSIGNS
// on): the gap in front of a value is what they read, in this run and the next.
extern bool AssignmentsAlignedInRun;
// Which of them is on: the local one takes the lines of every level from 1 on, the global one
// the lines of level 0.
extern bool LocalAssignmentsAlignedInRun;
extern bool GlobalAssignmentsAlignedInRun;
// True when the run lines up the sections of call runs (OPT_BRACKET_SECTIONS on), with the
// option's parameters: a pass behind it that lays such lines out anew gives them that layout.
extern bool BracketSectionsAlignedInRun;
extern int BracketSectionParameters[4];
// True when the run lays out trailing comments (OPT_TRAILING_COMMENTS on), with the option's
// two parameters: a pass before it that reads a comment line reads it where that layout puts it.
extern bool TrailingCommentsLaidOutInRun;
extern int TrailingCommentParameters[2];
// True when the run lines up the '['s of array element runs (OPT_ARRAY_BRACKETS on), with the
// option's first parameter: a pass behind it that writes such a line anew lines it up again.
extern bool ArrayIndexesAlignedInRun;
extern int ArrayIndexReachInRun;
// True when the run aligns the file-level declarations (OPT_GLOBAL_DECLS on), with the option's
// parameters: a pass behind it that lays such lines out anew gives them that alignment again.
extern bool GlobalDeclarationsAlignedInRun;
extern int GlobalDeclarationParameters[4];
// True when the run aligns the declarations in function bodies and blocks (OPT_LOCAL_DECLS on),
// with the option's parameters: a pass behind it that lays such lines out anew gives them that
// alignment again.
extern bool LocalDeclarationsAlignedInRun;
extern int LocalDeclarationParameters[4];
// True when the run sets case labels, or goto labels, apart from the line below them with an
// empty line (their options on with a nonzero "after"); passes that run before that look at the
// label as the empty line that will follow it.
extern bool CaseLabelsSetApartInRun;
extern bool GotoLabelsSetApartInRun;
// The same for the line above the label (their options on with a nonzero "before").
extern bool CaseLabelsSetApartAboveInRun;
extern bool GotoLabelsSetApartAboveInRun;
// True when a later pass of this run will put an empty line below line i (a label set apart).
bool GetsEmptyLineBelowLater(int i);
// True when a later pass of this run will put an empty line above line i (a label set apart).
bool GetsEmptyLineAboveLater(int i);
// The same, with the case labels told by isCaseLabel: a pass that rewrites the lines before the
// label passes run reads them as it will write them.
bool GetsEmptyLineBelowLater(int i, bool (*isCaseLabel)(int));
bool GetsEmptyLineAboveLater(int i, bool (*isCaseLabel)(int));
// True when the code text t[0..n) reads as a case label: "case" or "default" in front of a
// blank, or "default" in front of its ':'.
bool ReadsAsCaseLabel(const char* t, int n);
// The nearest line at or above code line i, in the run of code lines that holds it, that a later
// pass of this run parts from the line above it with an empty line; -1 when there is none. The
// next run's re-indentation lays out the lines from there on as a run of their own.
int LaterEmptyLineSplitAbove(int i);
// Lines read by scans that look ahead of the line a pass stands on, counted so that the tests
// can show the work of a pass growing with the input and not with its square. Never reset by the
// engine.
struct ScanCounts {
  long long parenWalkLines = 0;  // OpenParenReader's walk, a line a step
  long long headBelowLines = 0;  // HeadBelowReader's scans towards the next brace
};
extern ScanCounts ScanWork;
// True when the input's extension is c (any case): old-style parameter lists may be converted.
extern bool CurrentFileIsC;
// True when at least as many lines of the input end in CR LF as in LF: the file writer then ends
// every line in CR LF, else in LF (the platform's own line end, also for input without any).
extern bool FileLineEndIsCrLf;

// Formats input bytes into the lists: set-up, reading and every enabled pass. Returns 0, or -3
// when the input is not formattable (a zero byte, too large, too many protected pieces).
int FormatText(const char* inputPath, const char* data, size_t size, const RunSettings& settings);

// Reads the input bytes (no zero byte among them) into the lists, which it empties first.
// Returns 0, or -3 when the input holds more protected pieces than markers can number.
int ReadSourceText(const char* data, size_t size);
// The same for the bytes of an open file from where it stands, read in pieces. *lineEndsCrLf
// tells whether at least as many of its line ends are CR LF as LF (and there is one). Returns
// 0; -1 when a read fails; -3 for too many protected pieces, a zero byte or more than limit
// bytes (reading stops at the piece that holds the zero or passes the limit).
int ReadSourceFile(InputFile& file, size_t limit, bool* lineEndsCrLf);

// Gives the passes' run values (see passes.h) the settings of the run about to start.
void StartPassRun(const RunSettings& settings);

// Runs every pass whose guard is on, in the fixed order. When ranSteps is given, the number of
// every step that ran is appended to it.
void RunPassTable(const RunSettings& settings, std::vector<int>* ranSteps);

// The writers. Both append one map entry per written physical line (the item's SourceLine).
// The file image ends every line in the input's line end (FileLineEndIsCrLf), without trailing
// blanks outside comments and literals; the preview fills
// PreviewBuffer up to its cut and gives the lines it did not reach entry 0.
void BuildFileImage(std::string& out, std::vector<int32_t>& map);
// The file image written to stream in pieces as it is made, with the same map; false when a
// write fails (what reached the stream is then incomplete).
bool WriteFileImage(FILE* stream, std::vector<int32_t>& map);
void BuildPreview(std::vector<int32_t>& map);
// Makes LineNumberMap hold the entries and clears the entries of the previous run behind them.
// When the map has to grow it takes over the entries' array (map is left empty) and keeps the
// replaced array alive until the next growth.
void InstallLineNumberMap(std::vector<int32_t>& map);

// ---- Line scanning helpers -------------------------------------------------------------------
// They read line texts with comments and literals behind markers and change nothing.

// Where a directive's word begins: behind the blanks, the '#' and the blanks that a pattern
// beginning "\\.#\\." reads (blanks of the matcher's class); -1 when the text does not begin so.
inline int DirectiveWordAt(const char* text, int length) {
  const auto blank = [](char c) {
    return CharClassTest(static_cast<unsigned char>(c), CC_BLANK) != 0;
  };
  int k = 0;
  while (k < length && blank(text[k])) ++k;
  if (k >= length || text[k] != '#') return -1;
  ++k;
  while (k < length && blank(text[k])) ++k;
  return k < length ? k : -1;
}
// False when pattern, read with PM_PREFIX, cannot match text: a pattern beginning "\\.#\\."
// followed by a run of plain chars matches only a text whose word begins with that whole run.
// The passes test it before they run the matcher.
inline bool MayMatchDirectiveText(const char* pattern, const char* text, int length) {
  if (std::strncmp(pattern, "\\.#\\.", 5) != 0) return true;
  // (A blank there the run in front of it may give back: such a pattern is left to the matcher.)
  if (CharClassTest(static_cast<unsigned char>(pattern[5]), CC_BLANK) != 0) return true;
  const int k = DirectiveWordAt(text, length);
  for (int p = 5, at = k;; ++p, ++at) {
    const char c = pattern[p];
    if (c == '\0' || c == '\\' || c == '*' || c == '?') return true;
    if (at < 0 || at >= length || text[at] != c) return false;
  }
}

// A digit, ASCII letter or underscore.
inline bool IsNameChar(char c) {
  return CharClassTest(static_cast<unsigned char>(c), CC_IDENT) != 0;
}
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// Whitespace the reader looks past to the first character that decides a line's kind: a line
// written with a carriage return or a form feed in front of its '#' is read as a directive.
inline bool IsLeadWhite(char c) {
  return IsWhite(c) || c == '\f';
}

// Class of a comment's own text: 0 no comment, 2 plain, 3 box line, 4 full line of stars.
int ClassifyCommentText(const char* text);
// Class of a line holding only one comment marker: 0 not such a line, 1 indented deeper than
// maxIndent, 2 plain, 3 box line.
int ClassifyCommentLine(const char* text, int maxIndent);
// The class ClassifyCommentLine gives a line at column 0 whose comment has this stored text:
// 2 plain, 3 box line.
int ClassifyStoredComment(const char* inner, int length);
// Of the first n characters: 1 only whitespace and one-line comments follow, 2 a multi-line
// comment begins among them, 0 code follows.
int OnlyCommentsFollow(const char* text, int n);
// Length of the first n characters without trailing whitespace and "$" and "°" markers.
int CodeEndBeforeComments(const char* text, int n);
// Index of the first character behind leading whitespace and "$" and "°" markers; n when none.
int CodeStartAfterComments(const char* text, int n);
// Display column after the first n characters, markers counted as seven characters.
int PlainColumn(const char* text, int n, int tabWidth);
// Replaces every tab in [from, *to) by the blanks reaching the same column (tab width 4,
// markers measured by their text); the rest moves behind them and *to grows with it. Returns the
// new length, or -1 (buffer unchanged) when the result and its terminator would not fit into
// capacity characters.
int ExpandTabsInRange(char* buffer, int from, int* to, int length, int capacity);
// How often c occurs among the first n characters.
int CountCharBefore(const char* text, int n, char c);
// How often a and how often b occur among the first n characters, in one look at them.
void CountCharsBefore(const char* text, int n, char a, char b, int* countA, int* countB);
// Length of the assignment operator at the start of text ("=" 1, "+=" 2, "<<=" 3, else 0).
int AssignOperatorLength(const char* text);
// Length of the variable reference at the start of text (names, members, indexes), 0 if none.
int ScanVariableReference(const char* text, int n, int inside);
// From the '(' at text[pos] of line item line: the line of its matching ')' (flags: 1 ';' does
// not stop, 2 report the position behind the ')', 4 stay in the line), or of the first character
// behind it; -1 when there is none.
int FindMatchingParen(const char* text, int pos, int line, int* outPos, int flags);
// Walks back from pos to the start of the enclosing argument list or argument (mode 2).
int FindOpenParenBack(const char* text, int pos, int mode);
// The test every pass makes before it drops the whitespace between two pieces of code: true when
// writing right directly behind left (both line text, markers included) would fuse the last
// character of left and the first of right into another token or a comment opener: two
// identifier characters (letters, digits, '_', Latin-1 letters), "//", "/*", "*/", "++", "--",
// "->", "&&", "||", "<<", ">>", "::", or one of + - * / % & | ^ < > = ! followed by '='. A marker
// counts as the text it stands for: one that begins right starts with its protected text's first
// character ('/' for a comment), and nothing fuses with one that ends left (its comment or literal
// is closed). Empty texts never fuse. Joining behind a line comment is the caller's to avoid.
bool JoiningWouldFuse(const char* left, int leftLength, const char* right, int rightLength);

// ---- Whitespace as the reader writes it ------------------------------------------------------
// A pass that moves text sideways leaves gaps and comment insides that the next run's reader
// would re-encode for tabs of 4 (a run of blanks across a tab stop becomes a tab, a tab one
// column before a stop a blank). These give the line that encoding at once, so that formatting
// the output again changes nothing.

// Re-encodes the whitespace of line item line from the gap before position from to its end, the
// insides of its comments included, as the reader would read the written line. A directive item
// is treated up to its first line end. Lines read raw (input tab width 0), lines that go on
// behind the end of a multi-line comment, and other kinds stay as they are. Returns 1 when the
// line or one of its comments changed, else 0.
int RetabLineAsRead(int line, int from);
// Replaces the text of line item line (keeping its record) and re-encodes it from its first
// changed character on as RetabLineAsRead does. Returns 1 when the text changed, else 0.
int SetLineTextAsRead(int line, const std::string& text);
// While one lives, RetabLineAsRead (and so SetLineTextAsRead) notes the lines it is given and
// re-encodes them when the object goes: a line that several walks move in a row gets its
// whitespace as the next run reads it at its last place, which a gap re-encoded at a place
// between (a tab of one column written as a blank there) would no longer give. No line may be put
// in or taken out while it lives. With encoded, the lines whose text or comments that
// re-encoding changes are noted there, each with the texts they had before and the texts they
// got.
// The texts of lines from before some edits of theirs, by line: the text each had before the
// first of them, and the text the last one left; with the re-encoding of RetabsDeferred, the
// same for each comment on the line whose inside it changed.
struct LineTextsBefore {
  struct CommentTexts {
    int item;
    std::string before, after;
  };
  struct Texts {
    std::string before, after;
    std::vector<CommentTexts> comments = {};
  };
  std::unordered_map<int, Texts> lines;

  // The texts of line where it stands as the edits left it (text now); null otherwise.
  const Texts* Left(int line, const std::string& now) const {
    const auto found = lines.find(line);
    return found == lines.end() || found->second.after != now ? nullptr : &found->second;
  }
  // The text line had before the edits, where it stands as they left it (text now) and holds no
  // marker; now otherwise.
  const std::string& Before(int line, const std::string& now) const {
    const Texts* texts = Left(line, now);
    const int n = static_cast<int>(now.size());
    return texts == nullptr || FindSigil(now.data(), 0, n) < n ? now : texts->before;
  }
};
class RetabsDeferred {
 public:
  explicit RetabsDeferred(LineTextsBefore* encoded = nullptr);
  ~RetabsDeferred();
  RetabsDeferred(const RetabsDeferred&) = delete;
  RetabsDeferred& operator=(const RetabsDeferred&) = delete;

 private:
  bool owner_ = false;
  LineTextsBefore* encoded_ = nullptr;
};

// While one lives, RetabLineAsRead notes every comment whose inside it re-encodes, with the text
// the comment had before it was first re-encoded then and the text the last re-encoding left.
// The notes are kept after it goes, until the next one is made or the next run starts: a pass
// behind that moves a noted line on to its own column (SetLineTextAsReadFromNoted) gives the
// comments their text from before, so that their insides are encoded where the next run reads
// them, and not first at a column the line only passes through.
class CommentTextsNoted {
 public:
  CommentTextsNoted();
  ~CommentTextsNoted();
  CommentTextsNoted(const CommentTextsNoted&) = delete;
  CommentTextsNoted& operator=(const CommentTextsNoted&) = delete;
};
// Drops the notes of CommentTextsNoted (at the start of a run, whose items are new).
void ForgetNotedCommentTexts();
// SetLineTextAsRead for a line that moves on to its own column: each noted comment on it whose
// text is still the one its last noted re-encoding left gets its text from before back first,
// and the re-encoding of the move is noted as well.
int SetLineTextAsReadFromNoted(int line, const std::string& text);
// For the trailing-comment layout, which moves a comment on from the column such a move left it
// at: gives comment item the text it had before that move (or before the noted re-encoding ahead
// of it) where its text is still the one that move left; true when it did.
bool RestoreMovedCommentText(int item);

// Turns code line item line into the directive that the next run's reader makes of its written
// text when that begins with '#' (behind the whitespace the reader skips): the markers of its
// one-line comments and literals give their text back, and the line is re-encoded as read. A
// line that holds a multi-line comment, or ends in a backslash, stays as it is. Returns 1 when
// the line became a directive, else 0.
int ReadCodeLineAsDirective(int line);
// Writes the hexadecimal constants of line item line in the notation of mode (code, or the value
// of a define); returns the number of changes.
int NormalizeHexOfLine(int line, int mode);
// The directive text (its line end included) that the next run's reader makes of code text
// written at the start of a line: 1 with it in *directive (when given), 0 when the text begins
// with '#' but no directive line can hold it (a comment going on over lines, a line continued by
// a backslash), -1 when it does not begin with '#'.
int DirectiveOfCodeText(std::string_view code, std::string* directive);

// ---- Declaration and function-head recognition ------------------------------------------------

// 1 when the text begins with a variable declaration.
int IsDeclaration(const char* text);
// Offset of the '(' opening the parameter list when the text begins with a function head, else 0.
int IsFunctionHead(const char* text);
// Function name and parameter names of the head whose BLOCK_FUNCDEF lines start at line.
int ParseFunctionHead(int line, CTextList& names, int* maxWidth, int* returnsValue);
// The function name alone (the first of ParseFunctionHead's names) into name; false when the
// head has none.
bool FunctionHeadName(int line, std::string& name);

// ---- The statement reader --------------------------------------------------------------------

// Flags that ReadStatement reports.
constexpr unsigned STMT_TYPE_WORD = 0x1;        // a known type word was read
constexpr unsigned STMT_QUALIFIED = 0x2;        // a "::" qualifier followed a name
constexpr unsigned STMT_TEMPLATE = 0x4;         // template arguments were read
constexpr unsigned STMT_FUNCTION_POINTER = 0x8; // "(*name)" followed by a parameter list
constexpr unsigned STMT_PAREN_DECLARATOR = 0x10;  // another parenthesised declarator
constexpr unsigned STMT_CONST = 0x20;
constexpr unsigned STMT_AUTO_REGISTER = 0x40;
constexpr unsigned STMT_AT_INITIALISER = 0x80;  // stopped at the '=' of an initialiser
constexpr unsigned STMT_AT_COMMA = 0x100;
constexpr unsigned STMT_AT_SEMICOLON = 0x200;
constexpr unsigned STMT_REFERENCE = 0x8000;
constexpr unsigned STMT_STAR_UNIT = 0x10000;  // the flags carry the number of '*' in this unit

// Reads one declaration-like statement from item *line, index *pos, across items and comment
// markers; on return *line and *pos give where reading stopped and *flags describes what was
// read. Copies a normalised form (words one blank apart, a skipped comment as one blank) into
// buffer, at most bufferSize - 1 characters and no terminator (nothing for a size of 0 or less).
// Returns 1 when reading ended at an '=', ',' or ';' of a declaration, 0 otherwise (also for a
// start outside the list).
int ReadStatement(int* line, int* pos, unsigned* flags, char* buffer, int bufferSize);
