// Tests of the comment conversion, comment placement and header box passes: each pass alone over
// the golden inputs and the fixtures keeps the code tokens and the words of every comment and
// settles in one run; every parameter takes any int; and the cases the golden files cannot set up
// (unreadable heads, the last marker numbers, long names, comment limits).
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "comment_edit.h"
#include "engine_fixture.h"
#include "format_run.h"
#include "line_edit.h"
#include "passes.h"
#include "options/option_table.h"

namespace {

// The words (runs of letters and digits) of the comments of C text.
std::set<std::string> CommentWords(const std::string& s) {
  std::set<std::string> words;
  auto collect = [&](size_t from, size_t to) {
    std::string word;
    for (size_t k = from; k <= to && k <= s.size(); ++k) {
      if (k < to && k < s.size() && std::isalnum(static_cast<unsigned char>(s[k]))) {
        word += s[k];
      } else if (!word.empty()) {
        words.insert(word);
        word.clear();
      }
    }
  };
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '"' || s[i] == '\'') {
      size_t e = i + 1;
      while (e < s.size() && s[e] != s[i] && s[e] != '\n') e += s[e] == '\\' ? 2 : 1;
      i = e + 1;
    } else if (s.compare(i, 2, "//") == 0) {
      const size_t end = std::min(s.find('\n', i), s.size());
      collect(i, end);
      i = end;
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t close = s.find("*/", i + 2);
      const size_t end = close == std::string::npos ? s.size() : close + 2;
      collect(i, end);
      i = end;
    } else {
      ++i;
    }
  }
  return words;
}

struct Input {
  std::string name;
  std::string text;
  std::string ext;
};

std::vector<Input> Inputs() {
  std::vector<Input> inputs;
  const fs::path root(QF_TEST_DATA_DIR);
  for (const auto& folder : fs::directory_iterator(root / "golden"))
    for (const auto& entry : fs::directory_iterator(folder.path()))
      if (entry.path().stem() == "input")
        inputs.push_back({folder.path().filename().string(), ReadBytes(entry.path()),
                          entry.path().extension().string()});
  for (const auto& entry : fs::directory_iterator(root / "fixtures"))
    inputs.push_back({entry.path().stem().stem().string(), ReadBytes(entry.path()),
                      entry.path().stem().extension().string()});
  std::sort(inputs.begin(), inputs.end(),
            [](const Input& a, const Input& b) { return a.name < b.name; });
  EXPECT_GT(inputs.size(), 40u) << "the golden inputs and fixtures were not found";
  return inputs;
}

struct PassAlone {
  const char* name;
  int slot;
  int parameters[OPTION_PARAMETER_COUNT];
  bool reindent;       // the pass needs the function heads and levels of brace mode 1
  bool rewritesWords;  // the header conversion rewrites decoration on purpose
};

const PassAlone kPasses[] = {
    {"line_comments", OPT_LINE_COMMENTS, {1, 0, 0, 0}, false, false},
    {"line_comments_brace_mode", OPT_LINE_COMMENTS, {1, 0, 0, 0}, true, false},
    {"ddk_headers", OPT_DDK_HEADERS, {0, 0, 0, 0}, true, false},
    {"trailing_comments", OPT_TRAILING_COMMENTS, {64, 16, 0, 0}, true, false},
    {"function_blank_lines", OPT_FUNCTION_BLANK_LINES, {1, 1, 0, 0}, true, false},
    {"function_headers", OPT_FUNCTION_HEADERS, {1, 0, 0, 0}, true, false},
    {"convert_headers", OPT_CONVERT_HEADERS, {1, 1, 1, 1}, true, true},
    {"file_header", OPT_FILE_HEADER, {0, 0, 0, 0}, false, false},
    {"lone_comments", OPT_LONE_COMMENTS, {32, 64, 4, 0}, true, false},
};

void Select(const PassAlone* pass) {
  std::memset(Active, 0, sizeof(Active));
  std::memset(Parameter, 0, sizeof(Parameter));
  if (pass == nullptr || pass->reindent) {
    Active[OPT_BRACE_MODE] = 1;
    Parameter[OPT_BRACE_MODE][0] = 1;
  }
  if (pass == nullptr) return;
  Active[pass->slot] = 1;
  for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k) Parameter[pass->slot][k] = pass->parameters[k];
}

class CommentPassAlone : public ::testing::TestWithParam<PassAlone> {};

