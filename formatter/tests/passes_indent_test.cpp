// Tests of the re-indentation, continuation, single-body brace and brace placement passes on
// small inputs read through the engine's reader; results are compared as written text.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "format_run.h"
#include "line_edit.h"
#include "passes.h"

namespace {

std::vector<int> Levels() {
  std::vector<int> levels;
  for (int i = 0; i < LineList.GetCount(); ++i) levels.push_back(LineRecordAt(i)->Level);
  return levels;
}

struct PassCase {
  const char* name;
  int (*run)();
  const char* input;
  const char* expected;
};

int Reindent0() {
  return ReindentLines(0, 0);
}
int Reindent1() {
  return ReindentLines(1, 0);
}
int Reindent1Old() {
  return ReindentLines(1, 1);
}
int Braces0() {
  return BracesAroundSingleIfParts(0);
}
int Braces1() {
  return BracesAroundSingleIfParts(1);
}
int Split0() {
  return SplitDoubleBraces(0);
}
int Split1() {
  return SplitDoubleBraces(1);
}
int Split2() {
  return SplitDoubleBraces(2);
}
int Align1() {
  ReindentLines(1, 0);
  return AlignContinuationLines();
}
int BracesAfterReindent0() {
  ReindentLines(0, 0);
  AlignContinuationLines();
  return Braces0();
}
int BracesAfterReindent1() {
  ReindentLines(1, 0);
  AlignContinuationLines();
  return Braces1();
}

const PassCase kCases[] = {
    {"mode0_if_block", Reindent0, "void f()\n{\nif (a)\n{\nx();\n}\n}\n",
     "void f()\n{\n\tif (a)\n\t\t{\n\t\tx();\n\t\t}\n}\n"},
    {"mode1_if_block", Reindent1, "void f()\n{\nif (a)\n{\nx();\n}\n}\n",
     "void f()\n{\n\tif (a)\n\t{\n\t\tx();\n\t}\n}\n"},
    {"mode0_mixed_brace_lines", Reindent0, "void f()\n{\nif (a) {\nx();\n} else {\ny();\n}\n}\n",
     "void f()\n{\n\t\tif (a) {\n\t\tx();\n\t\t} else {\n\t\ty();\n\t\t}\n}\n"},
    {"mode1_else_line_keeps_inner_level", Reindent1,
     "void f()\n{\nif (a) {\nx();\n} else {\ny();\n}\n}\n",
     "void f()\n{\n\tif (a) {\n\t\tx();\n\t\t} else {\n\t\ty();\n\t}\n}\n"},
    {"class_labels_and_members", Reindent1,
     "class A\n{\npublic :\nint x;\n  private  slots:\nvoid g();\n};\n",
     "class A\n{\npublic:\n\tint x;\nprivate slots:\n\tvoid g();\n};\n"},
    {"namespace_does_not_indent", Reindent1, "namespace n {\nint f()\n{\nreturn 1;\n}\n}\n",
     "namespace n {\nint f()\n{\n\treturn 1;\n}\n}\n"},
    {"case_and_goto_labels", Reindent1,
     "void f()\n{\nswitch (a)\n{\ncase 1:\nbreak;\ndefault :\nbreak;\n}\nend  :\nreturn;\n}\n",
     "void f()\n{\n\tswitch (a)\n\t{\n\tcase 1:\n\t\tbreak;\n\tdefault "
     ":\n\t\tbreak;\n\t}\nend:\n\treturn;\n}\n"},
    {"extern_c_at_file_level", Reindent1, "extern \"C\" {\nint g(void);\n}\n",
     "extern \"C\" {\nint g(void);\n}\n"},
    {"deep_comment_stays", Reindent1, "void f()\n{\n\t\t\t// note\nx();\n}\n",
     "void f()\n{\n\t\t\t// note\n\tx();\n}\n"},
    {"head_over_three_lines", Reindent1, "int f(int a,\nint b,\nint c)\n{\nreturn a;\n}\n",
     "int f(int a,\n\t  int b,\n\t  int c)\n{\n\treturn a;\n}\n"},
    {"head_split_behind_semicolon", Reindent1, "int x; int f(int a,\nint b)\n{\n}\n",
     "int x;\nint f(int a,\n\t  int b)\n{\n}\n"},
    {"old_style_converted", Reindent1Old, "int f(a, p)\nint a;\nchar * p;\n{\nreturn a;\n}\n",
     "int f(int a, char *p)\n{\n\treturn a;\n}\n"},
    {"old_style_comment_becomes_block", Reindent1Old,
     "\n\nint f(a)\nint a // count\n;\n{\nreturn a;\n}\n",
     "int f(int a/* count*/)\n{\n\treturn a;\n}\n"},
    {"old_style_comment_with_end_mark_left", Reindent1Old,
     "int f(a)\nint a // a */ b\n;\n{\nreturn a;\n}\n",
     "int f(a)\nint a // a */ b\n;\n{\n\treturn a;\n}\n"},
    {"old_style_keeps_comment_behind_semicolon", Reindent1Old,
     "int f(a)\nint a; /* count */\n{\nreturn a;\n}\n",
     "int f(int a)\n\t\t\t/* count */\n{\n\treturn a;\n}\n"},
    {"old_style_one_declaration_for_two_names", Reindent1Old,
     "int f(a, b)\nint a, b;\n{\nreturn a;\n}\n", "int f(a, b)\nint a, b;\n{\n\treturn a;\n}\n"},
    {"old_style_off_leaves_head", Reindent1, "int f(a)\nint a;\n{\nreturn a;\n}\n",
     "int f(a)\nint a;\n{\n\treturn a;\n}\n"},
    {"continuation_and_body", Align1, "void f()\n{\nif(a &&\nb &&\n(c))\nx();\n}\n",
     "void f()\n{\n\tif(a &&\n\t   b &&\n\t  (c))\n\t\tx();\n}\n"},
    {"body_on_condition_line_untouched", Align1, "void f()\n{\nif (a) x();\n}\n",
     "void f()\n{\n\tif (a) x();\n}\n"},
    {"if_body_if_not_indented", Align1, "void f()\n{\nif (a)\nif (b)\nx();\n}\n",
     "void f()\n{\n\tif (a)\n\tif (b)\n\t\tx();\n}\n"},
    {"else_with_one_empty_line", Align1, "void f()\n{\nif (a)\nx();\nelse\n\ny();\n}\n",
     "void f()\n{\n\tif (a)\n\t\tx();\n\telse\n\n\t\ty();\n}\n"},
    {"else_with_two_empty_lines", Align1, "void f()\n{\nelse\n\n\ny();\n}\n",
     "void f()\n{\n\telse\n\n\n\ty();\n}\n"},
    // The two blanks left in front of the comment reach a tab stop: the reader's tab.
    {"brace_new_line_keeps_comment", MoveBraceToNewLine, "\tif (a) { // c\n\tx();\n",
     "\tif (a)\t// c\n\t{\n\tx();\n"},
    {"brace_new_line_not_with_statement", MoveBraceToNewLine, "if (a) { x(); }\n",
     "if (a) { x(); }\n"},
    {"brace_new_line_multi_line_comment", MoveBraceToNewLine, "while (a) { /* one\n two */\n",
     "while (a)\n{\n /* one\n two */\n"},
    {"type_brace_behind_typedef", MoveTypeBraceToNewLine, "typedef struct tag : base { // c\n",
     "typedef struct tag : base  // c\n\t\t{\n"},
    {"type_brace_not_with_assignment", MoveTypeBraceToNewLine, "struct s x = {\n",
     "struct s x = {\n"},
    {"split_if_block_on_one_line", Split0, "if (a) { x(); }\n", "if (a)\n{\n x();\n}\n"},
    {"split_initializer_row_stays", Split0, "{ 1, 2 },\n", "{ 1, 2 },\n"},
    {"split_name_behind_brace_one_blank", Split0, "} name;\n", "} name;\n"},
    {"split_name_behind_brace_blanks", Split0, "}   name;\n", "}name;\n"},
    {"split_enum_idd_mode0", Split0, "enum { IDD = IDD_A };\n", "enum\n{\n IDD = IDD_A\n};\n"},
    {"split_enum_idd_mode1", Split1, "enum { IDD = IDD_A };\n", "enum { IDD = IDD_A };\n"},
    {"split_enum_idd_mode2", Split2, "enum { IDD = IDD_A };\n", "enum { IDD = IDD_A };\n"},
    {"split_enum_other_mode2", Split2, "enum { A };\n", "enum\n{\n A\n};\n"},
    {"wizard_enum_joined", Split1, "\t//{{AFX_DATA(CDlg)\n\tenum\n\t{\n\t\tIDD = IDD_DLG\n\t};\n",
     "\t//{{AFX_DATA(CDlg)\n\tenum{ IDD = IDD_DLG };\n"},
    {"wizard_enum_with_comment_not_joined", Split1,
     "//{{AFX_DATA(CDlg)\nenum {\nIDD = IDD_DLG // x\n};\n",
     "//{{AFX_DATA(CDlg)\nenum\n{\nIDD = IDD_DLG // x\n};\n"},
    {"attach_else_over_empty_line", AttachBracesToKeywords, "else\n\n{\nx();\n", "else{\nx();\n"},
    {"attach_do_with_tab", AttachBracesToKeywords, "do // c\n{ x();\n", "do\t{ // c\n x();\n"},
    {"attach_while_to_brace", AttachWhileToBrace, "} // end\n\nwhile (a);\n",
     "}while (a); // end\n"},
    {"while_loop_not_attached_to_statement", AttachWhileToBrace, "x();\nwhile (a);\n",
     "x();\nwhile (a);\n"},
    {"if_body_braced_mode0",
     []() {
       ReindentLines(0, 0);
       AlignContinuationLines();
       return Braces0();
     },
     "void f()\n{\nif (a)\nx();\nelse\ny();\n}\n",
     "void f()\n{\n\tif (a)\n\t\t{\n\t\tx();\n\t\t}\n\telse{\n\t\ty();\n\t\t}\n}\n"},
    {"if_body_braced_mode1",
     []() {
       ReindentLines(1, 0);
       AlignContinuationLines();
       return Braces1();
     },
     "void f()\n{\nif (a)\nx();\nelse\ny();\n}\n",
     "void f()\n{\n\tif (a)\n\t{\n\t\tx();\n\t}\n\telse\n\t{\n\t\ty();\n\t}\n}\n"},
    {"if_body_braced_other_mode_as_mode0",
     []() {
       ReindentLines(0, 0);
       AlignContinuationLines();
       return BracesAroundSingleIfParts(-1);
     },
     "void f()\n{\nif (a)\nx();\nelse\ny();\n}\n",
     "void f()\n{\n\tif (a)\n\t\t{\n\t\tx();\n\t\t}\n\telse{\n\t\ty();\n\t\t}\n}\n"},
    // Statements that share one stretch of lines up to the next brace: a ')' there that no '('
    // behind the statement opens holds it in the head of the block the brace opens; one that a
    // '(' behind it pairs with, or a '}', does not. The braces put in above a statement leave
    // what holds it as it was.
    {"statements_in_one_stretch_held_or_braced", BracesAfterReindent0,
     "if(a)\nb;\nx(\nif(c)\nd;\n){\n}\n",
     "if(a)\n\t{\n\tb;\n\t}\nx(\n  if(c)\n\td;\n\t){\n\t}\n"},
    {"statements_in_one_stretch_with_parens_behind_the_semicolon", BracesAfterReindent0,
     "if(a)\nb; (\nif(c)\nd; )\nif(e)\nf;\n)){\n}\n",
     "if(a)\nb; (\n\tif(c)\n\td; )\nif(e)\n\tf;\n\t)){\n\t}\n"},
    {"statements_in_one_stretch_ending_at_a_closing_brace", BracesAfterReindent1,
     "void g()\n{\nif(a)\nb;\n)\nif(c)\nd;\nelse\ne;\n}\n",
     "void g()\n{\n\tif(a)\n\t{\n\t\tb;\n\t}\n\t)\n\tif(c)\n\t{\n\t\td;\n\t}\n\telse\n\t{\n\t\te;\n\t}\n}\n"},
    {"else_bodies_in_one_stretch", BracesAfterReindent1,
     "else\nb;\nx(\nelse\nc;\n){\nelse\nd;\n}\n",
     "else\n{\n\tb;\n}\nx(\n  else\n\tc;\n){\n\telse\n\t{\n\t\td;\n\t}\n}\n"},
    {"else_bodies_in_one_stretch_mode0", BracesAfterReindent0,
     "else\nb;\nx(\nelse\nc;\n){\nelse\nd;\n}\n",
     "else{\n\tb;\n\t}\nx(\n  else\n\tc;\n){\n\telse{\n\t\td;\n\t\t}\n}\n"},
    {"else_bodies_held_in_one_stretch", BracesAfterReindent1,
     "else\nb;\nelse\nc;\n)\nelse\nd;\n){\n}\n",
     "else\n\tb;\nelse\n\tc;\n)\nelse\n\td;\n){\n}\n"},
    // An else block at file level is a control body however far it is indented.
    {"mode0_indented_else_block_at_file_level", Reindent0, "\telse{\n\t}\n", "else{\n\t}\n"},
    {"mode0_else_block_at_file_level", Reindent0, "else{\n\t}\n", "else{\n\t}\n"},
    // A form feed behind the statement before is no function head.
    {"form_feed_behind_statement_before_head", Reindent1, "int c = 1;\f\nvoid f(void)\n{\n}\n",
     "int c = 1;\f\nvoid f(void)\n{\n}\n"},
    // A part split off in front of a head that begins with '#' is the directive the next run
    // reads there; the head starts below it.
    {"head_split_part_with_hash_is_directive", Reindent1, "int x;     #   */\nvoid f()\n{\n}\n",
     "int x;\n\t   #   */\nvoid f()\n{\n}\n"},
    {"head_split_directive_then_comment", Reindent1,
     "int x; # a /* b */ // c\n/* d */ void f()\n{\n}\n",
     "int x;\n # a /* b */ // c\n/* d */\nvoid f()\n{\n}\n"},
    // A form feed in front of the comment behind the statement before is whitespace to the head
    // search, as the next run's reader takes it once the comment stands first.
    {"form_feed_and_comment_behind_statement_before_head", Reindent1,
     "int x;  \f  /* c */\nvoid f()\n{\n}\n", "int x;\t\f  /* c */\nvoid f()\n{\n}\n"},
    // Gaps of lines moved sideways as the next run reads them.
    {"paren_continuation_gap_as_read", Reindent1, "void f()\n{\nf(1,\nabcd,\t2);\n}\n",
     "void f()\n{\n\tf(1,\n\t  abcd, 2);\n}\n"},
    {"split_gaps_as_read", Split0, "\tvirtual }oid f(int x);    // c\n",
     "\tvirtual\t\t  // c\n}\noid f(int x);\n"},
    // A moved part that begins with '#' is the directive the next run reads, and stays behind
    // its brace when it cannot be that directive (a multi-line comment or a backslash at its end
    // would take the next line in); a part of form feeds alone is no line of its own.
    {"split_moved_part_with_hash_is_directive", Split0, "tra{#define A 1\n}\n",
     "tra\n{\n#define A 1\n}\n"},
    {"split_moved_part_with_hash_and_open_comment_stays", Split0, "} #/* a\n}\n",
     "} #/* a\n}\n"},
    {"split_moved_part_with_hash_and_backslash_stays", Split0, "}  x; #define A \\\n}\n",
     "}  x; #define A \\\n}\n"},
    {"split_leaves_form_feed_behind_brace", Split0, "x;\n}\f\n", "x;\n}\f\n"},
    {"split_moved_part_form_feed_as_blank", Split0, "x;\n} \fy;\n", "x;\n}\n  y;\n"},
    {"split_moved_part_gap_as_read", Split0, "{\x0fint x;\tunsigned char *name;\n",
     "{\n\x0fint x; unsigned char *name;\n"},
    // The head split off a line leaves a block comment ending it, which the line-comment pass
    // of the run converts as the next run's would.
    {"head_split_leaves_trailing_comment_converted",
     []() {
       LineCommentsConvertedInRun = true;
       const int rewritten = ReindentLines(1, 0);
       LineCommentsConvertedInRun = false;
       return rewritten;
     },
     "int x;     /* c */\xf2/*\n */\n{\n}\n", "int x;\t   // c\n\xf2/*\n\t\t\t */\n{\n}\n"},
    {"form_feeds_before_code_go", Reindent1, "int a;\n\f\fint b;\n \f \fint c;\n",
     "int a;\nint b;\nint c;\n"},
    {"form_feeds_of_indentation_become_blanks_mode2", []() { return ReindentLines(2, 0); },
     "int a;\n\f\fint b;\n\t\f \fint c;\n", "int a;\n  int b;\n\t   int c;\n"},
    {"mode2_bodies_not_braced_else_is",
     []() {
       ReindentLines(2, 0);
       return Braces1();
     },
     "if (a)\nx();\nelse\ny();\n", "if (a)\nx();\nelse\n{\ny();\n}\n"},
};

class PassCases : public EngineTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassCases, RewritesAsExpected) {
  const PassCase& c = GetParam();
  ASSERT_EQ(Read(c.input), 0);
  c.run();
  EXPECT_EQ(Written(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Passes, PassCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                           return std::string(info.param.name);
                         });

class ReindentTest : public EngineTest {};

TEST_F(ReindentTest, LevelsOfAnIfBlockByMode) {
  const char* source = "void f()\n{\nif (a)\n{\nx();\n}\n}\n";
  ASSERT_EQ(Read(source), 0);
  ReindentLines(0, 0);
  EXPECT_EQ(Levels(), (std::vector<int>{0, 0, 1, 2, 2, 2, 0}));
  ASSERT_EQ(Read(source), 0);
  ReindentLines(1, 0);
  EXPECT_EQ(Levels(), (std::vector<int>{0, 0, 1, 1, 2, 1, 0}));
  ASSERT_EQ(Read(source), 0);
  ReindentLines(2, 0);
  EXPECT_EQ(Levels(), (std::vector<int>{0, 0, 1, 1, 2, 1, 0}));
  EXPECT_EQ(Text(2), "if (a)");  // mode 2 rewrites nothing
}

TEST_F(ReindentTest, BlockClassesAndFunctionHeads) {
  ASSERT_EQ(Read("struct s {\nint a;\n};\nint f(int a,\nint b);\nint g(int a,\nint b)\n{\n"
                 "int c = { 0 };\n}\n"),
            0);
  ReindentLines(1, 0);
  EXPECT_EQ(LineRecordAt(1)->BlockClass, BLOCK_STRUCT);
  EXPECT_EQ(LineRecordAt(3)->BlockClass, BLOCK_FUNCHDR);
  EXPECT_EQ(LineRecordAt(4)->BlockClass, BLOCK_FUNCHDR);
  EXPECT_EQ(LineRecordAt(5)->BlockClass, BLOCK_FUNCDEF);
  EXPECT_EQ(LineRecordAt(6)->BlockClass, BLOCK_FUNCDEF);
  EXPECT_EQ(LineRecordAt(6)->Level, 3);
  EXPECT_EQ(LineRecordAt(8)->BlockClass, BLOCK_FUNC);
}

// The fourth walk marks the lines of a declaration at file level from its head's line, also one
// that begins with blanks or with the "::" of its name; a call or a comment line is none.
TEST_F(ReindentTest, FunctionDeclarationsAtFileLevel) {
  const struct {
    const char* source;
    int blockClass;  // of both lines
  } cases[] = {
      {"int f(int a,\nint b);\n", BLOCK_FUNCHDR},
      {"  static int f(int a,\nint b);\n", BLOCK_FUNCHDR},
      {"::f(int a,\nint b);\n", BLOCK_FUNCHDR},
      {"int C::f(int a,\nint b) const;\n", BLOCK_FUNCHDR},
      {"(f)(int a,\nint b);\n", BLOCK_NULL},
      {"// f(int a,\nint b);\n", BLOCK_NULL},
      {"int f(int a,\nint b) x y;\n", BLOCK_NULL},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(c.source), 0) << c.source;
    ReindentLines(1, 0);
    EXPECT_EQ(LineRecordAt(0)->BlockClass, c.blockClass) << c.source;
    EXPECT_EQ(LineRecordAt(1)->BlockClass, c.blockClass) << c.source;
  }
}

