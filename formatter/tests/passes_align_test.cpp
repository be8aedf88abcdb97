// Tests of the column alignment passes (declarations, struct members, assignments, special ifs,
// call sections, array indexes) on small inputs read through the engine's reader, each case also
// formatted a second time; and runs of the whole engine over the golden inputs and fixtures with
// each pass alone, with the defaults, and with every parameter at the edges of int.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "options/option_table.h"
#include "passes.h"

namespace fs = std::filesystem;

namespace {

struct AlignCase {
  const char* name;
  int (*run)();
  const char* input;
  const char* expected;
};

// Most passes read levels: the input is re-indented in brace mode 1 first.
template <int (*Pass)()>
int Reindented() {
  ReindentLines(1, 0);
  return Pass();
}

// Re-indented as a run with brace mode 1 does it, whose passes then keep the lines continuing an
// open parenthesis as the next run's re-indentation lays them out.
template <int (*Pass)()>
int InRun() {
  LinesReindented = true;
  ReindentLines(1, 0);
  const int count = Pass();
  LinesReindented = false;
  return count;
}

int LocalDecls() {
  return AlignDeclarations(1, 20, 0, 12, 8);
}
int LocalDeclsNoColumn() {
  return AlignDeclarations(1, 0, 0, 12, 8);
}
int GlobalDecls() {
  return AlignDeclarations(0, 28, 0, 16, 16);
}
int GlobalDeclsNoColumn() {
  return AlignDeclarations(0, 0, 0, 16, 16);
}
int GlobalMembers() {
  return AlignStructMembers(0, 28, 16);
}
int LocalMembers() {
  return AlignStructMembers(1, 20, 12);
}
int LocalAssigns() {
  return AlignAssignments(1, 16, 2, 999, 3);
}
int LocalAssignsFewest3() {
  return AlignAssignments(1, 16, 3, 999, 3);
}
int LocalAssignsAnyShift() {
  return AlignAssignments(1, INT_MAX, 2, 999, 3);
}
int GlobalAssigns() {
  return AlignAssignments(0, 16, 2, 999, 4);
}
int Sections() {
  return AlignBracketSections(3, 3, 48, 4);
}
constexpr auto SectionsReindented = InRun<Sections>;
int IndexesAssigned() {
  return AlignArrayIndexes(0, 8);
}
int IndexesRead() {
  return AlignArrayIndexes(1, 8);
}

// Wider than the largest shift of the call sections.
#define LONG_ARGUMENT "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefgh"

const AlignCase kCases[] = {
    // Declarations, local scope (defaults 20, 0, 12, 8).
    {"char_pointer_and_int_at_body_start", Reindented<LocalDecls>,
     "void f()\n{\nchar *p;\nint i;\nx();\n}\n",
     "void f()\n{\n\tchar\t   *p;\n\tint\t\t\ti;\n\n\tx();\n}\n"},
    {"wide_type_gets_one_blank", Reindented<LocalDecls>,
     "void f()\n{\nstruct very_long_ty v;\nint i;\n}\n",
     "void f()\n{\n\tstruct very_long_ty v;\n\tint\t\t\ti;\n}\n"},
    {"empty_lines_before_and_between_go", Reindented<LocalDecls>,
     "void f()\n{\n\n\nint a;\n\n\n\n\n\nlong b;\nx();\n}\n",
     "void f()\n{\n\tint\t\t\ta;\n\tlong\t\tb;\n\n\tx();\n}\n"},
    {"sixth_empty_line_ends_the_run", Reindented<LocalDecls>,
     "void f()\n{\nint a;\n\n\n\n\n\n\nint b;\n}\n",
     "void f()\n{\n\tint\t\t\ta;\n\n\n\n\n\n\n\tint b;\n}\n"},
    {"four_empty_lines_after_brace_start_no_run", Reindented<LocalDecls>,
     "void f()\n{\n\n\n\n\nint a;\n}\n", "void f()\n{\n\n\n\n\n\tint a;\n}\n"},
    {"no_empty_line_before_code_behind_initialiser", Reindented<LocalDecls>,
     "void f()\n{\nint a =\n1;\n}\n", "void f()\n{\n\tint\t\t\ta =\n\t1;\n}\n"},
    {"inner_block_uses_the_inner_minimum", Reindented<LocalDecls>,
     "void f()\n{\nx();\nif (a)\n{\nint b;\nchar *c;\n}\n}\n",
     "void f()\n{\n\tx();\n\tif (a)\n\t{\n\t\tint\t\tb;\n\t\tchar   *c;\n\t}\n}\n"},
    {"comment_line_after_brace_starts_no_run", Reindented<LocalDecls>,
     "void f()\n{\nif (a)\n{\n// c\nint b;\n}\n}\n",
     "void f()\n{\n\tif (a)\n\t{\n\t\t// c\n\t\tint b;\n\t}\n}\n"},
    {"no_column_keeps_empty_lines_and_depth", Reindented<LocalDeclsNoColumn>,
     "void f()\n{\nint a;\n\nint b;\nif (a)\n{\nint c;\nint d;\n}\n}\n",
     "void f()\n{\n\tint a;\n\n\tint b;\n\n\tif (a)\n\t{\n\t\tint c;\n\t\tint d;\n\t}\n}\n"},
    {"empty_line_behind_the_run_ends_a_continuation", InRun<LocalDecls>,
     "void f()\n{\nint a = g(1;\nlong b;\nx);\n}\n",
     "void f()\n{\n\tint\t\t\ta = g(1;\n\tlong\t\tb;\n\n\tx);\n}\n"},
    {"empty_line_behind_the_run_ends_a_continuation_no_column", InRun<LocalDeclsNoColumn>,
     "void f()\n{\nint a = g(1;\nlong b;\nx);\n}\n",
     "void f()\n{\n\tint a = g(1;\n\tlong b;\n\n\tx);\n}\n"},
    // Declarations, file level.
    {"two_file_level_declarations_align_one_does_not", Reindented<GlobalDecls>,
     "int a;\nchar *b;\n\nint c;\n", "int\t\t\t\ta;\nchar\t\t   *b;\n\nint c;\n"},
    {"comment_between_type_and_name_counts_its_width", Reindented<GlobalDecls>,
     "int a;\nint /* name */ b;\n", "int\t\t\t\ta;\nint /* name */\tb;\n"},
    {"moved_comment_gets_the_gaps_of_its_new_column", Reindented<GlobalDecls>,
     "int a;\nchar *b; // x  y\n", "int\t\t\t\ta;\nchar\t\t   *b; // x\t y\n"},
    {"gaps_inside_the_type_become_one_blank", Reindented<GlobalDecls>,
     "static  int a;\nunsigned\tchar *b;\n", "static int\t\ta;\nunsigned char  *b;\n"},
    {"gaps_inside_the_type_count_as_one_blank_for_the_column", Reindented<GlobalDecls>,
     "int a;\nunsigned   long b;\n", "int\t\t\t\ta;\nunsigned long\tb;\n"},
    {"no_column_at_file_level_keeps_no_indentation", GlobalDeclsNoColumn,
     "  int a;\n\tint b;\n", "int a;\nint b;\n"},
    // Struct members.
    {"no_column_leaves_members_as_they_are", []() {
       ReindentLines(1, 0);
       return AlignStructMembers(0, 0, 16);
     },
     "struct s\n{\nint a;\nchar *b;\n}\nT;\n", "struct s\n{\n\tint a;\n\tchar *b;\n}\nT;\n"},
    {"file_level_struct_members", Reindented<GlobalMembers>,
     "struct s\n{\nint a;\nchar *b;\n};\n", "struct s\n{\n\tint\t\t\t\ta;\n\tchar\t\t   *b;\n};\n"},
    {"brace_on_the_head_line_is_no_struct_head", Reindented<GlobalMembers>,
     "struct s {\nint a;\nchar *b;\n};\n", "struct s {\n\tint a;\n\tchar *b;\n};\n"},
    {"typedef_and_closing_name_joined", Reindented<GlobalMembers>,
     "typedef\nstruct tag\n{\nint a;\nlong b;\n}\nT;\n",
     "typedef struct tag\n{\n\tint\t\t\t\ta;\n\tlong\t\t\tb;\n}T;\n"},
    {"split_closing_name_joined_without_an_empty_line", []() {
       SplitDoubleBraces(2);
       ReindentLines(1, 0);
       return AlignStructMembers(0, 28, 16);
     },
     "struct node\n{\nint v;\nlong w;\n} *g_list;\n\nint x;\n",
     "struct node\n{\n\tint\t\t\t\tv;\n\tlong\t\t\tw;\n}*g_list;\n\nint x;\n"},
    {"local_struct_members", Reindented<LocalMembers>,
     "void f()\n{\nstruct s\n{\nint a;\nchar *b;\n};\n}\n",
     "void f()\n{\n\tstruct s\n\t{\n\t\tint\t\ta;\n\t\tchar   *b;\n\t};\n}\n"},
    // Assignments.
    {"final_equals_in_one_column", Reindented<LocalAssigns>,
     "void f()\n{\na = 1;\nbcd = 2;\nef += 3;\n}\n",
     "void f()\n{\n\ta\t= 1;\n\tbcd = 2;\n\tef += 3;\n}\n"},
    {"signed_value_gives_plain_values_two_blanks", Reindented<LocalAssigns>,
     "void f()\n{\na = 1;\nbb = -2;\nc = 3;\n}\n",
     "void f()\n{\n\ta\t=  1;\n\tbb\t= -2;\n\tc\t=  3;\n}\n"},
    {"one_assignment_stays", Reindented<LocalAssigns>, "void f()\n{\na = 1;\nx();\n}\n",
     "void f()\n{\n\ta = 1;\n\tx();\n}\n"},
    {"run_below_fewest_lines_stays", Reindented<LocalAssignsFewest3>,
     "void f()\n{\na = 1;\nbb = 2;\n}\n", "void f()\n{\n\ta = 1;\n\tbb = 2;\n}\n"},
    // Empty lines behind the last assignment do not count: a later pass may put one in there.
    {"empty_lines_behind_the_run_do_not_count", Reindented<LocalAssignsFewest3>,
     "void f()\n{\na = 1;\nbb = 2;\n\n\nx();\n}\n",
     "void f()\n{\n\ta = 1;\n\tbb = 2;\n\n\n\tx();\n}\n"},
    // A member that continues an open parenthesis of one above it moves with that one: the
    // run goes to the largest shift at once, or, beyond the columns a parameter may name, ends
    // above the member.
    {"run_with_continuation_goes_to_the_largest_shift", InRun<LocalAssigns>,
     "void f()\n{\na=(1;\nf=2;\n}\n",
     "void f()\n{\n\ta\t\t\t\t = (1;\n\t\t\t\t\t\tf\t\t\t =\t2;\n}\n"},
    {"run_ends_above_continuation_beyond_any_column", InRun<LocalAssignsAnyShift>,
     "void f()\n{\nab=1;\na=(1;\nf=2;\n}\n", "void f()\n{\n\tab\t=  1;\n\ta\t= (1;\n\t\t   f=2;\n}\n"},
    {"aligned_run_stays", Reindented<LocalAssigns>, "void f()\n{\nab = 1;\ncd = 2;\n}\n",
     "void f()\n{\n\tab = 1;\n\tcd = 2;\n}\n"},
    {"largest_shift_limits_the_column", Reindented<LocalAssigns>,
     "void f()\n{\na = 1;\nabcdefghijklmnopqrstu = 2;\nb = 3;\n}\n",
     "void f()\n{\n\ta\t\t\t\t = 1;\n\tabcdefghijklmnopqrstu = 2;\n\tb\t\t\t\t = 3;\n}\n"},
    {"three_empty_lines_keep_a_run", Reindented<LocalAssigns>,
     "void f()\n{\na = 1;\nbb = 2;\n\n\n\ncccccc = 3;\n}\n",
     "void f()\n{\n\ta\t\t= 1;\n\tbb\t\t= 2;\n\n\n\n\tcccccc\t= 3;\n}\n"},
    {"four_empty_lines_end_a_run", Reindented<LocalAssigns>,
     "void f()\n{\na = 1;\nbb = 2;\n\n\n\n\ncccccc = 3;\n}\n",
     "void f()\n{\n\ta\t= 1;\n\tbb\t= 2;\n\n\n\n\n\tcccccc = 3;\n}\n"},
    {"comparison_ends_a_run", Reindented<LocalAssigns>,
     "void f()\n{\na = 1;\nbb = 2;\nc == 3;\nabcdef = 4;\ne = 5;\n}\n",
     "void f()\n{\n\ta\t= 1;\n\tbb\t= 2;\n\tc == 3;\n\tabcdef\t= 4;\n\te\t\t= 5;\n}\n"},
    {"file_level_initialisers_align_function_declaration_not", Reindented<GlobalAssigns>,
     "static int x = 1;\nchar *p = 0;\nint f(void);\nint g = 2;\n",
     "static int x\t= 1;\nchar *p\t\t\t= 0;\nint f(void);\nint g = 2;\n"},
    {"special_if_indents_the_assignment", Reindented<AlignSpecialIfs>,
     "void f()\n{\nx();\n\nvalue = get();\nif(!value)\nreturn;\n}\n",
     "void f()\n{\n\tx();\n\n\t\tvalue = get();\n\tif(!value)\n\treturn;\n}\n"},
    {"special_if_needs_if_without_blank", Reindented<AlignSpecialIfs>,
     "void f()\n{\n\nvalue = get();\nif (!value)\nreturn;\n}\n",
     "void f()\n{\n\n\tvalue = get();\n\tif (!value)\n\treturn;\n}\n"},
    {"special_if_not_behind_code", Reindented<AlignSpecialIfs>,
     "void f()\n{\nx();\nvalue = get();\nif(value)\nreturn;\n}\n",
     "void f()\n{\n\tx();\n\tvalue = get();\n\tif(value)\n\treturn;\n}\n"},
    // Call sections.
    {"five_argument_calls_become_a_table", Sections,
     "\tSetRect(1, 200, 3, 4, x);\n\tSetRect(10, 2, 300, 4, yy);\n",
     "\tSetRect( 1,200,\t 3,4,x );\n\tSetRect(10,\t 2,300,4,yy);\n"},
    {"other_section_count_ends_the_run", Sections,
     "Draw(1, 2, 3);\nDraw(10, 20, 30);\nDraw(1, 2);\nDraw(100, 2, 3);\n",
     "Draw( 1, 2, 3);\nDraw(10,20,30);\nDraw(1, 2);\nDraw(100, 2, 3);\n"},
    {"other_prefix_ends_the_run", Sections, "Draw(1, 2, 3);\nDraw(10, 20, 30);\nMove(1, 2, 3);\n",
     "Draw( 1, 2, 3);\nDraw(10,20,30);\nMove(1, 2, 3);\n"},
    {"code_line_ends_the_run", Sections, "Draw(1, 2, 3);\nDraw(10, 20, 30);\nx++;\nDraw(1, 2, 3);\n",
     "Draw( 1, 2, 3);\nDraw(10,20,30);\nx++;\nDraw(1, 2, 3);\n"},
    {"comment_in_the_fifth_line_keeps_the_run", Sections,
     "Draw(1, 2, 3);\nDraw(10, 20, 30);\nDraw(5, 6, 7);\nDraw(8, 9, 10);\n// note\n"
     "Draw(1000, 2, 3);\n",
     "Draw(\t1, 2, 3);\nDraw(  10,20,30);\nDraw(\t5, 6, 7);\nDraw(\t8, 9,10);\n// note\n"
     "Draw(1000, 2, 3);\n"},
    {"comment_in_the_fourth_line_ends_the_run", Sections,
     "Draw(1, 2, 3);\nDraw(10, 20, 30);\nDraw(5, 6, 7);\n// note\nDraw(1000, 2, 3);\n",
     "Draw( 1, 2, 3);\nDraw(10,20,30);\nDraw( 5, 6, 7);\n// note\nDraw(1000, 2, 3);\n"},
    {"line_that_does_not_join_keeps_its_tabs", Sections,
     "Draw(1, 2, 3);\nDraw(10, 20, 30);\nDraw(1,\t\t2, " LONG_ARGUMENT ");\n",
     "Draw( 1, 2, 3);\nDraw(10,20,30);\nDraw(1,\t\t2, " LONG_ARGUMENT ");\n"},
    // The '(' goes behind the rightmost name end in display columns: a tab before a name
    // counts for the columns it spans, not as one character.
    {"parentheses_line_up_by_display_column", Sections,
     "\tDraw(1, 2, 3);\n  Drawn(10, 20, 30);\n",
     "\tDraw( 1, 2, 3);\n  Drawn (10,20,30);\n"},
    {"open_parenthesis_takes_its_continuation_along", SectionsReindented,
     "Draw(1, 2, 3);\nDra(10, 20, (30), g(\nx));\n",
     "Draw( 1, 2,\t 3);\nDra (10,20,(30), g(\n\t x));\n"},
    // Array indexes.
    {"assigned_indexes_padded_and_equals_tidied", IndexesAssigned,
     "\ta[1]\t= x;\n\ta[12]  =   y;\n", "\ta[ 1] = x;\n\ta[12] = y;\n"},
    {"read_arrays_of_other_names_line_up", IndexesRead, "\tx = ab[1];\n\ty = abcd[2];\n",
     "\tx = ab\t[1];\n\ty = abcd[2];\n"},
    {"bracket_beyond_the_tolerance_ends_the_run", IndexesRead,
     "\tx = a[1];\n\ty = abcdefghijk[2];\n", "\tx = a[1];\n\ty = abcdefghijk[2];\n"},
    {"each_bracket_within_the_tolerance_of_the_greatest", IndexesRead,
     "x = a[1];\nx = a12345678[2];\nx = a1234567890123456[3];\n",
     "x = a\t\t\t\t [1];\nx = a12345678\t\t [2];\nx = a1234567890123456[3];\n"},
    // A run that begins where the run above ended beyond the tolerance stays as it is when
    // lining it up would bring its first '[' within the tolerance of the run above.
    {"read_run_below_ended_run_stays_out_of_its_reach", IndexesRead,
     "a = abcdefghij[i];\nb = x[1];\nc = xyz[2];\n",
     "a = abcdefghij[i];\nb = x[1];\nc = xyz[2];\n"},
    {"read_run_below_ended_run_beyond_its_reach_lines_up", IndexesRead,
     "a = abcdefghijklmnop[i];\nb = x[1];\nc = xyz[2];\n",
     "a = abcdefghijklmnop[i];\nb = x  [1];\nc = xyz[2];\n"},
    {"assigned_run_below_ended_run_stays_out_of_its_reach", IndexesAssigned,
     "\tabcdefghij[1] = a;\n\tx[2] = b;\n\txyz[3] = c;\n",
     "\tabcdefghij[1] = a;\n\tx[2] = b;\n\txyz[3] = c;\n"},
    {"comparison_is_no_element_assignment", IndexesAssigned, "\ta[1] = 1;\n\ta[12] == 2;\n",
     "\ta[1] = 1;\n\ta[12] == 2;\n"},
};

class AlignCases : public EngineTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignCases, RewritesAsExpectedAndSettles) {
  const AlignCase& c = GetParam();
  CharSetBuildA(&ValueStartChars, "(~!-+*", 0);  // the driver builds it for every run
  ASSERT_EQ(Read(c.input), 0);
  c.run();
  EXPECT_EQ(Written(), c.expected);
  ASSERT_EQ(Read(c.expected), 0);
  c.run();
  EXPECT_EQ(Written(), c.expected) << "second run";
}