TEST_P(CommentPassAlone, KeepsTokensAndCommentWordsAndSettles) {
  const PassAlone& pass = GetParam();
  for (const Input& input : Inputs()) {
    const std::string id = std::string(pass.name) + "_" + input.name;
    // Where the re-indentation alone does not settle, a second run says nothing of this pass.
    bool baseSettles = true;
    if (pass.reindent) {
      Select(nullptr);
      const std::string base = FormatBytes(id + "_base", input.text, input.ext);
      baseSettles = FormatBytes(id + "_base2", base, input.ext) == base;
    }
    Select(&pass);
    const std::string output = FormatBytes(id, input.text, input.ext);
    int balanceIn = 0, balanceOut = 0;
    EXPECT_EQ(CodeTokens(output, &balanceOut), CodeTokens(input.text, &balanceIn)) << id;
    EXPECT_EQ(balanceOut, balanceIn) << id;
    if (!pass.rewritesWords) {
      const std::set<std::string> after = CommentWords(output);
      for (const std::string& word : CommentWords(input.text))
        EXPECT_TRUE(after.count(word) != 0) << id << ": " << word;
    }
    if (baseSettles) {
      EXPECT_EQ(FormatBytes(id + "_again", output, input.ext), output) << id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, CommentPassAlone, ::testing::ValuesIn(kPasses),
                         [](const ::testing::TestParamInfo<PassAlone>& info) {
                           return std::string(info.param.name);
                         });

// All of these passes at once, with the default table, settle in one run as well.
TEST(CommentPassesTogether, DefaultsSettleInOneRun) {
  for (const Input& input : Inputs()) {
    Select(nullptr);
    const std::string base = FormatBytes(input.name + "_base", input.text, input.ext);
    if (FormatBytes(input.name + "_base2", base, input.ext) != base) continue;
    for (const PassAlone& pass : kPasses) {
      Active[pass.slot] = 1;
      for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k)
        Parameter[pass.slot][k] = pass.parameters[k];
    }
    Parameter[OPT_FUNCTION_HEADERS][0] = 1;
    const std::string output = FormatBytes(input.name, input.text, input.ext);
    EXPECT_EQ(FormatBytes(input.name + "_again", output, input.ext), output) << input.name;
  }
}

// Option sets of these passes beside each other over inputs that set up how they meet: the
// first run writes what the next run reads as settled, and the code stays as it was.
TEST(CommentPassesTogether, OptionSetsSettleInOneRun) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    const char* input;
  } cases[] = {
      {"box_below_comment_opened_behind_code",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {1}}, {OPT_CONVERT_HEADERS, {1, 1, 1, 1}}},
       "int x = 1; /* a\n*/\nint f(void)\n{\n}\n"},
      {"empty_block_comment_at_line_end",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_TRAILING_COMMENTS, {0, 4}}},
       "x = 1; /**/\n"},
      // The gap the layout puts between "case" and the comment behind it makes the next run
      // read a case label there: the re-indentation reads one already.
      // The head compression again below the empty line the header conversion puts in narrows
      // the gap in front of the head's comment: the trailing-comment layout widens it again.
      {"comment_of_head_tightened_again_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0}}, {OPT_CONVERT_HEADERS, {}},
        {OPT_COMPRESS_FUNCTIONS, {1}}},
       "#\n()//\n{"},
      {"case_word_right_in_front_of_trailing_comment_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0}}}, "{\ncase//"},
      {"case_word_right_in_front_of_trailing_block_comment_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_TRAILING_COMMENTS, {0}}},
       "void f(int a)\n{\nswitch (a)\n{\ncase/* one */\n1: break;\n}\n}\n"},
      {"lone_comment_left_of_its_level",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {1, 8}}},
       "{\n        // lone\n}\n"},
      {"lone_comment_into_header_columns",
       {{OPT_BRACE_MODE, {1}}, {OPT_TRAILING_COMMENTS, {1, 0}}, {OPT_FILE_HEADER, {}}},
       "{\n        // lone\n}\n"},
      {"one_column_tab_before_kept_comment",
       {{OPT_TRAILING_COMMENTS, {0, 64}}},
       "int ab;                                                               // c\n"},
      {"lone_comments_pad_at_their_tab_width",
       {{OPT_BRACE_MODE, {0}}, {OPT_LONE_COMMENTS, {8, 100, 100}}},
       "{\n\t// c1\n\tf(x);\n}\n"},
      // Behind the call the comment would leave the call below the lone else and the empty
      // line, where the next run's re-indentation puts it a level in: the comment stays.
      {"lone_comment_below_lone_else_and_empty_line_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_LONE_COMMENTS, {64, 100, 8}}},
       "void f(int a)\n{\n\tif (a)\n\t\tg();\n\telse\n\n\t// c\n\th();\n}\n"},
      {"lone_comment_below_lone_else_and_empty_line_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_LONE_COMMENTS, {INT_MAX, INT_MAX}}}, "{\nelse//\n\n//\n();"},
      {"special_if_on_the_first_lines_below_file_box_put_in",
       {{OPT_SPECIAL_IFS, {}}, {OPT_FILE_HEADER, {}}},
       "value = get();\nif(!value)\nreturn;\n"},
      {"special_if_on_the_first_lines_below_file_box_put_in_reindented",
       {{OPT_IF_BLANKS, {}}, {OPT_BRACE_MODE, {0}}, {OPT_SPECIAL_IFS, {}}, {OPT_FILE_HEADER, {}}},
       "i\nif(i\nS"},
      // The label on the first line is set apart once the file box stands above it: the pair
      // below it is aligned as the next run finds it, behind an empty line.
      {"special_if_below_label_on_the_first_line_below_file_box_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_SPECIAL_IFS, {}}, {OPT_FILE_HEADER, {}},
        {OPT_LABEL_BLANK_LINES, {0, 1}}},
       "done:\nvalue = get();\nif(value &&\n   more)\n\tgo();\n"},
      {"special_if_below_case_label_on_the_first_line_below_file_box_put_in",
       {{OPT_SPECIAL_IFS, {}}, {OPT_FILE_HEADER, {}}, {OPT_CASE_BLANK_LINES, {0, 1}}},
       "case 1:\nx = 1;\nif(x)\n\ty();\n"},
      {"else_if_on_the_first_lines_below_file_box_put_in",
       {{OPT_IF_BLANK_LINES, {0, 0, 0, -4}}, {OPT_FILE_HEADER, {}}},
       "else\nif()"},
      {"else_if_across_empty_line_on_the_first_lines_below_file_box_put_in",
       {{OPT_IF_BLANK_LINES, {1, 1, 3, 1}}, {OPT_FILE_HEADER, {}}},
       "else\n\nif (a)\nx;\n"},
      // A code page letter glued to else makes a name of it for the trim above an else as for
      // the head reader: the empty lines keeping the file box apart from that head stay.
      {"file_box_kept_apart_from_head_named_else_and_a_letter",
       {{OPT_IF_BLANK_LINES, {0, 4, 1}}, {OPT_BRACE_MODE, {0}}, {OPT_FILE_HEADER, {}}},
       "else\xff\n{"},
      {"file_box_kept_apart_from_first_function",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_BLANK_LINES, {1, 1}}, {OPT_FILE_HEADER, {}}},
       "void f(int a)\n{\n}\n"},
      // The comment lines leading into the first function go on past the lines the box count
      // reads: the box is kept apart from them too, else the next run converts it with them.
      {"file_box_kept_apart_from_long_comment_above_first_function",
       {{OPT_BRACE_MODE, {0}}, {OPT_FILE_HEADER, {}}, {OPT_CONVERT_HEADERS, {}}},
       "// a\n// a\n// a\n// a\n// a\n// a\n// a\n// a\n// a\n// a\n// a\n// a\n// a\n// a\n"
       "// a\n// a\n// a\n// a\nint f(void)\n{\n}\n"},
      // A do behind a carriage return on the first line is a control statement to the
      // re-indentation also where the file box put in above it makes the next run read it.
      {"do_behind_carriage_return_on_the_first_line_below_file_box_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_FILE_HEADER, {}}},
       "\rdo {\n\tx();\n} while (0);\n"},
      {"bottom_frame_below_one_comment_line",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {0, 0, 0, 1}}},
       "// about\nvoid f(int a, char *b)\n{\n}\n"},
      {"frame_lines_stay_in_header_columns",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {INT_MAX, INT_MIN}},
        {OPT_CONVERT_HEADERS, {1, 1, 1, 1}}},
       "/*************************************************************\n"
       " *************************************************************/\nint f(void)\n{\n}\n"},
      {"lone_comment_in_head_closed_up_by_blank_line_trim",
       {{OPT_BRACE_MODE, {1}}, {OPT_TRAILING_COMMENTS, {-1, 1}}, {OPT_FUNCTION_BLANK_LINES, {4, 8}}},
       "void f(\n\tx//1);\n\n\t// long)\n{\n}\n"},
      {"lone_comment_above_head_lined_up_again_by_blank_line_trim",
       {{OPT_BRACE_MODE, {1}}, {OPT_TRAILING_COMMENTS, {-1, 1}}, {OPT_FUNCTION_BLANK_LINES, {0, 1}}},
       "int a = f(1,\n\t\t// about b\n\t\tb); static int\n\ng(void)\n{\n}\n"},
      // Attaching the comment to the head would put the head behind the parenthesis left open
      // by the code run the comment ends (behind the comment, or above it), where the next run
      // lines it up: the empty lines stay.
      {"comment_ending_open_paren_run_kept_apart_from_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_BLANK_LINES, {1}}},
       "/**/ x(a;\n\nvoid g(int a,\nint b)\n{\n}\n"},
      {"comment_below_open_paren_kept_apart_from_head",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_BLANK_LINES, {1, 1}}},
       "x(a;\n// about g\n\nvoid g()\n{\n}\n"},
      // The header conversion puts an empty line in above the comment: the code run it ends
      // leaves no parenthesis open then, and the empty lines below it go.
      {"comment_parted_from_open_paren_by_header_conversion_attached_to_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_BLANK_LINES, {1}}, {OPT_CONVERT_HEADERS, {}}},
       "x(a;\n// about g\n\nvoid g()\n{\n}\n"},
      {"description_block_behind_open_paren",
       {{OPT_BRACE_MODE, {1}}, {OPT_DDK_HEADERS, {}}},
       "x = f(1,\n/*++\n about\n--*/\n2);\n"},
      // The block was the statement behind a condition that reached it over an empty line; the
      // next run's condition walk passes it and ends the condition further down, or not at all.
      {"description_block_behind_condition_across_empty_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_DDK_HEADERS, {}}},
       "if(\n\n)\n/*++\n--*/"},
      {"description_block_behind_condition_above_statement",
       {{OPT_BRACE_MODE, {1}}, {OPT_DDK_HEADERS, {}}},
       "while(a,\n\nb)\n/*++\n about\n--*/\nx;\n"},
      // The block opens below the first items only until the file box's pass drops the empty
      // lines above it: the next run finds it among them under the box, and so converts it.
      {"description_block_below_empty_lines_the_file_box_drops",
       {{OPT_FILE_HEADER, {}}, {OPT_DDK_HEADERS, {}}},
       "\n\n\n\n\n\n\n\n\n\n/*++\n about\n--*/\nint x;\n"},
      // No line of the head's own to put the block in front of: it stays.
      {"description_block_of_head_behind_brace_of_its_line",
       {{OPT_SPLIT_BRACES, {1}}, {OPT_BRACE_MODE, {1}}, {OPT_DDK_HEADERS, {}}},
       "int a[] = {\n1},\n/*++\n about\n--*/\nf(void)\n{\n}\n"},
      {"body_below_head_walked_through_after_blank_line_trim",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_BLANK_LINES, {1, 1}}},
       "int f(\n\nint a,\n{ gg(1,\n2);\n}\n"},
      {"head_lined_up_by_blank_line_trim_gets_compression",
       {{OPT_BRACE_MODE, {1}},
        {OPT_FUNCTION_BLANK_LINES, {1, 1}},
        {OPT_COMPRESS_FUNCTIONS, {1, 1}}},
       "x;\n(\n\n/()\n{\n}\n"},
      // The file-level declaration alignment moved a line continuing a parenthesis above the
      // head; lined up anew by the trim, it gets that alignment again, as the next run gives it.
      {"declaration_lined_up_by_blank_line_trim_gets_declaration_alignment",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {}}, {OPT_FUNCTION_BLANK_LINES, {0, 1}}},
       "int a = f(1,\n2,\n3);\nint g(void)\n\n{\n}\n"},
      // The same for the alignment in blocks: the line below the open parenthesis, indented
      // for its block by it, is indented for the block again once the trim has lined it up.
      {"local_declaration_lined_up_by_blank_line_trim_gets_declaration_alignment",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {}}, {OPT_FUNCTION_BLANK_LINES, {0, 8}}},
       "{\nt i;(\nt r;\n}0\n\n{"},
      // ... also where the run began above an empty line, with a declaration of its own there.
      {"local_declaration_run_across_empty_line_lined_up_by_blank_line_trim",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {}}, {OPT_FUNCTION_BLANK_LINES, {0, 8}}},
       "{\nr*p;\n\nt i;(\nt r;\n}0\n\n{"},
      {"block_comment_left_at_line_end_by_brace_split",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_SPLIT_BRACES, {1}}},
       "int f(void)\n{\n\tg(); /* a */}\n"},
      {"block_comment_in_front_of_an_empty_one_at_line_end",
       {{OPT_LINE_COMMENTS, {0}}},
       "int x = 1; /* a */ /**/\n"},
      {"empty_block_comment_behind_carriage_return_and_another_one",
       {{OPT_LINE_COMMENTS, {1}}},
       " 1;x = 1;\r/**/\r/**/"},
      {"block_comment_behind_carriage_return_in_front_of_an_empty_one",
       {{OPT_LINE_COMMENTS, {1}}},
       "x = 1;\r/* a */\r/**/\n"},
      {"star_comment_put_on_its_own_line_by_brace_split",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_SPLIT_BRACES, {1}}},
       "int f(void)\n{\n}/*\n * b\n */\nint y;\n"},
      // The empty line put in above the head ends the parenthesis run: the head is laid out at
      // its level, and its comment as the trailing-comment layout puts it there.
      {"trailing_comment_of_head_laid_out_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0, 0}}, {OPT_CONVERT_HEADERS, {}}},
       "x = f(;\nint g(void) /* c */\n{\n}\n"},
      // The line that ends the head's comment is laid out at its level there too: the next run
      // reads it without the indentation the parenthesis run gave it.
      {"comment_lines_of_head_laid_out_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}},
       "int value = compute(a;\nint g(void) /* c\n */\n{\n}\n"},
      // The call run below it gets the section layout there, which the relay of its lines
      // took away.
      {"call_run_laid_out_below_empty_line_put_in_above_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}, {OPT_BRACKET_SECTIONS, {0, 0, 2147483647}}},
       "(;)\n{\nf()\n()"},
      // A call run ends above the empty line put in above a head: a head with no name, whose
      // '(' the run would move by its indentation, keeps its level.
      {"call_run_ends_above_empty_line_put_in_above_head_without_name",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}, {OPT_BRACKET_SECTIONS, {}}},
       "END_MESSAGE_MAP()\n()\n{"},
      // So does a call run above the box put in above a head: the head join of the next run
      // writes the head, alone below the box, without the layout's gap.
      {"call_run_ends_above_box_put_in_above_joined_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_BRACKET_SECTIONS, {}},
        {OPT_JOIN_PARAMETERS, {64, -1}}},
       "END_MESSAGE_MAP()\nt()\n{"},
      {"call_run_ends_above_comment_of_head_without_name",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {}}, {OPT_BRACKET_SECTIONS, {}}},
       "ff(a);\ng(b);\n// c\n( )\n{\n}\n"},
      // The declarations below it get the file-level alignment there, which the relay of
      // their lines took away.
      {"declarations_aligned_below_empty_line_put_in_above_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {}}, {OPT_CONVERT_HEADERS, {}}},
       "(;)\n{\n}(\ng 1;\n;"},
      {"declarations_aligned_in_columns_below_empty_line_put_in_above_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {64, 0, 8, 8}}, {OPT_CONVERT_HEADERS, {}}},
       "x = f(1;\nint g(void)\n{\n}(\nint a;\nlong b;\n"},
      // The head join re-laid the head from its first line, which continued the parenthesis
      // above it, and took the tightening of the line below back; below the empty line it
      // leaves that line, which gets the tightening again, as the next run gives it.
      {"head_line_tightened_again_below_empty_line_put_in_above_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}, {OPT_COMPRESS_FUNCTIONS, {1}},
        {OPT_JOIN_PARAMETERS, {INT_MAX, 1}}},
       "x = f(a;\nb)\n-h(void)\n{\n}\n"},
      // So does the initialiser line of a head that gets its box below the empty line put in.
      {"initialiser_line_tightened_again_below_empty_line_put_in_above_boxed_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CONVERT_HEADERS, {}},
        {OPT_COMPRESS_FUNCTIONS, {1}}, {OPT_JOIN_PARAMETERS, {INT_MAX, 1}}},
       "Window::Window(;b)\n: m()\n{\n}\n"},
      // In brace mode 2 the assignment alignment moved the head's first line behind the
      // parenthesis above; below the empty line put in, the head join writes it from its start.
      {"head_line_moved_by_assignment_alignment_joined_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {2}}, {OPT_GLOBAL_ASSIGNS, {0, 0, 64}}, {OPT_CONVERT_HEADERS, {}},
        {OPT_JOIN_PARAMETERS, {64, 4}}},
       "IN=;\ns=(;a)\n{"},
      // The array-index alignment put blanks into the head's line to line its '[' up with the
      // line above; below the empty line put in, the head join collapses them as the next run's.
      {"head_line_with_index_lined_up_joined_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}, {OPT_ARRAY_BRACKETS, {}},
        {OPT_JOIN_PARAMETERS, {64, -4}}},
       "able[]=;blR[2]=)\n{"},
      // A run that goes on below the head's line keeps it: the blanks around its '=' come back.
      {"head_line_with_index_in_run_below_joined_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}, {OPT_ARRAY_BRACKETS, {}},
        {OPT_JOIN_PARAMETERS, {64, -4}}},
       ";b[2]=)\n{[]="},
      // The alignment there rewrites a declaration between the lines laid out anew as well: its
      // comment gets the trailing-comment layout again.
      {"trailing_comment_of_declaration_aligned_between_lines_laid_out_anew",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {}}, {OPT_TRAILING_COMMENTS, {0, 0}},
        {OPT_CONVERT_HEADERS, {}}},
       "(;x\n{\n}\n\nlong value; // c\n;(;)\n{"},
      // The condition walk past the empty line put in lays out a line above it anew: the line
      // gets the file-level declaration alignment there again, as the next run gives it.
      {"declaration_aligned_above_empty_line_put_in_below_condition_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_DECLS, {}}, {OPT_CONVERT_HEADERS, {}}},
       "ile (\ni b;\n=else\n(;)\n{"},
      // The condition walk moved the statement of the head above, whose brace ends the run of
      // lines continuing the head's parenthesis, and lined up the line continuing its own: below
      // the empty line put in, that line stands at its level, as the next run's walk puts it.
      {"line_behind_statement_with_brace_laid_out_below_empty_line_put_in_above_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}},
       "(if()\nt}(;)\n{"},
      // The head behind a lone else lines its condition up from the level the first walk gives
      // it, before the pass over the elses puts it a level in: below the empty line put in, the
      // line closing its parenthesis keeps that place, as the next run's walks write it.
      {"condition_line_of_head_behind_else_laid_out_below_empty_line_put_in_above_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}},
       "else\nfor(;)\n({"},
      // So does the head behind a lone else on the line opening the parenthesis it continues, on
      // a line continuing one, or above an empty line.
      {"condition_line_of_head_behind_else_opening_paren_laid_out_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}},
       "(else\nfor(;)\n({"},
      {"condition_line_of_head_behind_else_opening_paren_laid_out_below_empty_line_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {}}},
       "(else\nfor(;\n;)\n({"},
      {"condition_line_of_head_behind_else_continuing_paren_laid_out_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}},
       "(\nelse\nfor(;)\n({"},
      {"condition_line_of_head_behind_else_above_empty_line_laid_out_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}},
       "else\n\nfor(;)\n({"},
      // A run in a function body is indented for the body, not by the level its line got (a '}'
      // behind it, a '{' behind it): the relay of its lines gives it that indentation back.
      {"local_declaration_closing_body_aligned_below_empty_line_put_in_above_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {64}}, {OPT_CONVERT_HEADERS, {}}},
       "(;)\n{\na e;}"},
      {"local_declaration_opening_block_aligned_below_empty_line_put_in_above_head",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {64}}, {OPT_CONVERT_HEADERS, {}}},
       "x = f(1;\nint g(void)\n{\nint a,{\n"},
      // So do the empty lines put in at labels and case labels.
      {"trailing_comment_laid_out_below_empty_line_put_in_at_label",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0, 0}}, {OPT_LABEL_BLANK_LINES, {1, 1}}},
       "void f()\n{\nx = f(;\nlab:\nabcd(); /* d */\n}\n"},
      {"trailing_comment_laid_out_below_empty_line_put_in_at_case_label",
       {{OPT_BRACE_MODE, {1}}, {OPT_TRAILING_COMMENTS, {0, 0}}, {OPT_CASE_BLANK_LINES, {1, 1}}},
       "void f()\n{\nswitch (f(;\ncase 1:\nabcd(); /* d */\n}\n"},
      // A head whose lines were set without their line ends reads its name by words: the box
      // put in above it names it as the next run reads it.
      {"head_lines_set_without_line_ends_named_by_words",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CONVERT_HEADERS, {3}}},
       "(;s\nn:(\n{"},
      // The blanks in front of the run reach a tab stop: as read, the run tells a box line.
      {"converted_line_told_box_line_as_read",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {}}},
       "/*\n      ====================*/\nvoid f(void)\n{\n}\n"},
      {"converted_line_of_signs_told_box_line_as_read",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}},
       "/* about\n      ....................\n */\nvoid f(void)\n{\n}\n"},
      {"framed_title_line_counts_as_box_line",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {0, 1, 1, 1}}},
       "/*====================== Title */\n/*\n * star\n *ab\n */\nvoid f(void)\n{\n}\n"},
      {"short_titled_box_line_gets_a_frame_above_and_below",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {0, 0, 0, 1}}},
       "//nnnnnnnnnnnnnnnnnnnnnnnnn about\nvoid f(int a, char *b)\n{\n}\n"},
      // A line of signs with a title gets a frame above it, and with the wizard's box rules
      // collapsed no second one below a frame already there: the next run finds the box as left.
      {"titled_rule_line_below_frame_put_in_with_box_rules_collapsed",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {100, 4}}, {OPT_WIZARD_CODE, {1}}},
       "//////////////////////D\n)\n{"},
      {"titled_rule_line_below_frame_put_in_with_box_rules_collapsed_max",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {8, 2}}, {OPT_WIZARD_CODE, {INT_MAX}}},
       "//////////////////////g\nM\n{"},
      {"titled_rule_line_below_rule_line_with_box_rules_collapsed",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {4, 0, 0, 1}}, {OPT_WIZARD_CODE, {-4}}},
       "//////////////////////\n//////////////////////D\nvoid f(void)\n{\n}\n"},
      {"titled_rule_line_below_frame_with_box_rules_collapsed",
       {{OPT_BRACE_MODE, {2}}, {OPT_CONVERT_HEADERS, {0, 0, 0, 1}}, {OPT_WIZARD_CODE, {1}}},
       "//*****************************************************************************\n"
       "//////////////////////////////g\nint f(int a)\n{\n}\n"},
      // Two rule lines of signs become frames of which the clean-up keeps one: the head gets its
      // box now, as the next run finds one rule above it.
      {"box_put_in_above_rule_lines_collapsed_to_one",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {1, 1}}, {OPT_CONVERT_HEADERS, {}},
        {OPT_WIZARD_CODE, {1}}},
       "//-----------------------------------------\n"
       "//-----------------------------------------\nint f(int a)\n{\n}\n"},
      {"decoration_taken_from_line_the_star_would_frame",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {0, 1, 1, 1}}},
       "/*=]=[================== Title */\nvoid f(void)\n{\n}\n"},
      // The decoration's blank would make a tab of the blanks behind it and put the run of
      // signs at the place telling a box line: the decoration stays.
      {"decoration_kept_where_its_blank_makes_a_box_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {}}},
       "/*!   ====================*/\nvoid f(void)\n{\n}\n"},
      {"decoration_kept_where_its_blank_makes_a_box_line_in_star_comment",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {}}},
       "/*\n#   aaaaaaaaaaaaaaaaaaaa*/\nvoid f(void)\n{\n}\n"},
      // Inside the star comment the line's text stands two places further left than in the
      // line comment it becomes: the frames are put in by the line comment's box lines.
      {"star_comment_line_told_box_line_as_line_comment",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {0, 1, 1, 1}}},
       "/*\n!   ========================================*/\nvoid f(void)\n{\n}\n"},
      {"line_below_last_box_line_keeps_star_it_reads_as_box_without",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {0, 1, 1, 1}}},
       "/*==== Title */\n/*\n * st==================== Title */\nvoid f(void)\n{\n}\n"},
      // Below the frame put in on top, the line the star goes from is an interior line again
      // in the next run, which takes its framing bars off: they go now.
      {"line_below_frame_put_in_loses_framing_bars",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {0, 0, 1}}},
       "/**| x |*/\nvoid f(void)\n{\n}\n"},
      // However many bars frame it, the line loses all the pairs the next runs would take off.
      {"line_below_name_box_loses_every_pair_of_framing_bars",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {0, 1}}},
       "/**|||||||||||||||||||*/)\n{"},
      // The star would make the blanks behind it a tab that puts the run behind the bars at the
      // place telling a box line: the line stays as it is, the star does not go in.
      {"line_below_name_box_kept_where_its_star_makes_a_box_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {0, 1}}},
       "/**||||" "\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F"
       "\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F" "||||*/)\n{"},
      // Taking the star off again would make it a box line: the line keeps the star the next
      // run puts in, in each brace mode and above a head of its own.
      {"line_below_name_box_keeps_star_it_reads_as_box_without",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {0, 1}}},
       "/*||||||" "\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F"
       "\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F\x0F" "||||||*/)\n{"},
      {"line_below_name_box_keeps_star_it_reads_as_box_without_above_head",
       {{OPT_BRACE_MODE, {2}}, {OPT_CONVERT_HEADERS, {1}}},
       "/*\xA6\xA6\xA6\xA6\xA6\xA6" "\xA3\xA3\xA3\xA3\xA3\xA3\xA3\xA3\xA3\xA3"
       "\xA3\xA3\xA3\xA3\xA3\xA3\xA3\xA3\xA3\xA3" "\xA6\xA6\xA6\xA6\xA6\xA6*/\n"
       "void f()\n{\n}\n"},
      {"head_start_behind_carriage_return_keeps_comment_above",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {0, 0, 0, 1}}},
       "/* a */\n\rx\nvoid f(void)\n{\n}\n"},
      // The head's name in front of a run of signs goes with the line, which becomes a frame:
      // the name box goes in now, as the next run finds no name above the head.
      {"name_in_front_of_rule_line_rebuilt_into_frame",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {1}}},
       "/*f====================*/\nvoid f(void)\n{\n}\n"},
      // A titled box line loses the long runs of one character around its title, and a name
      // among them goes with them: the "???" of an unreadable head in a run of '?', a name of one
      // letter repeated. The name box goes in now, as the next run finds no name above the head.
      {"unreadable_head_name_in_run_of_titled_box_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {-1}}},
       "//????????????????????n\n////////////////////////////////////////\n/\n{"},
      {"repeated_letter_name_in_title_of_box_line",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {1}}},
       "//-------------------- EEEEEEEE\nvoid EEEEEEEE(void)\n{\n}\n"},
      // The comment lines in the head, laid out far right, leave its name within the part of
      // the head read for it: the next run names the head as this one does.
      {"head_name_below_comment_lines_laid_out_far_right",
       {{OPT_LINE_COMMENTS, {-4}}, {OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {INT_MAX}},
        {OPT_FUNCTION_HEADERS, {}}, {OPT_CONVERT_HEADERS, {1}}},
       "(;/\n/* r\n * s\n */ void f(int a)\n{\n}\n"},
      {"box_name_of_one_repeated_letter",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {1, 1, 1, 1}}},
       "// about\nvoid EEEEEEEEEEEEEEEEEEEEEEEE(void)\n{\n}\n"},
      {"interior_star_makes_no_box_line",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {1, 1, 1, 0}}},
       "/*xyr.rrrrrrrrrrrrrrrrrrrrrrrrr */\nvoid f(void)\n{\n}\n"},
      {"head_name_behind_literal_marker",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {1, 1}}, {OPT_CONVERT_HEADERS, {1}}},
       "void @(int a)\n{\n}\n"},
      {"box_among_paren_continuation_lines",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {1, 1}}},
       "int a = g(1;\nvoid f(void)\n{\n}\n"},
      {"box_behind_open_paren_above_head_tightened_to_column_zero",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_COMPRESS_FUNCTIONS, {1, -4}}},
       "_name_of_it = g(a;\nvoid2f()\n{\n}\n"},
      {"box_behind_open_paren_above_head_joined_to_column_zero",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {1, 1}}, {OPT_JOIN_PARAMETERS, {100, 1}}},
       "_of_it = g(a;\nvoid f()\n{\n}\n"},
      // A box put in among the lines of a for head's condition lines up behind its keyword
      // with blanks, as the next run's condition walk lines it up, in both brace modes.
      {"box_in_condition_of_control_head_mode_0",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}},
       "for(;)x((\n{"},
      // With the conversion, the box rebuilt there below the empty line put in stands at
      // column 0, where the next run's rebuild writes it, not behind the keyword.
      {"box_in_condition_of_control_head_converted",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CONVERT_HEADERS, {}}},
       "for(;)x((\n{"},
      {"box_in_condition_of_control_head_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {1, 1}}},
       "for(a;b;\nc)x(\n{\n}\n"},
      // That walk writes the gap in front of the comment of a condition line below the box as
      // well: the line gets the trailing-comment layout again, as the next run gives it.
      {"trailing_comment_of_condition_line_below_box_laid_out_again",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {}}, {OPT_FUNCTION_HEADERS, {}}},
       "for(;nt)//\n((\n{\n}\n"},
      // The empty line that the case label spacing puts in below a label ends the open
      // parenthesis's run above the head: the head gets its box at its level now.
      {"head_behind_open_paren_below_case_label_set_apart_gets_box",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CASE_BLANK_LINES, {0, -1}}},
       "x123 + 0x12345678(\ncase ;f(\n{"},
      // So it does with a statement between the label and the head that leaves no parenthesis
      // open.
      {"head_behind_open_paren_below_statement_below_case_label_set_apart_gets_box",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CASE_BLANK_LINES, {0, -1}}},
       "x123 + 0x12345678(\ncase 3\n;f(\n{"},
      // Where those lines leave a parenthesis open, the next run lines the head up behind it
      // from the empty line on, out of the columns of the open parenthesis above the label: the
      // head gets its box there now, with either brace mode and a goto label as well.
      {"head_behind_open_paren_below_open_statement_below_case_label_set_apart_gets_box",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CASE_BLANK_LINES, {0, -1}}},
       "x123 + 0x12345678(\ncase 3\n(;f(\n{"},
      {"head_behind_open_paren_below_open_statement_below_default_label_set_apart_gets_box",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CASE_BLANK_LINES, {1, 1}}},
       "x123 + 0x12345678(\ndefault:\n(;f(\n{"},
      {"head_behind_open_paren_below_open_statement_below_goto_label_set_apart_gets_box",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_LABEL_BLANK_LINES, {0, -1}}},
       "x123 + 0x12345678(\nlab:\n(;f(\n{"},
      // The empty line put in above a head that is itself a label comes in below its box: the
      // box stays with the lines above, behind the parenthesis they leave open, as the next
      // run's walk lays it out.
      {"box_above_case_label_head_set_apart_behind_open_paren",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CASE_BLANK_LINES, {1}}},
       "(\n;case (\n{"},
      {"box_above_default_label_head_set_apart_behind_open_call",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CASE_BLANK_LINES, {1, 1}}},
       "f(\n;default: (\n{"},
      // A head that begins with the '}' closing a block has its box in front of that brace,
      // inside the block: its rules stand at column 0 and its other lines at the block's level,
      // as the next run's walk lays them out; so does a box above comment lines there.
      {"box_in_front_of_closing_brace_beginning_head_mode_0",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}},
       "{\nx;\n},\nP(x)\n{\n}\n"},
      {"box_in_front_of_closing_brace_beginning_head_mode_1",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {1, 1}}},
       "{\n{\nx;\n}\n},\nP(x)\n{\n}\n"},
      {"box_in_front_of_closing_brace_below_empty_line",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}},
       "{\nx;\n\n},\nP(x)\n{\n}\n"},
      {"box_above_comment_in_front_of_closing_brace_beginning_head",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}},
       "{\nx;\n// c\n},\nP(x)\n{\n}\n"},
      // So does a box in front of a head line that closes the block behind other code (an
      // identifier, a code page 1252 letter, a closing parenthesis, a nested block's end).
      {"box_in_front_of_code_closing_brace_beginning_head_mode_0",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}},
       "{\nx;\ny},\nP(x)\n{\n}\n"},
      {"box_in_front_of_high_letter_closing_brace_beginning_head",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}},
       "{\n\xde},\nP({"},
      {"box_in_front_of_paren_closing_brace_beginning_head_mode_1",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {1, 1}}},
       "{\nx;\n1)},\nP(x)\n{\n}\n"},
      {"box_in_front_of_code_closing_nested_blocks_beginning_head",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}},
       "{\n{\nx}},\nP(x)\n{\n}\n"},
      // The walk that lays out such a box lines up the code run around it anew: a head line
      // above it that the head compression took to column 0 (a code page 1252 letter as its
      // name) goes behind the parenthesis left open above it, and gets the compression again,
      // as the next run gives it behind its walk.
      {"head_above_box_in_front_of_closing_brace_tightened_again_mode_0",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}},
        {OPT_COMPRESS_FUNCTIONS, {1}}},
       "(\n\x81(){\n},\nf({"},
      {"head_above_box_in_front_of_closing_brace_tightened_again_mode_1",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {}},
        {OPT_COMPRESS_FUNCTIONS, {1}}},
       "(\n\x81(){\n},\nf({"},
      // A last return put at the start of its line above such a box is no last return to the
      // next run, whose re-indentation leaves it at the block's level: it goes there now.
      {"last_return_above_box_in_front_of_closing_brace_mode_0",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {0}}, {OPT_LAST_RETURN, {1}},
        {OPT_FUNCTION_HEADERS, {}}},
       "{{}\nreturn;\n},\nh({"},
      {"last_return_above_box_in_front_of_closing_brace_mode_1",
       {{OPT_SPLIT_BRACES, {0}}, {OPT_BRACE_MODE, {1}}, {OPT_LAST_RETURN, {1, 1}},
        {OPT_FUNCTION_HEADERS, {1, 1}}},
       "int f()\n{\nreturn 1;\n},\ng(int a)\n{\n}\n"},
      // A head continuing the parenthesis of the statement behind an else, which the walk puts
      // a level in, has its box lined up behind that parenthesis a level in as well.
      {"box_of_head_behind_paren_of_statement_behind_else",
       {{OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_HEADERS, {}}},
       "(else\n(;f(\n{"},
      {"box_of_head_behind_paren_of_statement_behind_else_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_HEADERS, {}}},
       "(else\n(;f(\n{"},
      {"head_lined_up_deep_behind_open_paren_gets_box_below_empty_line",
       {{OPT_BRACE_MODE, {0, 0, 1, 4}}, {OPT_FUNCTION_HEADERS, {}}, {OPT_CONVERT_HEADERS, {}}},
       "abcdefghijk = get(;\nvoid f(int a)\n{\n}\n"},
      {"box_behind_open_paren_out_of_header_columns_by_trailing_layout",
       {{OPT_BRACE_MODE, {0, -4, 2, -1}}, {OPT_TRAILING_COMMENTS, {64}},
        {OPT_FUNCTION_HEADERS, {0, 0, 0, 4}}},
       "x = geif(;\nint f(int a)\n{\n}\n"},
      {"head_behind_open_paren_out_of_header_columns_gets_box_below_empty_line",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {64, 0}}, {OPT_FUNCTION_HEADERS, {}},
        {OPT_CONVERT_HEADERS, {}}},
       "x = ab(;\nint f(int a)\n{\n}\n"},
      // The head that the empty line put in above it takes to column 0 carries its comment there
      // in the trailing layout the next run gives it.
      {"trailing_comment_of_head_laid_out_anew_below_empty_line_put_in",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0, 0}}, {OPT_FUNCTION_HEADERS, {}},
        {OPT_CONVERT_HEADERS, {}}},
       "abcdefghijklmn = g(;\nCMyDlg::CMyDlg(CWnd* p)// c\n{\n}\n"},
      // Two sigils five chars apart, the gap between them laid out: the next run pairs them as
      // the first run did, with every option off too.
      {"sigils_five_chars_apart_with_every_option_off", {}, "y$a       $     $\n"},
      // A directive line whose backslash a CR follows does not continue: written with an LF
      // line end it would, so it keeps the CR and ends in CR LF.
      {"directive_backslash_before_cr_continues_no_line", {}, "#define A \\\r\r\nx\n"},
      {"directive_backslash_before_cr_below_lf_lines", {}, "a;\nb;\n#if 1 \\\r\r\nc;\n#endif\n"},
      {"box_below_emptied_star_comment_opening",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_BRACE_MODE, {2}}, {OPT_CONVERT_HEADERS, {1, 1, 1, 1}}},
       "int x;\n/*\n * star\n */\nvoid f()\n{\n}\n"},
      {"converted_star_comment_between_head_and_statement",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_BRACE_MODE, {0}}},
       "void f()\n{\n\tfor (x)\n\t/* a\n\t * b\n\t */\n\ty;\n}\n"},
      {"empty_comment_line_below_control_head",
       {{OPT_IF_BLANK_LINES, {8, 1, 1, 0}}, {OPT_LINE_COMMENTS, {1}}, {OPT_BRACE_MODE, {3}}},
       "for()//\n/**/\n\n"},
      {"star_comment_opening_below_control_head",
       {{OPT_IF_BLANK_LINES, {8, 1, 1, 0}}, {OPT_LINE_COMMENTS, {1}}, {OPT_BRACE_MODE, {3}}},
       "for (  )  /* trailing */\n/*\n * star\n */\nvoid f()\n{\n}\n"},
      {"emptied_comment_opening_counts_for_no_empty_line",
       {{OPT_IF_BLANK_LINES, {1, 1, 1, 0}}, {OPT_LINE_COMMENTS, {1}}, {OPT_BRACE_MODE, {2}}},
       "void f()\n{\n\tif (x)\n\t/*\n\t*/\n\n\t{\n\t}\n}\n"},
      // Behind the end of a star comment, a '#' that no directive line can take keeps the
      // comment as it is: on a line of its own the text would be a directive to the next run.
      {"star_comment_end_before_directive_opening_comment_over_lines",
       {{OPT_LINE_COMMENTS, {1}}},
       "/*\n * star\n */#x /* tr\n y */\n}\n"},
      {"star_comment_end_before_directive_opening_comment_to_file_end",
       {{OPT_LINE_COMMENTS, {1}}},
       "/*\n * star\n */#x /* tr\n}\n"},
      {"star_comment_end_before_directive_ending_in_backslash",
       {{OPT_LINE_COMMENTS, {1}}},
       "/*\n * star\n */#x \\\n y\n}\n"},
      {"star_comment_split_off_brace_before_directive_opening_comment",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_SPLIT_BRACES, {1}}},
       "int f(void)\n{\n}/*\n * b\n */# /* c\n d */\n"},
      {"star_comment_opening_behind_end_of_one_split_off_brace",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_SPLIT_BRACES, {1}}},
       "x)4\n}/*\n * star\n *\ttab\n *//* tr\n */\x0ex)4\n}\n"},
      {"star_comment_opening_behind_end_of_one",
       {{OPT_LINE_COMMENTS, {1}}},
       "int x;\n/*\n * a\n *//* b\n * c\n */y;\n"},
      {"star_comment_opening_behind_end_of_one_at_file_start",
       {{OPT_LINE_COMMENTS, {1}}},
       "/*\n * a\n *//* b\n */y;\n"},
      // Form feeds alone behind the "*/" leave an empty line, which the trim inside heads takes.
      {"form_feed_behind_star_comment_end_in_head",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_BRACE_MODE, {1}}, {OPT_FUNCTION_BLANK_LINES, {1, 1}}},
       "x;\nu\n/* a\n*/\f\n{\n}\n"},
      {"form_feeds_behind_empty_star_comment_in_head_mode_0",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_BRACE_MODE, {0}}, {OPT_FUNCTION_BLANK_LINES, {1, 1}}},
       "x;\nu\n/*\n*/\f \f\n{\n}\n"},
      {"form_feed_behind_star_comment_end_in_body_mode_2",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_BRACE_MODE, {2}}, {OPT_FUNCTION_BLANK_LINES, {1, 1}}},
       "void f(void)\n{\n\t/* a\n\t*/\f\n\tg();\n}\n"},
      // A star comment spread over a call's lines keeps the call join off; once the conversion
      // has taken it out or made it one line comment, the call is joined in the same run.
      {"emptied_star_comment_inside_call",
       {{OPT_LINE_COMMENTS, {1}}, {OPT_JOIN_CALLS, {64}}},
       "\nf(()\n/*\n*/)"},
      {"star_comment_inside_call_converted_to_one_line_comment",
       {{OPT_IF_BLANKS, {}}, {OPT_LINE_COMMENTS, {1}}, {OPT_JOIN_CALLS, {8}}},
       "void g()\n{\n\tf(a,\n\t/* x\n\t */ b);\n}\n"},
      {"star_comment_inside_control_head_whose_brace_moves",
       {{OPT_BRACE_NEW_LINE, {}}, {OPT_LINE_COMMENTS, {1}}, {OPT_JOIN_CALLS, {64}}},
       "void g()\n{\n\tif (a,\n\t/*\n\t */\n\tb) {\n\t\tx();\n\t}\n}\n"},
      // The else's comment, joined in behind the if line's line comment, is part of it.
      {"else_comment_behind_joined_line_comment_read_raw",
       {{OPT_IF_BLANK_LINES, {64, 4, INT_MAX, 1}}, {OPT_TRAILING_COMMENTS, {4, 4}},
        {OPT_TAB_WIDTH, {0}}},
       "void f(int a, int b)\n{\n\tif (a)\n\t\tz();\n\telse /* last */\n\tif (b) // second\n\t\tw();\n}\n"},
      {"else_comment_behind_joined_line_comment_kept_left",
       {{OPT_IF_BLANK_LINES, {64, 4, INT_MAX, 1}}, {OPT_TRAILING_COMMENTS, {-1, 0, 4}},
        {OPT_TAB_WIDTH, {0, -4, 3}}},
       "void f(int a, int b)\n{\n\tif (a)\n\t\tz();\n\telse /* last */\n\tif (b) // second\n\t\tw();\n}\n"},
      // The else's comment is not joined in behind a comment that the if line opens over lines:
      // it would close that comment there, and the lines inside it would be read as code.
      {"else_comment_kept_apart_from_comment_opened_on_if_line_to_file_end",
       {{OPT_IF_BLANK_LINES, {0, 0, 0, 1}}},
       "\nelse/**/\nif()/*\n#"},
      {"else_comment_kept_apart_from_comment_opened_on_if_line_over_lines",
       {{OPT_IF_BLANK_LINES, {0, 0, 0, 1}}},
       "x;\nelse /* e */\nif (a) /* b\n#\n*/ y;\n"},
      // A comment right behind a macro name is no part of the name: the define layout and the
      // trailing layout write the gap in front of it as the next run writes it. A literal there
      // ends the name too, with the comment marks inside it kept whole.
      {"line_comment_right_behind_macro_name_read_raw",
       {{OPT_TRAILING_COMMENTS, {64, 4}}, {OPT_DEFINES, {64, 1}}, {OPT_TAB_WIDTH, {0}}},
       "NNEW\n#undef THIS:Do//////"},
      {"block_comment_right_behind_macro_name_read_raw",
       {{OPT_TRAILING_COMMENTS, {64, 4}}, {OPT_DEFINES, {64}}, {OPT_TAB_WIDTH, {0}}},
       "x\n#define A:B/* c */\n"},
      {"comment_marks_behind_literal_in_macro_name_read_raw",
       {{OPT_TRAILING_COMMENTS, {64, 4}}, {OPT_DEFINES, {64}}, {OPT_TAB_WIDTH, {0}}},
       "x\n#define A:B'//'//c\n"},
      // A comment right behind "#include" reads as the blank that the trailing layout puts in
      // front of it: the line in a block is indented as the include it is in the next run.
      {"line_comment_right_behind_include_in_block",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0}}, {OPT_INCLUDES, {}}},
       "{\n#include//"},
      {"block_comment_right_behind_include_in_block",
       {{OPT_BRACE_MODE, {1}}, {OPT_TRAILING_COMMENTS, {1, 1}}, {OPT_INCLUDES, {}}},
       "{\n# include/* c */\n}\n"},
      // A ')' inside a comment does not close the parameter list behind the macro name: the '('
      // stays right behind the name then, and no pad written behind the ')' joins the comment.
      {"parenthesis_in_comment_does_not_close_parameter_list",
       {{OPT_TRAILING_COMMENTS, {0}}, {OPT_DEFINES, {64}}, {OPT_TAB_WIDTH, {0}}},
       "#undef (//)"},
      {"parenthesis_in_comment_behind_macro_name_line_comment_placed",
       {{OPT_TRAILING_COMMENTS, {64}}, {OPT_DEFINES, {64}}, {OPT_TAB_WIDTH, {0}}},
       "x\n#define F( // ) c\n#undef (/*)*/\n"},
      // A parameter list that goes on over lines keeps its '(' right behind the macro name, with
      // comments in the list and behind the value, at any value column and input tab width.
      {"parameter_list_over_lines_keeps_its_parenthesis",
       {{OPT_TRAILING_COMMENTS, {64}}, {OPT_DEFINES, {64}}, {OPT_TAB_WIDTH, {0}}},
       "#define F(a, /* ) */ \\\n  b, \\\n  c) a // d\nint x = F(1, 2, 3);\n"},
      {"parameter_list_over_lines_keeps_its_parenthesis_at_column_0",
       {{OPT_TRAILING_COMMENTS, {0}}, {OPT_DEFINES, {0}}, {OPT_TAB_WIDTH, {3}}},
       "void f()\n{\n#define F( \\\n\ta) \\\n\ta /* b */\n}\n"},
      // A define's comment moved by the trailing layout takes the continuation backslashes
      // behind it along: they are lined up again as the next run's define layout lines them up.
      {"define_backslash_behind_comment_moved_left",
       {{OPT_TRAILING_COMMENTS, {0}}, {OPT_DEFINES, {0}}},
       "#define U 2   /*\\\n*/"},
      // A comment moved left behind a head's first line leaves the head narrow enough for the
      // head join, which joins it in the same run (and the tightening, where it runs, after it).
      {"head_narrowed_by_comment_moved_left",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0}}, {OPT_JOIN_PARAMETERS, {64, 1}}},
       "void CMyDialogWindows::SetValue(int nValue,        /* value */\n\tint nOther)\n{\n}\n"},
      {"head_narrowed_by_comment_moved_left_tightened",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0}}, {OPT_COMPRESS_FUNCTIONS, {100, 1}},
        {OPT_JOIN_PARAMETERS, {64, 1}}},
       "int x;\n\nvoid CMyDialogWin::SetValue(int  nValue,                /* value */\n"
       "\tchar * pOther)\n{\n}\n"},
      // A comment right behind a head's code, moved to the column, is tightened to one blank's
      // gap and moved back, as the next run does: its insides are settled at that gap's column.
      {"comment_moved_behind_tightened_head_settled_at_its_gap",
       {{OPT_BRACE_MODE, {0}}, {OPT_TRAILING_COMMENTS, {0}}, {OPT_COMPRESS_FUNCTIONS, {1}}},
       "int x;\nint f(int a)//see  b\n{\n}\n"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// Every parameter of these options set in turn to values far outside their range.
TEST(CommentPassesTogether, AcceptAnyInt) {
  const std::string source =
      "/*++\nModule\n--*/\n#define A 1 /* a */\nint x;                    /* trailing */\n"
      "/*\n * star\n */\n// short\nint f(int alpha,\n\n      int beta)\n{\n\n\t// call\n"
      "\tg(alpha);\n\treturn 1;  // done\n}\n";
  const int slots[] = {OPT_LINE_COMMENTS,       OPT_TRAILING_COMMENTS, OPT_FUNCTION_BLANK_LINES,
                       OPT_FUNCTION_HEADERS,    OPT_CONVERT_HEADERS,   OPT_LONE_COMMENTS};
  const int values[] = {INT_MIN, -1, 0, 1, 2, 15, 33, 4096, INT_MAX};
  for (int slot : slots) {
    for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k) {
      for (int value : values) {
        Select(nullptr);
        for (const PassAlone& pass : kPasses) {
          Active[pass.slot] = 1;
          for (int p = 0; p < OPTION_PARAMETER_COUNT; ++p)
            Parameter[pass.slot][p] = pass.parameters[p];
        }
        Parameter[slot][k] = value;
        const std::string output = FormatBytes("anyint", source, ".c");
        int balanceIn = 0, balanceOut = 0;
        EXPECT_EQ(CodeTokens(output, &balanceOut), CodeTokens(source, &balanceIn))
            << slot << " " << k << " " << value;
      }
    }
  }
}

