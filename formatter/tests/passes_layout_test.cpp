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

const PassCase kCases[] = {
    {"define_value_column", Defines<40>, "#define X 1\n", "#define\t\tX\t\t\t\t\t\t\t1\n"},
    {"define_continued_backslashes_line_up", Defines<40>,
     "#define M(x) \\\n  x \\\n  (x)\n",
     "#define\t\tM(x)\t\t\t\t\t\t\t\t\t\t\t\t\\\n\t\t\t\t\t\t\t\t\t\tx \t\t\t\t\t\t\\\n"
     "\t\t\t\t\t\t\t\t\t\t(x)\n"},
    {"define_column_beyond_any_line", Defines<INT_MAX>, "#define X 1\n", nullptr},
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
    {"typedef_brace_with_name_stays", JoinTypedefName,
     "typedef struct\n{\nint x;\n} P;\nint y;\n", "typedef struct\n{\nint x;\n} P;\nint y;\n"},
    {"typedef_at_last_line_stays", JoinTypedefName, "typedef struct\n{\n}\n",
     "typedef struct\n{\n}\n"},
    {"typedef_gap_goes_behind_name_when_braces_split", SplitThen<JoinTypedefName>,
     "typedef struct\n{\nint x;\n}\n\tPOINT;\n", "typedef struct\n{\nint x;\n}POINT;\n"},
    {"define_negative_column", Defines<INT_MIN>, "#define X 1\n", "#define\t\tX\t1\n"},
};

class LayoutCases : public EngineTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(LayoutCases, RewritesAsExpected) {
  const PassCase& c = GetParam();
  ASSERT_EQ(Read(c.input), 0);
  BracesSplitInRun = false;
  DefinesLaidOutInRun = false;
  c.run();
  if (c.expected != nullptr) {
    EXPECT_EQ(Written(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, LayoutCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                           return std::string(info.param.name);
                         });

const char* const kDirectives =
    "#  define  M( a , b )  ((a)+(b)) \\\n  + 1\n#if !defined( G )\n#include  \"a.h\"\n"
    "void f()\n{\n#if defined(A)\n#define X 1\n#endif\n}\ntypedef struct\n{\nint x;\n}\nP;\n";

constexpr int kAnyInts[] = {INT_MIN, -1, 0, 1, 2, 160, 4096, 4097, INT_MAX};

class LayoutTest : public EngineTest {};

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

}  // namespace
