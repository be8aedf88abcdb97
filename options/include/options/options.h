// The formatting options shared by the application shell and the formatting engine: the option
// slots (OptionIndex) and the two process-wide arrays Active and Parameter that the shell fills
// and the engine reads at the start of every run.
#pragma once

#include <cstdint>

// Number of option slots; Active and Parameter have one entry (row) per slot.
constexpr int OPTION_COUNT = 43;

// Number of integer parameters of every option.
constexpr int OPTION_PARAMETER_COUNT = 4;

// The option slots of Active and Parameter. The engine and the main window address options only
// by these numbers; the values are part of the stored settings and must never change.
enum OptionIndex : int {
  OPT_IF_BLANKS = 0,
  OPT_BRACE_NEW_LINE = 1,
  OPT_UNUSED_2 = 2,  // no option and no pass; stored and copied like every other slot
  OPT_IF_BLANK_LINES = 3,
  OPT_LINE_COMMENTS = 4,
  OPT_SPLIT_BRACES = 5,
  OPT_BRACE_MODE = 6,
  OPT_LAST_RETURN = 7,
  OPT_LOCAL_DECLS = 8,
  OPT_GLOBAL_DECLS = 9,
  OPT_LOCAL_ASSIGNS = 10,
  OPT_GLOBAL_ASSIGNS = 11,
  OPT_TRAILING_COMMENTS = 12,
  OPT_INCLUDES = 13,
  OPT_DEFINES = 14,
  OPT_FUNCTION_BLANK_LINES = 15,
  OPT_FILE_HEADER = 16,
  OPT_FUNCTION_HEADERS = 17,
  OPT_CONVERT_HEADERS = 18,
  OPT_TAB_WIDTH = 19,
  OPT_IFDEFS = 20,
  OPT_IF_BRACES = 21,
  OPT_COMPRESS_FUNCTIONS = 22,
  OPT_ARRAY_BRACKETS = 23,
  OPT_BRACKET_SECTIONS = 24,
  OPT_TYPEDEF_NAME = 25,
  OPT_HEX_NUMBERS = 26,
  OPT_SPECIAL_IFS = 27,
  OPT_WIZARD_CODE = 28,
  OPT_JOIN_PARAMETERS = 29,
  OPT_DDK_HEADERS = 30,
  OPT_OLD_STYLE_PARAMETERS = 31,
  OPT_LINE_AFTER_BLOCK = 32,
  OPT_LOCAL_STRUCTS = 33,
  OPT_GLOBAL_STRUCTS = 34,
  OPT_CASE_BLANK_LINES = 35,
  OPT_FOR_HEADERS = 36,
  OPT_TURN_INC_DEC = 37,
  OPT_JOIN_CALLS = 38,
  OPT_LABEL_BLANK_LINES = 39,
  OPT_LONE_COMMENTS = 40,
  OPT_CLOSING_BLANK_LINES = 41,
  OPT_DECLARATIONS_AT_START = 42,
};

// Active[slot] non-zero: the option of that slot is on. Zero when the process starts.
extern int32_t Active[OPTION_COUNT];

// Parameter[slot][k], k = 0..3: the four integer parameters of the option of that slot, slot-major
// (element (slot, k) lies at index slot * 4 + k). Zero when the process starts.
extern int32_t Parameter[OPTION_COUNT][OPTION_PARAMETER_COUNT];