// And so do they with the application's default table.
TEST(CommentPassesTogether, ApplicationDefaultsSettleInOneRun) {
  for (const Input& input : Inputs()) {
    LoadDefaultOptions();
    const std::string output = FormatBytes(input.name, input.text, input.ext);
    EXPECT_EQ(FormatBytes(input.name + "_again", output, input.ext), output) << input.name;
  }
}

// ---- Cases on the line model ----------------------------------------------------------------

class HeaderPasses : public EngineTest {
 protected:
  // Reads source and re-indents it in brace mode 1, as the driver does before these passes.
  static void ReadIndented(const std::string& source) {
    ASSERT_EQ(Read(source), 0);
    ReindentLines(1, 0);
  }
  static std::string Written() {
    std::string image;
    std::vector<int32_t> map;
    BuildFileImage(image, map);
    std::string out;
    for (char c : image)
      if (c != '\r') out += c;
    return out;
  }
  // Uses up the marker numbers until only left are free.
  static void FillProtected(int left) {
    while (ProtectedTextList.GetCount() - 1 < MAX_PROTECTED_ITEMS - left)
      ProtectedTextList.InsertData(1, "x", -1, nullptr);
  }
};

TEST_F(HeaderPasses, UnreadableHeadGetsNoBox) {
  AddLine("int x", LINE_NORMAL, BLOCK_FUNCDEF);  // no parameter list to read
  AddLine("{", LINE_NORMAL, BLOCK_FUNC);
  EXPECT_EQ(InsertFunctionHeaders(3), 0);
  EXPECT_EQ(LineList.GetCount(), 2);
  // The conversion names such a head "???" when it rebuilds its comment.
  LineList.InsertData(0, "", 0, nullptr);
  const std::string marker = Marker(SIGIL_LINE_COMMENT, "// about it");
  LineList.SetData(static_cast<int32_t>(marker.size()), marker.data(), 0, nullptr);
  ConvertFunctionHeaders(15);
  EXPECT_NE(Written().find("//*\t\t???\n"), std::string::npos) << Written();
}