// A block at file level whose statement is a control statement is no function body, also when
// words stand before the keyword; a real head next to it still is one.
TEST_F(ReindentTest, ControlStatementAtFileLevelIsNoFunctionHead) {
  ASSERT_EQ(Read("if (a)\n{\nx();\n}\nunsigned char while (b)\n{\n}\ndo\n{\n}\n"
                 "int iffy(int a)\n{\n}\n"),
            0);
  ReindentLines(1, 0);
  for (int i : {0, 4, 7}) EXPECT_NE(LineRecordAt(i)->BlockClass, BLOCK_FUNCDEF) << i;
  EXPECT_EQ(LineRecordAt(1)->BlockClass, BLOCK_NORMAL);
  EXPECT_EQ(LineRecordAt(10)->BlockClass, BLOCK_FUNCDEF);
}

TEST_F(ReindentTest, ClassifyBlockShapes) {
  const struct {
    const char* line;
    int expected;
  } cases[] = {{"int a[] = {", BLOCK_DEFINE},
               {"if (a) {", BLOCK_NORMAL},
               {"do {", BLOCK_NORMAL},
               {"} else {", BLOCK_NORMAL},
               {"class A : public B {", BLOCK_CLASS},
               {"typedef union u {", BLOCK_STRUCT},
               {"enum {", BLOCK_STRUCT},
               {"extern \"C\" {", BLOCK_EXTERN},
               {"x {", BLOCK_NORMAL}};
  for (const auto& c : cases) {
    ASSERT_EQ(Read(c.line), 0);
    const std::string t = Text(0);
    EXPECT_EQ(ClassifyBlock(t.c_str(), static_cast<int>(t.find('{')), 0), c.expected) << c.line;
  }
}

TEST_F(ReindentTest, StatementStartCrossesEmptyLinesButNotDirectives) {
  ASSERT_EQ(Read("int x;\nint f(int a,\n\nint b)\n{\n"), 0);
  int pos = -1;
  EXPECT_EQ(FindStatementStart("{", 0, 4, &pos, -1), 1);
  EXPECT_EQ(pos, 0);
  ASSERT_EQ(Read("#define A\nint f()\n{\n"), 0);
  EXPECT_EQ(FindStatementStart("{", 0, 2, &pos, -1), 1);
  ASSERT_EQ(Read("END_MESSAGE_MAP()\nint f()\n{\n"), 0);
  EXPECT_EQ(FindStatementStart("{", 0, 2, &pos, 0), 1);
}

TEST_F(ReindentTest, CloseParenBackStopsAtBraces) {
  ASSERT_EQ(Read("}\nint a[2];\n{\n"), 0);
  int pos = -1;
  EXPECT_EQ(FindCloseParenBack("{", 0, 2, &pos, -1), -1);
  ASSERT_EQ(Read("int f(a)\nint a[N];\n{\n"), 0);
  EXPECT_EQ(FindCloseParenBack("{", 0, 2, &pos, -1), 0);
  EXPECT_EQ(pos, 7);
}

// Nesting far beyond the block stack: no read or write outside it, and the levels stay sane.
TEST_F(ReindentTest, NestingDeeperThanTheBlockStack) {
  std::string source = "void f()\n{\n";
  for (int k = 0; k < 200; ++k) source += "{\n";
  source += "x();\n";
  for (int k = 0; k < 200; ++k) source += "}\n";
  source += "}\nint y;\n";
  ASSERT_EQ(Read(source), 0);
  ReindentLines(1, 0);
  const int last = LineList.GetCount() - 1;
  EXPECT_EQ(LineRecordAt(last)->Level, 0);
  EXPECT_EQ(LineRecordAt(last)->BlockClass, BLOCK_NULL);
  EXPECT_EQ(LineRecordAt(202)->Level, 201);
}

// The walk finds a brace at any place of a line of any length: the line opening the block puts
// the next line a level deeper, the line closing it puts the line behind it back.
TEST_F(ReindentTest, BraceAnywhereOnItsLineCounts) {
  for (int n = 1; n <= 40; ++n) {
    for (int p = 0; p < n; ++p) {
      std::string open(static_cast<size_t>(n), 'x'), close(static_cast<size_t>(n), 'x');
      open[static_cast<size_t>(p)] = '{';
      close[static_cast<size_t>(p)] = '}';
      ASSERT_EQ(Read("void f()\n{\n" + open + "\ny();\n" + close + "\nz();\n}\n"), 0);
      ReindentLines(1, 0);
      EXPECT_EQ(LineRecordAt(3)->Level, 2) << n << " " << p;
      EXPECT_EQ(LineRecordAt(5)->Level, 1) << n << " " << p;
    }
  }
}

// Unbalanced braces and neighbours at the ends of the list are read safely.
TEST_F(ReindentTest, UnbalancedAndTruncatedInputs) {
  const char* inputs[] = {"}\n}\n{",
                          "{",
                          "if (a)",
                          "else",
                          "do",
                          "while (a);",
                          "} x;",
                          "int f(a)\nint a;",
                          "//{{AFX_DATA(C)\nenum",
                          "enum\n{"};
  for (const char* input : inputs) {
    ASSERT_EQ(Read(input), 0);
    MoveBraceToNewLine();
    MoveTypeBraceToNewLine();
    SplitDoubleBraces(1);
    AttachBracesToKeywords();
    AttachWhileToBrace();
    ReindentLines(0, 1);
    AlignContinuationLines();
    BracesAroundSingleIfParts(0);
    for (int i = 0; i < LineList.GetCount(); ++i) EXPECT_GE(LineRecordAt(i)->Level, 0) << input;
  }
}

