// The engine's global lists and run state, the protection markers and the column measure that
// every pass uses to see through markers.
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine.h"
#include "line_edit.h"

CTextList LineList(sizeof(LineRecord));
CTextList ProtectedTextList(sizeof(ProtectedRecord));
CTextList KeepIndentKeywords(0);

std::string CurrentSourcePath;
int ReadTabWidth = ENGINE_TAB_WIDTH;
CharSet ValueStartChars;
bool LinesReindented = false;
ScanCounts ScanWork;
bool BracesSplitInRun = false;
bool DefinesLaidOutInRun = false;
bool IfdefsLaidOutInRun = false;
bool KeywordBlanksRemovedInRun = false;
bool HexNumbersNormalizedInRun = false;
int HexModeInRun = 0;
bool HeadsJoinedInRun = false;
bool CallsJoinedInRun = false;
bool HeadEmptyLinesRemovedInRun = false;
bool LastReturnsPutAtStart = false;
bool HeadLinesTightenedInRun = false;
bool ReturnTypesJoinedInRun = false;
bool LineCommentsConvertedInRun = false;
bool ControlBracesMovedInRun = false;
bool BoxesInsertedInRun = false;
bool FunctionBoxesInsertedInRun = false;
bool FileTopEmptiedInRun = false;
bool HeadersConvertedInRun = false;
bool BoxRulesCollapsedInRun = false;
bool MessageMapsTidiedInRun = false;
bool SpecialIfsAlignedInRun = false;
bool AssignmentsAlignedInRun = false;
bool LocalAssignmentsAlignedInRun = false;
bool GlobalAssignmentsAlignedInRun = false;
bool BracketSectionsAlignedInRun = false;
int BracketSectionParameters[4] = {0, 0, 0, 0};
bool TrailingCommentsLaidOutInRun = false;
int TrailingCommentParameters[2] = {0, 0};
bool ArrayIndexesAlignedInRun = false;
int ArrayIndexReachInRun = 0;
bool GlobalDeclarationsAlignedInRun = false;
int GlobalDeclarationParameters[4] = {0, 0, 0, 0};
bool LocalDeclarationsAlignedInRun = false;
int LocalDeclarationParameters[4] = {0, 0, 0, 0};
bool CaseLabelsSetApartInRun = false;
bool GotoLabelsSetApartInRun = false;
bool CaseLabelsSetApartAboveInRun = false;
bool GotoLabelsSetApartAboveInRun = false;
bool CurrentFileIsC = false;
bool FileLineEndIsCrLf = false;

int AppendLine(int32_t kind, const char* text, int length, int32_t sourceLine, bool asRead) {
  const LineRecord record = {kind, 0, BLOCK_NULL, sourceLine, asRead && kind == LINE_NORMAL};
  return LineList.InsertData(length, text, -1, &record);
}

void MakeMarker(char sigil, int item, char* out) {
  out[0] = sigil;
  out[6] = sigil;
  if (item >= 0 && item <= 99999) {
    // Two digits at a time.
    static constexpr auto kPairs = [] {
      struct Pairs {
        char at[200];
      } pairs{};
      for (int k = 0; k < 100; ++k) {
        pairs.at[2 * k] = static_cast<char>('0' + k / 10);
        pairs.at[2 * k + 1] = static_cast<char>('0' + k % 10);
      }
      return pairs;
    }();
    const int low = item % 100, middle = item / 100 % 100;
    out[1] = static_cast<char>('0' + item / 10000);
    std::memcpy(out + 2, kPairs.at + 2 * middle, 2);
    std::memcpy(out + 4, kPairs.at + 2 * low, 2);
    return;
  }
  for (int k = 5; k >= 1; --k) {
    out[k] = static_cast<char>('0' + item % 10);
    item /= 10;
  }
}

int AddProtectedItem(const char* text, int length, int32_t leadingBlanks, int32_t starAligned) {
  if (ProtectedTextList.GetCount() > MAX_PROTECTED_ITEMS) return -1;
  const ProtectedRecord record = {leadingBlanks, starAligned};
  return ProtectedTextList.InsertData(length, text, -1, &record);
}