TEST_F(HeaderPasses, ConstructorCommentNamesTheFunction) {
  ReadIndented("//" + std::string(60, '*') + "\n// Konstruktor\nA::A()\n{\n}\n");
  ConvertFunctionHeaders(15);
  EXPECT_EQ(Written().find("\t\tA\n"), std::string::npos) << Written();
  EXPECT_NE(Written().find("//* Konstruktor\n"), std::string::npos) << Written();
}

TEST_F(HeaderPasses, NoBoxWhenMarkerNumbersRunOut) {
  ReadIndented("void f()\n{\n}\n");
  FillProtected(4);
  EXPECT_EQ(InsertFunctionHeaders(0), 0);
  EXPECT_EQ(InsertFileHeader("a.c"), 0);
  EXPECT_EQ(Written(), "void f()\n{\n}\n");
  ProtectedTextList.Remove(ProtectedTextList.GetCount() - 1);  // now five are left
  EXPECT_EQ(InsertFunctionHeaders(0), 1);
}

TEST_F(HeaderPasses, FileNameOfAnyLengthInTheBox) {
  ReadIndented("int a;\n");
  const std::string name(5000, 'n');
  InsertFileHeader(("dir/sub\\" + name + ".c").c_str());
  EXPECT_NE(Written().find("//*\t\t" + name + ".c\n"), std::string::npos);
}