// Whole runs with the brace mode on over inputs that set up how re-indentation meets the text
// around it: the first run writes what the next run reads as settled, and the code stays.
TEST(ReindentRuns, BraceModeSettlesInOneRun) {
  const struct {
    const char* name;
    int mode;
    const char* input;
  } cases[] = {
      {"goto_label_gap_read_at_column_0", 1, "void f()\n{\n  ab:  x = 1;\n}\n"},
      {"head_split_part_gap_read_at_column_0", 1, "int a;ch  f(void)\n{\n}\n"},
      {"head_split_hash_part_with_open_comment", 1, "int a;#x /* c\n */ f(void)\n{\n}\n"},
      {"paren_continuation_behind_comment_end", 1, "int a;\n/* a\n*/ f(1,\n2);\n"},
      // The comment of a line lined up behind a condition stands at a new column: a tab in it
      // that now ends one column on is a blank to the next run's reader.
      {"condition_continuation_comment_gets_its_tabs_as_read", 0, "if(x)\n//*\v\t/\n\n"},
      {"condition_continuation_comment_behind_paren", 0, "while(x\n/*ab\tc*/ y)\n\tz();\n"},
      // A comment line that the next run leaves at its column is moved from there behind the open
      // parenthesis and back behind the keyword: its gaps are read at both places now.
      {"condition_continuation_comment_moved_from_paren_column", 0, "f(for()\n//\ta  o\n}"},
      {"comment_lined_up_below_condition_read_at_its_column", 0,
       "void f()\n{\n\tfor ()\n\t//\ta\n\ty;\n}\n"},
      // A line put at its level and then lined up behind an open parenthesis gets its gaps as
      // read where it ends up: a tab of one column at its level is a tab again there.
      {"paren_continuation_gaps_read_where_the_line_ends_up", 0, "afor (\nfor (i = ult:\tb\tz"},
      {"paren_continuation_gaps_read_where_the_line_ends_up_mode_1", 1,
       "afor (\n\t\t x\ty\tz)\n\tw;\n"},
      {"call_continuation_gaps_read_where_the_line_ends_up", 1, "x = f(a,\n\t\t x\ty\tz)\n\tw;\n"},
      // A line continuing a condition goes on from behind the open parenthesis to behind the
      // keyword: its gaps are read there only, not where it passed (a gap ending at a tab stop
      // behind the parenthesis of a while would come back from there as a tab).
      {"condition_continuation_gaps_read_behind_keyword_only", 0, "while (\nx\tb  )\n{"},
      {"condition_continuation_gaps_read_behind_keyword_only_mode_1", 1,
       "void f()\n{\n\twhile (\nx\tq  r\n\x16\tb  )\n\t{\n\t}\n}\n"},
      // So are the gaps in front of its comments and inside them: two blanks that reach a tab
      // stop behind the parenthesis are a tab to the next run if encoded there.
      {"condition_continuation_comment_gaps_read_behind_keyword_only", 0,
       "while (\nx\tb  /* c  d */)\n{"},
      {"condition_continuation_two_comments_read_behind_keyword_only", 0,
       "while (\nx\tb  /* c  d */  /* e  f */)\n{\n}\n"},
      {"condition_continuation_line_comment_read_behind_keyword_only_mode_1", 1,
       "while (\nx\tb)  // c  d\n{\n}\n"},
      // The same for the opening piece of a comment that goes on over lines, alone on its line's
      // end or behind a comment closed there.
      {"condition_continuation_opening_comment_piece_read_behind_keyword_only", 0,
       "while (\nx\tb  /*\n*/){"},
      {"condition_continuation_opening_comment_piece_gaps_inside_read_behind_keyword_only", 0,
       "while (\nx\tb  /* c  d\n*/)\n{"},
      {"condition_continuation_opening_comment_piece_behind_comment_read_behind_keyword_only", 0,
       "while (\nx\tb  /* c */  /*\n*/)\n{\n}\n"},
      {"condition_continuation_opening_comment_piece_read_behind_keyword_only_mode_1", 1,
       "void f()\n{\n\twhile (\nx\tb  /*\n*/)\n\t{\n\t}\n}\n"},
      // Mode 0 pulls braces and while tails up behind their keywords: the text that moves with
      // them (or is left behind a brace taken away) gets its gaps as read where the walk
      // finally puts the line, also on lines it leaves where they stand.
      {"while_taken_behind_brace_gaps_read_at_new_column", 0, "{x; }\nwhile (0); ab  c;\n"},
      {"while_taken_behind_brace_gap_ends_at_tab_stop", 0, "{x; }\nwhile (0); \\\x03  x"},
      {"while_taken_behind_brace_of_comment_line_beyond_level", 0,
       "  /*c*/ {x; }\nwhile (0); \\\x03  x"},
      {"while_taken_behind_brace_comment_gaps_crlf", 0,
       "{x; } // e  f\r\nwhile (0); ab  c;\r\n"},
      {"comment_behind_else_taking_brace_read_at_new_column", 0, "else /*ab  c*/\n{\n}\n"},
      {"comment_behind_enum_taking_brace_read_at_new_column", 0, "enum /*ab  c*/\n{\n}\n"},
      {"code_behind_brace_taken_by_else_read_at_new_column", 0, "else\n\t{ASK\tf"},
      {"do_brace_taken_behind_leading_blank_keeps_its_tab", 0, " do\n{ a  b\n}\nwhile(1);  x  y\n"},
      // A line that a while tail was taken up behind can begin with a while tail itself (the
      // tail closed its parenthesis, or a braced body stands ahead of it): it goes up behind the
      // brace above it too.
      {"while_tail_joined_into_open_while_goes_up_again", 0, "}\nwhile(}\nwhile();"},
      {"while_tail_behind_braced_while_body_goes_up_again", 0,
       "if (x) {}\nwhile (a) {}\nwhile (c);\n"},
      // A head part split off behind a ';' that is a message map end stops the reading of the
      // head there, as the next run's walk stops it.
      {"message_map_end_split_off_head_ends_the_head", 0, ";END_MESSAGE_MAP()\n)\n{"},
      // Code beginning with '#' that a brace taken by an else leaves behind is a directive.
      {"directive_left_behind_brace_taken_by_else", 0, "else\n{#"},
      // A directive split off in front of a head leaves an else or a do below it that opens a
      // control body, which the next run's walk reads as no function's body.
      {"directive_split_off_above_else_opens_control_body", 0, ";#\nelse\v{"},
      {"directive_split_off_above_else_opens_control_body_mode_3", 3, ";#\nelse\f{\nx;\n}\n"},
      {"directive_split_off_above_do_opens_control_body", 0, "int a;#if 0\ndo\n{\n}\nwhile(1);"},
      // A directive split off in front of a head keeps its comment as text, which the next
      // run's classification of the block reads: a '=' or a struct word there makes it no
      // function's body.
      {"directive_split_off_with_comment_ending_in_assign", 0, ";#//=\n{"},
      {"directive_split_off_with_block_comment_holding_assign", 0, "x;#/*=*/\n{\nx;\n}\n"},
      {"directive_split_off_with_comment_holding_struct_word", 0, ";#//struct\n{"},
      {"directive_split_off_with_comment_ending_in_assign_mode_3", 3, ";#//=\n{\nx;\n}\n"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, {{OPT_BRACE_MODE, {c.mode}}}, c.input);
}

// Lines read raw (input tab width 0) reach the re-indentation without the whitespace that ends
// them, as the next run reads them: a "case" with only blanks behind it is no case label.
TEST(ReindentRuns, LinesReadRawSettleInOneRun) {
  const struct {
    const char* name;
    int mode;
    const char* input;
  } cases[] = {
      {"case_word_with_blanks_behind_it", 0, "{\ncase \n"},
      {"case_word_with_tab_behind_it_at_file_end", 1, "{\n\tcase\t"},
      {"case_word_with_blanks_behind_it_in_switch", 0,
       "void f(int a)\n{\n\tswitch (a)\n\t{\n\tcase \n\t\tz();\n\t}\n}\n"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(c.name, {{OPT_BRACE_MODE, {c.mode}}, {OPT_TAB_WIDTH, {0}}}, c.input);
}

// Whole runs that turn a leading increment behind the re-indentation: the indentation it gave the
// line (blanks lined up behind an open parenthesis) stays, as the next run gives it again, and
// the lines continuing a parenthesis the turned line leaves open line up behind it where it moved.
TEST(IncDecRuns, TurnedLineKeepsTheIndentationOfTheReindentation) {
  const struct {
    const char* name;
    int mode;
    const char* input;
  } cases[] = {
      {"increment_behind_open_for_paren", 0, "for(\n++i;)\n\t"},
      {"decrement_behind_open_for_paren_above_brace", 0, "for(\n--p;)\n{"},
      {"increment_with_comment_behind_open_call", 1, "x = f(a,\n      ++ i; // c\n"},
      {"increment_leaving_paren_open_in_index", 0, "++a[(];\n;"},
      {"decrement_leaving_paren_open_in_index_in_body", 1, "x()\n{\n\t-- a[(];\n;\n}"},
      {"increment_leaving_paren_open_in_for_condition", 0, "for(\n++a[(];\nb);\n)\nx;"},
      // A head among the lines continuing a parenthesis the turned line leaves open gives the
      // statement behind it the body's level again.
      {"decrement_above_head_inside_open_paren", 0, "--p->c;(\nfor()\n);"},
      {"decrement_above_head_inside_open_paren_mode_1", 1, "--p->c;(\nfor()\n);"},
      {"decrement_beside_loop_inside_macro_call", 0,
       "int f()\n{\n\t--count; FOREACH(p, list,\n\t\tfor (;;)\n\t\t\tuse(p));\n}\n"},
  };
  for (const auto& c : cases) {
    // The turn moves the operator behind its variable, so only the fixed point is compared.
    std::memset(Active, 0, sizeof(Active));
    std::memset(Parameter, 0, sizeof(Parameter));
    Active[OPT_BRACE_MODE] = Active[OPT_TURN_INC_DEC] = 1;
    Parameter[OPT_BRACE_MODE][0] = c.mode;
    const std::string once = FormatBytes(c.name, c.input, ".c");
    EXPECT_TRUE(once.find("++;") != std::string::npos || once.find("--;") != std::string::npos)
        << c.name;
    EXPECT_EQ(FormatBytes(std::string(c.name) + "_again", once, ".c"), once) << c.name;
    const std::string preview = PreviewBytes(c.name, c.input, ".c");
    EXPECT_EQ(PreviewBytes(std::string(c.name) + "_again", preview, ".c"), preview) << c.name;
  }
}

// Whole runs of the for-head layout over re-indented lines: the blanks it takes out of a head move
// the parentheses the line leaves open, and the lines continuing them line up behind them there.
TEST(ForHeaderRuns, ContinuationsFollowTheTightenedHead) {
  const struct {
    const char* name;
    int mode;
    const char* input;
  } cases[] = {
      {"paren_open_behind_head", 0, "for (;;)(\nx"},
      {"call_open_behind_head_mode_1", 1, "x;\nfor ( i = 0 ; i < n ; i = i + 1 ) f(a,\nb);\n"},
      // A condition head among the lines that follow the head's parenthesis lines up its own
      // continuations again behind its keyword.
      {"condition_inside_paren_behind_head", 0, "for(; ;)(\nwhile(\n)\no"},
      {"condition_inside_paren_behind_head_mode_1", 1, "for(; ;)(\nwhile(\n)\no"},
      // A head continuing a condition has the gap behind it read where the next run's walks
      // move the line, not only where it ends up.
      {"gap_behind_head_continuing_condition", 0, "for (\nfor(p++; *p; nt)  )\nv"},
      // A head among the lines of a condition laid out anew gives the statement behind it the
      // body's level again.
      {"head_inside_condition_below_tightened_head", 0, "(\nfor (;;)\nfor(\n\nfor()\nx();\n):"},
      {"head_inside_condition_below_tightened_head_mode_1", 1,
       "(\nfor (;;)\nfor(\n\nfor()\nx();\n):"},
      // So does a head among the lines continuing a parenthesis that the statement behind a
      // tightened head continuing a condition leaves open.
      {"head_inside_paren_of_statement_behind_tightened_head", 0,
       "for(()\nfor(;; ))\n(;\nfor(;;;)\n);"},
      {"head_inside_paren_of_statement_behind_tightened_head_mode_1", 1,
       "for(()\nfor(;; ))\n(;\nfor(;;;)\n);"},
      {"loop_inside_macro_call_behind_head", 0,
       "int f()\n{\n\tfor ( i = 0 ; i < n ; i++ ) FOREACH(p, list,\n\t\twhile (p->next &&\n"
       "\t\t\tp->ok)\n\t\t\tp = p->next);\n}\n"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(c.name, {{OPT_BRACE_MODE, {c.mode}}, {OPT_FOR_HEADERS, {}}}, c.input);
}

// Whole runs that move a head's '{' to a line of its own while a comment follows it: the gap left
// in front of the comment is written as the next run's reader encodes it.
TEST(BraceNewLineRuns, GapInFrontOfTheCommentSettlesInOneRun) {
  const struct {
    const char* name;
    const char* input;
  } cases[] = {
      {"type_head_blank_and_tab", "enum {\t//"},
      {"type_head_blanks_and_tab_crlf", "struct a {  \t//x\r\n"},
      {"control_head_blank_and_tab", "if (a) {\t// c"},
      {"control_head_in_function", "void f()\n{\n\tif (a) {\t// c\n\t\tx();\n\t}\n}\n"},
      {"control_head_blanks_around_tab", "for (;;) {  \t  //"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, {{OPT_BRACE_NEW_LINE, {}}}, c.input);
}

// The same with brace mode 0, whose re-indentation puts a '{' moved off an enum head back behind
// the enum: the gap in front of the comment is read where that re-indentation puts the line, not
// at the column the line stood at before it.
TEST(BraceNewLineRuns, BracePutBackBehindEnumSettlesInOneRun) {
  const struct {
    const char* name;
    const char* input;
  } cases[] = {
      {"enum_behind_code_tab_in_front_of_comment", " xxxxxxx = [enum{\t//"},
      {"enum_behind_high_byte_tab_in_front_of_comment", " = \xb1" "enum{\t//"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(c.name, {{OPT_BRACE_NEW_LINE, {}}, {OPT_BRACE_MODE, {0}}}, c.input);
}

// Whole runs with the brace split beside the passes that meet the lines it makes: the first run
// writes what the next run reads as settled, and the code stays.
TEST(BraceSplitRuns, SettleInOneRunBesideOtherPasses) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      // The gap between a '}' and the ';' behind it goes behind the ';': at its new columns it
      // gets the next run's reading, also where nothing is split off behind it.
      {"gap_behind_brace_moved_behind_semicolon_alone",
       {{OPT_SPLIT_BRACES, {0}}}, "}  ;/**/"},
      // A declaration moved up to its '}' with code split off behind it: the gap inside the
      // declaration stands at new columns too and gets the next run's reading.
      {"gap_inside_declaration_moved_up_to_brace_read_anew",
       {{OPT_SPLIT_BRACES, {0}}}, "}\tCC\t;P"},
      {"call_split_off_behind_brace_joined",
       {{OPT_SPLIT_BRACES, {1}}, {OPT_JOIN_CALLS, {100}}},
       "void f(void)\n{\n\tlong_name}g(a\n\t, b);\n}\n"},
      // The carriage return left at the end of the call's last line is written as nothing.
      {"call_left_in_front_of_carriage_return_and_brace_joined",
       {{OPT_SPLIT_BRACES, {1}}, {OPT_JOIN_CALLS, {100}}},
       "void f(void)\n{\n\tlong_name g(a\n\t, b);\r}\n"},
      // A carriage return in front of a '#' is whitespace to the reader: the part is a directive
      // (the preview ends a directive with LF alone, a line of code with CR LF).
      {"split_part_behind_carriage_return_is_directive",
       {{OPT_SPLIT_BRACES, {100, 3}}},
       "void f()\r\n{\r\n}\r#define X 1\r\nint a;\r\n"},
      {"split_part_behind_carriage_return_opens_comment",
       {{OPT_SPLIT_BRACES, {100, 3}}},
       "void f()\r\n{\r\n}\r#/* a\r\n}\r\n"},
      // A brace behind a carriage return begins its line: the part in front is no line of its
      // own, which the trim of the empty lines at a control head would take in the next run.
      {"opening_brace_behind_carriage_return_under_head",
       {{OPT_IF_BLANK_LINES, {64, 4, 2147483647, 1}}, {OPT_SPLIT_BRACES, {0}}},
       "void f(int a)\n{\n\twhile (a)\n\r\t{\n\t\tx();\n\t}\n}\n"},
      {"opening_brace_and_code_behind_carriage_return_under_head",
       {{OPT_IF_BLANK_LINES, {64, 4, 2147483647, 1}}, {OPT_SPLIT_BRACES, {0}}},
       "void f(int a)\n{\n\tif (a)\n\r{ x();\n\t}\n}\n"},
      {"closing_brace_behind_carriage_return_under_head",
       {{OPT_IF_BLANK_LINES, {1, 1, 1, 1}}, {OPT_SPLIT_BRACES, {0}}},
       "while()\n\r}"},
      // A line whose code ends in ',' is not split; the function head behind its brace does not
      // cut it either, or the part left in front would be split by the next run.
      // The brace split off and pulled up again behind a do that the re-indentation moves.
      {"do_brace_pulled_up_behind_leading_blank",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}},
       " do{"},
      // A carriage return and a form feed alone behind the brace pulled up behind an enum are no
      // code to the next run's reader, which reads their line as empty: they go with the brace.
      {"enum_brace_pulled_up_from_carriage_return_and_form_feed",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}},
       "enum{\r\f"},
      {"head_behind_brace_of_line_ending_in_comma_stays",
       {{OPT_SPLIT_BRACES, {2}}, {OPT_BRACE_MODE, {1}}},
       "x;\nt},\n{\n}\n"},
      // The box put in above a head whose first line ends in "}," lines up behind the
      // parenthesis left open above it, as the next run lines it up; the brace line stays.
      {"box_above_head_line_ending_in_brace_and_comma_behind_open_paren",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {0}}},
       "(\n},\nP({"},
      // A head line ending in "}," (a default argument in braces ends one so) is not joined
      // with the line below it: the next run's split would take the brace off the joined line.
      {"head_line_ending_in_brace_and_comma_not_joined",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {INT_MAX, INT_MAX}}},
       "1},\n){"},
      {"head_line_ending_in_braced_default_argument_not_joined",
       {{OPT_SPLIT_BRACES, {1}}, {OPT_BRACE_MODE, {1}}, {OPT_JOIN_PARAMETERS, {100, 1}}},
       "void f(std::vector<int> v = {1, 2},\n       int b)\n{\n}\n"},
      // The else taken off the '}' in front of it is joined with the if line below it, as
      // the next run's trim does before its split; from the first line too, which the join
      // never looks at, and behind a comment or a second brace.
      {"else_split_off_brace_joined_with_if_below",
       {{OPT_IF_BLANK_LINES, {0, 0, 0, -4}}, {OPT_SPLIT_BRACES, {0}}},
       "}else\nif()"},
      {"else_split_off_brace_and_comment_joined_with_if_below",
       {{OPT_IF_BLANK_LINES, {1, 1, 3, 1}}, {OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}},
       "x;\n}else //c\nif(a)\nb;\n"},
      {"else_split_off_two_braces_joined_with_if_below",
       {{OPT_IF_BLANK_LINES, {0, 0, 0, 1}}, {OPT_SPLIT_BRACES, {1}}},
       "x;\n}}else\nif(a)\nb;\n"},
      // A head that the call join takes only once the split took the '}' off it (it fits the
      // width then; on the first line, the join passes over it before) is a control head to the
      // next run's trim of the empty lines below one, which runs behind its join: they go now.
      {"head_joined_behind_split_off_brace_loses_empty_lines_below",
       {{OPT_IF_BLANK_LINES, {-1, 0, 1}}, {OPT_SPLIT_BRACES, {0}}, {OPT_JOIN_CALLS, {8}}},
       "x;\n}if(aaaa\n)\n\n{\n}\n"},
      {"head_on_first_line_joined_behind_split_off_brace_loses_empty_lines_below",
       {{OPT_IF_BLANK_LINES, {-1, 0, 1}}, {OPT_SPLIT_BRACES, {0}}, {OPT_JOIN_CALLS, {100}}},
       "}if(a\n)\n\n{\n}\n"},
      // The empty lines the trim takes out below a control head kept the lines of a call apart
      // from the call join: the next run's join takes them, so they are joined now; and a
      // joined line that reads as a control head loses the empty lines below it.
      {"call_brought_together_by_trim_below_control_head_is_joined",
       {{OPT_IF_BLANK_LINES, {0, 1, 1}}, {OPT_JOIN_CALLS, {INT_MAX}}},
       "\nd(if()\n\n)"},
      {"call_joined_behind_trim_reads_as_control_head_with_empty_lines_below",
       {{OPT_IF_BLANK_LINES, {0, 1, 1}}, {OPT_JOIN_CALLS, {INT_MAX}}},
       "\nd(if()\n\n)if(x)\n\ny;"},
      {"call_continued_over_lines_brought_together_by_trim_is_joined",
       {{OPT_IF_BLANK_LINES, {1, 1, 4, 1}}, {OPT_JOIN_CALLS, {64}}},
       "x;\nf(while(a)\n\n\nb);\n"},
      // A comment that comes to stand behind an open keyword parenthesis loses the blanks in
      // front of it, as the next run's removal of those blanks takes them.
      {"comment_behind_open_keyword_parenthesis_loses_blanks",
       {{OPT_IF_BLANKS, {0}}, {OPT_SPLIT_BRACES, {0}}},
       "if(} //"},
      {"block_comment_behind_open_keyword_parenthesis_loses_blanks",
       {{OPT_IF_BLANKS, {0}}, {OPT_SPLIT_BRACES, {1}}},
       "while ( } /*c*/"},
      // A case label split off its brace in front of the lines of a block comment it opens: no
      // empty line goes in among them.
      {"case_label_opening_block_comment_split_off_brace",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_CASE_BLANK_LINES, {0, -1}}},
       "{case /*\n\t"},
      // A case label closing the condition of a head above it: no empty line goes in between
      // the condition and the statement behind it.
      {"case_label_closing_condition_of_head_above",
       {{OPT_BRACE_MODE, {0}}, {OPT_CASE_BLANK_LINES, {0, -1}}},
       "for(\ncase )\n);"},
      // Nor where no statement follows the condition: the next run's condition walk would take
      // the empty line for it and line the case line up behind the keyword, not the parenthesis.
      {"case_label_closing_condition_of_head_above_preprocessor_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_CASE_BLANK_LINES, {0, -1}}},
       "for(\ncase )\n#"},
      {"default_label_closing_condition_of_head_above_comment_line",
       {{OPT_BRACE_MODE, {1}}, {OPT_CASE_BLANK_LINES, {1, 1}}},
       "while(\ndefault: )\n// c"},
      {"case_label_opening_block_comment",
       {{OPT_CASE_BLANK_LINES, {1, 1}}},
       "f()\n{\nswitch(a)\n{\ncase 1: /* a\nb */\nx;\n}\n}\n"},
      // A '{' split off a keyword that brace mode 0 puts it back behind: the tab in front of the
      // comment is read where the re-indentation puts the line, not one column left of it.
      {"enum_brace_split_off_and_put_back_in_front_of_tab",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}},
       " xxxxxxx = [enum{\t//"},
      // A do takes its brace back behind a tab of its own: the gap that stood in front of the
      // brace goes, and the comment behind it stays where the next run puts it.
      {"do_brace_split_off_and_put_back_behind_its_tab",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}},
       "do {\t// c\n} while (a);\n"},
      // A while tail split off its '}' goes back up behind it: the gaps inside its parenthesis
      // are read where the re-indentation puts the joined line, not at column 0 of the split.
      {"while_tail_split_off_and_put_back_keeps_its_tab",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}},
       "} while (\t);"},
      {"while_tail_split_off_and_put_back_keeps_its_blanks",
       {{OPT_SPLIT_BRACES, {1}}, {OPT_BRACE_MODE, {3}}},
       "void f()\n{\n\tdo {\n\t\tx();\n\t} while (  a  );\n}\n"},
      // The wizard enum behind its data comment, split into the lines its join takes: joined in
      // the same run (and split again where the mode splits it).
      {"wizard_enum_split_into_lines_the_join_takes",
       {{OPT_SPLIT_BRACES, {-4}}},
       "//{{AFX_DATA(\nenum{  IDD=IDD_};"},
      {"wizard_enum_over_two_lines_split_mode_1",
       {{OPT_SPLIT_BRACES, {1}}},
       "//{{AFX_DATA(C)\nenum\n{IDD=IDD_A};\n"},
      {"wizard_enum_over_two_lines_split_mode_2_braces_attached",
       {{OPT_SPLIT_BRACES, {2}}, {OPT_BRACE_MODE, {0}}},
       "//{{AFX_DATA(C)\nenum{\nIDD=IDD_A};\n"},
      // A '/' in front of the brace split off keeps a blank to the comment behind the brace: the
      // two would read as one comment, a rule line of slashes the wizard clean-up then drops.
      {"slash_in_front_of_brace_kept_apart_from_line_comment",
       {{OPT_SPLIT_BRACES, {0}}}, "x/{//c\n"},
      {"slash_in_front_of_closing_brace_kept_apart_from_block_comment",
       {{OPT_SPLIT_BRACES, {1}}, {OPT_BRACE_MODE, {1}}}, "x;\ny/}/*c*/\n"},
      {"slash_in_front_of_brace_kept_apart_from_wizard_rule",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_WIZARD_CODE, {-4}}},
       "/{////////////////////////////////////////////////////////////////////////////"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// Whole runs of the braces put around single statements beside the re-indentation (and some