INSTANTIATE_TEST_SUITE_P(Passes, AlignCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AlignCase>& info) {
                           return std::string(info.param.name);
                         });

class AlignLongRuns : public EngineTest {
 protected:
  // Formats the source with the pass, then formats the result again: nothing may change.
  void ExpectSettles(const std::string& source, int (*pass)()) {
    CharSetBuildA(&ValueStartChars, "(~!-+*", 0);
    ASSERT_EQ(Read(source), 0);
    pass();
    const std::string once = Written();
    EXPECT_NE(once, source);
    ASSERT_EQ(Read(once), 0);
    pass();
    EXPECT_EQ(Written(), once);
  }
};

// More declarations than one run takes, with empty lines among them that the rewrite removes:
// the second run must see the run end at the same declaration.
TEST_F(AlignLongRuns, DeclarationRunBeyondItsLimit) {
  std::string source = "void f()\n{\n";
  for (int k = 0; k < 80; ++k) {
    source += (k % 3 == 0 ? "long v" : "int v") + std::to_string(k) + ";\n";
    if (k % 4 == 0) source += "\n";
  }
  source += "}\n";
  ExpectSettles(source, Reindented<LocalDecls>);
}

TEST_F(AlignLongRuns, AssignmentRunBeyondItsLimit) {
  std::string source = "void f()\n{\n";
  for (int k = 0; k < 300; ++k)
    source += std::string(static_cast<size_t>(1 + k % 7), 'a') + " = " + std::to_string(k) + ";\n";
  source += "}\n";
  ExpectSettles(source, Reindented<LocalAssigns>);
}

