// The engine's global lists and run state, the protection markers and the column measure that
// every pass uses to see through markers.
#include <cstring>

#include "engine.h"

CTextList LineList(sizeof(LineRecord));
CTextList ProtectedTextList(sizeof(ProtectedRecord));
CTextList KeepIndentKeywords(0);

std::string CurrentSourcePath;
int ReadTabWidth = ENGINE_TAB_WIDTH;
CharSet ValueStartChars;
bool LinesReindented = false;
bool BracesSplitInRun = false;
bool DefinesLaidOutInRun = false;
bool KeywordBlanksRemovedInRun = false;
bool LineCommentsConvertedInRun = false;
bool ControlBracesMovedInRun = false;
bool BoxesInsertedInRun = false;
bool HeadersConvertedInRun = false;
bool CaseLabelsSetApartInRun = false;
bool GotoLabelsSetApartInRun = false;
bool CurrentFileIsC = false;
bool FileLineEndIsCrLf = false;

int AppendLine(int32_t kind, const char* text, int length, int32_t sourceLine) {
  const LineRecord record = {kind, 0, BLOCK_NULL, sourceLine};
  return LineList.InsertData(length, text, -1, &record);
}

int MarkerItemAt(const char* text, int length, int pos) {
  if (!HasMarkerAt(text, length, pos)) return -1;
  int item = 0;
  for (int k = 1; k <= 5; ++k) {
    const char c = text[pos + k];
    if (c < '0' || c > '9') return -1;
    item = item * 10 + (c - '0');
  }
  if (item < 1 || item >= ProtectedTextList.GetCount()) return -1;
  return item;
}

void MakeMarker(char sigil, int item, char* out) {
  out[0] = sigil;
  for (int k = 5; k >= 1; --k) {
    out[k] = static_cast<char>('0' + item % 10);
    item /= 10;
  }
  out[6] = sigil;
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

int VisualColumn(const char* text, int length, int tabWidth, int startColumn) {
  int column = startColumn;
  for (int i = 0; i < length;) {
    const int item = IsSigil(text[i]) ? MarkerItemAt(text, length, i) : -1;
    if (item > 0) {
      const char* inner = ProtectedTextList.TextAt(item);
      const int innerLength = ProtectedTextList.LengthAt(item);
      // Plain characters: a protected marker look-alike must not be read as a marker again.
      for (int k = 0; k < innerLength; ++k) {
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