namespace {
int NextTabStop(int column, int tabWidth) {
  return tabWidth > 0 ? (column / tabWidth + 1) * tabWidth : column + 1;
}
}  // namespace

namespace {

// How many leading tabs and blanks of a comment line as read lie within the first column
// columns. Re-indentation puts the line's marker at the code's level; the line's own
// indentation counts from there only beyond that level, so that formatting the output again
// leaves the comment where it is.
int IndentWithin(const char* text, int length, int column) {
  const int tabWidth = ReadTabWidth > 0 ? ReadTabWidth : ENGINE_TAB_WIDTH;
  int at = 0;
  int col = 0;
  while (at < length && IsBlank(text[at])) {
    const int next = text[at] == '\t' ? (col / tabWidth + 1) * tabWidth : col + 1;
    if (next > column) break;
    col = next;
    ++at;
  }
  return at;
}

}  // namespace

int WrittenCommentLineStart(char sigil, int item, int column, bool* blank) {
  *blank = false;
  if (!LinesReindented || (sigil != SIGIL_COMMENT_MIDDLE && sigil != SIGIL_COMMENT_LAST))
    return 0;
  const int innerLength = ProtectedTextList.LengthAt(item);
  const ProtectedRecord* record = ProtectedRecordAt(item);
  // A star-aligned line follows its marker's indentation: one blank, then the text from the star.
  if (record->StarAligned == 1) {
    *blank = true;
    const int skip = record->LeadingBlanks;
    return skip < 0 ? 0 : skip > innerLength ? innerLength : skip;
  }
  return IndentWithin(ProtectedTextList.TextAt(item), innerLength, column);
}

int VisualColumn(const char* text, int length, int tabWidth, int startColumn) {
  int column = startColumn;
  for (int i = 0; i < length;) {
    const int item = IsSigil(text[i]) ? MarkerItemAt(text, length, i) : -1;
    if (item > 0) {
      const char* inner = ProtectedTextList.TextAt(item);
      const int innerLength = ProtectedTextList.LengthAt(item);
      bool blank = false;
      int k = WrittenCommentLineStart(text[i], item, column, &blank);
      if (blank) ++column;
      // Plain characters: a protected marker look-alike must not be read as a marker again.
      for (; k < innerLength; ++k) {
        if (inner[k] == '\t')
          column = NextTabStop(column, tabWidth);
        else if (inner[k] == '\n')
          column = 0;  // a literal continued over lines restarts the column
        else
          ++column;
      }
      i += MARKER_LENGTH;
      continue;
    }
    column = text[i] == '\t' ? NextTabStop(column, tabWidth) : column + 1;
    ++i;
  }
  return column;
}