TEST_F(AlignLongRuns, IndexRunBeyondItsLimit) {
  std::string source;
  for (int k = 0; k < 100; ++k)
    source += "\t" + std::string(static_cast<size_t>(1 + k % 5), 'a') + "[" + std::to_string(k) +
              "] = 0;\n";
  ExpectSettles(source, IndexesAssigned);
}

// ---- Whole runs over the golden inputs and fixtures ---------------------------------------------

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> Inputs() {
  std::vector<fs::path> found;
  const fs::path root(QF_TEST_DATA_DIR);
  for (const char* sub : {"golden", "golden_passes", "fixtures"})
    for (const auto& entry : fs::recursive_directory_iterator(root / sub))
      if (entry.is_regular_file() && entry.path().filename().string().rfind("input", 0) == 0)
        found.push_back(entry.path());
  for (const auto& entry : fs::directory_iterator(root / "fixtures")) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// Names and numbers whole, every other character but whitespace a token of its own; comments
// included, so that no pass may join two words or split one.
std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (std::isalnum(c) || c == '_' || c >= 0x80) {
      size_t e = i;
      while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '_' ||
                              static_cast<unsigned char>(s[e]) >= 0x80))
        ++e;
      tokens.push_back(s.substr(i, e - i));
      i = e;
    } else {
      tokens.push_back(std::string(1, s[i++]));
    }
  }
  return tokens;
}

std::string Format(const fs::path& input, const std::string& source, const RunSettings& s) {
  EXPECT_EQ(FormatText(input.c_str(), source.data(), source.size(), s), 0) << input;
  std::string image;
  std::vector<int32_t> map;
  BuildFileImage(image, map);
  return image;
}

// The first line where two texts differ, with its number; empty when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return std::string();
  size_t line = 1, start = 0;
  for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
    if (a[i] == '\n') {
      ++line;
      start = i + 1;
    }
  auto lineAt = [start](const std::string& s) {
    const size_t end = s.find('\n', start);
    return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  const size_t before = a.rfind('\n', start >= 2 ? start - 2 : 0);
  const std::string previous =
      start == 0 ? std::string() : a.substr(before == std::string::npos ? 0 : before + 1,
                                            start - 1 - (before == std::string::npos ? 0 : before + 1));
  return "line " + std::to_string(line) + " behind [" + previous + "]: [" + lineAt(a) + "] / [" +
         lineAt(b) + "]";
}

