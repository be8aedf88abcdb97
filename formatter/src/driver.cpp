// FormatSourceFile: one run of the engine from reading the input to writing the result, under a
// process-wide lock and with its own copy of the settings; also the built-in default options and
// the debug dump of the line list.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine.h"
#include "formatter/formatter.h"
#include "source_io.h"

namespace {

std::mutex g_engineLock;

// Inputs up to this size are formatted; line lengths and offsets stay far inside int.
constexpr size_t MAX_INPUT_SIZE = 0x3fffffff;

// The lists hold the last run's lines until the next run starts; that run then writes its own
// into the same memory, up to this many bytes of item array and of blocks for each list, instead
// of giving it back and faulting in fresh pages (a file of some 20 MB fits).
constexpr int64_t kReusedRunMemory = 64 * 1024 * 1024;

// Lines of library headers that begin with these words keep their indentation (sorted).
const char* const kKeepIndentWords[] = {
#include "keep_indent_words.inc"
};

// True when the path's last component has the extension (behind its last '.'), in any case.
bool HasExtension(const std::string& path, const char* extension) {
  const size_t slash = path.find_last_of("\\/:");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return StrICompare(path.c_str() + dot + 1, extension) == 0;
}

// Run set-up: empty lists, the dummy protected item, the per-file settings and the passes' run
// values: nothing of the run before is left for this one to read.
void StartRun(const char* inputPath, const RunSettings& settings) {
  CurrentSourcePath = inputPath != nullptr ? inputPath : "";
  KeepIndentKeywords.RemoveAll();
  LineList.KeepMemory(kReusedRunMemory);
  ProtectedTextList.KeepMemory(kReusedRunMemory);
  LineList.RemoveAll();
  // Passes insert and remove lines as they walk: the list keeps its free slots where they edit.
  LineList.KeepEditGap(true);
  // Lines and protected pieces are replaced pass after pass: their blocks come from the lists'
  // own pools, cut in 4-byte steps (their records hold 4-byte fields only).
  LineList.PoolItems(true, 4);
  ProtectedTextList.RemoveAll();
  ForgetNotedCommentTexts();
  ProtectedTextList.PoolItems(true, 4);
  // Room for the most pieces a run can hold (some 800 KB of array, touched only as far as they
  // go), so that the array never grows: each growth would leave the array it replaces behind.
  ProtectedTextList.Reserve(MAX_PROTECTED_ITEMS + 1);
  const ProtectedRecord dummy = {0, 0};
  ProtectedTextList.InsertData(0, "", -1, &dummy);
  CharSetBuildA(&ValueStartChars, "(~!-+*", 0);
  CurrentFileIsC = HasExtension(CurrentSourcePath, "c");
  if (HasExtension(CurrentSourcePath, "h") &&
      StrFindNoCaseA(CurrentSourcePath.c_str(), "Library") >= 0)
    for (const char* word : kKeepIndentWords) KeepIndentKeywords.Insert(word, -1, nullptr);
  // The width comes from stored settings: 0 leaves lines as read, others are clamped as in
  // RetabLine (negative 4, at most 64).
  ReadTabWidth = settings.On(OPT_TAB_WIDTH) ? settings.P(OPT_TAB_WIDTH, 0) : ENGINE_TAB_WIDTH;
  if (ReadTabWidth < 0) ReadTabWidth = ENGINE_TAB_WIDTH;
  if (ReadTabWidth > 64) ReadTabWidth = 64;
  LinesReindented = settings.On(OPT_BRACE_MODE);
  BracesSplitInRun = settings.On(OPT_SPLIT_BRACES);
  DefinesLaidOutInRun = settings.On(OPT_DEFINES);
  IfdefsLaidOutInRun = settings.On(OPT_IFDEFS);
  KeywordBlanksRemovedInRun = settings.On(OPT_IF_BLANKS);
  HexNumbersNormalizedInRun = settings.On(OPT_HEX_NUMBERS);
  HexModeInRun = settings.P(OPT_HEX_NUMBERS, 0);
  CallsJoinedInRun = settings.On(OPT_JOIN_CALLS);
  HeadsJoinedInRun = settings.On(OPT_JOIN_PARAMETERS) && settings.P(OPT_JOIN_PARAMETERS, 1) != 0;
  HeadEmptyLinesRemovedInRun =
      settings.On(OPT_FUNCTION_BLANK_LINES) && settings.P(OPT_FUNCTION_BLANK_LINES, 1) != 0;
  LastReturnsPutAtStart = false;
  HeadLinesTightenedInRun =
      settings.On(OPT_COMPRESS_FUNCTIONS) &&
      (settings.P(OPT_COMPRESS_FUNCTIONS, 0) != 0 || settings.P(OPT_COMPRESS_FUNCTIONS, 1) != 0);
  ReturnTypesJoinedInRun = settings.On(OPT_COMPRESS_FUNCTIONS);
  LineCommentsConvertedInRun = settings.On(OPT_LINE_COMMENTS);
  ControlBracesMovedInRun = settings.On(OPT_BRACE_NEW_LINE);
  BoxesInsertedInRun = settings.On(OPT_FILE_HEADER) || settings.On(OPT_FUNCTION_HEADERS);
  FunctionBoxesInsertedInRun = settings.On(OPT_FUNCTION_HEADERS);
  FileTopEmptiedInRun = settings.On(OPT_FILE_HEADER);
  HeadersConvertedInRun = settings.On(OPT_CONVERT_HEADERS);
  BoxRulesCollapsedInRun = settings.On(OPT_WIZARD_CODE) && settings.P(OPT_WIZARD_CODE, 0) != 0;
  MessageMapsTidiedInRun = BoxRulesCollapsedInRun;
  SpecialIfsAlignedInRun = settings.On(OPT_SPECIAL_IFS);
  AssignmentsAlignedInRun = settings.On(OPT_LOCAL_ASSIGNS) || settings.On(OPT_GLOBAL_ASSIGNS);
  LocalAssignmentsAlignedInRun = settings.On(OPT_LOCAL_ASSIGNS);
  GlobalAssignmentsAlignedInRun = settings.On(OPT_GLOBAL_ASSIGNS);
  BracketSectionsAlignedInRun = settings.On(OPT_BRACKET_SECTIONS);
  for (int k = 0; k < 4; ++k) BracketSectionParameters[k] = settings.P(OPT_BRACKET_SECTIONS, k);
  TrailingCommentsLaidOutInRun = settings.On(OPT_TRAILING_COMMENTS);
  for (int k = 0; k < 2; ++k) TrailingCommentParameters[k] = settings.P(OPT_TRAILING_COMMENTS, k);
  ArrayIndexesAlignedInRun = settings.On(OPT_ARRAY_BRACKETS);
  ArrayIndexReachInRun = settings.P(OPT_ARRAY_BRACKETS, 0);
  GlobalDeclarationsAlignedInRun = settings.On(OPT_GLOBAL_DECLS);
  for (int k = 0; k < 4; ++k) GlobalDeclarationParameters[k] = settings.P(OPT_GLOBAL_DECLS, k);
  LocalDeclarationsAlignedInRun = settings.On(OPT_LOCAL_DECLS);
  for (int k = 0; k < 4; ++k) LocalDeclarationParameters[k] = settings.P(OPT_LOCAL_DECLS, k);
  CaseLabelsSetApartInRun =
      settings.On(OPT_CASE_BLANK_LINES) && settings.P(OPT_CASE_BLANK_LINES, 1) != 0;
  GotoLabelsSetApartInRun =
      settings.On(OPT_LABEL_BLANK_LINES) && settings.P(OPT_LABEL_BLANK_LINES, 1) != 0;
  CaseLabelsSetApartAboveInRun =
      settings.On(OPT_CASE_BLANK_LINES) && settings.P(OPT_CASE_BLANK_LINES, 0) != 0;
  GotoLabelsSetApartAboveInRun =
      settings.On(OPT_LABEL_BLANK_LINES) && settings.P(OPT_LABEL_BLANK_LINES, 0) != 0;
  StartPassRun(settings);
}

// Room for the lines read and the ones passes add (box lines above functions, split braces),
// so that the array seldom grows while it holds the whole file.
void ReserveLines(size_t lineEnds) {
  LineList.Reserve(static_cast<int32_t>(lineEnds + lineEnds / 4 + 64));
}

// True when at least as many line ends of the input are CR LF as LF (and there is one at all);
// *lineEnds receives how many there are.
bool MostLinesEndInCrLf(const char* data, size_t size, size_t* lineEnds) {
  size_t crlf = 0, lf = 0;
  for (const char* p = data; (p = static_cast<const char*>(
                                  std::memchr(p, '\n', static_cast<size_t>(data + size - p)))) !=
                             nullptr;
       ++p) {
    if (p > data && p[-1] == '\r')
      ++crlf;
    else
      ++lf;
  }
  *lineEnds = crlf + lf;
  return crlf > 0 && crlf >= lf;
}

// The run up to the passes for input bytes in memory: set-up and reading. 0, or -3 when the
// input is not formattable.
int StartAndRead(const char* inputPath, const char* data, size_t size,
                 const RunSettings& settings) {
  if (size > MAX_INPUT_SIZE) return -3;
  // A zero byte means binary data, not source: nothing is formatted.
  if (size > 0 && std::memchr(data, '\0', size) != nullptr) return -3;
  StartRun(inputPath, settings);
  size_t lineEnds = 0;
  FileLineEndIsCrLf = MostLinesEndInCrLf(data, size, &lineEnds);
  ReserveLines(lineEnds);
  if (ReadSourceText(data, size) < 0) return -3;
  return 0;
}

// The same for an input file. One shorter than the window is read into it once and taken from
// there; a longer one is read in pieces: a survey first (a failed read, a zero byte or a file
// too large end the run before anything changes), then the reader. 0, -1 when the input cannot
// be read, or -3.
int StartAndReadFile(const char* inputPath, InputFile& input, const RunSettings& settings) {
  char* window = InputWindow(kInputWindow);
  size_t size = 0;
  const int whole = input.ReadWholeIfShorter(window, InputWindowSize(), &size);
  if (whole < 0) return -1;
  if (whole > 0) return StartAndRead(inputPath, window, size, settings);
  InputSurvey survey;
  if (SurveyInputFile(input, MAX_INPUT_SIZE, &survey) != 0) return -1;
  if (survey.tooLarge || survey.zeroByte) return -3;
  StartRun(inputPath, settings);
  ReserveLines(survey.lineEnds);
  bool crlf = false;
  const int result = ReadSourceFile(input, MAX_INPUT_SIZE, &crlf);
  FileLineEndIsCrLf = crlf;
  return result;
}

}  // namespace