// without it): the first run writes what the next run reads as settled, and the code stays. A
// statement with a brace that pairs with none of its own gets no braces: one put in would pair
// with it. A for head braced at file level opens a control body, not a function's, for all the
// ';' in its parentheses.
// A code line that a pass behind the hexadecimal notation makes a directive (split off a brace,
// off a head, or left behind a brace that the re-indentation takes up) has its constants written
// as a define's, those in its comments too, as the next run's notation writes them.
TEST(DirectiveRuns, HexNotationOfDirectivesMadeInTheRunSettlesInOneRun) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"define_split_off_brace", {{OPT_SPLIT_BRACES, {0}}, {OPT_HEX_NUMBERS, {0}}},
       "}#define E 0x/*0xa*/|"},
      {"define_split_off_head", {{OPT_BRACE_MODE, {1}}, {OPT_HEX_NUMBERS, {0}}},
       "int x;     #define E 0x/*0xa*/\nvoid f()\n{\n}\n"},
      {"define_left_behind_brace_taken_by_else", {{OPT_BRACE_MODE, {0}}, {OPT_HEX_NUMBERS, {0}}},
       "else\n{#define E 0x/*0xa*/"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// The define layout continues an entry only behind a backslash in front of LF or CR LF: one in
// front of a lone CR is text of the line, as the compiler reads it, so the backslashes behind it
// line up as the next run lines them up.
TEST(DirectiveRuns, DefineLayoutSettlesInOneRun) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"backslash_before_lone_cr_then_last_backslash", std::string("#define \\ b\\\r\\")},
      {"backslash_before_lone_cr_then_continued_line", "#define A \\\rB \\\n  c\n"},
      {"backslash_before_cr_lf_continues", "#define A \\\r\n  b \\\r\n  c\r\n"},
  };
  for (int column : {0, 40})
    for (const auto& c : cases) ExpectSettlesInOneRun(c.name, {{OPT_DEFINES, {column}}}, c.input);
}