TEST_F(HeaderPasses, CommentSplitByTheHeadStaysABlockComment) {
  // The "*/" shares its line with the head: converting the lines above would leave it as code.
  ReadIndented("int a;\n/* one\n * two\n */ void f()\n{\n}\n");
  const std::string before = Written();
  ConvertFunctionHeaders(15);
  int balance = 0;
  EXPECT_EQ(CodeTokens(Written(), &balance), CodeTokens(before, &balance)) << Written();
}

// A block comment whose first line is no header line (behind code, or deeper than the header
// columns) encloses the comment lines down to its end: a box goes below it, and none of its
// lines is converted, which would leave the comment open over the function.
TEST_F(HeaderPasses, CommentOpenedAboveTheHeaderLinesKeepsItsLines) {
  for (const char* source : {"int x = 1; /* a\n*/\nint f(void)\n{\n}\n",
                             "int x = 1; /* a\n b\n*/\n// about f\nint f(void)\n{\n}\n",
                             "int x = 1; /* a\n b\n*/ int f(void)\n{\n}\n",
                             "        /* deep\n*/\nint f(void)\n{\n}\n"}) {
    for (const bool boxes : {false, true}) {
      auto run = [&] {
        if (boxes) InsertFunctionHeaders(1);
        ConvertFunctionHeaders(15);
      };
      ReadIndented(source);
      const std::string before = Written();
      run();
      const std::string once = Written();
      int balance = 0;
      EXPECT_EQ(CodeTokens(once, &balance), CodeTokens(before, &balance)) << once;
      ReadIndented(once);
      run();
      EXPECT_EQ(Written(), once) << source;
    }
  }
}