RunSettings DefaultSettings() {
  RunSettings s = {};
  ActiveArray active;
  ParameterArray parameter;
  LoadDefaultOptions(active, parameter);
  std::memcpy(s.active, active, sizeof(s.active));
  std::memcpy(s.parameter, parameter, sizeof(s.parameter));
  return s;
}

constexpr int kAlignOptions[] = {OPT_LOCAL_DECLS,      OPT_GLOBAL_DECLS,   OPT_LOCAL_ASSIGNS,
                                 OPT_GLOBAL_ASSIGNS,   OPT_ARRAY_BRACKETS, OPT_BRACKET_SECTIONS,
                                 OPT_SPECIAL_IFS,      OPT_LOCAL_STRUCTS,  OPT_GLOBAL_STRUCTS};

// Each pass alone (with its default parameters, after re-indentation in brace mode 1 or 2)
// moves only whitespace, and formatting its output again changes nothing.
TEST(AlignWholeRuns, EachPassAloneKeepsTheTokensAndSettles) {
  const RunSettings defaults = DefaultSettings();
  for (const fs::path& input : Inputs()) {
    const std::string source = ReadBytes(input);
    for (int slot : kAlignOptions) {
      for (int braceMode : {1, 2}) {
        RunSettings s = {};
        s.active[OPT_BRACE_MODE] = 1;
        s.parameter[OPT_BRACE_MODE][0] = braceMode;
        s.active[slot] = 1;
        std::memcpy(s.parameter[slot], defaults.parameter[slot], sizeof(s.parameter[slot]));
        const std::string once = Format(input, source, s);
        EXPECT_EQ(Tokens(once), Tokens(source)) << input << " option " << slot;
        EXPECT_EQ(FirstDifference(Format(input, once, s), once), "")
            << input << " option " << slot << " brace mode " << braceMode;
      }
    }
  }
}

TEST(AlignWholeRuns, DefaultsSettleInOneRun) {
  RunSettings s = DefaultSettings();
  for (const fs::path& input : Inputs()) {
    for (int braceMode : {0, 1, 2}) {
      s.parameter[OPT_BRACE_MODE][0] = braceMode;
      const std::string once = Format(input, ReadBytes(input), s);
      EXPECT_EQ(FirstDifference(Format(input, once, s), once), "")
          << input << " brace mode " << braceMode;
    }
  }
}