TEST(IfBraceRuns, SettleInOneRunBesideTheReindentation) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"if_body_closing_a_brace_of_its_own",
       {{OPT_BRACE_MODE, {4}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx}y;\n}\n"},
      {"if_body_closing_a_brace_at_file_level",
       {{OPT_BRACE_MODE, {4}}, {OPT_IF_BRACES, {}}},
       "char if(!value)\nret}rn;\nint a;\n"},
      {"if_body_opening_a_brace_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx{y;\n}\n"},
      {"else_body_closing_a_brace_of_its_own",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t{\n\t\tb();\n\t}\n\telse\n\t\tx}y;\n}\n"},
      {"head_behind_a_brace_opened_on_its_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "point\n{x char if(!value)\nreturn;\nint a;\n"},
      {"head_behind_a_brace_opened_on_its_line_mode_4",
       {{OPT_BRACE_MODE, {4}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{ if (a)\n\tb();\n}\n"},
      {"for_head_at_file_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "int a;\nfor(i=0;i<n;++i)\nx();\n"},
      {"for_head_with_one_semicolon_at_file_level_mode_4",
       {{OPT_BRACE_MODE, {4}}, {OPT_IF_BRACES, {}}},
       "for(;)\n();\n"},
      // A ')' below the statement that no '(' there opens holds it inside the head of the
      // block the next brace opens, as the walk reads that head: no braces, which would end the
      // head there (at file level the block would become a function's body).
      {"statement_inside_head_of_block_below", {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "for()\nb;\n){"},
      {"statement_closing_paren_inside_head_of_block_below",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "if()\n);\n){"},
      {"else_body_inside_head_of_block_below_crlf",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "for()\r\nelse\r\nb; // c\r\n\r\n) {\r\n"},
      {"body_with_braces_of_its_own_that_pair",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx = (struct s){1, 2};\n}\n"},
      // An else that gets its '{' opens a block there: it is laid out as a brace line, which
      // the walk of a parenthesis left open above it does not take along.
      {"else_braced_inside_open_for_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tfor ( ; (a)\n\telse\n\t\ty();\n}\n"},
      {"else_braced_inside_open_call_at_file_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "{(\nelse\n;\n"},
      {"else_braced_behind_statement_on_its_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a) x(); else\n\t\ty();\n}\n"},
      // A brace put in ends the condition of a head above it: the lines that continued it get
      // the layout of the parenthesis they continue.
      {"braced_body_ends_condition_of_head_above",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "for(\nfor()\n);\n"},
      {"braced_body_ends_condition_of_head_above_in_function",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tfor (i = 0;\n\t\tfor (;;)\n\t\tx());\n}\n"},
      // Mode 0 puts a while behind the '}' above it: a '}' put in takes its while at once.
      {"while_behind_braced_if_body",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\twhile (b);\n}\n"},
      // The while's parenthesis moves with it: the lines continuing it line up behind it there.
      {"while_behind_braced_if_body_leaves_paren_open", {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "if()\n);\nwhile(();\n-"},
      // The '}' that takes the while ends the run of lines continuing the body's parenthesis:
      // the lines below the while leave that run.
      {"while_taken_by_brace_ends_paren_run_of_body", {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "if()\n(;\nwhile(();\n-"},
      // A '{' in front of a head's keyword gives its body no level: a brace put in below keeps
      // the statement behind the head at the level the condition walk gives it.
      {"statement_behind_head_behind_brace_of_its_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "{\n{(for()\n(;\nfor()\n);"},
      // The '{' put in for a head's body ends the condition of a head in front of it on its line:
      // a head below is no longer inside that condition and gets its braces too.
      {"head_below_condition_ended_by_brace_of_inner_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "for(if()\n();\nfor()\n();\n()\n);"},
      // The lines past an empty line that stood inside the condition the '{' ends get the
      // layout of lines in no condition.
      {"lines_past_empty_line_leave_condition_ended_by_brace_of_inner_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "for(if()\n();\n\n()\n);"},
      // Behind the braces put in inside a parenthesis the walk starts afresh: a line with a
      // brace that ended the walk of that parenthesis opens a run of its own.
      {"line_behind_braces_put_in_opens_paren_run_of_its_own",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "(if()\nx;\n}(\ny"},
      // A line with a brace that ends the run of a parenthesis above opens no run of its own
      // where it is no statement the condition walk moves: the head below it stays at its level
      // above the braces put in, as the next run's walks leave it.
      {"head_below_brace_line_ending_paren_run_kept_at_level_above_braces_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "(\n{(\nfor()\n);"},
      {"head_below_brace_line_ending_call_run_kept_at_level_above_braces_put_in_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tg(a,\n\t{h(b,\n\tif (c)\n\td);\n}\n"},
      // A while taken behind a '}' put in, where a parenthesis run above ends, opens no run:
      // the lines that continued its parenthesis are walked afresh past a run they open.
      {"lines_continuing_while_taken_behind_brace_put_in_walked_afresh",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "if()\n(;\nwhile(();\n(\n)\nr"},
      {"while_behind_empty_line_below_braced_else_body",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\telse\n\t\ty();\n\n\twhile (b);\n}\n"},
      // A body line that leaves a '(' open goes on below its ';': a '}' behind it would stand
      // inside that parenthesis, and the line continuing it would leave the run. No braces.
      {"body_leaving_paren_open_across_empty_line_not_braced",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "if()\nfor(();\n\n)\n;"},
      // A head or an else inside the condition of a head above is no statement: no braces.
      {"head_inside_condition_of_head_above_not_braced",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "for(\nfor()\nx;\n)\n);\n"},
      {"else_inside_condition_of_head_above_not_braced",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tfor (a;\n\telse\n\tx;\n\t)\n\t\ty();\n}\n"},
      // At file level the block of an else behind other code would be a function's body to the
      // next run: it gets no braces, whether its '{' would stand behind the else (mode 0) or on
      // a line of its own below it (modes 1 and 2, where the lines of the head would go three
      // levels in and a head behind a ';' of its line would be split off). Behind a ';' the
      // statement begins with the else.
      {"else_behind_name_at_file_level_not_braced",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "J\telse\n;\nint a;\n"},
      {"else_behind_call_at_file_level_not_braced",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "f(a) else\n\tx();\n"},
      {"else_below_paren_at_file_level_not_braced_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_IF_BRACES, {}}},
       ")\nelse\n;\n"},
      {"else_behind_paren_at_file_level_not_braced_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_IF_BRACES, {}}},
       ";(else\n;\n"},
      {"else_behind_statement_at_file_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "if (a) x(); else\n\ty();\n"},
      // Behind a '{}' on its line the walk reads the block at that first '{': a brace put in
      // behind the else would open a function's body there, its declarations aligned.
      {"else_behind_empty_block_at_file_level_not_braced",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {64, 0, 64}}, {OPT_IF_BRACES, {}}},
       "{}else\nf\tk;"},
      {"else_behind_statement_at_file_level_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_IF_BRACES, {}}},
       "if (a) x(); else\n\ty();\n"},
      {"else_braced_behind_block_on_its_line_mode_4",
       {{OPT_BRACE_MODE, {4}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a) { x(); } else // c\n\t\ty();\n}\n"},
      // The brace put behind an else moves the comment behind it one column on: a tab inside
      // it that now stands one column before a stop is a blank to the next run's reader.
      {"comment_behind_braced_else_moves_one_column",
       {{OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\telse // c\v\tif (b)\n\t\ty();\n}\n"},
      {"comment_behind_braced_else_moves_one_column_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\telse // c\v\tif (b)\n\t\ty();\n}\n"},
      // Without the re-indentation to pull it up again, the brace that the next run's split
      // takes off the else line stands on a line of its own at once.
      {"else_brace_split_without_reindentation",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\telse\n\t\ty();\n}\n"},
      {"else_brace_split_with_comment_and_empty_line",
       {{OPT_SPLIT_BRACES, {1}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\telse /* c */  \n\n\t\ty();\n}\n"},
      {"else_brace_split_behind_closing_brace",
       {{OPT_SPLIT_BRACES, {2}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a) { x(); } else\n\t\ty();\n}\n"},
      {"else_brace_split_beside_reindentation_mode_0",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\telse\n\t\ty();\n}\n"},
      // The braces of a line other than the one put in decide the level the next run's walk
      // gives it, and that of the lines behind the brace put in: a '{' the line opened before,
      // a '}' it closes in front of the else or head.
      {"else_braced_behind_brace_opened_on_its_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "{else\n;"},
      {"else_braced_behind_brace_opened_on_its_line_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_IF_BRACES, {}}},
       "{else\n;"},
      {"else_braced_behind_closing_brace",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a) {\n\t\tx();\n\t} else\n\t\tz();\n}\n"},
      {"else_braced_behind_closing_brace_with_comment_mode_4",
       {{OPT_BRACE_MODE, {4}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a) {\n\t\tx();\n\t} else // c\n\t\tz();\n}\n"},
      {"else_braced_behind_two_closing_braces",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a) {\n\t\tx();\n\t}} else\n\t\tz();\n}\n"},
      {"head_braced_behind_closing_brace",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a) {\n\t\tx();\n\t} if (b)\n\t\tz();\n}\n"},
      // The '}' put in stands above an else over empty lines, which the trim of the empty
      // lines below a brace above an else takes in the next run: they go at once.
      {"empty_line_above_else_below_braced_if_body",
       {{OPT_IF_BLANK_LINES, {1, 0, 1, 0}}, {OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\n\telse\n\t\ty();\n}\n"},
      {"empty_line_above_else_below_braced_if_body_mode_1",
       {{OPT_IF_BLANK_LINES, {1, 0, 1, 0}}, {OPT_BRACE_MODE, {1}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\n\telse\n\t\ty();\n}\n"},
      {"empty_lines_above_else_below_braced_if_body",
       {{OPT_IF_BLANK_LINES, {1, 0, 2, 0}}, {OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\n\n\telse\n\t\ty();\n}\n"},
      {"empty_line_above_else_below_braced_else_if_body",
       {{OPT_IF_BLANK_LINES, {1, 0, 1, 0}}, {OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tif (a)\n\t\tx();\n\telse if (b)\n\t\ty();\n\n\telse\n\t\tz();\n}\n"},
      {"empty_line_above_else_below_braced_body_with_comment_crlf",
       {{OPT_IF_BLANK_LINES, {1, 0, 1, 0}}, {OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\r\n{\r\n\tif (a)\r\n\t\tx(); // c\r\n\r\n\telse\r\n\t\ty();\r\n}\r\n"},
      // An else behind a '(' its line leaves open gets no braces: one put in would end the
      // parenthesis for the next run's walk, and the lines continuing it would move.
      {"else_inside_parenthesis_at_file_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "(;else\n;\nf"},
      {"else_inside_condition_of_its_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "if(else\n;\n)"},
      {"else_inside_call_in_function",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{\n\tx(a, else\n\t\t;\n\tb);\n}\n"},
      // Mode 2 keeps the lines where they stand, but the braces put in behind an else that a
      // '{' of its line stands in front of give the statement the level the next run reads:
      // the declaration alignment behind indents it at that level at once.
      {"declaration_braced_behind_else_behind_brace_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_DECLS, {}}, {OPT_IF_BRACES, {}}},
       "{else//\nf\tk;"},
      {"declaration_braced_behind_else_behind_brace_in_function_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_DECLS, {}}, {OPT_IF_BRACES, {}}},
       "void f(void)\n{ else\n\tint b;\n}\n"},
      // Braces put in inside the parenthesis of a file-level head that the ';' below ends make
      // it no function declaration to the next run: the declarations in it are aligned at once.
      {"braced_if_inside_declared_head_at_file_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {100}}, {OPT_IF_BRACES, {}}},
       "f(if(a)\nS;\nint j = 0,)\n;\n"},
      {"braced_if_inside_declared_head_without_column",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {}}, {OPT_IF_BRACES, {}}},
       "d(\nint i;\n;if(a)\n);\n"},
      // A brace put in below a head continuing the parenthesis of a statement behind an else
      // leaves the head above it lined up behind that parenthesis, as the else walk lays it out.
      {"braced_if_behind_head_in_paren_of_statement_behind_else",
       {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "else\n((;\nif()\n(;\nif()//\n);\n"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// Whole runs of the declaration alignment over re-indented lines: the first run writes what the
// next run reads as settled, and the code stays.
TEST(DeclarationRuns, SettleInOneRunBesideTheReindentation) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      // The empty line behind a run would become a line of a block comment going on below it.
      {"no_empty_line_into_comment_going_on_below_run",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {0}}},
       "void f()\n{\n\tint a; /* c\n\tlong b;\n\t*/\n\tx();\n}\n"},
      {"no_empty_line_into_comment_to_end_of_file",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {0}}},
       "()\n{\nint a = ) /* tg(1;\nlong b;\nx);\n}\n"},
      // A parenthesis left open on a run line that moves takes the lines below the run that
      // continue it along; lines of the run continuing it keep the run's layout.
      {"continuation_below_run_follows_moved_parenthesis",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {64, 4, 0, 0}}},
       "int a = g(1;\nlong b;\nx);\n"},
      {"continuation_below_run_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_GLOBAL_DECLS, {64, 4, 0, 0}}},
       "int a = g(1;\nlong b;\nx);\n"},
      // A run that starts inside the continuation of a line above it moves no parenthesis that
      // the lines below it line up behind.
      {"run_inside_continuation_of_line_above",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {64, 4, 0, 0}}},
       "f(1,\nlong b;\nint c = g(2;\nx);\n"},
      // A line that continues a run line's parenthesis, and looks like a declaration's end, is
      // taken into the run and cut off it by the measure: it follows the moved parenthesis too.
      {"continuation_cut_off_run_follows_moved_parenthesis",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {1, 1, 2, -4}}},
       "r *b =(0;\n= = ti\nif(S"},
      {"continuation_cut_off_run_below_pointer",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {64, 0, 0, 0}}},
       "char *p = g(1,\n= 2;\nif (x)\n"},
      // A run that ends in a control head gets no empty line: the statement below stays at the
      // body's level, where the walk puts it only with no empty line between.
      {"no_empty_line_below_run_ending_in_control_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {0}}}, "{\nt x;if()\np;"},
      {"no_empty_line_below_run_ending_in_while_head",
       {{OPT_BRACE_MODE, {1}}, {OPT_LOCAL_DECLS, {100}}},
       "void f()\n{\n\tint x; while (a)\n\t\tp;\n}\n"},
      // A head line ending like a declaration is no line of the run above it, which the empty
      // line the header conversion puts in above the head ends in the next run.
      {"file_level_run_stops_at_head_line_ending_like_declaration",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {100}}, {OPT_CONVERT_HEADERS, {}}},
       "t a;\nc 0;int c=)\n{"},
      // The lines below a function's '{' that leaves a parenthesis open continue it, behind the
      // empty lines a run would take along as well: they begin no run of declarations.
      {"no_run_below_brace_leaving_parenthesis_open",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {3}}}, "{(\n\nh *b  ="},
      {"no_run_below_brace_leaving_parenthesis_open_with_headers",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {1}}, {OPT_CONVERT_HEADERS, {}}},
       "(;t\n{(\nc*b;"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// Whole runs of the typedef name join over re-indented lines: the first run writes what the next
// run reads as settled, and the code stays. A line with a brace of its own is no name: joined
// behind the '}' its braces would close or open blocks there, and the next run would put the
// joined line at another level.
TEST(TypedefNameRuns, SettleInOneRunBesideTheReindentation) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"closing_brace_below_struct_body_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef struct\n{\n}\n}"},
      {"name_with_closing_brace_below_struct_body",
       {{OPT_BRACE_MODE, {0}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef\nstruct a\n{\n}\nA}"},
      {"name_with_closing_brace_in_function_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_TYPEDEF_NAME, {}}},
       "void f()\n{\ntypedef struct\n{\nint a;\n}\nA; }\n"},
      // The lines continuing a parenthesis that the name leaves open line up behind it.
      {"name_leaving_parenthesis_open_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef\n{\n}\n(\nc"},
      {"name_leaving_call_open_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef struct\n{\nint a;\n}\nx(a,\nb,\nc);"},
      // A run of lines continuing a parenthesis left open in the body ends at the '}', and the
      // walk passes over the name joined behind it: the lines below that lined up behind the
      // name's parenthesis go back to their level.
      {"name_leaving_parenthesis_open_behind_run_ending_at_brace_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef\n{(\n}\n(\nc"},
      {"call_name_behind_run_ending_at_brace_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef\n{ f(\n}\nx(a,\nc);\nd;"},
      {"name_closing_parenthesis_below_behind_run_ending_at_brace_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef struct\n{\nint a(\n}\nA(b,\nc)\nd"},
      // The struct layout joins a lone typedef to the struct line below it, over empty lines
      // too: the next run finds the brace one head line nearer.
      {"head_over_three_lines_joined_by_struct_layout",
       {{OPT_TYPEDEF_NAME, {}}, {OPT_LOCAL_STRUCTS, {}}},
       "typedef\nstruct\nt\n{\n}\nP"},
      {"head_over_empty_line_joined_by_struct_layout",
       {{OPT_TYPEDEF_NAME, {}}, {OPT_GLOBAL_STRUCTS, {}}},
       "typedef\n\nstruct t\n{\n}\nP;"},
      // The if braces put braces in around a control head's statement: in the head they end it,
      // in the body they nest.
      {"control_head_in_head_gets_braces",
       {{OPT_SPLIT_BRACES, {}}, {OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef\nif()\nn;\nm"},
      {"control_head_in_body_gets_braces",
       {{OPT_SPLIT_BRACES, {}}, {OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef{if()\nS;}I"},
      // Code behind the name's ';' would go to a line of its own in the next run's split,
      // leaving the name behind the brace: with the split on, the name line stays apart.
      {"name_followed_by_code_stays_apart_with_split",
       {{OPT_SPLIT_BRACES, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef struct\n{\nint a;\n}\nA; int b;\n"},
      // A name that declares nothing goes back to a line of its own in the next run's split,
      // and a comment behind it stays behind the brace: with the split on, it stays apart.
      {"name_without_declaration_before_block_comment_with_split",
       {{OPT_SPLIT_BRACES, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef{}\nx /*c*/\n"},
      {"name_without_declaration_before_line_comment_with_split",
       {{OPT_SPLIT_BRACES, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef struct\n{\nint a;\n}\nA //c\n"},
      {"name_ending_in_backslash_before_line_comment_with_split",
       {{OPT_SPLIT_BRACES, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef{}\nx \\ //c\n"},
      // A name line ending in a backslash keeps the blanks and carriage returns behind it when
      // written, but the next run's split moves it off the brace without them.
      {"name_ending_in_backslash_and_carriage_return_with_split",
       {{OPT_SPLIT_BRACES, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef{}\n\\\r"},
      {"name_ending_in_backslash_and_blank_with_split",
       {{OPT_SPLIT_BRACES, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef struct\n{\nint a;\n}\nx\\ \n"},
      // A name read as a function head goes behind the '}', leaving the head's empty lines at
      // its start: the header conversion puts no further empty line above them.
      {"name_read_as_head_over_empty_line_with_headers",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef\n{\n}O\n\n{"},
      {"name_of_struct_read_as_head_with_headers",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef struct\n{\nint a;\n}\nA\n\n{\n}\n"},
      {"name_above_head_lines_with_headers",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}, {OPT_TYPEDEF_NAME, {}}},
       "typedef\n{\n}\nO\n(\n)\n{"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// The head compression's join of a return type with the name line below it, over re-indented
// lines: the joined line may continue a parenthesis left open above it, and the next run's walk
// lines the head's continuation lines up behind that one.
TEST(HeadCompressionRuns, ReturnTypeJoinSettlesInOneRunBesideTheReindentation) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"return_type_join_inside_open_paren_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       "x = g(1;\nint\nf(a,\nb)\n{\n}\n"},
      {"return_type_join_inside_open_paren_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       "x = g(1;\nint\nf(a,\nb)\n{\n}\n"},
      {"label_joined_as_return_type_inside_open_paren",
       {{OPT_BRACE_MODE, {1}}, {OPT_COMPRESS_FUNCTIONS, {64, 1}}},
       " = g(1;\nagain:\ny(2,\nD i)\n{"},
      // A name joined with the '(' below it makes a call that the call join, which ran before,
      // takes in the next run; on the first item when a box will stand above it.
      {"name_joined_with_paren_gets_the_call_join",
       {{OPT_BRACE_MODE, {1}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}, {OPT_JOIN_CALLS, {64}}},
       "x;\nf\n(a,\nb)\n{\n}\n"},
      {"name_joined_with_paren_gets_the_call_join_below_a_box",
       {{OPT_BRACE_MODE, {1}},
        {OPT_FUNCTION_HEADERS, {1, 1, 1, 1}},
        {OPT_COMPRESS_FUNCTIONS, {1, 1}},
        {OPT_JOIN_CALLS, {64}}},
       "f\n(a,\nb)\n{\n}\n"},
      // A ')' of the type line that closes no '(' of it: the next run's re-indentation reads
      // the name line's '(' otherwise than the alignment of a joined line would.
      {"type_line_with_unopened_paren_not_joined_mode_0",
       {{OPT_BRACE_MODE, {3}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       "x;\nint a)\n(b,\nc)\n{\n}\n"},
      {"type_line_with_unopened_paren_not_joined_at_file_start",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       ")\n(\n-\n{"},
      {"type_line_with_paren_pair_joined",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       "x;\nint (a)\n(b,\nc)\n{\n}\n"},
      {"name_joined_with_paren_too_wide_for_the_call_join",
       {{OPT_BRACE_MODE, {1}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}, {OPT_JOIN_CALLS, {6}}},
       "x;\nf\n(alpha,\nbeta)\n{\n}\n"},
      // A type line that kept its brace, its code ending in ',', would have it taken off again
      // by the next run's split once joined with the name line: the lines stay apart.
      {"type_line_with_brace_kept_by_the_split_mode_0",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {3, 64}}},
       "},\n({"},
      {"type_line_with_brace_kept_by_the_split_mode_1",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {1}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       "int a[] = {1},\nf(int b)\n{\n}\n"},
      {"type_line_with_brace_kept_by_the_split_mode_2",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {2}}, {OPT_COMPRESS_FUNCTIONS, {0, 0}}},
       "x;\n} *,\nf(int b)\n{\n}\n"},
      // A head join behind a tightened line that takes no line in, only collapses blanks the
      // tightening puts back: the compression's walk goes on instead of joining for ever.
      {"head_join_taking_no_line_ends_the_walk",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {-1, 8}}, {OPT_JOIN_PARAMETERS, {100, 4}}},
       "\nf(*L*)\n:()\n{"},
      // A head on the first item that the head join takes in only once its name line is
      // tightened keeps the join's blanks: the next run's compression passes that line over.
      {"head_joined_on_the_first_item_after_tightening_keeps_its_blanks",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {0, 1}}, {OPT_JOIN_PARAMETERS, {32, 1}}},
       "int  // size\n*\t\t\t\t\t\tf(char *p, int *n)\n{\n}\n"},
      // A head that the head join takes in only once its name line is tightened, or once the
      // trailing-comment layout moved the comment behind its type left: the join makes that
      // comment a block comment, and the joined line is a return type to the head line below
      // it, which the next run's compression joins (and lays out the comment it brings along).
      {"head_joined_after_tightening_gets_the_return_type_join_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}, {OPT_JOIN_PARAMETERS, {32, 1}}},
       "long  // size\nf(char     *p, int n)\n(\n{\n}\n"},
      {"head_joined_after_tightening_gets_the_return_type_join_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}, {OPT_JOIN_PARAMETERS, {32, 1}}},
       "long  // size\nf(char     *p, int n)\n(int)\n{\n}\n"},
      {"head_joined_after_tightening_gets_the_return_type_join_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}, {OPT_JOIN_PARAMETERS, {32, 1}}},
       "long  // size\nf(char     *p, int n)\n(int)\n{\n}\n"},
      {"head_joined_behind_moved_comment_gets_the_return_type_join",
       {{OPT_BRACE_MODE, {0}},
        {OPT_TRAILING_COMMENTS, {8, 0}},
        {OPT_COMPRESS_FUNCTIONS, {0, 0}},
        {OPT_JOIN_PARAMETERS, {32, 1}}},
       "int            // size\nf(char *p, int n)\n(int)\n{\n}\n"},
      {"return_type_joined_behind_moved_comment_lays_out_the_name_lines_comment",
       {{OPT_BRACE_MODE, {0}},
        {OPT_TRAILING_COMMENTS, {8, 0}},
        {OPT_COMPRESS_FUNCTIONS, {0, 0}},
        {OPT_JOIN_PARAMETERS, {32, 1}}},
       "int            // size\nf(char *p, int n)\n(int)  // t\n{\n}\n"},
      // A type line joined across the head's empty lines leaves its '(' open above the body:
      // the next run's walk passes the brace line, whose parenthesis then lines nothing up.
      {"type_line_joined_across_empty_line_leaves_paren_open_above_body",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_BLANK_LINES, {0, 1}}, {OPT_COMPRESS_FUNCTIONS, {0, 0}}},
       "(\n\n()\n{(\n)"},
      // A type line with a brace behind its '(' joined to a name line whose '(' stays open:
      // the next run's walk no longer lines the lines below up behind that '('.
      {"type_line_with_brace_behind_paren_joined_to_open_name_line",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {0, 0}}},
       "(},\n(,\n){"},
      // A type line starting with a brace, joined inside a parenthesis left open above it: the
      // brace ends that run on the joined line, and the next run's walk gives the lines below
      // the second walk's layout, not one behind the joined line's '('.
      {"type_line_with_brace_joined_inside_open_paren_mode_0",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {0, 0}}},
       "(\n},\n(,\n){"},
      {"type_line_with_brace_joined_inside_open_paren_mode_1",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {1}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       "x = g(1,\n},\nf(int a,\nint b)\n{\n}\n"},
      // A return type joined below declarations that continue a parenthesis left open above
      // them: the lines the join's walk lines up behind it again keep the declaration alignment.
      {"return_type_joined_below_aligned_declarations_in_open_paren",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {0}}, {OPT_COMPRESS_FUNCTIONS, {0, 0}},
        {OPT_JOIN_PARAMETERS, {INT_MAX, INT_MAX}}},
       "(\nc s=\n;b)\n()\n{"},
      // A star-aligned comment opened behind the '(' of a name line joined to its type: brace
      // mode 2 writes its lines one blank in from their start, not behind that '('.
      {"star_comment_in_paren_of_joined_name_line_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_COMPRESS_FUNCTIONS, {0, 0}}},
       "u\n(/*\n*/\n{"},
      {"star_comment_lines_in_paren_of_joined_head_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       "void\nf(int y, /* a\n * b\n */ int x,\nint z)\n{\n}\n"},
      // The tightening takes the indentation of a head line continuing the '(': the gaps
      // inside its comments are encoded where it ends up, not first behind the '(' (where a tab
      // that spans three columns at the line's start spans one and reads as a blank).
      {"tightened_head_line_comment_encoded_where_it_ends_up_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {1, 0}}},
       "f(\n* s *\tt*x(1)U ://x};  *\n{"},
      {"tightened_head_line_block_comment_encoded_where_it_ends_up_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_COMPRESS_FUNCTIONS, {1, 0}}},
       "int f(int a,\n* s *\tt*x(1)U :/*x};  * */\n{"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// Whole runs of the re-indentation that splits a function head off the statement in front of it,
// beside the call join: a call that the part in front ends, held back by the head behind it, and
// the head's own parameter list, now at the start of its line, are joined by the next run's call
// join, so the first run joins them.
TEST(HeadSplitRuns, CallInFrontOfTheHeadSettlesInOneRun) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"call_in_front_of_head", {{OPT_BRACE_MODE, {3}}, {OPT_JOIN_CALLS, {100}}},
       "int a;\ny(1,\n2); h()\n{\n}\n"},
      {"call_in_front_of_head_mode_1", {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_CALLS, {100}}},
       "int a;\ny(1,\n2); h()\n{\n}\n"},
      {"call_in_front_of_head_over_three_lines", {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_CALLS, {100}}},
       "int a;\ny(1,\n2,\n3\n); int h()\n{\n}\n"},
      // The brace split leaves the head in front of its brace behind the call.
      {"call_in_front_of_head_of_split_brace",
       {{OPT_SPLIT_BRACES, {1}}, {OPT_BRACE_MODE, {3}}, {OPT_JOIN_CALLS, {100}}},
       "int a;\ny(1,\n2);h{\n}\n"},
      // The first item is joined when a box will stand above it.
      {"call_on_first_item_below_a_box",
       {{OPT_SPLIT_BRACES, {3}},
        {OPT_BRACE_MODE, {3}},
        {OPT_FUNCTION_HEADERS, {0, 4, 3, 3}},
        {OPT_JOIN_CALLS, {8}}},
       "y(\n);\xea" "{"},
      // The carriage return and blank that end the part in front are written as nothing.
      {"call_in_front_of_carriage_return_and_head",
       {{OPT_BRACE_MODE, {3}}, {OPT_JOIN_CALLS, {64}}},
       "int a;\ny(1,\n2);\r h()\n{\n}\n"},
      {"head_split_off_over_two_lines", {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_CALLS, {100}}},
       "int a; h(int a,\nint b)\n{\n}\n"},
      {"call_in_front_of_head_split_off_over_two_lines",
       {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_CALLS, {100}}},
       "int a;\ny(1,\n(2)); int h(int a,\nint b)\n{\n}\n"},
      // Of the calls nested in each other that end in front of the head, the outermost is
      // joined, as the next run's join tries it first.
      {"nested_calls_in_front_of_head", {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_CALLS, {64}}},
       "\ny(\ny(\n));)\n{"},
      {"nested_calls_over_lines_in_front_of_head",
       {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_CALLS, {100}}},
       "int a;\nx(1,\ny(2,\nz(3\n))); int h()\n{\n}\n"},
      // Joined, the head split off reads as a control head to the next run's trim of the empty
      // lines below one (a letter of the code page is no name character to it): they go now.
      {"head_split_off_and_joined_reads_as_control_head",
       {{OPT_IF_BLANK_LINES, {-1, 0, 1}}, {OPT_BRACE_MODE, {0}}, {OPT_JOIN_CALLS, {100}}},
       "int a; \xf1if(a,\nb)\n\n{\n}\n"},
      // A message map end split off in front of the head is no head line: the empty line the
      // header conversion puts in above the head goes below it, where the next run puts it.
      {"message_map_end_split_off_stays_out_of_the_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}},
       ";END_MESSAGE_MAP(\n)\n{"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// The empty lines inside a head, which the function blank lines take out, kept the call and head
// joins (which ran before) off its lines: the next run joins them, from the head's first line or
// from a line below it, so they are joined now, within the join's width and with the head
// compression of the joined line.
TEST(HeadEmptyLineRuns, LinesThatNowFollowEachOtherAreJoinedInOneRun) {
  const OptionSetting blankLines = {OPT_FUNCTION_BLANK_LINES, {1, 1}};
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    std::string input;
  } cases[] = {
      {"call_head_with_empty_line_in_parens",
       {{OPT_BRACE_MODE, {3}}, blankLines, {OPT_JOIN_CALLS, {64}}},
       "x;\nt(\n\n)\n{\n}\n"},
      {"call_head_on_first_item",
       {{OPT_BRACE_MODE, {3}}, blankLines, {OPT_JOIN_CALLS, {64}}},
       "t(\n\n)\n{\n}\n"},
      {"call_below_return_type_line_mode_1",
       {{OPT_BRACE_MODE, {1}}, blankLines, {OPT_JOIN_CALLS, {64}}},
       "x;\nint\nf(int alpha,\n\n      int beta)\n{\n}\n"},
      {"call_too_wide_for_the_join",
       {{OPT_BRACE_MODE, {0}}, blankLines, {OPT_JOIN_CALLS, {8}}},
       "x;\nf(int alpha,\n\nint beta)\n{\n}\n"},
      {"joined_call_gets_the_head_compression",
       {{OPT_BRACE_MODE, {0}}, blankLines, {OPT_JOIN_CALLS, {64}},
        {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       "x;\nf(int  *a,\n\nchar*b )\n{\n}\n"},
      // The joined call no longer leaves its '(' open: the return type above it, held back by
      // that '(' behind its own unopened ')', is joined to it now, as the next run joins it.
      {"joined_call_takes_the_return_type_above",
       {{OPT_BRACE_MODE, {0}}, blankLines, {OPT_JOIN_CALLS, {INT_MAX}},
        {OPT_COMPRESS_FUNCTIONS, {0, 0}}},
       ")\nt(\n\n)\n{"},
      {"head_join_with_the_call_join",
       {{OPT_BRACE_MODE, {0}}, blankLines, {OPT_JOIN_CALLS, {64}},
        {OPT_JOIN_PARAMETERS, {64, 1, 0, 1}}},
       "x;\nint\nf(int a,\n\nint b)\n{\n}\n"},
      // Too many lines for the run's head join until the empty ones go: the head joined then
      // lays out the body's lines anew, whose comment gets the trailing-comment layout again.
      {"head_join_lays_out_a_trailing_comment_of_the_body",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0}}, blankLines,
        {OPT_JOIN_PARAMETERS, {64, 1, 0, 1}}},
       "int f(int a," + std::string(32, '\n') + "int b)\n{\n\ta = (b)\t// c\n}\n"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// The function blank lines take the empty lines out of a head whose code run holds a control
// head above it: the walk over the lines continuing open parentheses from the run's start, which
// lines the head up, is followed by the condition walk, as in the next run's re-indentation.
TEST(HeadEmptyLineRuns, ConditionsAboveTheHeadLineUpAgainInOneRun) {
  const struct {
    const char* name;
    int mode;
    int tighten;
    const char* input;
  } cases[] = {
      {"condition_closing_above_brace_and_head", 0, INT_MAX, "while(\n)\n}\x08\n\n{"},
      {"condition_closing_above_head_mode_1", 1, 1, "while(\n)\n}\nf\n\n{"},
      {"condition_with_call_across_empty_line", 0, 1, "if(a,\n\nf(\nb)\n)\n}\nf\n\n{"},
      // An empty line between a control word and its parenthesis leaves the statement a control
      // statement to the walk: no head whose empty line goes and the next run reads as one.
      {"control_word_apart_from_its_parenthesis_by_empty_line", 0, 3, "if\n\n({"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(
        c.name, {{OPT_BRACE_MODE, {c.mode}}, {OPT_FUNCTION_BLANK_LINES, {0, c.tighten}}},
        c.input);
}

// A head loses an empty line below a head line of its code run that continues a parenthesis
// left open above it: the walk from the run's start lines that line up behind the parenthesis
// again, and it gets the head compression's tight blanks again, as in the next run.
TEST(HeadEmptyLineRuns, HeadLinesAboveLinedUpAgainGetTheCompressionInOneRun) {
  const struct {
    const char* name;
    const char* input;
  } cases[] = {
      {"pointer_head_line_behind_open_paren", "(\n*d f()\n{\n},\n\n{"},
      {"sign_head_line_behind_open_paren", "(\n/()\n{\n}l\n\n{"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(c.name,
                          {{OPT_BRACE_MODE, {0}},
                           {OPT_FUNCTION_BLANK_LINES, {0, 1}},
                           {OPT_COMPRESS_FUNCTIONS, {1, 0}}},
                          c.input);
}

// A head that leaves its parenthesis open above its '{' loses an empty line: the line with the
// brace ends the run of lines continuing the parenthesis for both walks, so the lines below keep
// the layout later passes gave them (the last return at the start of its line).
TEST(HeadEmptyLineRuns, OpenParenthesisAboveTheBraceLeavesTheBodyAlone) {
  const OptionSetting blankLines = {OPT_FUNCTION_BLANK_LINES, {0, 1}};
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"last_return_at_line_start_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_LAST_RETURN, {INT_MAX}}, blankLines},
       "(\n\n{\nreturn;\n}"},
      {"last_return_at_line_start_of_named_head_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_LAST_RETURN, {1}}, blankLines},
       "int f(int a,\n\nint b\n{\nreturn a;\n}"},
      // A call left open behind the body's '{' is laid out anew below it; the last return among
      // the lines laid out keeps the start of its line.
      {"last_return_at_line_start_below_call_behind_brace_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_LAST_RETURN, {1}}, blankLines},
       "int f(\n\nint a,\n{ gg(1,\n2);\nreturn;\n}"},
      {"last_return_at_line_start_below_call_behind_brace_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_LAST_RETURN, {1}}, blankLines},
       "int f(\n\nint a,\n{ gg(1,\n2);\nreturn;\n}"},
      // Mode 2 keeps the indentation as read: the comment's last line behind the parenthesis is
      // not lined up behind it, where the next run would take it back to the comment's start.
      {"comment_behind_open_paren_keeps_its_indentation_mode_2",
       {{OPT_BRACE_MODE, {2}}, blankLines}, "(/*\n*/\n\n{"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// The last return put at the start of its line loses the empty lines below it: the lines below
// now follow the lines above for the next run's walk, and get that walk's layout in this run.
TEST(LastReturnRuns, LinesBelowTheRemovedEmptyLinesSettleInOneRun) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      // The line below continues a parenthesis left open above the return.
      {"line_below_continues_open_parenthesis_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_LAST_RETURN, {-4}}},
       "(if()\nreturn;\n\nt"},
      // The line below continues a parenthesis the return leaves open: it lines up behind it
      // where the return stands at its level, as the next run's walk lines it up.
      {"line_below_continues_parenthesis_open_on_the_return_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_LAST_RETURN, {3}}},
       "if()\nreturn;(;\n\ni"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// The last return put at the start of its line is the statement of a head above it: a relay
// later in the run that lines the head's statement up again leaves it at the start.
TEST(LastReturnRuns, ReturnBehindAHeadStaysAtTheStartInOneRun) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      // The empty line the header conversion puts in above a head relays the lines above it.
      {"empty_line_above_head_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_LAST_RETURN, {64}}, {OPT_CONVERT_HEADERS, {}}},
       "(if()\nreturn;\n(;)\n{"},
      // The same behind braces split off a line: the head below is the split line's rest.
      {"empty_line_above_split_head_mode_0",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_LAST_RETURN, {-4}},
        {OPT_CONVERT_HEADERS, {}}},
       "(if()\nreturn;\n;t{"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// The head and declaration joins over re-indented lines: a head joined up to a line that ends in
// ')' may still leave a parenthesis open, at another column than before the join (the blanks
// collapse), and the next run's walk lines the head's lines below it up behind that one.
TEST(HeadJoinRuns, SettleInOneRunBesideTheReindentation) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"parenthesis_open_at_new_column_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_PARAMETERS, {100, 1}}},
       "int   f((a,\nb)\nc)\n{\n}\n"},
      {"parenthesis_open_at_new_column_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {100, 1}}},
       "int   f((a,\nb)\nc)\n{\n}\n"},
      // A head of one line that ends in ')' but leaves a parenthesis open: only its blanks
      // collapse, and the lines below it follow the parenthesis to its new column.
      {"head_of_one_line_collapsed_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {100, 1}}},
       "e\t(()\n/\n{"},
      {"head_of_one_line_collapsed_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_PARAMETERS, {100, 1}}},
       "static int\tfoo\t(int a, (()\n\tint b,\nc)\n{\nreturn 0;\n}\n"},
      // The empty line the join drops ended this run's walk.
      {"empty_line_in_head_ended_the_walk",
       {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_PARAMETERS, {100, 1}}},
       "int f((a,\n\nb)\nc)\n{\n}\n"},
      // The statement behind a head, or behind a lone else, that leaves a parenthesis open was
      // moved to the body's level; the lines laid out again below the joined head line it up
      // behind that parenthesis, and the next run's walk moves it to the body's level again.
      {"statement_behind_head_in_open_paren_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {2147483647, 1}}},
       "t\n)\n{\n(while()\n-;"},
      {"statement_behind_head_in_open_paren_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_PARAMETERS, {100, 1, 0, 1}}},
       "t(a,\nb\n)\n{\n\tx(if (a)\n\t\tb;\n}\n"},
      {"statement_behind_lone_else_in_open_paren",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {2147483647, 1}}},
       "t\n)\n{\nx(else\nb;\n}\n"},
      // A head that the walk split off behind an open parenthesis and lined up behind it: the
      // joined head keeps that place, and so does the head on one line of the next run.
      {"head_split_off_behind_open_paren_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {100, 1}}}, "(;y\n)\n{"},
      {"head_split_off_behind_open_paren_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_PARAMETERS, {100, 1}}}, "x(a;int  y(a,\nb)\n{\n}\n"},
      // A head on one line whose blanks collapse opens its parenthesis at another column: the
      // lines continuing it line up behind it there.
      {"one_line_head_collapsed_moves_its_open_paren",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {100, 1}}}, "e\t(()\n/\n{"},
      // The declaration joined below a control head now ends in ';': the head's single
      // statement, at the body's level.
      {"declaration_joined_below_control_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {100, 0, 0, 1}}}, "if()\nh(,\n);"},
      {"declaration_joined_below_lone_else_over_empty_line",
       {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_PARAMETERS, {100, 0, 0, 1}}},
       "else\n\nh(a,\nb);\n"},
      // The declaration joined on the second line ends the list that the first line opens,
      // which its own open list kept from joining.
      {"declaration_joined_ends_the_list_above",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {100, 0, 0, -4}}}, "h(,\nh(,\n));"},
      {"declaration_joined_ends_the_list_begun_lines_above",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {100, 0, 0, -4}}}, "h(,\n,\nh(,\n));"},
      // The declaration joined behind the open parenthesis of a control head now closes its
      // condition: the line stands behind the parenthesis, no more inside the condition.
      {"declaration_joined_closes_condition_opened_above_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {100, 0, 0, -4}}}, "for(\nh(,\n));"},
      {"declaration_joined_closes_condition_opened_above_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_JOIN_PARAMETERS, {100, 0, 0, -4}}},
       "while(\nx,\nh(a,\nb));\n"},
      // A head line that ends in ')' with a parenthesis still open, above an empty line that kept
      // the call join off the lines: the head join drops it, and the call join takes them now.
      {"empty_line_below_open_head_line_kept_the_call_join_off",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {100, 8}}, {OPT_JOIN_CALLS, {INT_MAX}}},
       "\nB(()\n\n)\n{"},
      // The joined call is the head on one line that the next run's head join reads, and it
      // drops the empty line between the head and its brace.
      {"empty_line_below_the_call_joined_into_the_head",
       {{OPT_BRACE_MODE, {2}}, {OPT_JOIN_PARAMETERS, {100, 8}}, {OPT_JOIN_CALLS, {INT_MAX}}},
       "\nB(()\n\n)\n\n{"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// Whole runs of the array-index alignment over re-indented lines: a parenthesis left open on a
// line whose index is padded, or whose '=' gets its blanks, moves; the lines continuing it follow.
TEST(ArrayIndexRuns, SettleInOneRunBesideTheReindentation) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"continuation_follows_padded_index",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "void f()\n{\n\ta[10] = 1;\n\ta[2] = g(1,\n\t           2);\n}\n"},
      {"continuation_follows_blanks_around_equals",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {0}}},
       "[]=\n[2]=(\ni"},
      {"continuation_follows_padded_index_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_ARRAY_BRACKETS, {8}}},
       "a[10] = 1;\na[2] = g(1,\n2);\n"},
      // The blanks put in before a '[' of a line behind an open parenthesis cross a tab stop at
      // the line's level: they are read where the line stands, not at its level.
      {"padded_continuation_read_behind_its_parenthesis",
       {{OPT_BRACE_MODE, {1}}, {OPT_ARRAY_BRACKETS, {8}}},
       "f(1, 2,\nfirst = ab[1];\nsecond = abcd[2];\n"},
      // A '(' inside an index opens a parenthesis the next line continues: that line is placed
      // behind it, wherever the padding puts it, and takes no part in the run.
      {"index_run_ends_above_line_behind_its_open_parenthesis",
       {{OPT_BRACE_MODE, {1}}, {OPT_ARRAY_BRACKETS, {8}}},
       "void f()\n{\ntable[(] = one;\ntable[12] = two\n);\n}\n"},
      // A ')' above that closes no '(' of the run does not close the '(' below it, which the
      // next line continues: that line takes no part in the run either, and follows the '(' when
      // its line gets the blanks around the '='.
      {"index_run_ends_above_line_behind_parenthesis_opened_past_lone_close",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {INT_MAX}}},
       "[]=)\n[1]=(\n[]="},
      {"index_run_ends_above_padded_line_behind_parenthesis_opened_past_lone_close",
       {{OPT_BRACE_MODE, {1}}, {OPT_ARRAY_BRACKETS, {8}}},
       "a[1]=x);\nbb[22]=(\nc[3]=y);\nd[4]=z;\n"},
      // The '['s that begin their lines stay where they stand while the others move to the
      // greatest column: a line that would take it beyond the tolerance of those begins a run of
      // its own, as the next run reads the columns the run writes.
      {"index_run_ends_where_greatest_column_leaves_brackets_that_stay",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {0}}},
       "[]=\n[7]=\np[9]=\nbb[33]="},
      // The single statement of an if moves to the body's level with the parenthesis it leaves
      // open: the lines continuing it follow there, as the index run's relay lays them out.
      {"continuations_follow_statement_moved_to_body_level",
       {{OPT_BRACE_MODE, {8, 8, 8, 2}}, {OPT_ARRAY_BRACKETS, {0}}},
       "void f()\n{\nvalue = get();\nif(!value)\ndeturn@tRect(1, 200, 4, x<;\n<;\n"
       "table[1] = one:\ntable[12] =+twoJ\nfirst = ad[1];\n}\n"},
      // A '[' that begins its line's code stands where the re-indentation puts the line, as it
      // does again in the next run: it keeps that place, and the gaps behind it their width.
      {"index_beginning_its_line_keeps_the_gaps_behind",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {0}}},
       "i[]=\n[2]=(    =\n"},
      {"index_beginning_its_line_behind_open_parenthesis",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {0}}},
       "[=(\ni[]=\n[2]=(\ti\n"},
      // A line continuing a parenthesis that stands elsewhere than behind it is written there
      // by the next run's re-indentation, which reads its gaps there, and moved back by the
      // condition walk or the declaration alignment: a '[' whose gap would read back another
      // width at either place keeps its own.
      {"index_gap_read_behind_parenthesis_of_moved_condition_statement",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {64}}},
       "value(if (a)\nfirst[1] = 1;\nfirst[2] = 2;\n"},
      {"index_gap_read_behind_parenthesis_of_aligned_declarations",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {0}}, {OPT_ARRAY_BRACKETS, {64}}},
       "f(\ns 4,[1]=\nt[2]="},
      {"index_tab_read_behind_parenthesis_of_aligned_declarations",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {0}}, {OPT_ARRAY_BRACKETS, {64}}},
       "x = f(\nint a, [1] = 1;\nb[2] = 2;\n"},
      // Declaration-like lines inside a parenthesis left open above them stay behind it, where
      // the next run's re-indentation reads their gaps (a tab behind the code, a '[' lined up).
      {"declarations_behind_open_parenthesis_keep_tab_behind_code",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {3}}},
       "\x15" "a =(\nb 2;\nef-3;\te"},
      {"declarations_behind_open_parenthesis_keep_tab_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_GLOBAL_DECLS, {8}}},
       "(\nQ 2;\nef +D -3;\t\xe8"},
      {"declarations_behind_open_parenthesis_keep_index_column",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {0}}, {OPT_ARRAY_BRACKETS, {64}}},
       "\x15" "a =(\nb n;([1]=)\n\x8b[2]="},
      {"designated_elements_keep_their_level_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_ARRAY_BRACKETS, {8}}},
       "int t[] = {\n[1] = f(x,    y),\t// a\n  [12] = g(x,\ty),\n};\n"},
      // Brace mode 2: the assignment alignment lays the run out behind the parenthesis left open
      // above it, where the element's '[' comes into line with the '[' on that line; the run's
      // operators are lined up again behind the '[' it moved, as the next run lines them up.
      {"assignment_run_lined_up_again_behind_index_moved_under_open_parenthesis",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {INT_MAX, 0, INT_MAX, 0}},
        {OPT_ARRAY_BRACKETS, {0}}},
       "{\nif(value[]=\nable[12]=;\ni=;"},
      // The special-if alignment indents the line above the if, and the run below is lined up
      // again: the index alignment writes the gaps behind the ']' again behind it, as behind the
      // next run's assignment alignment.
      {"index_gap_written_again_behind_assignment_run_lined_up_for_special_if",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {INT_MAX, 0, INT_MAX, 0}},
        {OPT_ARRAY_BRACKETS, {0}}, {OPT_SPECIAL_IFS, {}}},
       "{\nvalue\nif(value\n[]=\ne[12]=;\nt=;"},
      // The assignment alignment lays the lines continuing a parenthesis out behind it at a
      // column the index alignment behind it moves them on from: the gap before the '[' that the
      // last run wrote keeps its width and is encoded at the column the line ends at, where the
      // next run reads it.
      {"index_gap_encoded_where_the_relaid_continuation_ends",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "{[]=\ne[2] =,\t2, tRect(;\nfirst = ab[1];\necond = abcd[];"},
      // The index alignment of the elements read puts a tab in before a '[' on a line continuing
      // the parenthesis of an assignment run; the next run's assignment alignment carries the
      // line on to the column it lays the run out at, where that tab stands for another width,
      // and the index alignment carries it back: the line keeps the widths its gaps had where it
      // stood, and with them its text.
      {"index_gap_of_element_read_kept_through_the_relaid_continuation",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "{[]=\nae[12]=(;\nq=[];\n=cd[2];"},
      {"index_gap_of_element_read_kept_through_the_relaid_continuation_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "{[]=\nae[12]=(;\nq=[];\n=cd[2];"},
      {"index_gap_of_element_read_kept_through_the_relaid_file_level_continuation",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "[]=\nae[12]=(;\nq=[];\n=cd[2];"},
      // Brace mode 2: the assignment alignment lays the lines out behind the parenthesis before
      // it measures the run, and again behind it where the run moved it.
      {"index_gap_of_element_read_kept_through_the_relaid_continuation_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "{[]=\nable[12]=(;\nq=[];\n=abcd[2];"},
      // A line holding a marker (a literal, a comment) is carried on with its gaps as they were
      // encoded behind the parenthesis: a '[' whose gap would come back wider from there (a tab
      // that stands for more columns where the line ends up) keeps its place.
      {"index_gap_of_element_read_with_literal_kept_through_the_relaid_continuation_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "{[]=\nable[12]=(;\nq=[];\n=abcd['c'];"},
      {"index_gap_of_element_read_with_comment_kept_through_the_relaid_continuation_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "{[]=\n\table[12]=(;\n\tq=[];\n\t=abcd[2]; // c"},
      {"index_gap_of_file_level_element_read_with_string_kept_through_the_relaid_continuation",
       {{OPT_BRACE_MODE, {2}}, {OPT_GLOBAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "[]=\nable[12]=(;\nq=[];\n=abcd[\"s\"];"},
      // The run's lines themselves continue a parenthesis left open above the run: a line the
      // run writes as the walk behind the parenthesis left it (its operator already in the
      // column) keeps the gaps it was lined up with, where the parenthesis takes it along again.
      {"assignment_run_line_written_as_laid_out_keeps_its_gaps_behind_index_line_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {0}}},
       "{lue[1]=(\nalue\t= ;\nq=1;"},
      {"assignment_run_line_written_as_laid_out_keeps_its_gaps_behind_literal_index_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {0}}},
       "{lue[@]=(\nalue\t= ;\nq=\"\";"},
      {"assignment_run_line_written_as_laid_out_keeps_its_gaps_behind_call_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {8}}},
       "{\nx(\n\talue\t= ;\n\tq=1;\n\tr\t= 2;\n}"},
      {"file_level_assignment_run_line_written_as_laid_out_keeps_its_gaps_behind_call_mode_2",
       {{OPT_BRACE_MODE, {2}}, {OPT_GLOBAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_ARRAY_BRACKETS, {0}}},
       "x(\nalue\t= ;\nq=1;"},
      // Whitespace kept as read makes no gaps of the tabs: the lines keep their text.
      {"relaid_continuation_keeps_its_tabs_with_whitespace_kept_as_read",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_TAB_WIDTH, {0}},
        {OPT_ARRAY_BRACKETS, {0}}},
       "{(\ntl=;\ns=;"},
      // With whitespace kept as read the index alignment's relay still lays the gaps out as
      // blanks: it reads the tab before the '[' where the line stood before the assignment
      // alignment carried it on, not at the passing column.
      {"index_gap_of_element_read_kept_with_whitespace_kept_as_read",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_TAB_WIDTH, {0}},
        {OPT_ARRAY_BRACKETS, {8}}},
       "{[]=\nae[12]=(;\nq=[];\n=cd[2];"},
      {"index_gap_of_element_read_kept_with_whitespace_kept_as_read_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_TAB_WIDTH, {0}},
        {OPT_ARRAY_BRACKETS, {8}}},
       "{[]=\nable[12]=(;\nq=[];\n=abcd[2];"},
      {"index_gap_of_element_read_kept_at_file_level_with_whitespace_kept_as_read",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_ASSIGNS, {8, 0, 100, 0}}, {OPT_TAB_WIDTH, {0}},
        {OPT_ARRAY_BRACKETS, {64}}},
       "[]=\nae[12]=(;\nq=[];\n=cd[2];"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

}  // namespace

// An empty line put in below or above a "label" inside an open parenthesis starts the next run's
// walk afresh: the lines behind it are laid out to the end of their code run, past a line with a
// brace, as that walk lays them out.
TEST(LabelBlankLines, LabelInsideOpenParenSettlesInOneRun) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"label_in_open_paren_before_brace_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_LABEL_BLANK_LINES, {-1, 4}}},
       "(\nn:\n()\n}(\ng"},
      // The declaration behind the empty line is joined to the width it has at its level.
      {"declaration_below_label_in_open_paren_joined_at_its_level",
       {{OPT_BRACE_MODE, {0, 0, 3, 3}}, {OPT_JOIN_PARAMETERS, {8, 1, -1, 64}},
        {OPT_LABEL_BLANK_LINES, {100, -1, 1, -1}}},
       "g(\nn:\ny(2,\nz);"},
      {"declaration_below_label_in_open_paren_too_wide_at_its_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {6, 1, 0, 1}},
        {OPT_LABEL_BLANK_LINES, {1, 1}}},
       "g(\nn:\ny(2,\nz);\n"},
      // The empty line goes above the label, or the declaration stands lines below it: the walk
      // starts afresh there all the same.
      {"declaration_below_label_set_apart_above_joined_at_its_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {8, 2, -1, 100}},
        {OPT_LABEL_BLANK_LINES, {8, 0}}},
       "f(1;\ns\nagain:\ny(2,\nz);\n}\n"},
      {"declaration_lines_below_label_set_apart_above_joined_at_its_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {8, 2, -1, 100}},
        {OPT_LABEL_BLANK_LINES, {8, 0}}},
       "f(1;\ns\nagain:\nt\ny(2,\nz);\n}\n"},
      {"declaration_lines_below_label_set_apart_below_joined_at_its_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {8, 2, -1, 100}},
        {OPT_LABEL_BLANK_LINES, {0, 8}}},
       "f(1;\ns\nagain:\nt\ny(2,\nz);\n}\n"},
      {"declaration_below_case_label_set_apart_above_joined_at_its_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {8, 2, -1, 100}},
        {OPT_CASE_BLANK_LINES, {8, 0}}},
       "f(1;\ns\ncase 1:\ny(2,\nz);\n}\n"},
      // This run's walk stopped at the line with the brace and passed it over; behind the empty
      // line the next run's walk takes it, and its parenthesis stays open.
      {"label_in_open_paren_above_brace_line_leaving_paren_open_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_LABEL_BLANK_LINES, {100, -1}}},
       "g(\nn:\nx = { hh(a,\nb);\n"},
      {"label_in_open_paren_above_brace_line_leaving_paren_open_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_LABEL_BLANK_LINES, {1, 1}}},
       "g(\nn:\nx = { hh(a,\nb);\n"},
      // The empty line ends the walk of the open parenthesis, not the condition of the head
      // that opened it: the condition's lines behind it line up behind the head's keyword.
      {"label_in_condition_above_its_closing_line_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_LABEL_BLANK_LINES, {0, 2147483647}}},
       "for(\nn:\n)//\n\t"},
      {"label_in_condition_above_its_closing_line_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_LABEL_BLANK_LINES, {1, 1}}},
       "f()\n{\nwhile(a &&\nn:\nb)\nc;\n}\n"},
      {"label_in_inner_paren_of_condition",
       {{OPT_BRACE_MODE, {0}}, {OPT_LABEL_BLANK_LINES, {1, 1}}},
       "f()\n{\nif(a &&\nx(\nn:\nb))\nc;\n}\n"},
      // The lines behind the empty line move back to their level; the line above an if there
      // stands under the if's variable again, as the next run's special-if alignment puts it.
      {"label_in_open_paren_above_special_if",
       {{OPT_IF_BLANKS, {}}, {OPT_BRACE_MODE, {0}}, {OPT_SPECIAL_IFS, {}},
        {OPT_LABEL_BLANK_LINES, {0, 2147483647}}},
       "(\nd://\na\nif(a\n\t"},
      {"case_label_in_open_paren_above_special_if_and_code",
       {{OPT_BRACE_MODE, {0}}, {OPT_SPECIAL_IFS, {}}, {OPT_CASE_BLANK_LINES, {0, 1}}},
       "f(\ncase 1:\nx = 1;\nif(x)\ny;\n"},
      {"case_label_in_condition_above_its_closing_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_CASE_BLANK_LINES, {1, 1}}},
       "for(\ncase 1:\n)//\n\t"},
      // The head line behind the empty line, laid out anew at its level, loses that indentation
      // to the head compression's blanks again, as in the next run.
      {"label_in_open_paren_above_compressed_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {3}}, {OPT_LABEL_BLANK_LINES, {0, 1}}},
       "(\nn:\n()\n{"},
      // Inside a function head whose empty lines the run takes out no empty line goes in: the
      // next run's trim, which runs first, would take it out again.
      {"label_in_head_whose_empty_lines_go",
       {{OPT_BRACE_MODE, {2}}, {OPT_FUNCTION_BLANK_LINES, {0, 1}}, {OPT_LABEL_BLANK_LINES, {0, 1}}},
       "(;n:\n){"},
      {"case_label_in_head_whose_empty_lines_go",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_BLANK_LINES, {0, 1}}, {OPT_CASE_BLANK_LINES, {1, 1}}},
       "x;\nint f(a,\ncase 1:\nb)\n{\n}\n"},
      // A head that is itself a label, behind a parenthesis too deep for a box: behind the
      // empty line set above it the next run boxes it at the start of the line.
      {"case_label_head_in_deep_open_paren_gets_box_below_empty_line_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {0}}, {OPT_CASE_BLANK_LINES, {-2147483647 - 1}}},
       "ssssssssssssssssssss(\n;case (\n{"},
      {"default_label_head_in_deep_open_paren_gets_box_below_empty_line_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {1}}, {OPT_CASE_BLANK_LINES, {1}}},
       "ssssssssssssssssssss(\n;default f(int a,\nint b)\n{\n"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// The scans that look ahead of the line a pass stands on read each line of a stretch they share
// a bounded number of times: a file whose function heads or runs of declarations follow each
// other without empty lines, or whose single statements share one long stretch without braces,
// costs its lines in work, not their square (which a scan from every head, run or statement from
// the start of its code run would read).
TEST(ScanWork, GrowsWithTheLinesOfTheInput) {
  const auto repeat = [](const std::string& unit, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += unit;
    return text;
  };
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    std::string input;
    long long ScanCounts::*counter;
  } cases[] = {
      {"function_heads_without_empty_lines_between",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}},
       repeat("int\nf(int a,\n  int b)\n{\n}\n", 400), &ScanCounts::parenWalkLines},
      {"function_heads_behind_open_parentheses",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {}}},
       repeat("x(a,\nint\nf(int a)\n{\n}\n", 400), &ScanCounts::parenWalkLines},
      {"declarations_between_calls_left_open_at_file_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {40, 0, 0, 0}}},
       repeat("x = f(a,\nb) + g(c);\nint y;\n", 500), &ScanCounts::parenWalkLines},
      {"if_bodies_at_file_level", {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       repeat("if(a)\nb;\n", 1000), &ScanCounts::headBelowLines},
      {"if_bodies_in_one_function", {{OPT_BRACE_MODE, {1}}, {OPT_IF_BRACES, {}}},
       "void g()\n{\n" + repeat("if(a)\nb;\n", 1000) + "}\n", &ScanCounts::headBelowLines},
      {"else_bodies_in_one_function_mode_0", {{OPT_BRACE_MODE, {0}}, {OPT_IF_BRACES, {}}},
       "void g()\n{\n" + repeat("else\nb;\n", 1000) + "}\n", &ScanCounts::headBelowLines},
      {"else_bodies_in_one_function_mode_1", {{OPT_BRACE_MODE, {1}}, {OPT_IF_BRACES, {}}},
       "void g()\n{\n" + repeat("else\nb;\n", 1000) + "}\n", &ScanCounts::headBelowLines},
  };
  for (const auto& c : cases) {
    std::memset(Active, 0, sizeof(Active));
    std::memset(Parameter, 0, sizeof(Parameter));
    for (const OptionSetting& s : c.on) {
      Active[s.slot] = 1;
      std::memcpy(Parameter[s.slot], s.p, sizeof(s.p));
    }
    const long long lines = std::count(c.input.begin(), c.input.end(), '\n');
    const long long before = ScanWork.*c.counter;
    PreviewBytes(c.name, c.input, ".c");
    const long long read = ScanWork.*c.counter - before;
    // The scan goes over the stretch once at least, and not again for every head or statement.
    EXPECT_GE(read, lines / 2) << c.name;
    EXPECT_LE(read, 2 * lines) << c.name;
  }
}