int FormatText(const char* inputPath, const char* data, size_t size, const RunSettings& settings) {
  const int result = StartAndRead(inputPath, data, size, settings);
  if (result != 0) return result;
  RunPassTable(settings, nullptr);
  return 0;
}

int FormatSourceFile(const char* inputPath, const char* outputPath) {
  std::lock_guard<std::mutex> lock(g_engineLock);
  RunSettings settings;
  std::memcpy(settings.active, Active, sizeof(settings.active));
  std::memcpy(settings.parameter, Parameter, sizeof(settings.parameter));

  InputFile input;
  if (inputPath == nullptr || !input.Open(inputPath)) return -1;
  const int result = StartAndReadFile(inputPath, input, settings);
  input.Close();
  if (result != 0) return result;
  RunPassTable(settings, nullptr);

  std::vector<int32_t> map;
  if (outputPath == nullptr) {
    BuildPreview(map);
  } else {
    if (WriteImageFile(outputPath, map) != 0) return -2;
  }
  InstallLineNumberMap(map);
  return 0;
}

void SetDefaultOptions() {
  for (int i = 0; i < OPTION_COUNT; ++i)
    if (i != OPT_UNUSED_2 && i != OPT_TAB_WIDTH && i != OPT_TYPEDEF_NAME) Active[i] = 1;
  struct Row {
    int slot;
    int value[4];  // -1: left unchanged (no default uses -1)
  };
  static const Row kRows[] = {
      {OPT_IF_BLANK_LINES, {1, 1, 3, -1}},       {OPT_LINE_COMMENTS, {1, -1, -1, -1}},
      {OPT_LAST_RETURN, {1, 1, -1, -1}},         {OPT_LOCAL_DECLS, {20, 0, 12, 8}},
      {OPT_GLOBAL_DECLS, {28, 0, 16, 16}},       {OPT_LOCAL_ASSIGNS, {16, 2, 1000000, 3}},
      {OPT_GLOBAL_ASSIGNS, {16, 2, 1000000, 4}}, {OPT_TRAILING_COMMENTS, {64, 16, -1, -1}},
      {OPT_DEFINES, {40, -1, -1, -1}},           {OPT_FUNCTION_BLANK_LINES, {1, 1, -1, -1}},
      {OPT_FUNCTION_HEADERS, {1, 0, -1, -1}},    {OPT_CONVERT_HEADERS, {1, 1, 1, 1}},
      {OPT_TAB_WIDTH, {8, -1, -1, -1}},          {OPT_IFDEFS, {1, 1, -1, -1}},
      {OPT_COMPRESS_FUNCTIONS, {1, 1, -1, -1}},  {OPT_ARRAY_BRACKETS, {8, -1, -1, -1}},
      {OPT_BRACKET_SECTIONS, {3, 3, 48, 4}},     {OPT_HEX_NUMBERS, {2, -1, -1, -1}},
      {OPT_WIZARD_CODE, {1, 1, 1, -1}},          {OPT_JOIN_PARAMETERS, {160, 1, -1, 1}},
      {OPT_LINE_AFTER_BLOCK, {1, -1, -1, -1}},   {OPT_CASE_BLANK_LINES, {1, 1, -1, -1}},
      {OPT_JOIN_CALLS, {160, -1, -1, -1}},       {OPT_LABEL_BLANK_LINES, {1, 1, -1, -1}},
      {OPT_LONE_COMMENTS, {32, 64, 4, -1}},      {OPT_DECLARATIONS_AT_START, {1, 0, 1, -1}},
  };
  for (const Row& row : kRows)
    for (int k = 0; k < 4; ++k)
      if (row.value[k] != -1) Parameter[row.slot][k] = row.value[k];
}