namespace {
// The chars LineRecord::Facts tells, each with its fact.
constexpr char kFactChar[] = {'(', ')', '{', '}', '=', ':', '\0', '0'};
constexpr uint32_t kFactOf[] = {lines::FACT_OPEN_PAREN, lines::FACT_CLOSE_PAREN,
                                lines::FACT_OPEN_BRACE, lines::FACT_CLOSE_BRACE,
                                lines::FACT_EQUALS,     lines::FACT_COLON,
                                lines::FACT_ZERO,       lines::FACT_DIGIT_ZERO};
constexpr int kFactChars = 8;
// The fact bit of each char.
struct FactBits {
  uint8_t bit[256] = {};
  constexpr FactBits() {
    for (int k = 0; k < kFactChars; ++k)
      bit[static_cast<unsigned char>(kFactChar[k])] = static_cast<uint8_t>(kFactOf[k]);
  }
};
constexpr FactBits kFactBits{};
// 16 zero bytes, then 16 bytes of ones: the block loaded from kLastLanes + r keeps its last r
// lanes.
alignas(16) constexpr unsigned char kLastLanes[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
}  // namespace

uint32_t lines::ReadLineFacts(int i) {
  const char* const text = LineList.UncheckedText(i);
  const int length = LineList.UncheckedLength(i);
  uint32_t facts = FACT_READ;
  int balance = 0;
  bool counted = false;  // balance holds the text's '(' less its ')'
#if defined(__SSE2__)
  // (A lane counts up to 255 looks: longer texts are read one char at a time.)
  if (length >= 16 && length <= 16 * 255) {
    // Sixteen chars a look; the chars behind the last full look are looked at in the sixteen
    // that end the text, the parentheses among those looked at already left out of the counts.
    const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')');
    const __m128i openBrace = _mm_set1_epi8('{'), closeBrace = _mm_set1_epi8('}');
    const __m128i equals = _mm_set1_epi8('='), colon = _mm_set1_epi8(':');
    const __m128i zero = _mm_setzero_si128(), digitZero = _mm_set1_epi8('0');
    __m128i seenOpen = zero, seenClose = zero, seenOpenBrace = zero, seenCloseBrace = zero;
    __m128i seenEquals = zero, seenColon = zero, seenZero = zero, seenDigitZero = zero;
    __m128i opens = zero, closes = zero;
    const auto look = [&](__m128i chars, __m128i keep) {
      const __m128i o = _mm_cmpeq_epi8(chars, open), c = _mm_cmpeq_epi8(chars, close);
      seenOpen = _mm_or_si128(seenOpen, o);
      seenClose = _mm_or_si128(seenClose, c);
      opens = _mm_sub_epi8(opens, _mm_and_si128(o, keep));
      closes = _mm_sub_epi8(closes, _mm_and_si128(c, keep));
      seenOpenBrace = _mm_or_si128(seenOpenBrace, _mm_cmpeq_epi8(chars, openBrace));
      seenCloseBrace = _mm_or_si128(seenCloseBrace, _mm_cmpeq_epi8(chars, closeBrace));
      seenEquals = _mm_or_si128(seenEquals, _mm_cmpeq_epi8(chars, equals));
      seenColon = _mm_or_si128(seenColon, _mm_cmpeq_epi8(chars, colon));
      seenZero = _mm_or_si128(seenZero, _mm_cmpeq_epi8(chars, zero));
      seenDigitZero = _mm_or_si128(seenDigitZero, _mm_cmpeq_epi8(chars, digitZero));
    };
    const auto load = [](const void* at) {
      return _mm_loadu_si128(static_cast<const __m128i*>(at));
    };
    int k = 0;
    for (; k + 16 <= length; k += 16) look(load(text + k), _mm_set1_epi8(-1));
    if (k < length) look(load(text + length - 16), load(kLastLanes + (length - k)));
    const auto any = [](__m128i seen) { return _mm_movemask_epi8(seen) != 0; };
    if (any(seenOpen)) facts |= FACT_OPEN_PAREN;
    if (any(seenClose)) facts |= FACT_CLOSE_PAREN;
    if (any(seenOpenBrace)) facts |= FACT_OPEN_BRACE;
    if (any(seenCloseBrace)) facts |= FACT_CLOSE_BRACE;
    if (any(seenEquals)) facts |= FACT_EQUALS;
    if (any(seenColon)) facts |= FACT_COLON;
    if (any(seenZero)) facts |= FACT_ZERO;
    if (any(seenDigitZero)) facts |= FACT_DIGIT_ZERO;
    if ((facts & (FACT_OPEN_PAREN | FACT_CLOSE_PAREN)) != 0) {
      const auto sum = [&](__m128i counts) {
        const __m128i sums = _mm_sad_epu8(counts, zero);
        return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
      };
      balance = sum(opens) - sum(closes);
    }
    counted = true;
  } else
#endif
  {
    const unsigned char* const u = reinterpret_cast<const unsigned char*>(text);
    for (int k = 0; k < length; ++k) facts |= kFactBits.bit[u[k]];
  }
  if ((facts & FACT_OPEN_PAREN) != 0 &&
      ControlWordBeforeParen(std::string_view(text, static_cast<size_t>(length))))
    facts |= FACT_CONTROL_WORD;
  if ((facts & (FACT_OPEN_PAREN | FACT_CLOSE_PAREN)) != 0 && !counted)
    balance = ParenBalance(text, length);
  if (balance >= -(1 << 12) && balance < (1 << 12))
    facts |= FACT_BALANCE | (static_cast<uint32_t>(balance) & 0x1FFFu) << 11;
  LineRecordAt(i)->Facts = facts;
  return facts;
}