// Option sets of the alignment passes beside each other over inputs that set up how they meet:
// the first run writes what the next run reads as settled, and only whitespace moves.
TEST(AlignWholeRuns, OptionSetsSettleInOneRun) {
  struct Setting {
    int slot;
    int p[OPTION_PARAMETER_COUNT];
  };
  const struct {
    const char* name;
    std::vector<Setting> on;
    const char* input;
    const char* expected;
  } cases[] = {
      {"indexes_lined_up_again_behind_moved_declaration_name",
       {{OPT_GLOBAL_DECLS, {64, 0, 8, 8}}, {OPT_ARRAY_BRACKETS, {8}}},
       "x Bble[1] = one;\ntable[12] = two;\n",
       "x\t\tBble[ 1] = one;\ntable\t\t[12] = two;\n"},
      // The next run's index alignment writes an element's aligned '=' as " = " again and the
      // assignment alignment moves it back: the value moves both ways with the gaps inside it
      // as wide as they were, and the index lined up in it stays where it stood.
      {"value_gaps_keep_their_width_behind_operator_aligned_again",
       {{OPT_GLOBAL_ASSIGNS, {8, 0, 100}}, {OPT_ARRAY_BRACKETS, {8}}},
       "t[1]=x;\ne[12]=ab[1];\nn=abcd[2];\n",
       "t[ 1]\t= x;\ne[12]\t= ab  [1];\nn\t\t= abcd[2];\n"},
      {"value_tab_keeps_its_width_behind_operator_aligned_again",
       {{OPT_GLOBAL_ASSIGNS, {8, 0, 100}}, {OPT_ARRAY_BRACKETS, {8}}},
       "int e[]=\ne[6]=x[1];\nnn=abcd[12];\n",
       "int e[]=\ne\t [6]  = x\t[ 1];\nnn\t\t  = abcd[12];\n"},
      // A '[' that begins the value behind an '=' keeps its place: moved, it would widen the gap
      // the next run's assignment alignment reads in front of the value, and it would line up
      // operators this run found aligned.
      {"index_beginning_value_keeps_the_gap_in_front",
       {{OPT_GLOBAL_ASSIGNS, {8, 0, 100}}, {OPT_ARRAY_BRACKETS, {0}}},
       "n=[1];\nn=a[];\n",
       "n=[1];\nn=a[];\n"},
      {"index_beginning_value_of_nested_brackets",
       {{OPT_GLOBAL_ASSIGNS, {8, 0, 100}}, {OPT_ARRAY_BRACKETS, {0}}},
       "S=[[];\nn=a[12];\n",
       "S=[[ ];\nn=a[12];\n"},
      // Elements assigned to on lines continuing a parenthesis that the assignment alignment
      // moves are moved with it: their indexes are lined up again where they stand now.
      {"indexes_lined_up_again_behind_moved_parenthesis",
       {{OPT_BRACE_MODE, {0}},
        {OPT_LOCAL_ASSIGNS, {8, 0, 100, 3}},
        {OPT_ARRAY_BRACKETS, {2147483647}}},
       "{\nalue = get(;\ne[1]=;\ntable[]=",
       "{\n\talue\t\t= get(;\n\t\t\t\t\t  e\t   [1] = ;\n\t\t\t\t\t  table[]=\n"},
      // The call section alignment moves the ')' that an element assigned to follows: the run of
      // indexes is lined up again where that '[' now stands.
      {"indexes_lined_up_again_behind_laid_out_call",
       {{OPT_ARRAY_BRACKETS, {2147483647}}, {OPT_BRACKET_SECTIONS, {0, 0, 64}}},
       "t(a, b)\n(a,  b)[1] = x;\n[2] = y;\n",
       "t(a,b)\n (a,b) [1] = x;\n\t   [2] = y;\n"},
      // The lines continuing a parenthesis that a laid-out call leaves open go along behind its
      // moved '(', where the tabs in front of the operators that the assignment alignment lined
      // up stand for other widths: the run is lined up again there, in every brace mode, and
      // with the elements assigned to and read lined up around it as the next run's steps do.
      {"assignments_lined_up_again_behind_laid_out_call",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}},
        {OPT_BRACKET_SECTIONS, {0, 0, 64, 0}}},
       "{\nct(,,,,)\ne((,,,,)\ne[2]=;\nd=;",
       "{\n\tct( ,,,,)\n\te ((,,,,)\n\t   e[2] = ;\n\t   d\t= ;\n"},
      {"assignments_lined_up_again_behind_laid_out_call_kept_indentation",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 0, 100, 0}},
        {OPT_BRACKET_SECTIONS, {0, 0, 64, 0}}},
       "{\nct(,,,,)\ne((,,,,)\ne[2]=;\nd=;",
       "{\nct( ,,,,)\ne ((,,,,)\n   e[2] = ;\n   d\t= ;\n"},
      {"assignments_lined_up_again_behind_laid_out_call_between_indexes",
       {{OPT_BRACE_MODE, {1}}, {OPT_LOCAL_ASSIGNS, {8, 2, 100, 3}}, {OPT_ARRAY_BRACKETS, {8}},
        {OPT_BRACKET_SECTIONS, {3, 3, 64, 4}}},
       "{\nSetRect(1, 200, 3, 4, x);\nSetRe(((ct(10, 2, 300, 4, yy);\ntable[1] = one;\n"
       "table[12] = two;\nfirst = ab[1];\nsecond = abcd[2];\n}\n",
       "{\n\tSetRect(\t  1,200,  3,4,x );\n\tSetRe  (((ct(10,  2,300,4,yy);\n\t\t\ttable[ 1] = one;\n"
       "\t\t\ttable[12] = two;\n\t\t\tfirst\t\t= ab  [1];\n\t\t\tsecond\t\t= abcd[2];\n}\n"},
      // Only the runs lined up again there change: a run that stands as it was leaves the lines
      // around it as the call section layout took them along, the statement of a head among
      // them too (the walks behind a run would send it back to the body's level).
      {"assignments_behind_laid_out_call_leave_head_statement_in_place",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_ASSIGNS, {0, 0, 100, 0}},
        {OPT_BRACKET_SECTIONS, {0, 0, 64, 0}}},
       "{\nt(,,,,)\nRect(,,,, if()\no;\nt=;\nd= ;",
       "{\n\tt\t(,,,,\t)\n\tRect(,,,,if()\n\t\t o;\n\t\t t=;\n\t\t d= ;\n"},
      // A line continuing a parenthesis left open above is placed behind it, not laid out as a
      // call of the run (its name column would move the parenthesis it lines up with).
      {"call_continuing_open_parenthesis_stays_out_of_run",
       {{OPT_BRACE_MODE, {1}}, {OPT_BRACKET_SECTIONS, {0, 1, 48, 4}}},
       "x(()\n()\n",
       "x(()\n  ()\n"},
      // A line of a parenthesis alone lines it up behind the name above; the blanks put in
      // before it are read back as tabs, which the next run counts by the columns they span.
      {"call_without_name_lined_up_in_display_columns",
       {{OPT_BRACKET_SECTIONS, {0, 0, 64, 0}}},
       "itch()\n()\n",
       "itch()\n\t()\n"},
      {"call_without_name_lined_up_behind_tabbed_name",
       {{OPT_BRACKET_SECTIONS, {0, 0, 2147483647, 0}}},
       "\t\t\tx();\n();\n\t();\n",
       "\t\t\tx();\n\t\t\t ();\n\t\t\t ();\n"},
      // The next run's re-indentation gives a line of a parenthesis alone its indentation back
      // and keeps the gaps behind it as written: one with a gap of more than a column in its
      // sections keeps its '(' (moved a column, the gap would be read back another width).
      // Calls that continue a parenthesis left open above are left as the re-indentation placed
      // them: the next run's re-indentation would write the blanks put in before a '(' again.
      {"calls_continuing_open_parenthesis_start_no_run",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {4}}},
       "for()\nx(;\nx();for()\nx();",
       "for()\n\tx(;\n\t  x();for()\n\tx();\n"},
      // A prefix that reaches past the name reads the gap before the '(' and the sections as
      // the run writes them: a call that agrees with the first one only as it stands (a body
      // line one level in, a number padded in front) stays out, as the next run would leave it.
      {"call_agreeing_only_unpadded_stays_out_of_run",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {4}}},
       "x();\nx();for()\nx();",
       "x();\nx();for()\n\tx();\n"},
      {"number_agreeing_only_unpadded_stays_out_of_run",
       {{OPT_BRACKET_SECTIONS, {3, 0, 8}}},
       "f(1,a);\nf(1,bb);\nf(10,c);\n",
       "f(1,a );\nf(1,bb);\nf(10,c);\n"},
      // Padding of two columns or more that reaches a tab stop is written as a tab, which the
      // next run reads in the prefix where the first call has a blank: the prefix reads the two
      // alike, so that the padded calls stay in the run, indented by a tab or not.
      {"call_with_padding_written_as_tab_stays_in_run",
       {{OPT_BRACKET_SECTIONS, {4, 0, 64, 0}}},
       "\tx(a b,)\n\tx(a ,)\n\tx(a ,)",
       "\tx(a b,)\n\tx(a\t ,)\n\tx(a\t ,)\n"},
      {"unindented_call_with_padding_written_as_tab_stays_in_run",
       {{OPT_BRACKET_SECTIONS, {4, 0, 64, 0}}},
       "x(a b,)\nx(a ,)\nx(a ,)\nx(a b,)",
       "x(a b,)\nx(a\t ,)\nx(a\t ,)\nx(a b,)\n"},
      {"reindented_call_with_padding_written_as_tab_stays_in_run",
       {{OPT_BRACE_MODE, {1}}, {OPT_BRACKET_SECTIONS, {4, 0, 8, 0}}},
       "{\n\t\tx(a ,q);\n\t\tx(a ,q);\n\t\tx(a bb,q)\n}",
       "{\n\tx(a\t  ,q);\n\tx(a\t  ,q);\n\tx(a bb,q)\n}\n"},
      // A line below a laid-out run is compared with the run's first call as written there: a
      // call that agrees with it only so (blanks at a section edge or before the '(' taken out
      // above) joins the run now, as the next run would take it in.
      {"call_agreeing_only_with_laid_out_first_call_joins_run",
       {{OPT_BRACKET_SECTIONS, {3, 0, 8}}},
       "f( a,b);\nf( a,b);\nf(a,bbb);",
       "f(a,b  );\nf(a,b  );\nf(a,bbb);\n"},
      {"call_agreeing_only_without_gap_before_parenthesis_joins_run",
       {{OPT_BRACKET_SECTIONS, {4, 0, 8}}},
       "x (a,b);\nx (a,b);\nx(a,bbb);",
       "x(a,b  );\nx(a,b  );\nx(a,bbb);\n"},
      // The call above such a run, left alone, comes to agree with the run's first call as laid
      // out, and the next run would begin the run there: it is read again behind the layout.
      {"call_above_agreeing_with_laid_out_first_call_joins_run",
       {{OPT_BRACKET_SECTIONS, {3, 0, 8}}},
       "f(a,bbb);\nf( a,b);\nf( a,b);",
       "f(a,bbb);\nf(a,b  );\nf(a,b  );\n"},
      {"call_above_agreeing_without_gap_before_parenthesis_joins_run",
       {{OPT_BRACKET_SECTIONS, {4, 0, 8}}},
       "x(a,bbb);\nx (a,b);\nx (a,b);",
       "x(a,bbb);\nx(a,b  );\nx(a,b  );\n"},
      // The call above may close more parentheses than it opens (one too many here): it is read
      // again all the same, with the count of open parentheses in front of it, so that one left
      // open above it still keeps the run from starting there, as in the next run.
      {"call_above_closing_one_too_many_joins_laid_out_run",
       {{OPT_BRACKET_SECTIONS, {4, 0, 8}}},
       "x(a,b))\nx (a,)\nx (a,)",
       "x(a,b))\nx(a, )\nx(a, )\n"},
      {"reindented_call_above_closing_one_too_many_joins_laid_out_run",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {4, 0, 8}}},
       "{\nx(a,b))\nx (a,)\nx (a,)\n}",
       "{\n\tx(a,b))\n\tx(a, )\n\tx(a, )\n}\n"},
      {"call_above_closing_parenthesis_left_open_above_it_starts_no_run",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {4, 0, 8}}},
       "f({\nx(a,b))\nx (a,)\nx (a,)",
       "f({\n\tx(a,b))\n\tx(a,)\n\tx(a,)\n"},
      // A run laid out below a run that ended at its first call, as that call stood (a gap
      // before its '('), comes to agree with the first call above: the next run reads the two
      // as one run, and so the run above is read again behind the layout and takes it in, also
      // where a call below widens the whole, or the run above took in a call left alone above.
      {"run_agreeing_laid_out_joins_run_above",
       {{OPT_BRACKET_SECTIONS, {4, 0, 8, 0}}},
       "x(a,)\nx(a,b)\nx (a,)\nx (a,)",
       "x(a, )\nx(a,b)\nx(a, )\nx(a, )\n"},
      {"reindented_run_agreeing_laid_out_joins_run_above_widened_below",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {2, 0, 8, 0}}},
       "x(,)\nx(,)\nx\t(,)\nx\t(,)\nx(,b)",
       "x(, )\nx(, )\nx(, )\nx(, )\nx(,b)\n"},
      {"run_agreeing_laid_out_joins_run_above_that_took_in_lone_call",
       {{OPT_BRACKET_SECTIONS, {4, 0, 8, 0}}},
       "\tfoo(,2)\n\tfoo  (,)\n\tfoo  (,)\n\tfoo (,)\n\tfoo\t(,)",
       "\tfoo(,2)\n\tfoo(, )\n\tfoo(, )\n\tfoo(, )\n\tfoo(, )\n"},
      {"call_without_name_keeps_tab_in_section_where_reindented",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {0, 0, 2147483647, 0}}},
       "x();\n(a\tR);\n",
       "x(\t  );\n(a\tR);\n"},
      {"call_without_name_keeps_blanks_in_section_where_reindented",
       {{OPT_BRACE_MODE, {1}}, {OPT_BRACKET_SECTIONS, {0, 1, 64, 4}}},
       "ab(1, 2);\n(a  b, c);\n",
       "ab(\t  1,2);\n(a\tb,c);\n"},
      // An if whose variable begins the line above joins no call run: laid out as a call, the
      // blanks put in before its '(' (or taken out there) would undo or make the special-if
      // indentation of that line in the next run.
      {"special_if_stays_out_of_call_run",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {0, 0, 8}}, {OPT_SPECIAL_IFS, {}}},
       "\nvalue()\nif(value)\ni",
       "\n   value()\nif(value)\ni\n"},
      {"special_if_with_blanks_before_parenthesis_stays_out_of_call_run",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {0, 0, 8}}, {OPT_SPECIAL_IFS, {}}},
       "\nx()\nif (x)\ni",
       "\nx()\nif (x)\ni\n"},
      // With the blanks at control words taken out, a control head joins no call run: the next
      // run would take the blanks put in before its '(' out again, and a tab in its sections
      // would be read at another column.
      {"for_head_with_tab_stays_out_of_call_run",
       {{OPT_IF_BLANKS, {}}, {OPT_BRACKET_SECTIONS, {0, 0, 64}}},
       "\tdraw(a);\nfor (i\t= 0; i < n; i++) x();\n",
       "\tdraw(a);\nfor(i\t= 0; i < n; i++) x();\n"},
      {"if_head_with_tab_stays_out_of_call_run",
       {{OPT_IF_BLANKS, {}}, {OPT_BRACKET_SECTIONS, {0, 0, 64}}},
       "\tmove(a, b);\nif (x\t> 1, y) go();\n",
       "\tmove(a, b);\nif(x\t> 1, y) go();\n"},
      // Only a line of declarators is joined to a struct body's closing brace: a brace behind
      // it would change the levels of the next run, a joined assignment would move the columns
      // the alignments before lined up.
      {"closing_brace_keeps_line_with_a_brace_apart",
       {{OPT_BRACE_MODE, {1}}, {OPT_GLOBAL_STRUCTS, {64, 0, 8, 0}}},
       "struct s\n{\nint a;\nlong b;\n}\n*p {\n",
       "struct s\n{\n\tint\t\ta;\n\tlong\tb;\n}\n*p {\n"},
      {"closing_brace_keeps_aligned_index_line_apart",
       {{OPT_BRACE_MODE, {1}}, {OPT_ARRAY_BRACKETS, {0}}, {OPT_GLOBAL_STRUCTS, {64, 0, 8, 0}}},
       "struct s\n{\nint a;\nlong b;\n}\nt = x[1];\nn = y[12];\n",
       "struct s\n{\n\tint\t\ta;\n\tlong\tb;\n}\nt = x[ 1];\nn = y[12];\n"},
      // The member alignment moves the '[' behind an '=' that the index alignment lined up
      // before it: the members' indexes are lined up again where the members now stand.
      {"member_indexes_lined_up_again_behind_aligned_members",
       {{OPT_BRACE_MODE, {1}}, {OPT_ARRAY_BRACKETS, {0}}, {OPT_GLOBAL_STRUCTS, {64, 0, 8, 0}}},
       "struct s\n{\nint a;\nlong b = x[1];\nchar *c = y[2];\n};\n",
       "struct s\n{\n\tint\t\ta;\n\tlong\tb = x [1];\n\tchar   *c = y [2];\n};\n"},
      {"member_index_lined_up_again_behind_operator_read_as_name",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {0}}, {OPT_GLOBAL_STRUCTS, {64}}},
       "struct\n{\ng b;\n\xff\xff\xff=[1];\nn*=[2];",
       "struct\n\t{\n\tg\t\tb;\n\t\xff\xff\xff\t\t= [1];\n\tn\t   *= [2];\n"},
      // So does the '[' of an element assigned to: the run of them is lined up again with the
      // '[' of the member the alignment moved.
      {"member_assigned_index_lined_up_again_behind_aligned_member",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {8}}, {OPT_GLOBAL_STRUCTS, {64}}},
       "struct\n{\nd e[]=\ne[2]=",
       "struct\n\t{\n\td\te[]=\n\te\t [2] =\n"},
      // The lone typedef joined to the struct line moves that line's '[' on by the word put in
      // front: the line below lines its '[' up with it there.
      {"index_lined_up_again_behind_joined_typedef",
       {{OPT_ARRAY_BRACKETS, {8}}, {OPT_GLOBAL_STRUCTS, {0}}},
       "typedef\nstruct{=[];\n=[2];",
       "typedef struct{=[];\n=\t\t\t\t[2];\n"},
      // Members whose '['s the alignment brings into one column form a run only now: their gaps
      // behind the ']' are written as the run's, also where no '[' moves.
      {"member_assigned_index_gap_written_when_members_meet",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {0}}, {OPT_GLOBAL_STRUCTS, {64}}},
       "struct\n{\nd e[]=1;\nabcd e[2]=2;\n}",
       "struct\n\t{\n\td\t\te[]=1;\n\tabcd\te[2] = 2;\n\t}\n"},
      // The same with the global assignment alignment on, which takes no member: a gap it could
      // have written is the run's all the same.
      {"member_assigned_index_gap_written_beside_global_assignments",
       {{OPT_BRACE_MODE, {0}}, {OPT_ARRAY_BRACKETS, {0}}, {OPT_GLOBAL_ASSIGNS, {8}},
        {OPT_GLOBAL_STRUCTS, {64}}},
       "struct\n{\nd e[]=1;\nabcd e[2]  =  7;\n}",
       "struct\n\t{\n\td\t\te[]=1;\n\tabcd\te[2] = 7;\n\t}\n"},
      // With the local assignment alignment on, a member it does not read as an assignment (a
      // type in front of the name, or no value and ';' behind the '=') holds no gap it wrote.
      {"member_assigned_index_gap_written_beside_local_assignments",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_ASSIGNS, {}}, {OPT_ARRAY_BRACKETS, {0}},
        {OPT_GLOBAL_STRUCTS, {64}}},
       "struct\n{\nd e[]=1;\nabcd e[2]  =  7;\n}",
       "struct\n\t{\n\td\t\te[]=1;\n\tabcd\te[2] = 7;\n\t}\n"},
      {"member_assigned_index_gap_without_value_written_beside_local_assignments",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_ASSIGNS, {}}, {OPT_ARRAY_BRACKETS, {0}},
        {OPT_GLOBAL_STRUCTS, {64}}},
       "struct\n{\nd e[]=\nbcd e[2]  =",
       "struct\n\t{\n\td\t\te[]=\n\tbcd\t\te[2] =\n"},
      // A member that leaves a parenthesis open moves sideways with the alignment: the lines that
      // continue it are lined up behind the parenthesis where it now stands.
      {"member_continuation_lined_up_behind_moved_parenthesis",
       {{OPT_BRACE_MODE, {1}}, {OPT_GLOBAL_STRUCTS, {64, 0, 8, 0}}},
       "struct s\n{\nint a;\nlong b = f(1,\n2);\n};\n",
       "struct s\n{\n\tint\t\ta;\n\tlong\tb = f(1,\n\t\t\t\t  2);\n};\n"},
      {"local_member_continuation_lined_up_behind_moved_parenthesis",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_STRUCTS, {20, 0, 12, 0}}},
       "void f()\n{\nstruct local\n{\nint a;\nlong *b = g(1,\n2);\n};\n}\n",
       "void f()\n{\n\tstruct local\n\t\t{\n\t\tint\t\ta;\n\t\tlong   *b = g(1,\n\t\t\t\t\t  2);\n\t\t};\n}\n"},
      {"split_member_continuation_lined_up_behind_moved_parenthesis",
       {{OPT_SPLIT_BRACES, {}}, {OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {64}}},
       "struct{g b;(\np",
       "struct\n\t{\n\tg\tb;(\n\t\t   p\n"},
      // A member continuing a parenthesis left open on a member above goes back to its level
      // with its gaps as the next run reads them behind the parenthesis where it now stands.
      {"member_continuing_moved_parenthesis_keeps_gaps_read_behind_it",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {2}}},
       "struct\n{\nd e[]=1(\nabcd ex=  ;\n",
       "struct\n\t{\n\td\te[]=1(\n\tabcd ex=\t;\n"},
      // Also as this alignment writes it: with the blank put in front of an operator read as
      // the name, and on every member line down to the one that closes the parenthesis.
      {"members_continuing_moved_parenthesis_keep_gaps_as_written",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {2}}},
       "struct\n{\nd *e[]=1(\nabcd e\xdf=  ;\nint  q  =  1)  ;\nlong  r  =  2 ;\n}",
       "struct\n\t{\n\td  *e[]=1(\n\tabcd e\xdf =\t ;\n\tint q =\t 1)\t ;\n\tlong r\t =\t2 ;\n\t}\n"},
      // Names without a ';' with a comment behind them stay below the brace the split leaves alone.
      {"split_commented_name_without_semicolon_stays_below_brace",
       {{OPT_SPLIT_BRACES, {}}, {OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {64}}},
       "struct{u*e;}\nP//",
       "struct\n\t{\n\tu  *e;\n\t}\nP//\n"},
      // So do names the split parts from the brace for the '*' among them, ';' or not.
      {"split_commented_pointer_name_stays_below_brace",
       {{OPT_SPLIT_BRACES, {}}, {OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {64}}},
       "struct{u*e;}\n*T;//",
       "struct\n\t{\n\tu  *e;\n\t}\n*T;//\n"},
      // A name line with a '{' below it begins a function's head: it stays below the brace, and
      // the header conversion finds the whole head.
      {"closing_brace_keeps_function_head_apart",
       {{OPT_SPLIT_BRACES, {}}, {OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}},
        {OPT_GLOBAL_STRUCTS, {64, 0, 8, 0}}},
       "struct{g b;}\n\np{\n",
       "struct\n\t{\n\tg\t\tb;\n\t}\n\np\n{\n"},
      // Brace mode 0 indents a struct head that carries its opening brace; the lone typedef
      // joined to it stands where the next run's re-indentation puts the joined line.
      {"typedef_joined_to_head_with_its_brace_keeps_the_head_indentation",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {64, 0, 8, 0}}},
       "typedef\nstruct point {\nint x;\n} POINT;\n",
       "\ttypedef struct point {\n\tint x;\n\t} POINT;\n"},
      // A struct line that reads as a label went to column 0; the joined line is no label and
      // stands at its level, where the next run's re-indentation puts it.
      {"typedef_joined_to_head_read_as_label_stands_at_its_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {64, 0, 8, 0}}},
       "typedef\nstruct:{\nint a;\nlong b;\n} S;\n",
       "\ttypedef struct:{\n\tint a;\n\tlong b;\n\t} S;\n"},
      {"typedef_joined_to_head_read_as_label_in_function",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_STRUCTS, {64, 0, 8, 0}}},
       "void f()\n{\n\ttypedef\n\tstruct:{\n\tint a;\n\tlong b;\n\t} S;\n}\n",
       "void f()\n{\n\t\ttypedef struct:{\n\t\tint a;\n\t\tlong b;\n\t\t} S;\n}\n"},
      {"typedef_joined_to_head_read_as_label_behind_open_parenthesis",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {0}}},
       "f(a,\ntypedef\nstruct:{\n",
       "f(a,\n\ttypedef struct:{\n"},
      // A struct line the re-indentation takes for a further line of a function's head stands
      // three levels in; joined to the lone typedef above it, it begins the head.
      {"typedef_joined_to_further_head_line_begins_the_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {64, 0, 8, 0}}},
       "typedef\nstruct)\n{\nint a;\nlong b;\n} S;\n",
       "typedef struct)\n{\n\tint a;\n\tlong b;\n} S;\n"},
      {"typedef_joined_to_head_line_above_its_brace_begins_the_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_STRUCTS, {64, 0, 8, 0}}},
       "typedef\nstruct\n){\nint a;\n} S;\n",
       "typedef struct\n){\n\tint a;\n} S;\n"},
      // Without re-indentation the next run reads the assignment as the special-if alignment
      // indented it: the run it belongs to is lined up with its operator there.
      {"assignment_run_lined_up_with_special_if_indented_member",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 2, 100, 3}}, {OPT_SPECIAL_IFS, {}}},
       "void f()\n{\nd = 1;\ne = 2;\n\nvalue = get();\nif(value)\ngo();\n}\n",
       "void f()\n{\nd\t\t = 1;\ne\t\t = 2;\n\n   value = get();\nif(value)\ngo();\n}\n"},
      // An if line that continues a parenthesis the assignment above leaves open moves with it
      // (the assignment alignment lines it up behind that parenthesis): it is no special if.
      {"assignment_leaving_parenthesis_open_above_if_stays",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {0, 0, 100, 3}}, {OPT_SPECIAL_IFS, {}}},
       "void f()\n{\nd = 1;\ne = 2;\n\nvalue = (a;\nif(value)\ngo();\n}\n",
       "void f()\n{\nd = 1;\ne = 2;\n\nvalue = (a;\n\t\t if(value)\n\t\t go();\n}\n"},
      {"file_level_assignment_leaving_parenthesis_open_above_if_stays",
       {{OPT_BRACE_MODE, {2}}, {OPT_GLOBAL_ASSIGNS, {0, 0, 100, 3}}, {OPT_SPECIAL_IFS, {}}},
       "d = 1;\ne = 2;\n\nvalue = (a;\nif(value)\ngo();\n",
       "d = 1;\ne = 2;\n\nvalue = (a;\n\t\t if(value)\n\t\t go();\n"},
      // A run that itself continues a parenthesis left open above it stays lined up behind that
      // one: the parenthesis its first line leaves open takes no line of the run along.
      {"assignment_run_behind_outer_parenthesis_stays_behind_it",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_ASSIGNS, {8, 0, 8}}},
       "{(\na=(;\nf=;",
       "{(\n  a\t\t   = (;\n  f\t\t   =  ;\n"},
      // A line continuing a parenthesis is no line of the declaration run above it: it stays
      // behind the parenthesis, where the assignment run finds it also in the next run.
      {"aligned_assignment_run_lays_continuation_behind_parenthesis_again",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {64}}, {OPT_GLOBAL_ASSIGNS, {8, 0, 100}}},
       "t accch=(;\nt count = ;",
       "t\taccch\t\t = (;\n\t\t\t\t\tt count = ;\n"},
      // The statement behind a head whose parenthesis closes on a line the run continues goes
      // back to the body's level behind the run's relay, as the re-indentation's condition walk
      // puts it, also where the empty line put in above a head below relays those lines again.
      {"statement_behind_head_above_run_keeps_body_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_ASSIGNS, {0, 0, 4}}, {OPT_CONVERT_HEADERS, {0}}},
       "ile (for()\nk;\ns = \"\";\ni=;a\n{",
       "ile (for()\n\tk;\n\t s = \"\";\n\t i=;\n\na\n{\n"},
      // Brace mode 2 keeps the indentation as read; a run holding or continuing a parenthesis
      // left open above its lines is lined up where this pass lays those lines out behind it.
      {"kept_indentation_run_lined_up_with_continuation_behind_parenthesis",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {8, 0, 8}}},
       "{\n a=(;\nf=;",
       "{\n a\t\t  = (;\n\t\t\t f\t  =\t ;\n"},
      {"kept_indentation_run_lined_up_behind_outer_parenthesis",
       {{OPT_BRACE_MODE, {2}}, {OPT_LOCAL_ASSIGNS, {4, 0, 64}}},
       "{(\nd=;\ne+=;",
       "{(\n  d\t   = ;\n  e\t  += ;\n"},
      // A file-level "case x;" ends like a declaration; the empty line that the case-label pass
      // puts in below or above it later ends the declaration run there, as the next run reads it.
      {"declaration_run_ends_at_empty_line_below_case_label_put_in_later",
       {{OPT_GLOBAL_DECLS, {64}}, {OPT_CASE_BLANK_LINES, {0, INT_MIN}}},
       "d a=\ncase L;\n\"\";\n",
       "d\t\ta=\ncase\tL;\n\n\"\";\n"},
      {"declaration_run_ends_at_empty_line_above_case_label_put_in_later",
       {{OPT_GLOBAL_DECLS, {64}}, {OPT_CASE_BLANK_LINES, {1, 0}}},
       "unsigned long a=\ncase L;\nd b;\n",
       "unsigned long a=\n\ncase\tL;\nd\t\tb;\n"},
      // "case*p;" reads as p of type "case" and is written "case\t*p;", a case label: the run
      // reads it so when it asks where the case-label pass parts the lines.
      {"declaration_run_ends_below_case_word_the_run_parts_from_its_stars",
       {{OPT_GLOBAL_DECLS, {64}}, {OPT_CASE_BLANK_LINES, {0, INT_MIN}}},
       "d a=\ncase*;\n\"\";\n",
       "d\t\ta=\ncase   *;\n\n\"\";\n"},
      {"declaration_run_keeps_case_words_the_run_parts_from_their_stars_together",
       {{OPT_GLOBAL_DECLS, {64}}, {OPT_CASE_BLANK_LINES, {0, INT_MIN}}},
       "d a=\ncase*p;\ncase*q;\n\"\";\n",
       "d\t\ta=\ncase   *p;\ncase   *q;\n\n\"\";\n"},
      {"declaration_run_ends_above_default_word_the_run_parts_from_its_stars",
       {{OPT_GLOBAL_DECLS, {64}}, {OPT_CASE_BLANK_LINES, {1, 0}}},
       "unsigned long a=\ndefault*p;\nd b;\n",
       "unsigned long a=\n\ndefault\t   *p;\nd\t\t\tb;\n"},
      // The ';' inside the parenthesis ends the statement: the line below it is a head of its
      // own, whose indentation the head join takes off, also behind the run that lays it out.
      // A line of a parenthesis alone moved a column by the layout: the next run's re-indentation
      // puts it back first and reads the tab behind its ')' there as one column, a blank.
      {"moved_parenthesis_line_writes_tail_tab_as_read_at_its_own_column",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {0, 0, 8, 0}}},
       "a(d)\n()\t{",
       "a(d)\n ( ) {\n"},
      // Only its tail is read there: the padding of its sections, which reaches past a tab
      // stop, is written where the line goes.
      {"moved_parenthesis_line_pads_sections_where_it_goes",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {0, 0, 8, 0}}},
       "a(WWd)\n()k\t{",
       "a(WWd)\n (\t )k {\n"},
      // Its tail is written as it reads back at its own column also where no tab was in it: the
      // gap behind the 'a' reaches a tab stop there (a tab), not where the line goes (blanks);
      // and a tab that spans one column where the line goes (a blank) takes the gaps behind it
      // along, as they read at its own column once the blank stands there.
      {"moved_parenthesis_line_writes_tail_gaps_as_read_at_its_own_column",
       {{OPT_BRACE_MODE, {0}}, {OPT_BRACKET_SECTIONS, {0, 0, 1, 0}}},
       "if(a)\n()x\ta  )",
       "if(a)\n  ( )x a\t)\n"},
      {"moved_parenthesis_line_writes_tail_gaps_behind_a_tab_turned_blank_as_read_in_place",
       {{OPT_BRACE_MODE, {1}}, {OPT_BRACKET_SECTIONS, {0, 0, 1, 0}}},
       "if(a)\n()xy\ta  b  )",
       "if(a)\n  ( )xy a\t b\t)\n"},
      // The head compression joins a '(' the brace mode split off onto the line below it: the
      // joined line reads as a call of the run below the call above it, laid out with it now.
      {"return_type_join_lays_out_joined_line_with_call_above",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {0}}, {OPT_BRACKET_SECTIONS, {0, 0, 8, 0}}},
       "w();(\n()\n{",
       "w( );\n (()\n{\n"},
      {"head_line_below_run_leaving_parenthesis_open_keeps_the_head_join",
       {{OPT_BRACE_MODE, {2}}, {OPT_GLOBAL_ASSIGNS, {100, 0, 64}}, {OPT_JOIN_PARAMETERS, {4, -4}}},
       "N=;\ns=(;d)\n{",
       "N\t=  ;\ns\t= (;\nd)\n{\n"},
      // The head tightening takes the kept indentation off the nameless head below the call:
      // the call run lines its '(' up from the start of that line, where the next run reads it.
      {"call_run_lines_up_head_from_where_tightening_leaves_it",
       {{OPT_BRACE_MODE, {2}}, {OPT_COMPRESS_FUNCTIONS, {INT_MIN}},
        {OPT_BRACKET_SECTIONS, {0, 0, INT_MAX, 0}}},
       "y();\t()\n{",
       "y();\n()\n{\n"},
      {"call_run_lines_up_named_head_from_where_tightening_leaves_it",
       {{OPT_BRACE_MODE, {2}}, {OPT_COMPRESS_FUNCTIONS, {1}},
        {OPT_BRACKET_SECTIONS, {0, 0, INT_MAX, 0}}},
       "b(c);\n\tfoo(a)\n{",
       "b  (c);\nfoo(a)\n{\n"},
  };
  for (const auto& c : cases) {
    RunSettings s = {};
    for (const Setting& on : c.on) {
      s.active[on.slot] = 1;
      std::memcpy(s.parameter[on.slot], on.p, sizeof(on.p));
    }
    const fs::path path("input.c");
    const std::string once = Format(path, c.input, s);
    EXPECT_EQ(once, c.expected) << c.name;
    EXPECT_EQ(Tokens(once), Tokens(c.input)) << c.name;
    EXPECT_EQ(FirstDifference(Format(path, once, s), once), "") << c.name;
  }
}

// Every parameter of the alignment options at the edges of int: every run ends and stays within
// its buffers (the sanitizers watch).
TEST(AlignWholeRuns, AnyIntParameter) {
  const int values[] = {INT_MIN, -1, 0, 1, 2, 63, 64, 4096, 1000000, INT_MAX};
  std::vector<std::string> sources;
  std::vector<fs::path> paths;
  for (const fs::path& input : Inputs()) {
    paths.push_back(input);
    sources.push_back(ReadBytes(input));
  }
  for (int slot : kAlignOptions) {
    for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k) {
      for (int value : values) {
        RunSettings s = DefaultSettings();
        s.parameter[slot][k] = value;
        for (size_t f = 0; f < sources.size(); ++f) Format(paths[f], sources[f], s);
      }
    }
  }
}

}  // namespace