// A head lined up behind an open parenthesis gets its box at its indentation while that stays
// within a header's columns; deeper, the next run would read the box as code and put in another,
// so it gets none. Either way the next run changes nothing.
TEST_F(HeaderPasses, BoxOfAHeadBehindAnOpenParenthesis) {
  const struct {
    const char* source;
    int boxes;
  } cases[] = {
      {"x = g(a;\nvoid f()\n{\n}\n", 1},
      {"long_name_of_it = g(a;\nvoid f()\n{\n}\n", 1},  // five tabs: a header's columns
      {"a_much_longer_name_of_it = g(a;\nvoid f()\n{\n}\n", 0},
      {"a_much_longer_name_of_it = g(a);\nvoid f()\n{\n}\n", 1},
  };
  LinesReindented = true;
  for (const auto& c : cases) {
    ReadIndented(c.source);
    EXPECT_EQ(InsertFunctionHeaders(0), c.boxes) << c.source;
    const std::string once = Written();
    ReadIndented(once);
    InsertFunctionHeaders(0);
    EXPECT_EQ(Written(), once) << c.source;
  }
  LinesReindented = false;
}

// The empty lines inside a head go; its lines then line up as the next run's re-indentation
// lays them out, also behind a parenthesis left open above the head.
TEST_F(HeaderPasses, TightenedHeadLinesUpAsTheNextRunDoes) {
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"x = g(a;\nint\n\nf(void)\n{\n}\n", "x = g(a;\n\t  int\n\t  f(void)\n{\n}\n"},
      {"x;\nint\n\nf(a,\n\nb)\n{\n}\n", "x;\nint\n\t\t\tf(a,\n\t\t\t  b)\n{\n}\n"},
  };
  LinesReindented = true;
  for (const auto& c : cases) {
    ReadIndented(c.source);
    TrimBlankLinesBeforeFunctions(0, 1, false, 0, 0);
    const std::string once = Written();
    EXPECT_EQ(once, c.expected) << c.source;
    ReadIndented(once);
    TrimBlankLinesBeforeFunctions(0, 1, false, 0, 0);
    EXPECT_EQ(Written(), once) << c.source;
  }
  LinesReindented = false;
}