int DumpLineTable(const char* outputPath) {
  static const char* const kKinds[] = {"/*NORMAL ", "/*EMPTY  ", "/*PREPORZ"};
  static const char* const kBlocks[] = {"NULL   ", "NORMAL ", "FUNC   ", "STRUCT ", "CLASS  ",
                                        "EXTERN ", "DEFINE ", "SWITCH ", "FUNCDEF", "FUNCHDR"};
  std::string out;
  char field[64];
  const int count = LineList.GetCount();
  for (int i = 0; i < count; ++i) {
    const LineRecord* record = LineRecordAt(i);
    out += record->Kind >= 0 && record->Kind <= 2 ? kKinds[record->Kind] : "/*???????";
    std::snprintf(field, sizeof(field), "  %2i  ", static_cast<int>(record->Level));
    out += field;
    out += record->BlockClass >= 0 && record->BlockClass <= 9 ? kBlocks[record->BlockClass]
                                                              : "???????";
    std::snprintf(field, sizeof(field), " %4i*/", static_cast<int>(record->SourceLine));
    out += field;
    const char* text = LineList.TextAt(i);
    const int length = LineList.LengthAt(i);
    out.append(text, static_cast<size_t>(length));
    if (length == 0 || (text[length - 1] != '\n' && text[length - 1] != '\r')) out += '\n';
  }
  return WriteOutputFile(outputPath, out) == 0 ? 0 : -2;
}
