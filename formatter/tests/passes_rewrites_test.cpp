// Tests of the blank-line passes, the statement rewrites and the hexadecimal notation on small
// inputs read through the engine's reader (re-indented first where a pass reads Level), of the
// token-join test, of the re-encoding that passes apply to lines they move text in, and of the
// facts a line's record keeps of its text.
#include <string>

#include "engine_fixture.h"
#include "line_edit.h"
#include "passes.h"

namespace {

struct PassCase {
  const char* name;
  int (*run)();
  const char* input;
  const char* expected;
};

// Brace mode 1 levels, then the pass.
template <int (*Pass)()>
int Leveled() {
  ReindentLines(1, 0);
  return Pass();
}

// Brace mode 1 as the run does it: levels, then the bodies of control heads at theirs; the pass
// then keeps the lines continuing an open parenthesis as the next run's re-indentation lays
// them out.
template <int (*Pass)()>
int Aligned() {
  LinesReindented = true;
  ReindentLines(1, 0);
  AlignContinuationLines();
  const int count = Pass();
  LinesReindented = false;
  return count;
}

// The passes with their parameters fixed, as table entries.
template <int BeforeBrace, int BeforeCode, int MaxLines, int Join>
int IfLines() {
  return TrimBlankLinesAtIf(BeforeBrace, BeforeCode, MaxLines, Join);
}
template <int Mode>
int AfterBlock() {
  return InsertLineAfterBlock(Mode);
}
template <int Before, int After>
int Cases() {
  return BlankLinesAtCase(Before, After);
}
template <int Before, int After>
int Labels() {
  return BlankLinesAtLabels(Before, After);
}
template <int AtStart, int BlankLine>
int LastReturn() {
  return BeautifyLastReturn(AtStart, BlankLine);
}
template <int Mode>
int Hex() {
  return NormalizeHexNumbers(Mode);
}
constexpr auto IfDefaults = IfLines<1, 1, 3, 1>;
constexpr auto IfBraceOnly = IfLines<1, 0, 3, 0>;
constexpr auto IfCodeOnly = IfLines<0, 1, 3, 0>;
constexpr auto IfOneLine = IfLines<1, 1, 1, 0>;
constexpr auto JoinOnly = IfLines<0, 0, 0, 1>;

// "} else" joins only when the braces are split later in the run, and then only without
// comments behind it.
int JoinBeforeSplit() {
  BracesSplitInRun = true;
  const int count = TrimBlankLinesAtIf(0, 0, 0, 1);
  BracesSplitInRun = false;
  return count;
}
const char* const kNested = "void f()\n{\nif (a)\n{\nif (b)\n{\nx();\n}\n\n}\n\n}\n";

const PassCase kCases[] = {
    // Blank lines at control statements.
    {"if_two_empty_lines_before_brace", IfDefaults, "if (a)\n\n\n{\nx();\n}\n",
     "if (a)\n{\nx();\n}\n"},
    // Five empty lines: three go at once and the rest on a look again, as a second run would.
    {"if_five_empty_lines_all_go", IfDefaults, "if (a)\n\n\n\n\n\n{\n", "if (a)\n{\n"},
    {"if_brace_only_keeps_lines_before_code", IfBraceOnly, "if (a)\n\nx();\n", "if (a)\n\nx();\n"},
    {"if_brace_only_before_brace", IfBraceOnly, "while (a)\n\n{\n", "while (a)\n{\n"},
    {"if_brace_only_more_than_max_stays", IfBraceOnly, "if (a)\n\n\n\n\n{\n",
     "if (a)\n\n\n\n\n{\n"},
    {"if_code_only_before_code", IfCodeOnly, "for (;;)\n\nx();\n", "for (;;)\nx();\n"},
    {"if_code_only_keeps_lines_before_brace", IfCodeOnly, "if (a)\n\n{\n", "if (a)\n\n{\n"},
    {"if_condition_on_two_lines_untouched", IfDefaults, "if (a &&\nb)\n\n{\n",
     "if (a &&\nb)\n\n{\n"},
    {"if_with_statement_untouched", IfDefaults, "if (a) x();\n\ny();\n", "if (a) x();\n\ny();\n"},
    {"if_comment_behind_head", IfDefaults, "if (a) // c\n\n{\n", "if (a) // c\n{\n"},
    {"name_ending_in_if_is_no_head", IfDefaults, "elif (a)\n\n{\n", "elif (a)\n\n{\n"},
    {"else_before_code", IfCodeOnly, "else\n\nx();\n", "else\nx();\n"},
    {"brace_empty_line_else", IfDefaults, "}\n\nelse\n", "}\nelse\n"},
    {"brace_only_else_after_code_stays", IfBraceOnly, "x();\n\nelse\n", "x();\n\nelse\n"},
    {"walk_above_else_stops_at_item_0", IfOneLine, "\n\nelse\n", "\nelse\n"},
    // else and if joined.
    {"else_if_joined", IfDefaults, "\tif (a)\n\t\tx();\n\telse\n\tif (b)\n\t\ty();\n",
     "\tif (a)\n\t\tx();\n\telse if (b)\n\t\ty();\n"},
    {"else_if_keeps_if_comment", JoinOnly, "x();\nelse\nif (b) // c\n", "x();\nelse if (b) // c\n"},
    {"else_at_item_0_not_joined", JoinOnly, "else\nif (b)\n", "else\nif (b)\n"},
    {"else_comment_moves_to_55", JoinOnly, "x();\nelse // note\nif (b)\n",
     "x();\nelse if (b)\t\t\t\t\t\t\t\t\t\t\t\t// note\n"},
    {"else_comment_indented", JoinOnly, "x();\n\telse /* a */ // b\n\tif (x == 1)\n",
     "x();\n\telse if (x == 1)\t\t\t\t\t\t\t\t\t   /* a */ // b\n"},
    {"else_if_with_brace_not_joined", JoinOnly, "else\nif (b) {\n", "else\nif (b) {\n"},
    {"else_if_condition_continues_not_joined", JoinOnly, "else\nif (a &&\nb)\n",
     "else\nif (a &&\nb)\n"},
    {"brace_else_joined_before_split", JoinBeforeSplit, "x();\n} else\nif (b)\n",
     "x();\n} else if (b)\n"},
    {"brace_else_with_comment_not_joined", JoinBeforeSplit, "x();\n} else // c\nif (b)\n",
     "x();\n} else // c\nif (b)\n"},
    {"brace_else_without_split_not_joined", JoinOnly, "x();\n} else\nif (b)\n",
     "x();\n} else\nif (b)\n"},
    {"case_head_keeps_its_statement", Cases<1, 1>, "{\ncase 1: if (a)\nx();\nfor (;;)\ncase 2:\n}\n",
     "{\n\ncase 1: if (a)\nx();\nfor (;;)\ncase 2:\n}\n"},
    {"case_call_keeps_its_continuation", Cases<1, 1>, "{\ncase 1: f(a,\nb);\n}\n",
     "{\n\ncase 1: f(a,\nb);\n}\n"},
    {"else_with_code_not_joined", JoinOnly, "else x();\nif (b)\n", "else x();\nif (b)\n"},
    // Closing braces.
    {"closing_braces_one_empty_line", Leveled<TrimBlankLinesBetweenBraces>, kNested,
     "void f()\n{\n\tif (a)\n\t{\n\t\tif (b)\n\t\t{\n\t\t\tx();\n\t\t}\n\t}\n\n}\n"},
    // Two empty lines both go: a second run would take the one left.
    {"closing_braces_two_empty_lines", Leveled<TrimBlankLinesBetweenBraces>,
     "void f()\n{\nif (a)\n{\nif (b)\n{\n}\n\n\n}\nx();\n}\n",
     "void f()\n{\n\tif (a)\n\t{\n\t\tif (b)\n\t\t{\n\t\t}\n\t}\n\tx();\n}\n"},
    {"closing_brace_with_comment_directly", Leveled<TrimBlankLinesBetweenBraces>,
     "void f()\n{\nif (a)\n{\nif (b)\n{\n}// c\n\n}\nx();\n}\n",
     "void f()\n{\n\tif (a)\n\t{\n\t\tif (b)\n\t\t{\n\t\t}// c\n\t}\n\tx();\n}\n"},
    {"closing_brace_blank_before_comment", Leveled<TrimBlankLinesBetweenBraces>,
     "void f()\n{\nif (a)\n{\nif (b)\n{\n} // c\n\n}\nx();\n}\n",
     "void f()\n{\n\tif (a)\n\t{\n\t\tif (b)\n\t\t{\n\t\t} // c\n\n\t}\n\tx();\n}\n"},
    // Blocks, cases and labels.
    {"line_after_block", Leveled<AfterBlock<1>>, "void f()\n{\nif (a)\n{\nx();\n}\ny();\n}\n",
     "void f()\n{\n\tif (a)\n\t{\n\t\tx();\n\t}\n\n\ty();\n}\n"},
    {"no_line_before_else", Leveled<AfterBlock<1>>, "void f()\n{\nif (a)\n{\n}\nelse\n{\n}\n}\n",
     "void f()\n{\n\tif (a)\n\t{\n\t}\n\telse\n\t{\n\t}\n}\n"},
    {"mode0_only_before_if_for_while", Leveled<AfterBlock<0>>,
     "void f()\n{\n{\n}\ny();\n{\n}\nwhile (a);\n}\n",
     "void f()\n{\n\t{\n\t}\n\ty();\n\t{\n\t}\n\n\twhile (a);\n}\n"},
    {"two_closing_braces_line_after_second", Leveled<AfterBlock<1>>,
     "void f()\n{\nif (a)\n{\nif (b)\n{\n}\n}\ny();\n}\n",
     "void f()\n{\n\tif (a)\n\t{\n\t\tif (b)\n\t\t{\n\t\t}\n\t}\n\n\ty();\n}\n"},
    {"case_labels", Cases<1, 1>,
     "switch (a)\n{\ncase 1:\nx();\ncase 2:\ncase 3:\ny();\nbreak;\ndefault:\nz();\n}\n",
     "switch (a)\n{\n\ncase 1:\n\nx();\n\ncase 2:\ncase 3:\n\ny();\nbreak;\n\ndefault:\n\nz();\n}\n"},
    {"case_label_before_closing_brace", Cases<1, 1>, "x();\ndefault :\n}\n",
     "x();\n\ndefault :\n}\n"},
    {"case_label_before_only", Cases<1, 0>, "{\ncase 1:\nx();\n}\n", "{\n\ncase 1:\nx();\n}\n"},
    {"goto_label", Labels<1, 1>, "x();\nagain:\ny();\n", "x();\n\nagain:\n\ny();\n"},
    // An empty line at a label that continues an open parenthesis ends the continuation: the
    // lines below it get their level.
    {"goto_label_in_continuation_ends_it", Aligned<Labels<1, 1>>,
     "void f()\n{\nx = g(1;\nagain:\ny(2,\nz);\n}\n",
     "void f()\n{\n\tx = g(1;\n\t\t  again:\n\n\ty(2,\n\t  z);\n}\n"},
    {"goto_label_with_comment", Labels<1, 1>, "x();\nend :  // c\ny();\n",
     "x();\n\nend :  // c\n\ny();\n"},
    {"no_goto_labels", Labels<1, 1>, "x();\npublic:\ndefault:\nprotected:\nb ? c : d;\ny();\n",
     "x();\npublic:\ndefault:\nprotected:\nb ? c : d;\ny();\n"},
    {"goto_label_between_braces_and_labels", Labels<1, 1>, "{\nagain:\nother: x();\n}\n",
     "{\nagain:\nother: x();\n}\n"},
    // Statement rewrites.
    {"keyword_blanks", RemoveKeywordBlanks, "if ( a == b )\nwhile\t( x )\n",
     "if(a == b)\nwhile(x)\n"},
    {"keyword_blanks_close_on_later_line", RemoveKeywordBlanks, "while ( a &&\n b )\n",
     "while(a &&\n b )\n"},
    {"keyword_blanks_not_in_names", RemoveKeywordBlanks, "notif (a);\nx = elif ( b );\n",
     "notif (a);\nx = elif ( b );\n"},
    {"keyword_blanks_give_up_at_brace", RemoveKeywordBlanks, "if ( a ) { b( c ); }\n",
     "if(a) { b( c ); }\n"},
    {"for_header", NormalizeForHeaders, "\tfor (int i = 0; i < n; ++i)\n",
     "\tfor(int i=0;i<n;i++)\n"},
    {"for_header_keeps_slash_star_apart", NormalizeForHeaders, "for (i = 0; i < n / *p; ++i)\n",
     "for(i=0;i<n/ *p;i++)\n"},
    {"for_header_keeps_minus_signs_apart", NormalizeForHeaders,
     "for (i = 0; i < a - -b; ++i) x();\n", "for(i=0;i<a- -b;i++) x();\n"},
    {"for_header_keeps_plus_signs_apart", NormalizeForHeaders, "for (; i < x + ++y; )\n",
     "for(;i<x+ ++y;)\n"},
    {"for_header_first_and_third_section", NormalizeForHeaders, "for (++p; *p; --q->n)\n",
     "for(p++;*p;q->n--)\n"},
    {"for_header_comparison_operators", NormalizeForHeaders, "for (a = b; a < = c; a > >= 1)\n",
     "for(a=b;a< =c;a> >=1)\n"},
    {"for_header_three_semicolons", NormalizeForHeaders, "for (i = 0; i < n; ++i; )\n",
     "for (i = 0; i < n; ++i; )\n"},
    {"for_header_unbalanced", NormalizeForHeaders, "for (i = 0; i < (n; ++i)\n",
     "for (i = 0; i < (n; ++i)\n"},
    {"turn_increment", TurnIncDec, "\t++i;\n\t--p->count ;\n", "\ti++;\n\tp->count--;\n"},
    {"turn_increment_of_member_and_index", TurnIncDec, "++a[i + 1].b;\n", "a[i + 1].b++;\n"},
    {"no_turn_of_dereference_or_list", TurnIncDec, "++*q;\n++a, ++b;\n++f();\n",
     "++*q;\n++a, ++b;\n++f();\n"},
    {"last_return", Leveled<LastReturn<1, 1>>, "int f()\n{\nx();\nreturn 1;\n\n}\n",
     "int f()\n{\n\tx();\n\nreturn 1;\n}\n"},
    {"last_return_line_only", Leveled<LastReturn<0, 1>>, "int f()\n{\nx();\nreturn;\n}\n",
     "int f()\n{\n\tx();\n\n\treturn;\n}\n"},
    {"nested_return_stays", Leveled<LastReturn<1, 1>>, "int f()\n{\nif (a)\n{\nreturn 1;\n}\n}\n",
     "int f()\n{\n\tif (a)\n\t{\n\t\treturn 1;\n\t}\n}\n"},
    // The single statement of a head keeps its head's line above it: an empty line between
    // them would hide its level from the next run. A brace line above it takes one.
    {"head_body_return_keeps_head_above", Aligned<LastReturn<0, 1>>, "if ()\nreturn;\nx\n",
     "if ()\n\treturn;\nx\n"},
    {"head_body_return_at_start", Aligned<LastReturn<1, 1>>, "while (a)\nreturn 1;\n}\n",
     "while (a)\nreturn 1;\n}\n"},
    {"return_below_brace_line_set_apart", Aligned<LastReturn<0, 1>>,
     "int f() {\nreturn;\n}\nint g()\n{\nreturn;\n}\n",
     "int f() {\n\n\treturn;\n}\nint g()\n{\n\n\treturn;\n}\n"},
    {"returned_is_no_return", Leveled<LastReturn<1, 1>>, "int f()\n{\nreturned = 1;\n}\n",
     "int f()\n{\n\treturned = 1;\n}\n"},
    // Hexadecimal numbers.
    {"hex_mode0", Hex<0>, "x = 0Xab + 0xf + 0x1aL + 0x10U + 0x;\n",
     "x = 0xAB + 0xF + 0x1Al + 0x10U + 0x;\n"},
    {"hex_mode1", Hex<1>, "x = 0xf + 0x123;\n", "x = 0x0F + 0x123;\n"},
    {"hex_mode2", Hex<2>, "x = 0xf + 0x123 + 0x12345 + 0x123456789 + 0x;\n",
     "x = 0x0F + 0x0123 + 0x00012345 + 0x123456789 + 0x00;\n"},
    {"hex_long_long", Hex<2>, "x = 0x10LL + 0x1ULL;\n", "x = 0x10ll + 0x01ULL;\n"},
    {"hex_other_mode_is_mode0", Hex<7>, "x = 0xf;\n", "x = 0xF;\n"},
    {"hex_in_names_and_decimals", Hex<2>, "name0x1 = 10 + _0x5 + \xE9" "0x3;\n",
     "name0x1 = 10 + _0x5 + \xE9" "0x3;\n"},
    {"hex_literals_and_comments_protected", Hex<2>, "s = \"0xab\"; // 0xab\n",
     "s = \"0xab\"; // 0xab\n"},
    {"hex_define", Hex<2>, "#define MASK\t0xff | 0x1 \"0xab\"\n", "#define MASK\t0xFF | 0x01 \"0xab\"\n"},
    {"hex_other_directives", Hex<2>, "#if X == 0xab\n#define A(x) 0xab\n#define B 1 + 0xab\n",
     "#if X == 0xab\n#define A(x) 0xab\n#define B 1 + 0xab\n"},
    // The comment moves one column: its inside is encoded as the next reading would.
    {"hex_shift_moves_comment_as_read", Hex<2>, "x = 0x1; // a  b\n", "x = 0x01; // a\tb\n"},
};

class RewriteCases : public EngineTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(RewriteCases, RewritesAsExpected) {
  const PassCase& c = GetParam();
  ASSERT_EQ(Read(c.input), 0);
  c.run();
  EXPECT_EQ(Written(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Passes, RewriteCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                           return std::string(info.param.name);
                         });

using RewriteTest = EngineTest;

TEST_F(RewriteTest, InsertedLinesCarryTheirRecords) {
  ASSERT_EQ(Read("void f()\n{\nif (a)\n{\n}\ny();\nagain:\nz();\n}\n"), 0);
  ReindentLines(1, 0);
  LineRecordAt(5)->SourceLine = 42;
  InsertLineAfterBlock(1);
  ASSERT_EQ(LineRecordAt(5)->Kind, LINE_EMPTY);
  EXPECT_EQ(LineRecordAt(5)->Level, LineRecordAt(6)->Level);
  EXPECT_EQ(LineRecordAt(5)->BlockClass, BLOCK_FUNC);
  EXPECT_EQ(LineRecordAt(5)->SourceLine, 42);
  BlankLinesAtLabels(1, 0);
  ASSERT_EQ(LineRecordAt(7)->Kind, LINE_EMPTY);
  EXPECT_EQ(LineRecordAt(7)->Level, 1);
  EXPECT_EQ(LineRecordAt(7)->BlockClass, BLOCK_NULL);
  EXPECT_EQ(LineRecordAt(7)->SourceLine, 0);
}

// Extreme counts of empty lines reach no item outside the list.
TEST_F(RewriteTest, MaxLinesAtTheEndsOfTheList) {
  for (int maxLines : {-2147483647 - 1, -1, 0, 1, 2147483647}) {
    ASSERT_EQ(Read("else\n\n\nif (a)\n\n"), 0);
    TrimBlankLinesAtIf(1, 1, maxLines, 1);
    EXPECT_EQ(Written(), maxLines > 0 ? "else\nif (a)\n\n" : "else\n\n\nif (a)\n\n") << maxLines;
  }
}

TEST_F(RewriteTest, DeclarationsAtStartChangeNothing) {
  const char* source = "void f()\n{\nx();\nint a;\n}\n";
  ASSERT_EQ(Read(source), 0);
  EXPECT_EQ(MoveDeclarationsToStart(1, 0, 1), 0);
  EXPECT_EQ(Written(), source);
}

TEST_F(RewriteTest, JoiningWouldFuse) {
  const std::string comment = Marker(SIGIL_BLOCK_COMMENT, "/* c */");
  const std::string literal = Marker(SIGIL_LITERAL, "\"s\"");
  const struct {
    std::string left, right;
    bool fuses;
  } cases[] = {
      {"n/", "*p", true},   {"n/", "/x", true},    {"a*", "/b", true},   {"a-", "-b", true},
      {"x+", "+y", true},   {"p-", ">q", true},    {"a&", "&b", true},   {"a|", "|b", true},
      {"a<", "<b", true},   {"a>", ">b", true},    {"A:", ":b", true},   {"a<", "=b", true},
      {"a!", "=b", true},   {"a=", "=b", true},    {"a^", "=b", true},   {"int", "x", true},
      {"a", "\xE4", true},  {"n/", comment, true}, {"a+", "-b", false},  {"a-", "+b", false},
      {"a=", "-b", false},  {"a", "(b", false},    {"a)", "b", false},   {"a:", "b", false},
      {"x", literal, false}, {comment, "/x", false}, {"", "x", false},  {"x", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JoiningWouldFuse(c.left.data(), static_cast<int>(c.left.size()), c.right.data(),
                               static_cast<int>(c.right.size())),
              c.fuses)
        << c.left << " | " << c.right;
}

// A line whose text moved sideways gets the whitespace a second reading would give it, comment
// insides included; the part before the change stays as it is.
TEST_F(RewriteTest, RetabLineAsReadEncodesAsTheReaderWould) {
  ASSERT_EQ(Read("x;\n"), 0);
  const std::string comment = Marker(SIGIL_LINE_COMMENT, "//  a");
  AddLine("\t      y = 1;    " + comment);
  EXPECT_EQ(RetabLineAsRead(1, 8), 1);
  EXPECT_EQ(Text(1), "\t      y = 1;\t" + comment);
  EXPECT_EQ(Protected(1), "//\ta");
  EXPECT_EQ(RetabLineAsRead(1, 0), 1);  // from the start the indentation is re-encoded too
  EXPECT_EQ(Text(1), "\t\t  y = 1;\t" + comment);
  EXPECT_EQ(RetabLineAsRead(1, 0), 0);
  ReadTabWidth = 0;  // lines read raw stay raw
  AddLine("a  b");
  EXPECT_EQ(RetabLineAsRead(2, 0), 0);
  ReadTabWidth = ENGINE_TAB_WIDTH;
  EXPECT_EQ(RetabLineAsRead(99, 0), 0);
  EXPECT_EQ(RetabLineAsRead(-1, 0), 0);
}

// The re-encoding passes over a code line as the reader stored it, which holds no comment: the
// mark that tells it goes with the first text written into the line, however it is written, and
// the line is then re-encoded again.
TEST_F(RewriteTest, RetabLineAsReadTakesLinesAsReadOnlyUntilTheyChange) {
  const struct {
    const char* input;
    bool asRead;
  } read[] = {
      {"a = b;\n", true},
      {"s = \"q\";\n", true},  // a literal is taken as it is
      {"a = b; // c\n", false},
      {"a = /* c */ b;\n", false},
      {"#define A 1\n", false},
  };
  for (const auto& c : read) {
    ASSERT_EQ(Read(c.input), 0) << c.input;
    EXPECT_EQ(LineRecordAt(0)->AsRead != 0, c.asRead) << c.input;
  }
  const struct {
    const char* name;
    void (*write)(int line, const std::string& text);
  } writes[] = {
      {"SetText", [](int line, const std::string& text) { lines::SetText(line, text); }},
      {"SetLineData",
       [](int line, const std::string& text) {
         SetLineData(line, static_cast<int32_t>(text.size()), text.data());
       }},
  };
  for (const auto& w : writes) {
    ASSERT_EQ(Read("a = b;\nc;\n"), 0);
    w.write(0, "a = b;\t ");  // the re-encoding drops the whitespace at the end
    EXPECT_EQ(LineRecordAt(0)->AsRead, 0u) << w.name;
    EXPECT_EQ(RetabLineAsRead(0, 0), 1) << w.name;
    EXPECT_EQ(Text(0), "a = b;") << w.name;
    EXPECT_EQ(LineRecordAt(1)->AsRead, 1u) << w.name;  // the other lines keep theirs
  }
}

// The facts kept in a line's record agree with a look at its text: the balance on both sides of
// the width kept for it, on short texts and long, on lines of every kind (which shares the word
// with the facts), and again after the text is replaced.
TEST_F(EngineTest, LineFactsAgreeWithTheText) {
  const std::string opens4095(4095, '('), opens4096(4096, '('), closes4096(4096, ')');
  const struct {
    const char* name;
    std::string text;
    int kind;
  } cases[] = {
      {"short", "f(a, (b)) = 0;", LINE_NORMAL},
      {"long, one open", "if (CallSomething(first, second) && other == 0", LINE_NORMAL},
      {"long, closes", "        x = 1) + g(y)) : z) {", LINE_NORMAL},
      {"directive", "#define F(a) ((a) + 0)\n", LINE_PREPORZ},
      {"empty", "\n", LINE_EMPTY},
      {"kept balance", opens4095 + "x", LINE_NORMAL},
      {"too many opens", opens4096 + "x", LINE_NORMAL},
      {"too many closes", closes4096 + "x", LINE_NORMAL},
      {"none", "int a;", LINE_NORMAL},
  };
  for (const auto& c : cases) {
    LineList.RemoveAll();
    const int i = AddLine(c.text, c.kind);
    for (int pass = 0; pass < 2; ++pass) {
      const std::string text = Text(i);
      EXPECT_EQ(lines::ParenBalanceOf(i), lines::ParenBalance(text)) << c.name << pass;
      EXPECT_EQ(lines::ParenBalanceOf(i), lines::ParenBalance(text)) << c.name << pass;  // kept
      for (const char ch : {'(', ')', '{', '}', '=', ':', '0'})
        EXPECT_EQ(lines::HasChar(i, ch), text.find(ch) != std::string::npos) << c.name << ch;
      EXPECT_EQ(LineRecordAt(i)->Kind, c.kind) << c.name;
      EXPECT_EQ(LineRecordAt(i)->SourceLine, 1) << c.name;
      const std::string other = c.kind == LINE_NORMAL ? "g((((a) + " + text : text;
      SetLineData(i, static_cast<int32_t>(other.size()), other.data());
    }
  }
}

}  // namespace