// Lines below the box are interior lines in every run and lose their star again: a word right
// behind the star gets the blank the next run would give it.
TEST_F(HeaderPasses, LinesBelowTheBoxSettleInOneRun) {
  for (const char* comment : {"/*\nint old(void)\n{\n\treturn 0;\n}\n*/\n",
                              "/* a few words */\n", "/*\n*tight\n  two blanks\n*/\n"}) {
    ReadIndented(std::string("int a;\n\n") + comment + "int f(void)\n{\n}\n");
    ConvertFunctionHeaders(15);
    const std::string once = Written();
    ReadIndented(once);
    ConvertFunctionHeaders(15);
    EXPECT_EQ(Written(), once) << comment;
  }
}

// A head that continues the statement above is set apart from it by an empty line: the head
// lines lined up anew below it get the run's head compression, which ran before, as the next run
// gives it them. Without the compression they stay as lined up.
TEST_F(HeaderPasses, HeadLinesLinedUpAgainSettleInOneRun) {
  for (const bool tighten : {false, true}) {
    auto run = [&] {
      LinesReindented = true;
      HeadsJoinedInRun = false;
      HeadLinesTightenedInRun = tighten;
      if (tighten) CompressFunctionLines(1, 1);
      ConvertFunctionHeaders(15);
      HeadLinesTightenedInRun = false;
      LinesReindented = false;
    };
    ReadIndented("(;r\n~()\n{\n}\n");
    run();
    const std::string once = Written();
    EXPECT_EQ(once, tighten ? "(;\n\nr\n~()\n{\n}\n" : "(;\n\nr\n\t\t\t~()\n{\n}\n");
    ReadIndented(once);
    run();
    EXPECT_EQ(Written(), once) << tighten;
  }
}

