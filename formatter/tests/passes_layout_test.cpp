// Tests of the directive layout, the function head compression and the line joins on small
// inputs read through the engine's reader (re-indented first where a pass reads Level or block
// classes), with any int for their parameters.
#include <climits>
#include <string>

#include "code_tokens.h"
#include "engine_fixture.h"
#include "passes.h"

namespace {

struct PassCase {
  const char* name;
  int (*run)();
  const char* input;
  const char* expected;
};

template <int Column>
int Defines() {
  return BeautifyDefines(Column);
}

int Heads() {
  return JoinParameterLists(160, 1, 1);
}

template <int Indent, int ToIfdef>
int Ifdefs() {
  return BeautifyIfdefs(Indent, ToIfdef);
}
// Brace mode 1 levels and block classes, then the pass.
template <int (*Pass)()>
int Leveled() {
  ReindentLines(1, 0);
  return Pass();
}

// The pass as it runs when a brace split runs in the same run.
template <int (*Pass)()>
int SplitThen() {
  BracesSplitInRun = true;
  const int count = Pass();
  BracesSplitInRun = false;
  return count;
}

// The pass as it runs when the define layout runs in the same run.
template <int (*Pass)()>
int DefinesThen() {
  DefinesLaidOutInRun = true;
  const int count = Pass();
  DefinesLaidOutInRun = false;
  return count;
}

template <int Width>
int Calls() {
  return JoinMultiLineCalls(Width);
}

// The call join as it runs when a later pass of the run acts on its lines.
template <bool* Flag, int Width = 160>
int CallsWhen() {
  *Flag = true;
  const int count = JoinMultiLineCalls(Width);
  *Flag = false;
  return count;
}

template <int Blanks, int Pointers>
int Compress() {
  return CompressFunctionLines(Blanks, Pointers);
}

// The pass as it runs when a later pass of the run acts on its lines.
template <bool* Flag, int (*Pass)()>
int PassWhen() {
  *Flag = true;
  const int count = Pass();
  *Flag = false;
  return count;
}

// The head join and then the head compression, as one run with both on runs them.
template <int Width = 160>
int HeadsThenCompress() {
  HeadsJoinedInRun = true;
  JoinParameterLists(Width, 1, 0);
  const int count = CompressFunctionLines(1, 1);
  HeadsJoinedInRun = false;
  return count;
}

// The flags of the later passes of a run, as an earlier run in this process may have left them.
void ClearRunFlags() {
  BracesSplitInRun = false;
  DefinesLaidOutInRun = false;
  BoxesInsertedInRun = false;
  ControlBracesMovedInRun = false;
  KeywordBlanksRemovedInRun = false;
  HeadsJoinedInRun = false;
  CallsJoinedInRun = false;
  HeadEmptyLinesRemovedInRun = false;
  HeadLinesTightenedInRun = false;
  LineCommentsConvertedInRun = false;
  LinesReindented = false;
}

const PassCase kCases[] = {
    {"call_joined_behind_case_label", Calls<160>, "x;\ncase 1: f(a,\n  b);\n",
     "x;\ncase 1: f(a,b);\n"},
    {"call_width_counts_code_without_indentation", Calls<10>, "x;\n\t\t\t\t\t\tf(a,\nb);\n",
     "x;\n\t\t\t\t\t\tf(a,b);\n"},
    {"call_wider_than_width_stays", Calls<6>, "x;\n\tf(a,\nb);\n", "x;\n\tf(a,\nb);\n"},
    {"call_with_comment_over_lines_stays", Calls<160>, "x;\nf(a, /* one\n two */ b);\n",
     "x;\nf(a, /* one\n two */ b);\n"},
    {"call_on_first_item_stays", Calls<160>, "f(a,\nb);\n", "f(a,\nb);\n"},
    {"call_on_first_item_joined_below_a_box", CallsWhen<&BoxesInsertedInRun>, "f(a,\nb);\n",
     "f(a,b);\n"},
    {"call_with_brace_behind_stays", Calls<160>, "x;\nif (a &&\nb) {\n", "x;\nif (a &&\nb) {\n"},
    {"call_joined_with_brace_that_moves", CallsWhen<&ControlBracesMovedInRun>,
     "x;\nif (a &&\nb) { // c\n", "x;\nif (a && b) {// c\n"},
    {"call_with_brace_that_stays_not_joined", CallsWhen<&ControlBracesMovedInRun>,
     "x;\nf(a,\nb) {\n", "x;\nf(a,\nb) {\n"},
    {"call_behind_brace_stays", Calls<160>, "x;\n} while (a &&\nb);\n",
     "x;\n} while (a &&\nb);\n"},
    {"call_behind_brace_joined_when_split", CallsWhen<&BracesSplitInRun>,
     "x;\n} while (a &&\nb);\n", "x;\n} while (a && b);\n"},
    {"call_before_brace_joined_when_split", CallsWhen<&BracesSplitInRun>, "x;\ng(a,\nb); }\n",
     "x;\ng(a,b); }\n"},
    {"call_behind_opening_brace_joined_when_split", CallsWhen<&BracesSplitInRun>,
     "x;\n{ return (a &&\nb); }\n", "x;\n{ return (a && b); }\n"},
    {"call_width_leaves_out_comment_that_becomes_line_comment",
     CallsWhen<&LineCommentsConvertedInRun, 7>, "x;\nf(a, /* c */\nb);\n", "x;\nf(a, /* c */b);\n"},
    {"call_width_counts_comment_that_stays", Calls<7>, "x;\nf(a, /* c */\nb);\n",
     "x;\nf(a, /* c */\nb);\n"},
    // A quote without its partner is closed by its line's end: the next run would read the
    // lines joined behind it as part of the literal.
    {"call_behind_open_literal_stays", Calls<160>, "x;\nv(a, '\n);\n", "x;\nv(a, '\n);\n"},
    {"call_behind_closed_literal_joined", Calls<160>, "x;\nv(a, '\\'',\nb);\n",
     "x;\nv(a, '\\'',b);\n"},
    {"call_keyword_blanks_go_with_theirs", CallsWhen<&KeywordBlanksRemovedInRun>,
     "x;\nif ( a &&\nb )\n", "x;\nif(a && b)\n"},
    {"head_joined_without_its_indentation", Leveled<Heads>,
     "int\nf(int a,\n  int b)\n{\n}\n", "int f(int a,int b)\n{\n}\n"},
    // A quote without its partner is closed by its line's end: the next run would read a part
    // joined behind it as part of the literal.
    {"head_behind_open_literal_stays", Leveled<Heads>, "int f(\"a,\nint b)\n{\n}\n",
     "int f(\"a,\n\t  int b)\n{\n}\n"},
    {"head_behind_closed_literal_joined", Leveled<Heads>,
     "int f(char c = '\\'',\nint b)\n{\n}\n", "int f(char c='\\'',int b)\n{\n}\n"},
    {"head_fusing_marks_keep_a_blank", Leveled<Compress<1, 1>>,
     "x;\nvoid f(int & &r, int a = - -1)\n{\n}\n", "x;\nvoid f(int & &r,int a=- -1)\n{\n}\n"},
    {"head_of_return_type_join_gets_the_head_join", Leveled<HeadsThenCompress<>>,
     "x;\nM(x)\nf (int a,\n  int b)\n{\n}\n", "x;\nM(x) f(int a,int b)\n{\n}\n"},
    {"head_of_closed_return_type_join_gets_the_head_join", Leveled<HeadsThenCompress<>>,
     "x;\nd)\n()\n{\n}\n", "x;\nd)()\n{\n}\n"},
    {"head_tightened_into_the_join_width_is_joined", Leveled<HeadsThenCompress<8>>,
     "x;\nvVax  (i)\n{\n}\n", "x;\nvVax(i)\n{\n}\n"},
    {"return_type_joined_over_empty_lines_that_go_later",
     Leveled<PassWhen<&HeadEmptyLinesRemovedInRun, Compress<1, 1>>>, "x;\nf\n\n(int a)\n{\n}\n",
     "x;\nf (int a)\n{\n}\n"},
    {"return_type_not_joined_over_empty_lines_that_stay", Leveled<Compress<1, 1>>,
     "x;\nf\n\n(int a)\n{\n}\n", "x;\nf\n\n(int a)\n{\n}\n"},
    {"head_pointer_style_alone_keeps_blanks", Leveled<Compress<0, 1>>,
     "x;\nvoid f(char* p,  int  n)\n{\n}\n", "x;\nvoid f(char *p,\t int  n)\n{\n}\n"},
    {"define_value_column", Defines<40>, "#define X 1\n", "#define\t\tX\t\t\t\t\t\t\t1\n"},
    {"define_continued_backslashes_line_up", Defines<40>,
     "#define M(x) \\\n  x \\\n  (x)\n",
     "#define\t\tM(x)\t\t\t\t\t\t\t\t\t\t\t\t\\\n\t\t\t\t\t\t\t\t\t\tx \t\t\t\t\t\t\\\n"
     "\t\t\t\t\t\t\t\t\t\t(x)\n"},
    {"define_backslash_behind_the_name_stays_last_on_its_line", Defines<40>,
     "#define A_\\\n  (x)\n",
     "#define\t\tA_\t\t\t\t\t\t\t\t\t\t\t\t\t\\\n\t\t\t\t\t\t\t\t\t\t(x)\n"},
    {"define_column_beyond_any_line", Defines<INT_MAX>, "#define X 1\n", nullptr},
    {"define_with_a_comment_for_its_name_stays", Defines<40>, "#define // c\n#define /* d */\n",
     "#define // c\n#define /* d */\n"},
    // A literal or a comment right behind the name starts the value: the literal's blank stays.
    {"define_literal_right_behind_the_name_stays_whole", Defines<40>,
     "#define X\" a\"\n#define Y' '\n",
     "#define\t\tX\t\t\t\t\t\t\t\" a\"\n#define\t\tY\t\t\t\t\t\t\t' '\n"},
    {"define_comment_right_behind_the_name_in_the_value_column", Defines<40>,
     "#define X//c\n#define Y/* d */ 1\n",
     "#define\t\tX\t\t\t\t\t\t\t//c\n#define\t\tY\t\t\t\t\t\t\t/* d */ 1\n"},
    // A ')' in a comment closes no parameter list: a block comment in the list is passed over,
    // and a '(' whose line comment comes before any ')' stays right behind the name.
    {"define_parenthesis_in_comment_closes_no_parameter_list", Defines<40>,
     "#define F(/* ) */a,  b) a\n#define G(//)\n",
     "#define\t\tF(/* ) */a,b)\t\t\t\ta\n#define\t\tG(//)\n"},
    // A parameter list that goes on over lines keeps its '(' right behind the name, or the macro
    // would become object-like: its first line takes no gap and its continuation lines start in
    // the value column. A blank the input has in front of the '(' is a gap of its own.
    {"define_parameter_list_over_lines_keeps_its_parenthesis", Defines<40>,
     "#define F(a, \\\n  b) a\n#define G( /* ) */ \\\n  a, \\\n  b) \\\n  a\n",
     "#define\t\tF(a,\t\t\t\t\t\t\t\t\t\t\t\t\\\n\t\t\t\t\t\t\t\t\t\tb) a\n"
     "#define\t\tG( /* ) */\t\t\t\t\t\t\t\t\t\t\t\\\n\t\t\t\t\t\t\t\t\t\ta,  \t\t\t\t\t\\\n"
     "\t\t\t\t\t\t\t\t\t\tb)  \t\t\t\t\t\\\n\t\t\t\t\t\t\t\t\t\ta\n"},
    {"define_blank_in_front_of_parenthesis_stays_a_gap", Defines<40>, "#define F (a, \\\n  b) a\n",
     "#define\t\tF\t\t\t\t\t\t\t(a,\t\t\t\t\t\t\\\n\t\t\t\t\t\t\t\t\t\tb) a\n"},
    {"define_in_function_after_brace", Leveled<Defines<40>>, "void f()\n{\n#define X 1\n}\n",
     "void f()\n{\n\t#define\t\tX\t\t\t\t\t\t1\n}\n"},
    {"ifdef_at_file_level", Leveled<Ifdefs<1, 1>>, "# if !defined( A )\n#endif\n",
     "#ifndef\t\tA\n#endif\n"},
    {"ifdef_indented", Leveled<Ifdefs<1, 1>>, "void f()\n{\n#if defined(A)\n#else\n#endif\n}\n",
     "void f()\n{\n\t#ifdef\tA\n\t#else\n\t#endif\n}\n"},
    {"ifdef_indented_in_define_form_when_defines_run", DefinesThen<Leveled<Ifdefs<1, 1>>>,
     "void f()\n{\n#if defined(A)\n}\n", "void f()\n{\n\t#ifdef\t\tA\n}\n"},
    {"ifdef_combined_test_stays", Leveled<Ifdefs<1, 1>>, "#if defined(A) || defined(B)\n",
     "#if defined(A) || defined(B)\n"},
    {"ifdef_comment_after_test_stays", Leveled<Ifdefs<1, 1>>, "#if defined(A) // x\n",
     "#if defined(A) // x\n"},
    {"ifdef_not_converted_without_parameter", Leveled<Ifdefs<0, 0>>, "void f()\n{\n#if defined(A)\n}\n",
     "void f()\n{\n#if defined(A)\n}\n"},
    {"include_blanks_around_hash", Leveled<BeautifyIncludes>, " #  include  \"a.h\"\n",
     "#include\t\"a.h\"\n"},
    {"include_without_blank_stays", Leveled<BeautifyIncludes>, "#include<a.h>\n", "#include<a.h>\n"},
    {"typedef_name_behind_brace", Leveled<JoinTypedefName>,
     "typedef struct\n{\nint x;\n}\nPOINT;\n", "typedef struct\n{\n\tint x;\n}POINT;\n"},
    {"typedef_name_keeps_its_tabs", JoinTypedefName,
     "typedef struct\n{\nint x;\n}\n\tPOINT;\n", "typedef struct\n{\nint x;\n}\tPOINT;\n"},
    {"typedef_nested_braces_stay", JoinTypedefName,
     "typedef struct\n{\nstruct { int a; } b;\n}\nPOINT;\n",
     "typedef struct\n{\nstruct { int a; } b;\n}\nPOINT;\n"},
    {"typedef_head_over_lines_and_empty_ones", JoinTypedefName,
     "typedef\nstruct\n\ntag\n{\nint x;\n}\nPOINT;\n",
     "typedef\nstruct\n\ntag\n{\nint x;\n}POINT;\n"},
    {"typedef_body_with_control_head_stays", JoinTypedefName,
     "typedef struct\n{\nif (a)\nx;\n}\nPOINT;\n", "typedef struct\n{\nif (a)\nx;\n}\nPOINT;\n"},
    {"typedef_brace_with_name_stays", JoinTypedefName,
     "typedef struct\n{\nint x;\n} P;\nint y;\n", "typedef struct\n{\nint x;\n} P;\nint y;\n"},
    {"typedef_at_last_line_stays", JoinTypedefName, "typedef struct\n{\n}\n",
     "typedef struct\n{\n}\n"},
    // A brace on the line below would open or close a block on the brace line.
    {"typedef_line_below_with_a_brace_stays", JoinTypedefName,
     "typedef struct\n{\n}\nPOINT}\n", "typedef struct\n{\n}\nPOINT}\n"},
    {"typedef_line_below_with_an_opening_brace_stays", JoinTypedefName,
     "typedef struct\n{\n}\nx {\n", "typedef struct\n{\n}\nx {\n"},
    {"typedef_gap_goes_behind_name_when_braces_split", SplitThen<JoinTypedefName>,
     "typedef struct\n{\nint x;\n}\n\tPOINT;\n", "typedef struct\n{\nint x;\n}POINT;\n"},
    {"define_negative_column", Defines<INT_MIN>, "#define X 1\n", "#define\t\tX\t1\n"},
};

class LayoutCases : public EngineTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(LayoutCases, RewritesAsExpected) {
  const PassCase& c = GetParam();
  ASSERT_EQ(Read(c.input), 0);
  ClearRunFlags();
  c.run();
  if (c.expected != nullptr) {
    EXPECT_EQ(Written(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, LayoutCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                           return std::string(info.param.name);
                         });

class LayoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ClearRunFlags();
  }
};

// Heads and calls that the joins and the head compression leave as the re-indentation wrote them.
TEST_F(LayoutTest, LeavesAlone) {
  const struct {
    const char* name;
    int (*pass)();
    const char* input;
  } cases[] = {
      {"head_with_directive_inside", Heads, "int f(int a,\n#ifdef X\nint b)\n#endif\n{\n}\n"},
      // The block comment would end at the backslash's line, the next line is part of the comment.
      {"head_with_continued_line_comment", Heads, "int f(int a, // x \\\nint b)\n{\n}\n"},
      {"head_behind_line_comment", Compress<0, 0>, "x;\nint // type\nf(void)\n{\n}\n"},
      // The next run would read the name line as part of the literal.
      {"head_behind_open_char_literal", Compress<0, 0>, "x;\nint '\nf(void)\n{\n}\n"},
      {"head_behind_open_string_literal", Compress<0, 0>, "x;\nint \"a\\\"\nf(void)\n{\n}\n"},
      {"head_unbalanced", Compress<1, 1>, "x;\nvoid f(int a ,\n  int b)\n{\n}\n"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(c.input), 0);
    ReindentLines(1, 0);
    const std::string before = Written();
    c.pass();
    EXPECT_EQ(Written(), before) << c.name;
  }
}

const char* const kDirectives =
    "#  define  M( a , b )  ((a)+(b)) \\\n  + 1\n#if !defined( G )\n#include  \"a.h\"\n"
    "void f()\n{\n#if defined(A)\n#define X 1\n#endif\n}\ntypedef struct\n{\nint x;\n}\nP;\n";

constexpr int kAnyInts[] = {INT_MIN, -1, 0, 1, 2, 160, 4096, 4097, INT_MAX};


// Layout and joins move whitespace only: the code tokens stay (the defined-tests aside).
TEST_F(LayoutTest, TokensStay) {
  int (*const passes[])() = {Defines<40>, BeautifyIncludes, Leveled<JoinTypedefName>};
  for (auto pass : passes) {
    ASSERT_EQ(Read(kDirectives), 0);
    const std::string before = Written();
    pass();
    int balanceBefore = 0, balanceAfter = 0;
    EXPECT_EQ(CodeTokens(Written(), &balanceAfter), CodeTokens(before, &balanceBefore));
    EXPECT_EQ(balanceAfter, balanceBefore);
  }
}

TEST_F(LayoutTest, AnyIntParameters) {
  for (int a : kAnyInts) {
    for (int b : kAnyInts) {
      ASSERT_EQ(Read(kDirectives), 0);
      ReindentLines(1, 0);
      BeautifyDefines(a);
      BeautifyIfdefs(a, b);
      BeautifyIncludes();
      JoinTypedefName();
      EXPECT_FALSE(Written().empty()) << a << " " << b;
    }
  }
}

// A joined call stays within its work buffer: a statement beyond it stays on its lines whatever
// the width, and so does one whose line comment would no longer fit behind it.
TEST_F(LayoutTest, JoinedCallsStayWithinTheirBuffer) {
  const struct {
    const char* name;
    std::string input;
    int shortest;  // the narrowest width that joins it, 0 when none does
  } cases[] = {
      {"too_long", "x;\nf(" + std::string(4000, 'a') + ",\n" + std::string(200, 'b') + ");\n", 0},
      {"no_room_for_comment", "x;\nf(a, // c\n" + std::string(4085, 'b') + ");\n", 0},
      {"room_for_comment", "x;\nf(a, // c\n" + std::string(4070, 'b') + ");\n", 4076},
  };
  for (const auto& c : cases) {
    for (int width : kAnyInts) {
      ASSERT_EQ(Read(c.input), 0);
      const int before = LineList.GetCount();
      JoinMultiLineCalls(width);
      const bool joins = c.shortest > 0 && width >= c.shortest;
      EXPECT_EQ(LineList.GetCount(), joins ? before - 1 : before) << c.name << " " << width;
      for (int i = 0; i < LineList.GetCount(); ++i)
        EXPECT_LE(LineList.LengthAt(i), 4096 + MARKER_LENGTH) << c.name << " " << width;
    }
  }
}

const char* const kHeadsAndCalls =
    "int f(int a,\n      int b);\nint\ng(char * p,\n  int n = 1)\n{\n"
    "\tcall(a, // c\n\t     b);\n}\n";

TEST_F(LayoutTest, JoinsAndHeadsAcceptAnyInt) {
  for (int a : kAnyInts) {
    for (int b : kAnyInts) {
      ASSERT_EQ(Read(kHeadsAndCalls), 0);
      JoinMultiLineCalls(a);
      ReindentLines(1, 0);
      JoinParameterLists(a, b, a);
      CompressFunctionLines(a, b);
      EXPECT_FALSE(Written().empty()) << a << " " << b;
    }
  }
}

}  // namespace