// The re-encoding test that compares as it walks tells a text that comes back unchanged only
// where the re-encoding gives it back, at every column, and tells the box lines the header
// passes write (tabs at tab stops, one blank before a word) without re-encoding them.
TEST(CommentReencodingTable, ComparedWalkAgreesWithTheRewrite) {
  const struct {
    const char* text;
    bool ordinary;  // a written box line: comes back unchanged at column 0
  } cases[] = {
      {"//*\t\tOnDraw", true},  {"//\tReturns", true},  {"//\tpWnd\t:", true},
      {"//*", true},            {"", true},             {"//\tpDC\t:", false},
      {"//\tnID  \t:", false},  {"//* \tx", false},     {"//*\tx", false},
      {"//  x", false},         {"// x ", false},       {"// x\t", false},
      {"// x\\ ", false},       {"// x\\  \r", false},   {"//\r x", false},
      {"\r", false},            {"  ", false},          {"\t//", false},
      {"// a\r", false},        {"//\xB0 \xA7x", false}, {"//\t        wide", false},
      {"//\t\t\t   \tx y\tz", false},
  };
  for (const auto& c : cases)
    for (int column = 0; column < 9; ++column) {
      const std::string_view text = c.text;
      const bool same = comments::ReencodedAt(text, column) == text;
      if (comments::ReencodesToItself(text, column)) {
        EXPECT_TRUE(same) << '"' << c.text << "\" at " << column;
      }
      if (c.ordinary && column == 0) {
        EXPECT_TRUE(same) << c.text;
        EXPECT_TRUE(comments::ReencodesToItself(text, column)) << c.text;
      }
    }
}

class CommentConversion : public EngineTest {};

TEST_F(CommentConversion, StarCommentOfAtMost253MiddleLines) {
  for (int middles : {253, 254}) {
    std::string source = "int a;\n/* first\n";
    for (int k = 0; k < middles; ++k) source += " * line\n";
    source += " */\nint b;\n";
    ASSERT_EQ(Read(source), 0);
    ConvertToLineComments(1);
    EXPECT_EQ(Protected(1).substr(0, 2), middles == 253 ? "//" : "/*") << middles;
  }
}

TEST_F(CommentConversion, ConvertedLinesAreReadAsTheNextRunReadsThem) {
  ASSERT_EQ(Read("/*\n *    wide    gap   \n */\nx;\n"), 0);
  ConvertToLineComments(1);
  EXPECT_EQ(Protected(2), "//\t   wide\t   gap");
}

// Texts the passes move sideways are written as the next run reads them: the code behind a
// removed star comment's end (form feeds in front of it blanks, a '#' beginning a directive) and
// a directive's comment moved to its column.
TEST_F(CommentConversion, MovedTextIsWrittenAsTheNextRunReadsIt) {
  const struct {
    const char* input;
    int (*run)();
    const char* expected;
  } cases[] = {
      {"/*\n */     int x;\n", [] { return ConvertToLineComments(1); }, "\t int x;\n"},
      {"#define U 2    x  //x  /\n", [] { return IndentTrailingComments(64, 8); },
       "#define U 2\t   x\t\t\t\t\t\t\t\t\t\t\t\t//x\t /\n"},
      {"/*\n * a\n */\fint y;\n", [] { return ConvertToLineComments(1); }, "//\ta\n int y;\n"},
      {"/*\n * a\n */#define A 1\n", [] { return ConvertToLineComments(1); },
       "//\ta\n#define A 1\n"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(c.input), 0);
    c.run();
    const std::string once = Written();
    EXPECT_EQ(once, c.expected) << c.input;
    const int lastKind = LineRecordAt(LineList.GetCount() - 1)->Kind;
    ASSERT_EQ(Read(once), 0);
    // The last line is of the kind the next run reads it as.
    EXPECT_EQ(LineRecordAt(LineList.GetCount() - 1)->Kind, lastKind) << c.input;
    c.run();
    EXPECT_EQ(Written(), once) << c.input;
  }
}

}  // namespace
