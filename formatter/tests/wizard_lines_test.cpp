// The wizard clean-up's line routines on small line lists: which runs of lines a pattern table
// matches (skipped lines, "$N" and "§N" alternatives, the range above the start), and how a
// template's lines, markers and empty lines go in; and whole runs of the clean-up beside the
// re-indentation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "format_run.h"
#include "passes.h"

namespace {

class WizardLines : public EngineTest {
 protected:
  // Lines: "" is an empty item, "//..." a comment line, anything else a code line.
  void Lines(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
      if (t.empty())
        AddLine("\n", LINE_EMPTY);
      else if (t.rfind("//", 0) == 0)
        AddLine(Marker(SIGIL_LINE_COMMENT, t));
      else
        AddLine(t);
    }
  }
};

TEST_F(WizardLines, MatchLineSequenceFollowsTheTable) {
  // "b" and "b{" are alternatives; a match of "$2 b" skips the "§2" row.
  static const char* const kPatterns[] = {"a", "$2 b", "\xA7" "2 b\\.{", "{", "c", nullptr};
  const struct {
    std::vector<std::string> lines;
    int start, flags, count, first;
  } cases[] = {
      {{"a", "b", "{", "c"}, 0, 0, 4, 0},
      {{"a", "\tb {", "c"}, 0, 0, 3, 0},
      {{"a", "x", "{", "c"}, 0, 0, 0, -1},
      // comment lines, empty items and blank lines are passed over
      {{"a", "// note", "", " \t ", "b", "{", "c  "}, 0, 0, 7, 0},
      // the list ends before the table does
      {{"a", "b", "{"}, 0, 0, 0, -1},
      {{"a"}, 5, 0, 0, -1},
      // one line above the start; comment lines above it only with 0x100, over an empty item
      // only with 0x200
      {{"// x", "// y", "", "h", "a", "b{", "c"}, 4, 1, 4, 3},
      {{"// x", "// y", "", "h", "a", "b{", "c"}, 4, 0x101, 4, 3},
      {{"// x", "// y", "", "h", "a", "b{", "c"}, 4, 0x301, 7, 0},
      {{"// x", "// y", "h", "a", "b{", "c"}, 3, 0x101, 6, 0},
      // lines above the first item are never read
      {{"h", "a", "b{", "c"}, 1, 3, 0, -1},
  };
  for (const auto& c : cases) {
    LineList.RemoveAll();
    Lines(c.lines);
    int first = -1;
    EXPECT_EQ(MatchLineSequence(kPatterns, c.start, c.flags, &first), c.count)
        << c.lines.size() << " lines, start " << c.start << ", flags " << c.flags;
    if (c.count > 0) {
      EXPECT_EQ(first, c.first) << c.start << " " << c.flags;
    }
  }
}

TEST_F(WizardLines, InsertTemplateLinesNumbersItsCommentsFromTheList) {
  Marker(SIGIL_LINE_COMMENT, "// already there");
  const int base = ProtectedTextList.GetCount();
  Lines({"above", "below"});
  static const char* const kTemplate[] = {"// first", "// second", "{", "\tx;\t\xB0" "00001\xB0",
                                          "", "\t\ty;", "", "}", nullptr};
  EXPECT_EQ(InsertTemplateLines(kTemplate, 1), 7);
  ASSERT_EQ(LineList.GetCount(), 8);
  EXPECT_EQ(std::string(ProtectedTextList.TextAt(base)), "// first");
  EXPECT_EQ(std::string(ProtectedTextList.TextAt(base + 1)), "// second");
  const std::string x(LineList.TextAt(2), static_cast<size_t>(LineList.LengthAt(2)));
  char marker[MARKER_LENGTH];
  MakeMarker(SIGIL_LINE_COMMENT, base + 1, marker);
  EXPECT_EQ(x.substr(x.size() - MARKER_LENGTH), std::string(marker, MARKER_LENGTH)) << x;
  // Each line's level is its tab count; an empty line takes the one of the line before it.
  const int kinds[] = {LINE_NORMAL, LINE_NORMAL, LINE_EMPTY, LINE_NORMAL, LINE_EMPTY, LINE_NORMAL};
  const int levels[] = {0, 1, 1, 2, 2, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(LineRecordAt(1 + i)->Kind, kinds[i]) << i;
    EXPECT_EQ(LineRecordAt(1 + i)->Level, levels[i]) << i;
    EXPECT_EQ(LineRecordAt(1 + i)->SourceLine, 0) << i;
  }
}

// The wizard's box over a dialog's functions goes in after the re-indentation has run: the first
// run writes its lines where the next run's re-indentation puts them, whatever stands around. A
// box between two lines of a head is a part of it to the header conversion after the clean-up,
// which leaves the comment above the head's first line alone.
TEST(WizardRuns, DialogBoxSettlesInOneRun) {
  const std::string rule(76, '/');
  const std::string box = "int a;\n" + rule + "\n// Dialogfeld CMyDlg\n";
  const struct {
    const char* name;
    int braceMode;
    bool convertHeaders;
    std::string input;
  } cases[] = {
      {"box_behind_open_parenthesis", 0, false, box + "f(x,\ny);\n"},
      {"box_behind_open_parenthesis_mode_1", 1, false, box + "f(x,\ny);\n"},
      {"box_in_definition_head", 0, false, box + "CM x)\n\t: CDialog(a)\n{\n}\n"},
      {"box_in_definition_head_mode_1", 1, false, box + "CM x)\n\t: CDialog(a)\n{\n}\n"},
      {"box_behind_condition_line", 0, false, box + "if (a &&\nb)\n\tx;\n"},
      // The lines below the box go on behind the parenthesis left open above it, laid out again
      // behind it: the control head among them moves its statement to the body's level again.
      {"box_above_control_head_behind_open_parenthesis", 0, false, "(\n" + box + "C\nif (a)\nb;\n"},
      {"box_above_control_head_behind_open_parenthesis_mode_1", 1, false,
       "(\n" + box + "C\nif (a)\nb;\n"},
      {"box_above_else_in_call", 0, false, "f(x,\n" + box + "C\nelse\nb;\n"},
      {"box_in_definition_head_headers_converted", 0, true,
       box + "CM x)\n\t: CDialog(a)\n{\n}\n"},
      {"box_in_parameter_list_headers_converted", 0, true,
       box + "CM x,\n  int y)\n  : CDialog(a)\n{\n}\n"},
      {"box_behind_one_line_head_headers_converted", 0, true, box + "CM x)\n{\n}\n"},
      {"box_behind_opening_brace", 0, false, box + "{\n\tint b;\n}\n"},
      {"box_behind_opening_brace_mode_1", 1, false, box + "{\n\tint b;\n}\n"},
      {"box_behind_closing_brace", 0, false, "{\n" + box + "}\nint b;\n"},
      {"box_behind_opening_brace_ending_the_file", 0, false, box + "{"},
      {"box_behind_opening_brace_ending_the_file_mode_1", 1, false, box + "{\n"},
      {"box_behind_function_brace_ending_the_file", 0, false, box + "void f() {\n"},
      {"box_inside_message_map", 0, false, "BEGIN_MESSAGE_MAP(C, D)\n" + box + "\nEND_MESSAGE_MAP()\n"},
      // The lines of a map whose first line leaves its parenthesis open are laid out behind it
      // around the box put in; the map's tidy-up takes them back, whether the box goes in behind
      // the map's last line or inside the map.
      {"box_behind_end_of_map_with_open_parenthesis", 0, false,
       "BEGIN_MESSAGE_MAP(C, D\n\tON_WM_PAINT()\n" + box + "END_MESSAGE_MAP()\n"},
      {"box_behind_end_of_map_with_open_parenthesis_mode_1", 1, false,
       "BEGIN_MESSAGE_MAP(C, D\n\tON_WM_PAINT()\n" + box + "END_MESSAGE_MAP()\n"},
      {"box_inside_map_with_open_parenthesis_mode_1", 1, false,
       "BEGIN_MESSAGE_MAP(\n" + box + "ON_WM_PAINT(\nEND_MESSAGE_MAP\n"},
  };
  for (const auto& c : cases) {
    std::vector<OptionSetting> on = {{OPT_BRACE_MODE, {c.braceMode}}, {OPT_WIZARD_CODE, {1}}};
    if (c.convertHeaders) on.push_back({OPT_CONVERT_HEADERS, {0}});
    ExpectSettlesInOneRun(c.name, on, c.input);
  }
}

// What the line behind a dialog's name line opens may run on over the lines below it, a block
// comment or a directive: the box goes behind their last line, or where the name line stood when
// they run to the end of the file, as lines written into them would be read as a part of them.
TEST(WizardRuns, DialogBoxBehindLinesRunningOnSettlesInOneRun) {
  const std::string pair = std::string(30, '/') + "\n// Dialogfeld CMyDlg\n";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"block_comment_over_lines", pair + "f(/*\nint b;\n*/\nint c;\n"},
      {"block_comment_opened_behind_the_end_of_one", pair + "f(/*\n*/ g(); /*\nb */\nint c;\n"},
      {"block_comment_running_to_the_end", pair + "(/*"},
      {"block_comment_running_to_the_end_over_lines", pair + "(/*\nint b;\n"},
      {"directive_going_on_below", pair + "#define A \\\n"},
      {"directive_going_on_over_lines", pair + "#define A \\\n  1\nint b;\n"},
  };
  for (const auto& c : cases)
    for (int mode : {0, 1})
      for (int wizard : {1, 2})
        ExpectSettlesInOneRun(c.name,
                              {{OPT_BRACE_MODE, {mode}},
                               {OPT_TRAILING_COMMENTS, {}},
                               {OPT_WIZARD_CODE, {wizard}}},
                              c.input);
}

// A dialog's name line that the trailing-comment layout moves is read as that layout writes it:
// a tab behind the "//" becomes a blank there, and the box goes in in the same run.
TEST(WizardRuns, DialogBoxOfMovedNameLineSettlesInOneRun) {
  const std::string rule = std::string(30, '/') + "\n";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"tab_behind_slashes_ends_the_file", rule + "//\tDialogfeld C"},
      {"tab_behind_slashes_behind_code", "int a;\n" + rule + "//\tDialogfeld C\nint b;\n"},
      {"tab_behind_slashes_lower_case_dialog", rule + "//\tMy dialog\n"},
  };
  for (const auto& c : cases)
    for (int wizard : {1, 8})
      ExpectSettlesInOneRun(c.name,
                            {{OPT_TRAILING_COMMENTS, {1}}, {OPT_WIZARD_CODE, {wizard}}}, c.input);
}

// The box that takes the place of a dialog's name line above its class, put in between two lines
// of a head: the empty lines put in above it are a part of the head, which the trim of the empty
// lines inside heads takes out in the same run, as the next run's trim does.
TEST(WizardRuns, ClassBoxInsideHeadSettlesInOneRun) {
  const struct {
    const char* name;
    int braceMode;
    std::string input;
  } cases[] = {
      {"name_line_inside_head", 0, "/\n// CMyDlg Dialogfeld\n\nclass CMyDlg ){"},
      {"leading_name_line_inside_head_mode_1", 1, "/\n// Dialogfeld CMyDlg\n\nclass CMyDlg ){"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(c.name,
                          {{OPT_BRACE_MODE, {c.braceMode}},
                           {OPT_FUNCTION_BLANK_LINES, {0, 1}},
                           {OPT_WIZARD_CODE, {1}}},
                          c.input);
}

// The clean-up alone: what it takes out leaves the rest of the line as the next run reads it,
// and a box it makes at the end of the file stands inside the list.
TEST(WizardRuns, CleanUpSettlesInOneRun) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"null_default_dropped_tab_behind_read", "::CMyDlg(CWnd* pParent/*=NULL*/)\t\xff"},
      {"null_default_and_blank_dropped_tab_behind_read",
       "::CMyDlg(CWnd* pParent /*=NULL*/)\t\xff"},
      // The default behind a default that goes is the next run's default: it goes as well.
      {"null_defaults_back_to_back_dropped", "ypParent/*=NULL*//*=NULL*/"},
      {"null_defaults_a_blank_apart_dropped", "CWnd* pParent/*=NULL*/ /*=NULL*/x"},
      {"dialog_box_pair_ends_the_file", std::string(30, '/') + "\n// Dialogfeld C"},
      {"dialog_box_pair_ends_the_file_behind_code", "int a;\n" + std::string(30, '/') + "\n// Dialogfeld C\n"},
      {"hint_behind_message_map_head_dropped",
       "BEGIN_MESSAGE_MAP(// HINWEIS: Der Klassen-Assistent f\xfcgt hier Zuordnungsmakros f\xfcr "
       "Nachrichten ein\nP\nEND_MESSAGE_MAP\n"},
      {"dialog_box_pair_inside_message_map",
       "BEGIN_MESSAGE_MAP(C, D)\n" + std::string(30, '/') + "\n// Dialogfeld g\n\nEND_MESSAGE_MAP()\n"},
      {"dialog_box_pair_above_null_default",
       "int a;\n" + std::string(30, '/') + "\n// Dialogfeld g\npParent /*=NULL*/)\n"},
      // The version test's condition moves right behind its new gap: two blanks inside it that
      // reach a tab stop there are read as a tab.
      {"version_test_condition_moved_right", "#if _MSC_VER  > 1000\n#pragma once\n"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, {{OPT_WIZARD_CODE, {1}}}, c.input);
}

// The "/*=NULL*/" default goes without joining the code on its two sides into one token: where
// nothing else parts them, a blank takes its place. Every default of a line goes in one run, also
// one that a tab parts from its name behind another that goes (the cut moves it left, where the
// next run reads that tab as a blank).
TEST(WizardRuns, NullDefaultTakenOutLeavesTheTokensApart) {
  const struct {
    const char* name;
    std::string input;
    const char* output;
  } cases[] = {
      {"between_names", " pParent/*=NULL*/pParent\n", " pParent pParent\n"},
      {"between_names_tab_behind", " pParent/*=NULL*/pParent\t/*=NULL*/", " pParent pParent\n"},
      {"between_name_and_number", " pParent/*=NULL*/0;\n", " pParent 0;\n"},
      {"between_name_and_paren", "CWnd* pParent/*=NULL*/);\n", "CWnd* pParent);\n"},
      {"after_a_blank", "CWnd* pParent /*=NULL*/);\n", "CWnd* pParent);\n"},
      {"after_a_blank_before_a_name", "CWnd* pParent /*=NULL*/x;\n", "CWnd* pParent x;\n"},
      {"after_a_tab_before_a_name", "CWnd* pParent\t/*=NULL*/x;\n", "CWnd* pParent\tx;\n"},
      {"behind_star_before_a_name", "CWnd *pParent/*=NULL*/x;\n", "CWnd *pParent x;\n"},
      {"two_in_a_row_before_a_name", " pParent/*=NULL*//*=NULL*/x\n", " pParent x\n"},
      {"two_in_a_row_before_a_paren", "CWnd* pParent/*=NULL*/ /*=NULL*/)\n", "CWnd* pParent)\n"},
      {"two_names_each_with_one", "f(CWnd* pParent/*=NULL*/, CWnd* xpParent\t/*=NULL*/);\n",
       "f(CWnd* pParent, CWnd* xpParent);\n"},
  };
  for (const auto& c : cases) {
    std::memset(Active, 0, sizeof(Active));
    std::memset(Parameter, 0, sizeof(Parameter));
    Active[OPT_WIZARD_CODE] = 1;
    Parameter[OPT_WIZARD_CODE][0] = 1;
    EXPECT_EQ(FormatBytes(c.name, c.input, ".c"), c.output) << c.name;
    ExpectSettlesInOneRun(c.name, {{OPT_WIZARD_CODE, {1}}}, c.input);
  }
}

// The standard OnPaint body, replaced ahead of the passes: code behind the function's closing
// brace, which the brace layout parts off in front of an open brace, leaves the body replaced
// in the first run as in the next, and stays behind the closing brace. (The replacement changes
// the code, so the settle helper's token check does not apply.)
TEST(WizardRuns, PaintBodySettlesInOneRun) {
  const std::string head =
      "void g::OnPaint()\n{\nif(IsIconic())\n{\nCPaintDC dc(this);\n"
      "SendMessage(WM_ICONERASEBKGND,(WPARAM)dc.GetSafeHdc(),0);\n"
      "int cxIcon=GetSystemMetrics(SM_CXICON);\nint cyIcon=GetSystemMetrics(SM_CYICON);\n"
      "CRect rect;\nGetClientRect(&rect);\nint x=(rect.Width()-cxIcon+1)/2;\n"
      "int y=(rect.Height()-cyIcon+1)/2;\ndc.DrawIcon(x,y,m_hIcon);\n}\n";
  const std::string body = head + "{\nCDialog::OnPaint();\n}\n";
  const std::string withElse = head + "else\n{\nCDialog::OnPaint();\n}\n";
  const struct {
    const char* name;
    std::string input;
    const char* kept;  // the code behind the closing brace, found in the output
  } cases[] = {
      {"body_without_else", body + "}\n", "}"},
      {"body_with_else", withElse + "}\n", "}"},
      {"stray_char_behind_closing_brace_above_open_brace", body + "}-\n{", "-"},
      {"control_char_behind_closing_brace_above_open_brace", body + "}\x7f\n{\n", "\x7f"},
      {"name_behind_closing_brace_above_open_brace", withElse + "}x\n{\n}\n", "x"},
      {"stray_char_behind_closing_brace", withElse + "}-\n", "}-"},
  };
  for (const auto& c : cases)
    for (const int mode : {0, 1, 2}) {
      std::memset(Active, 0, sizeof(Active));
      std::memset(Parameter, 0, sizeof(Parameter));
      Active[OPT_BRACE_MODE] = Active[OPT_WIZARD_CODE] = 1;
      Parameter[OPT_BRACE_MODE][0] = mode;
      Parameter[OPT_WIZARD_CODE][2] = 1;
      const std::string once = FormatBytes(c.name, c.input, ".c");
      EXPECT_NE(once.find("sDc.DrawIcon(iPosX,iPosY,m_hIcon);"), std::string::npos) << c.name;
      EXPECT_NE(once.find(c.kept, once.find("CDialog::OnPaint();")), std::string::npos) << c.name;
      EXPECT_EQ(FormatBytes(std::string(c.name) + "_again", once, ".c"), once)
          << c.name << " mode " << mode;
      const std::string preview = PreviewBytes(c.name, c.input, ".c");
      EXPECT_EQ(PreviewBytes(std::string(c.name) + "_again", preview, ".c"), preview)
          << c.name << " mode " << mode;
    }
}

// A body written with its braces inside its lines is looked for as the brace split of the run
// parts it: the first run writes the standard body that the next run keeps, and a function that
// is no such body is split by the split's own step, as the code below a body is. A call of
// "CPaintDCdc" is no declaration of "dc": that body is no wizard's, written either way. Code
// behind the device context's declaration is no part of the body either (it would go with it);
// a comment there is. With the hints dropped, a hint comment ending another line of the body
// counts as absent, as the drop behind the replacement takes it out; kept, it keeps the body.
TEST(WizardRuns, PaintBodyWithBracesInsideLinesSettlesInOneRun) {
  const std::string lines =
      "SendMessage(WM_ICONERASEBKGND,(WPARAM)dc.GetSafeHdc(),0);\n"
      "int cxIcon=GetSystemMetrics(SM_CXICON);\nint cyIcon=GetSystemMetrics(SM_CYICON);\n"
      "CRect rect;\nGetClientRect(&rect);\nint x=(rect.Width()-cxIcon+1)/2;\n"
      "int y=(rect.Height()-cyIcon+1)/2;\ndc.DrawIcon(x,y,m_hIcon);";
  const std::string head = "void g::OnPaint(){if(IsIconic()){CPaintDC dc(this);\n" + lines;
  const std::string hintBehindIf =
      "void g::OnPaint()\n{\nif(IsIconic()) // DDX/DDV support\n{\nCPaintDC dc(this);\n" + lines +
      "\n}\nelse\n{\nCDialog::OnPaint();\n}\n}\n";
  const struct {
    const char* name;
    std::string input;
    bool replaced;
    int hints = 0;  // the wizard clean-up's first parameter: the hints are dropped
  } cases[] = {
      {"head_and_body_on_their_lines_braces_inside", head + "}{CDialog::OnPaint();}}", true},
      {"else_inside_closing_line", head + "}else{CDialog::OnPaint();}}\n", true},
      {"code_behind_closing_brace", head + "}else{CDialog::OnPaint();}}int a;{b();}\n", true},
      {"head_line_apart_body_braces_inside",
       "void g::OnPaint()\n{if(IsIconic()){CPaintDC dc(this);\n" + lines +
           "}\nelse{CDialog::OnPaint();}\n}\nvoid h(){f();}\n",
       true},
      {"other_code_in_the_body", head + "}{CDialog::OnPaint();f();}}{g();}\n", false},
      {"comment_behind_device_context",
       "void g::OnPaint()\n{\nif(IsIconic())\n{\nCPaintDC dc(this); // for painting\n" + lines +
           "\n}\nelse\n{\nCDialog::OnPaint();\n}\n}\n",
       true},
      {"code_behind_device_context",
       "void g::OnPaint(){if(IsIconic()){CPaintDC dc(this); m_n++;\n" + lines +
           "}{CDialog::OnPaint();}}",
       false},
      {"code_and_comment_behind_device_context",
       "void g::OnPaint()\n{\nif(IsIconic())\n{\nCPaintDC dc(this); m_n++; // for painting\n" +
           lines + "\n}\nelse\n{\nCDialog::OnPaint();\n}\n}\n",
       false},
      {"type_and_name_run_together_braces_inside",
       "void g::OnPaint(){if(IsIconic()){CPaintDCdc(this);\n" + lines +
           "}{CDialog::OnPaint();}}",
       false},
      {"type_and_name_run_together",
       "void g::OnPaint()\n{\nif(IsIconic())\n{\nCPaintDCdc(this);\n" + lines +
           "\n}\nelse\n{\nCDialog::OnPaint();\n}\n}\n",
       false},
      {"head_with_more_behind_it", "void g::OnPaint()const{if(IsIconic()){CPaintDC dc(this);\n" +
           lines + "}{CDialog::OnPaint();}}\n", false},
      {"hint_behind_if_dropped", hintBehindIf, true, 1},
      {"hint_behind_if_kept", hintBehindIf, false, 0},
      {"hint_behind_head_braces_inside_dropped",
       "void g::OnPaint() // DDX/DDV support\n{if(IsIconic()){CPaintDC dc(this);\n" + lines +
           "}\nelse{CDialog::OnPaint();}\n}\n",
       true, 1},
      {"comment_behind_if_with_hints_dropped",
       "void g::OnPaint()\n{\nif(IsIconic()) // iconic\n{\nCPaintDC dc(this);\n" + lines +
           "\n}\nelse\n{\nCDialog::OnPaint();\n}\n}\n",
       false, 1},
  };
  for (const auto& c : cases)
    for (const int mode : {-1, 0, 1, 2}) {
      std::memset(Active, 0, sizeof(Active));
      std::memset(Parameter, 0, sizeof(Parameter));
      Active[OPT_SPLIT_BRACES] = Active[OPT_WIZARD_CODE] = 1;
      Active[OPT_BRACE_MODE] = mode >= 0 ? 1 : 0;
      Parameter[OPT_BRACE_MODE][0] = mode;
      Parameter[OPT_WIZARD_CODE][0] = c.hints;
      Parameter[OPT_WIZARD_CODE][2] = 1;
      const std::string once = FormatBytes(c.name, c.input, ".c");
      EXPECT_EQ(once.find("sDc.DrawIcon(iPosX,iPosY,m_hIcon);") != std::string::npos, c.replaced)
          << c.name << " mode " << mode << "\n" << once;
      EXPECT_EQ(FormatBytes(std::string(c.name) + "_again", once, ".c"), once)
          << c.name << " mode " << mode;
      const std::string preview = PreviewBytes(c.name, c.input, ".c");
      EXPECT_EQ(PreviewBytes(std::string(c.name) + "_again", preview, ".c"), preview)
          << c.name << " mode " << mode;
    }
}

// An about box written with its braces inside its lines is looked for as the brace split of the
// run parts it: the first run writes the standard call that the next run keeps. The split of
// every enum (mode 0) parts the enum line the class is told by; a box written as the patterns
// read it is replaced as it stands, and names run together are no part of the box. Nor is code
// beside the class's DoDataExchange declaration on its line, which would go with the box:
// comments behind it go with it, as the generated one does. With the hints dropped, a hint
// comment ending another line of the box (which allows no comment there) counts as absent, as
// the drop behind the replacement takes it out; kept, or another comment, it keeps the box. With
// block comments converted to line comments, an empty one ending such a line counts as absent,
// as the conversion takes it out, and a hint one as the line comment hint it becomes; a line
// holding a block comment alone counts as the empty line or comment line it becomes, which the
// box takes in as it takes comment lines, and kept a block comment it keeps the box. So does a
// star comment over lines, unless star comments are converted too: then the lines it becomes
// count as comment lines, with the code behind its "*/" a line of its own.
TEST(WizardRuns, AboutBoxWithBracesInsideLinesSettlesInOneRun) {
  const std::string wholeClass =
      "class CAboutDlg : public CDialog\n{\npublic:\n\tCAboutDlg();\n"
      "\tenum { IDD = IDD_ABOUTBOX };\nprotected:\n"
      "\tvirtual void DoDataExchange(CDataExchange* pDX);\nprotected:\n"
      "\tDECLARE_MESSAGE_MAP()\n};\nCAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD)\n{\n}\n"
      "void CAboutDlg::DoDataExchange(CDataExchange* pDX)\n{\n\tCDialog::DoDataExchange(pDX);\n}\n";
  const std::string compactClass =
      "class CAboutDlg : public CDialog{public:\n\tCAboutDlg();\n"
      "\tenum { IDD = IDD_ABOUTBOX };\nprotected:\n"
      "\tvirtual void DoDataExchange(CDataExchange* pDX);\nprotected:\n"
      "\tDECLARE_MESSAGE_MAP()};\nCAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD){}\n"
      "void CAboutDlg::DoDataExchange(CDataExchange* pDX){CDialog::DoDataExchange(pDX);}\n";
  // The whole class with its DoDataExchange declaration's line holding declaration.
  const auto classDeclaring = [&](const std::string& declaration) {
    const std::string generated = "virtual void DoDataExchange(CDataExchange* pDX);";
    std::string c = wholeClass;
    return c.replace(c.find(generated), generated.size(), declaration);
  };
  // The whole class with comment behind the first line that reads line.
  const auto classWithBehind = [&](const std::string& line, const std::string& comment) {
    std::string c = wholeClass;
    return c.insert(c.find(line) + line.size(), comment);
  };
  // The whole class with the first text from replaced by to.
  const auto classReplacing = [&](const std::string& from, const std::string& to) {
    std::string c = wholeClass;
    return c.replace(c.find(from), from.size(), to);
  };
  const std::string hint = " // DDX/DDV support";
  const std::string map = "BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)\nEND_MESSAGE_MAP()\n";
  const std::string wholeCall =
      "void CMyDlg::OnSysCommand(UINT nID, LPARAM lParam)\n{\n"
      "\tif ((nID & 0xFFF0) == IDM_ABOUTBOX)\n\t{\n\t\tCAboutDlg dlgAbout;\n"
      "\t\tdlgAbout.DoModal();\n\t}\n\telse\n\t{\n\t\tCDialog::OnSysCommand(nID, lParam);\n\t}\n}\n";
  const std::string compactCall =
      "void CMyDlg::OnSysCommand(UINT nID, LPARAM lParam){\n"
      "\tif ((nID & 0xFFF0) == IDM_ABOUTBOX){CAboutDlg dlgAbout;\n\t\tdlgAbout.DoModal();}\n"
      "\telse{CDialog::OnSysCommand(nID, lParam);}}\n";
  const std::string compactAppCall = "void CMyGerApp::OnAppAbout(){CAboutDlg aboutDlg;\n"
                                     "\taboutDlg.DoModal();}\n";
  const struct {
    const char* name;
    std::string input;
    bool replaced;       // with the split's enum modes 1 and 2, which keep the IDD enum whole
    bool replacedMode0;  // with mode 0
    int hints = 0;       // the wizard clean-up's first parameter: the hints are dropped
    bool lineComments = false;  // block comments ending a line are converted to line comments
    bool starComments = false;  // and star comments over lines too
  } cases[] = {
      {"box_as_the_patterns_read_it", wholeClass + map + wholeCall, true, true},
      {"class_braces_inside_lines", compactClass + map + wholeCall, true, false},
      {"call_braces_inside_lines", wholeClass + map + compactCall, true, true},
      {"class_and_app_call_braces_inside_lines", compactClass + map + compactAppCall, true, false},
      {"other_code_in_the_call", compactClass + map +
           "void CMyGerApp::OnAppAbout(){CAboutDlg aboutDlg;aboutDlg.DoModal();f();}\n",
       false, false},
      {"names_run_together_in_the_call", compactClass + map +
           "void CMyGerApp::OnAppAbout(){CAboutDlgaboutDlg;\n\taboutDlg.DoModal();}\n",
       false, false},
      {"comment_behind_data_exchange",
       classDeclaring("virtual void DoDataExchange(CDataExchange* pDX);    // DDX/DDV support") +
           map + wholeCall,
       true, true},
      {"comments_behind_data_exchange",
       classDeclaring("virtual void DoDataExchange(CDataExchange* pDX); /* DDX */ // DDV") + map +
           wholeCall,
       true, true},
      {"blank_in_front_of_the_pointer_star",
       classDeclaring("virtual void DoDataExchange(CDataExchange *pDX);") + map + wholeCall, true,
       true},
      {"member_behind_data_exchange",
       classDeclaring("virtual void DoDataExchange(CDataExchange* pDX); int m_n;") + map +
           wholeCall,
       false, false},
      {"declaration_and_comment_behind_data_exchange",
       classDeclaring("virtual void DoDataExchange(CDataExchange* pDX); virtual BOOL "
                      "OnInitDialog(); // DDX/DDV support") +
           map + wholeCall,
       false, false},
      {"declaration_ending_in_the_parameter_name",
       classDeclaring("virtual void DoDataExchange(CDataExchange* p); void Check(int pDX);") +
           map + wholeCall,
       false, false},
      {"hint_behind_message_map_declaration_dropped",
       classWithBehind("DECLARE_MESSAGE_MAP()", hint) + map + wholeCall, true, true, 1},
      {"hint_behind_message_map_declaration_kept",
       classWithBehind("DECLARE_MESSAGE_MAP()", hint) + map + wholeCall, false, false, 0},
      {"comment_behind_message_map_declaration_with_hints_dropped",
       classWithBehind("DECLARE_MESSAGE_MAP()", " // the map") + map + wholeCall, false, false,
       1},
      {"hint_behind_data_exchange_definition_dropped",
       classWithBehind("void CAboutDlg::DoDataExchange(CDataExchange* pDX)", hint) + map +
           wholeCall,
       true, true, 1},
      {"hint_behind_class_head_dropped",
       classWithBehind("class CAboutDlg : public CDialog", hint) + map + wholeCall, true, true,
       1},
      {"hint_behind_the_call_dropped",
       wholeClass + map + "void CMyGerApp::OnAppAbout()\n{\n\tCAboutDlg aboutDlg;" + hint +
           "\n\taboutDlg.DoModal();\n}\n",
       true, true, 1},
      {"empty_star_comment_behind_message_map_declaration_converted",
       classWithBehind("DECLARE_MESSAGE_MAP()", " /**/") + map + wholeCall, true, true, 0, true},
      {"empty_star_comment_behind_message_map_declaration_kept",
       classWithBehind("DECLARE_MESSAGE_MAP()", " /**/") + map + wholeCall, false, false, 0},
      {"star_hint_behind_message_map_declaration_converted_and_dropped",
       classWithBehind("DECLARE_MESSAGE_MAP()", " /* DDX/DDV support */") + map + wholeCall, true,
       true, 1, true},
      {"star_hint_behind_message_map_declaration_converted_and_kept",
       classWithBehind("DECLARE_MESSAGE_MAP()", " /* DDX/DDV support */") + map + wholeCall,
       false, false, 0, true},
      {"star_hint_and_empty_star_comment_behind_message_map_declaration_converted",
       classWithBehind("DECLARE_MESSAGE_MAP()", " /* DDX/DDV support */ /**/") + map +
           wholeCall,
       true, true, 1, true},
      {"star_comment_behind_message_map_declaration_converted_with_hints_dropped",
       classWithBehind("DECLARE_MESSAGE_MAP()", " /* the map */") + map + wholeCall, false,
       false, 1, true},
      {"empty_star_comment_line_in_the_class_converted",
       classWithBehind("DECLARE_MESSAGE_MAP()", "\n/**/") + map + wholeCall, true, true, 0,
       true},
      {"star_comment_line_in_the_class_converted",
       classWithBehind("DECLARE_MESSAGE_MAP()", "\n\t/* the map */") + map + wholeCall, true,
       true, 0, true},
      {"star_comment_line_in_the_class_kept",
       classWithBehind("DECLARE_MESSAGE_MAP()", "\n\t/* the map */") + map + wholeCall, false,
       false, 0},
      {"star_comment_lines_in_the_constructor_and_the_call_converted",
       classWithBehind("CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD)\n{", "\n/* */ /**/") +
           map + "void CMyGerApp::OnAppAbout()\n{\n\t/* show it */\n\tCAboutDlg aboutDlg;\n"
           "\taboutDlg.DoModal();\n}\n",
       true, true, 1, true},
      {"star_comment_over_lines_in_the_class_converted",
       classWithBehind("DECLARE_MESSAGE_MAP()", "\n\t/*\n\t * the map\n\t */") + map +
           wholeCall,
       true, true, 0, true, true},
      {"star_comment_over_lines_in_the_class_kept",
       classWithBehind("DECLARE_MESSAGE_MAP()", "\n\t/*\n\t * the map\n\t */") + map +
           wholeCall,
       false, false, 0, true},
      {"star_comment_over_lines_closing_on_the_class_end_converted",
       classReplacing("DECLARE_MESSAGE_MAP()\n};",
                      "DECLARE_MESSAGE_MAP()\n/*\n * the map\n */ };") +
           map + wholeCall,
       true, true, 0, true, true},
      {"star_comment_over_lines_with_text_beside_its_stars_kept",
       classWithBehind("DECLARE_MESSAGE_MAP()", "\n/*\n the map\n */") + map + wholeCall,
       false, false, 0, true, true},
      // The conversion reads the closing line again once it begins with the star comment that
      // stood behind the "*/": a second comment over lines converts too, a kept one keeps the box.
      {"star_comments_over_lines_one_behind_the_other_converted",
       classWithBehind("DECLARE_MESSAGE_MAP()", "\n/*\n * the map\n */ /*\n * b\n */") + map +
           wholeCall,
       true, true, 0, true, true},
      {"star_comment_over_lines_behind_a_converted_one_kept",
       classWithBehind("DECLARE_MESSAGE_MAP()", "\n/*\n * the map\n */ /*\n b\n */") + map +
           wholeCall,
       false, false, 0, true, true},
      {"bare_star_comment_over_lines_in_the_call_converted",
       wholeClass + map + "void CMyGerApp::OnAppAbout()\n{\n/*\n*/ /**/\n\tCAboutDlg aboutDlg;\n"
           "\taboutDlg.DoModal();\n}\n",
       true, true, 0, true, true},
      {"star_hint_behind_the_call_converted_and_dropped",
       wholeClass + map + "void CMyGerApp::OnAppAbout()\n{\n\tCAboutDlg aboutDlg; /* DDX/DDV "
           "support */\n\taboutDlg.DoModal();\n}\n",
       true, true, 1, true},
  };
  for (const auto& c : cases)
    for (const int enumMode : {0, 1, 2})
      for (const int mode : {-1, 0, 1, 2}) {
        std::memset(Active, 0, sizeof(Active));
        std::memset(Parameter, 0, sizeof(Parameter));
        Active[OPT_SPLIT_BRACES] = Active[OPT_WIZARD_CODE] = 1;
        Parameter[OPT_SPLIT_BRACES][0] = enumMode;
        Active[OPT_BRACE_MODE] = mode >= 0 ? 1 : 0;
        Parameter[OPT_BRACE_MODE][0] = mode;
        Parameter[OPT_WIZARD_CODE][0] = c.hints;
        Parameter[OPT_WIZARD_CODE][2] = 1;
        Active[OPT_LINE_COMMENTS] = c.lineComments ? 1 : 0;
        Parameter[OPT_LINE_COMMENTS][0] = c.starComments ? 1 : 0;
        const std::string once = FormatBytes(c.name, c.input, ".c");
        EXPECT_EQ(once.find("CDialog sDlg(IDD_ABOUTBOX);") != std::string::npos,
                  enumMode == 0 ? c.replacedMode0 : c.replaced)
            << c.name << " enum mode " << enumMode << " mode " << mode << "\n" << once;
        EXPECT_EQ(FormatBytes(std::string(c.name) + "_again", once, ".c"), once)
            << c.name << " enum mode " << enumMode << " mode " << mode;
        const std::string preview = PreviewBytes(c.name, c.input, ".c");
        EXPECT_EQ(PreviewBytes(std::string(c.name) + "_again", preview, ".c"), preview)
            << c.name << " enum mode " << enumMode << " mode " << mode;
      }
}

// The clean-up sets a dialog's "enum { IDD" line one tab in: read at another tab width, the line
// stood at another column, and its gaps behind are written as the next run reads them there.
TEST(WizardRuns, IddLineMovedInSettlesInOneRun) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"blanks_behind_name_reach_a_tab_stop", "\tenum { IDD  1"},
      {"tab_behind_value_ends_short_of_a_tab_stop", "\tenum{ IDD = IDD_ABOUT\tt"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(c.name, {{OPT_TAB_WIDTH, {3}}, {OPT_WIZARD_CODE, {1}}}, c.input);
}

// The hints that the clean-up takes out only near the top of the file (a lone "//" below a rule
// among them, the box's last rule once it is put in), the "dialog" it writes "Dialog" below
// the first line only, and the class boxes and empty lines it puts in below the first line, are
// told by how far down they stand once the file box's pass has dropped the empty lines at the top
// and put its box in, as the next run finds them.
TEST(WizardRuns, TopHintsCountFromTheLinesTheFileBoxKeeps) {
  const std::string empty9(9, '\n');
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"file_hint_below_dialog_box_pair_at_the_top",
       std::string(30, '/') + "\n// Dialogfeld g\n\n)\n" + empty9 + "//.cpp: Implementierungsdatei\n"},
      {"file_hint_below_empty_lines_at_the_top",
       "\n\n\nint a;\n" + empty9 + "\n\n\n//a.cpp : Implementierungsdatei\nint b;\n"},
      {"class_hint_below_empty_lines_at_the_top",
       "\n\n\nint a;\n\n\n\n\n\n// a.h : Schnittstelle der Klasse A\nint b;\n"},
      {"file_hint_below_empty_lines_above_a_box",
       "\n\n\n" + std::string(30, '/') + "\n// Dialogfeld g\n\n)\n" + empty9 +
           "//.cpp: Implementierungsdatei\n"},
      {"class_hint_below_empty_lines_above_a_box",
       "\n\n" + std::string(30, '/') + "\n// Dialogfeld g\n\n)\n\n// a.h : Schnittstelle der Klasse A\n"},
      {"dialog_comment_on_the_first_line", "// a dialog\nint a;\n"},
      {"dialog_hint_on_the_first_line", "// dialogfelddaten\nint a;\n"},
      {"lone_comment_on_the_first_line_above_include", "//\n#include <a>\n"},
      {"lone_comment_below_empty_lines_above_include", "\n\n//\n#include <a>\n"},
      {"lone_comment_above_empty_lines_and_ifndef", "//\n\n#ifndef X\n#define X\n#endif\n"},
      {"lone_comment_below_rule_at_the_top", "\n//*******************\n//\n#include <a>\n"},
      {"icon_member_on_the_second_line", "protected:\nHICON m_hIcon;"},
      {"class_below_lone_comment_on_the_first_line", "//\nclass C:public C"},
      {"class_below_its_comment_on_the_first_line", "// C Klasse\nclass C:public C\n"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(c.name, {{OPT_FILE_HEADER, {}}, {OPT_WIZARD_CODE, {1}}}, c.input);
}

// The empty lines the clean-up puts in behind "protected:", in front of the message map's
// declaration and in place of the icon note, and the one a hint leaves that stood behind carriage
// returns alone: behind an open parenthesis they end the run of lines continuing it for the next
// run, which lays out the lines below by their level; inside a condition the head's lines go on
// behind them.
TEST(WizardRuns, EmptyLinesPutInBehindOpenParenthesesSettleInOneRun) {
  const std::string iconNote =
      "// Beachten Sie, dass LoadIcon unter Win32 keinen nachfolgenden DestroyIcon-Aufruf "
      "ben\xf6tigt";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"message_map_declaration_behind_open_parenthesis", "(\n//}}AFX_MSG\nDECLARE_MESSAGE_MAP()\n}"},
      {"message_map_declaration_in_call", "f(a,\n//}}AFX_MSG\nDECLARE_MESSAGE_MAP()\nb,\nc);\n"},
      {"message_map_declaration_in_condition",
       "if (a &&\n//}}AFX_MSG\nDECLARE_MESSAGE_MAP()\n&& b)\nx;\n"},
      {"icon_member_behind_open_parenthesis", "(\nprotected:\nHICON m_hIcon;"},
      {"icon_member_in_call", "f(a,\nprotected:\nHICON m_hIcon;\nb(c,\nd));"},
      {"hint_behind_carriage_return_behind_open_parenthesis", "(\n\r// Set big icon\n/"},
      {"hint_behind_blank_and_carriage_return_in_call",
       "f(a,\n\t\r// Implementation\nb(c,\nd));\n"},
      // The icon note goes and leaves an empty line in its place.
      {"icon_note_behind_open_parenthesis", "(\n" + iconNote + "\nb"},
      {"icon_note_in_call", "f(a,\n" + iconNote + "\nb(c,\nd));\n"},
  };
  for (const auto& c : cases)
    for (const int mode : {0, 1, 2})
      ExpectSettlesInOneRun(c.name, {{OPT_BRACE_MODE, {mode}}, {OPT_WIZARD_CODE, {1}}}, c.input);
}

// The empty lines the clean-up takes out with a hint above them: behind an open parenthesis the
// lines below them continue it now and line up behind it, as the next run's walk lines them up.
TEST(WizardRuns, EmptyLinesTakenOutBehindOpenParenthesesSettleInOneRun) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"header_hint_behind_open_parenthesis", "(\n//.h : Header-Datei\n//\n\n/"},
      {"file_hint_in_call", "f(a,\nc,\n//.cpp : Implementierungsdatei\n//\n\nb(\nd));\n"},
      {"timer_hint_in_call",
       "f(a,\n//\t\tin unregelmäßigen Abständen geändert werde\n//\n\nb);\n"},
  };
  for (const auto& c : cases)
    for (const int mode : {0, 1, 2})
      ExpectSettlesInOneRun(c.name, {{OPT_BRACE_MODE, {mode}}, {OPT_WIZARD_CODE, {1}}}, c.input);
}

// The message map's declaration, or a line below the icon note, as the statement of a head above
// the comment in front of it: the empty line that would part them stays out, as the next run's
// condition walk would stop at it and leave the statement at the head's level.
TEST(WizardRuns, EmptyLinesKeptOutBehindHeadsSettleInOneRun) {
  const std::string iconNote =
      "// Beachten Sie, dass LoadIcon unter Win32 keinen nachfolgenden DestroyIcon-Aufruf "
      "ben\xf6tigt";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"if_with_comment", "if()//\n//}}AFX_MSG\nDECLARE_MESSAGE_MAP();\nW"},
      {"while_in_function",
       "void f()\n{\n\twhile (a)\n\t\t//}}AFX_MSG\n\t\tDECLARE_MESSAGE_MAP();\n}\n"},
      {"inner_head", "if (a)\nif (b)\n//}}AFX_MSG\nDECLARE_MESSAGE_MAP();\nx;\n"},
      // The icon note goes without leaving an empty line in its place.
      {"icon_note_below_if", "if (a)\n" + iconNote + "\nHICON m_hIcon;\n{"},
      {"icon_note_below_for_in_function",
       "void f()\n{\n\tfor (;;)\n\t" + iconNote + "\n\tx;\n}\n"},
      {"icon_note_below_condition_lines", "if (a &&\nb)\n" + iconNote + "\nx;\n"},
  };
  for (const auto& c : cases)
    for (const int mode : {0, 1, 2})
      ExpectSettlesInOneRun(c.name, {{OPT_BRACE_MODE, {mode}}, {OPT_WIZARD_CODE, {1}}}, c.input);
}

// A message map that the clean-up moves in front of the functions behind the debug block: a
// map's first line inside it is one of its lines and moves with it; a map whose parentheses do
// not close stays where it is, and so does one whose last line a function head is read across
// or one behind code that ends no statement.
TEST(WizardRuns, MessageMapSettlesInOneRun) {
  const std::string debug = "static char THIS_FILE[] = __FILE__;\n#endif\n\n";
  const std::string map = "BEGIN_MESSAGE_MAP(C, D)\nEND_MESSAGE_MAP()\n";
  // A map whose lines the call run alignment lines up as a run of calls.
  const std::string calls =
      "BEGIN_MESSAGE_MAP(CAbout, CDialog)\n\tON_COMMAND(ID_A, OnA)\nEND_MESSAGE_MAP()\n";
  const OptionSetting sections = {OPT_BRACKET_SECTIONS, {0, 2, 100, 4}};
  const struct {
    const char* name;
    bool reindented;
    std::string input;
    int braceMode = 0;
    std::vector<OptionSetting> more = {};
  } cases[] = {
      {"map_first_line_inside_map", true,
       debug + "{\nBEGIN_MESSAGE_MAP(\nBEGIN_MESSAGE_MAP(\nEND_MESSAGE_MAP\n"},
      {"map_first_line_inside_map_not_reindented", false,
       debug + "{\nBEGIN_MESSAGE_MAP(\nBEGIN_MESSAGE_MAP(\nEND_MESSAGE_MAP\n"},
      {"map_with_open_parenthesis", true, debug + "x;\n{\nBEGIN_MESSAGE_MAP(C, D\nEND_MESSAGE_MAP()\n"},
      // A last line without its "()" ends no head: moved, the map would begin the head below.
      {"map_end_without_parentheses", true,
       debug + "void C::F()\n{\n}\n\nBEGIN_MESSAGE_MAP(C, D)\nEND_MESSAGE_MAP\n"},
      // Behind code that ends no statement the map stays: moved, it would leave that code to the
      // head below, whose reading stopped at the map's last line, or take its lines out of a
      // block or a parenthesis left open above it.
      {"map_below_code_behind_a_brace", true, debug + "}X\n" + map + "{\n"},
      {"map_below_a_line_without_semicolon", true,
       debug + "void C::F()\n{\n}\n\nX\n" + map + "void C::G()\n{\n}\n"},
      {"map_inside_a_parenthesis", true, debug + "{(\n" + map + "\n)\n"},
      {"map_inside_a_block", true, debug + "{\n})\n{\n" + map},
      // Behind a debug block whose last statement is left open the lines below continue it: the
      // map stays, not put in front of them, where it would end that statement.
      {"map_below_lines_continuing_the_debug_block", true,
       "static char THIS_FILE[] = __FILE__\n#endif\n\n{\n})\n{\n}\n" + map},
      // A block opened further down reads its class back across the lines above it into that
      // statement (a definition's): in front of them the map would end it, and the next run
      // would read a function's body there (one level out, its head lines at the head's level).
      {"map_below_a_block_continuing_the_debug_block", true,
       "static char THIS_FILE[] = __FILE__\n#endif\n\n/\n{\n})\n{\n}\n" + map},
      {"map_below_a_head_continuing_the_debug_block", true,
       "static char THIS_FILE[] = __FILE__\n#endif\n\nx\ny\n{\n}\nf()\n{\n}\n" + map, 1},
      // A parenthesis left open above a body whose '}' ends the line above the map holds the
      // map's lines, which the call run alignment leaves as lines continuing it: the map stays,
      // as put in front of that parenthesis its lines would make a run of calls in the next run.
      {"map_inside_a_parenthesis_left_open_above_a_body", true, debug + "f(\n{\n}\n" + calls, 0,
       {sections}},
      {"map_inside_a_parenthesis_opened_with_a_body", true, debug + "({\n}\n\n" + calls, 1,
       {sections}},
      {"map_inside_a_parenthesis_closed_below_it", true, debug + "x = (\ny;\n{\n}\n" + calls + ")\n",
       0, {sections}},
      // Where the next run reads the indentation as written, the tab the tidy puts in front of an
      // entry that the call run alignment lined up with the map's first line moves its '(' (and
      // a comment behind it): the runs are lined up again behind the tidy, at the map's place
      // and where the map moved to.
      {"entry_lined_up_with_the_first_line", false,
       "BEGIN_MESSAGE_MAP(CAbout, CDialog)\nON_COMMAND(ID_A, OnA)\nEND_MESSAGE_MAP()\n", 0,
       {sections}},
      {"entry_lined_up_with_the_first_line_indentation_kept", true,
       "BEGIN_MESSAGE_MAP(,)\n_(,)\nEND_MESSAGE_MAP", 2, {{OPT_BRACKET_SECTIONS, {0, 0, 100, 0}}}},
      {"entries_of_other_indentation_with_comments", false,
       "BEGIN_MESSAGE_MAP(C, D)\nON_COMMAND(ID_A, OnA) // c\n  ON_COMMAND(ID_BB, OnB) /* d */\n"
       "END_MESSAGE_MAP()\n",
       0, {sections}},
      {"entry_lined_up_in_moved_map", false,
       debug + "void C::F()\n{\n}\n\n" +
           "BEGIN_MESSAGE_MAP(C, D)\nON_COMMAND(ID_A, OnA)\nEND_MESSAGE_MAP()\n",
       0, {sections}},
      // Without re-indentation a comment's continuation line keeps its written indentation in
      // its text: the map lays it one tab in as the next run reads it back, not a tab more.
      {"comment_line_inside_map", false, "BEGIN_MESSAGE_MAP(/*\n*/\nEND_MESSAGE_MAP"},
      {"comment_lines_among_entries", false,
       "BEGIN_MESSAGE_MAP(C, D)\n\tON_COMMAND(a, b)\n/* x\n  y\n*/\n\tON_COMMAND(c, d)\n"
       "END_MESSAGE_MAP()\n"},
      {"star_aligned_comment_inside_map", false,
       "BEGIN_MESSAGE_MAP(C, D)\n\t/* x\n\t * y\n\t\t */\nEND_MESSAGE_MAP()\n"},
      {"comment_opened_behind_an_entry", false,
       "BEGIN_MESSAGE_MAP(C, D)\n\tON_COMMAND(a, b) /* x\ny */ ON_COMMAND(c, d)\n"
       "END_MESSAGE_MAP()\n"},
      // A line the tidy indents anew (an entry one tab in, the first and last line at the start)
      // moves its text sideways: the blanks inside it are written for the columns they move to,
      // where the next run reads two blanks that reach a tab stop as a tab.
      {"entry_indented_by_blanks", false, "BEGIN_MESSAGE_MAP(\n  S:  n\nEND_MESSAGE_MAP"},
      {"entry_behind_tab_of_width_2", false, "BEGIN_MESSAGE_MAP(\n\tS:  n\nEND_MESSAGE_MAP", 0,
       {{OPT_TAB_WIDTH, {2}}}},
      {"entry_behind_tab_of_width_3", false, "BEGIN_MESSAGE_MAP(\n\tS:  n\nEND_MESSAGE_MAP", 0,
       {{OPT_TAB_WIDTH, {3}}}},
      {"entry_with_trailing_comment", false,
       "BEGIN_MESSAGE_MAP(\n  S:  n //  c\nEND_MESSAGE_MAP"},
      {"indented_first_line", false, "   BEGIN_MESSAGE_MAP(abc,  b)\n\tS\nEND_MESSAGE_MAP"},
      {"indented_last_line", false, "BEGIN_MESSAGE_MAP(a, b)\n\tS\n  END_MESSAGE_MAP( )   ;"},
      // A last line that the walk does not take for one (its comment follows the name at once)
      // is moved after the trailing-comment layout: its comment gets that layout again there.
      {"indented_last_line_with_comment_at_column_1", false,
       "BEGIN_MESSAGE_MAP(\n  END_MESSAGE_MAP// e", 0, {{OPT_TRAILING_COMMENTS, {1}}}},
      {"indented_last_line_with_comment_at_column_64", false,
       "BEGIN_MESSAGE_MAP(\n  END_MESSAGE_MAP// e", 0, {{OPT_TRAILING_COMMENTS, {64}}}},
      // The re-indentation lays a map's lines out behind a parenthesis left open above them and
      // encodes their comments there, where two blanks in one can reach a tab stop; the tidy
      // moves the lines back, and their comments are encoded from their text as read at the
      // columns they end at, as the next run reads them there, not from that tab.
      {"last_line_comment_behind_open_first_line", true,
       "BEGIN_MESSAGE_MAP(\nEND_MESSAGE_MAP  // e  f", 0, {{OPT_TRAILING_COMMENTS, {0}}}},
      {"last_line_comment_behind_open_first_line_brace_mode_1", true,
       "BEGIN_MESSAGE_MAP(\nEND_MESSAGE_MAP  // ee  f", 1, {{OPT_TRAILING_COMMENTS, {1}}}},
      {"last_line_block_comment_behind_open_first_line", true,
       "BEGIN_MESSAGE_MAP(\nEND_MESSAGE_MAP  /* e  f */", 0, {{OPT_TRAILING_COMMENTS, {0}}}},
      {"entry_comment_behind_open_first_line", true,
       "BEGIN_MESSAGE_MAP(\nSSS  // e  f\nEND_MESSAGE_MAP", 0, {{OPT_TRAILING_COMMENTS, {0}}}},
      {"first_line_comment_behind_open_call", true,
       "f(\nBEGIN_MESSAGE_MAP(C, D)  // e  f\nEND_MESSAGE_MAP()\n", 0,
       {{OPT_TRAILING_COMMENTS, {1}}}},
      // The column the tidy gives a comment is passed through as well where the trailing-comment
      // layout moves the comment on from there (a tab one column before a stop at the tidy's
      // column is a blank): the layout settles the comment from the text it had before the tidy.
      {"last_line_comment_laid_out_behind_tidy", true,
       "BEGIN_MESSAGE_MAP(\nEND_MESSAGE_MAP() //x   x\tg", 0, {{OPT_TRAILING_COMMENTS, {0}}}},
      {"last_line_comment_following_name_laid_out_behind_tidy", true,
       "BEGIN_MESSAGE_MAP(\nEND_MESSAGE_MAP//x\tf\tg", 0, {{OPT_TRAILING_COMMENTS, {0}}}},
      // The lines below a map that continue a parenthesis left open above it are laid out again
      // behind the tidy, with the map's lines kept as they stand: their comments keep their
      // texts too, not the encoding of the columns behind the parenthesis.
      {"comments_kept_while_lines_below_map_are_relaid", true,
       "x = g(a,\n  BEGIN_MESSAGE_MAP(C,  D) // x e x   g\nEND_MESSAGE_MAP() //f\te   g\n);\n"},
  };
  for (const auto& c : cases) {
    std::vector<OptionSetting> on = {{OPT_WIZARD_CODE, {1}}};
    if (c.reindented) on.push_back({OPT_BRACE_MODE, {c.braceMode}});
    on.insert(on.end(), c.more.begin(), c.more.end());
    ExpectSettlesInOneRun(c.name, on, c.input);
  }
}

// A box put in behind the debug block's "#endif" brings the empty line that ends the block after
// the walk passed the block, and a rule taken out between its first line and the "#endif" makes
// the block after the walk met that line: the map moves in front of the functions in this run, as
// the next run moves it. (The move reorders the code, so only the settled text and the map's
// place are told.)
TEST(WizardRuns, MapMovedBehindBoxBelowDebugBlockSettlesInOneRun) {
  const std::string debug = "static char THIS_FILE[] = __FILE__;\n#endif\n";
  const std::string map = "BEGIN_MESSAGE_MAP(C, D)\nEND_MESSAGE_MAP()\n";
  const struct {
    const char* name;
    std::string input;
    bool convertHeaders = false;
  } cases[] = {
      {"dialog_box", debug + std::string(30, '/') + "\n// Dialogfeld g\n\nvoid C::F()\n{\n}\n" + map},
      {"class_box", debug + "class C : public CDialog\n{\n};\nvoid C::F()\n{\n}\n" + map},
      {"rule_below_first_line", "static char THIS_FILE[] = __FILE__;\n" + std::string(77, '/') +
                                    "\n#endif\n\nvoid C::F()\n{\n}\n" + map},
      // The header conversion puts in the empty line above a head (or its header) right below
      // the "#endif": the map goes in behind it in this run, as the next run puts it there.
      {"converted_head", debug + "void C::F()\n{\n}\n" + map, true},
      {"converted_header", debug + "// c\nvoid C::F()\n{\n}\n" + map, true},
      {"converted_heads", debug + "void C::F()\n{\n}\nvoid C::G()\n{\n}\n" + map + "\n", true},
  };
  for (const auto& c : cases) {
    std::memset(Active, 0, sizeof(Active));
    std::memset(Parameter, 0, sizeof(Parameter));
    Active[OPT_BRACE_MODE] = 1;
    Active[OPT_WIZARD_CODE] = 1;
    Parameter[OPT_WIZARD_CODE][0] = 1;
    Active[OPT_CONVERT_HEADERS] = c.convertHeaders ? 1 : 0;
    const std::string once = FormatBytes(c.name, c.input, ".c");
    EXPECT_EQ(FormatBytes(std::string(c.name) + "_again", once, ".c"), once) << c.name;
    EXPECT_LT(once.find("BEGIN_MESSAGE_MAP"), once.find("void C::F()")) << c.name;
  }
}

// The passes behind the clean-up meet a message map's lines as it tidied them.
TEST(WizardRuns, MessageMapBehindLaterPassesSettlesInOneRun) {
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    std::string input;
  } cases[] = {
      // A name that begins with END_MESSAGE_MAP ends no map: the head compression joins it to
      // its return type, where the next run finds no map's last line.
      {"name_beginning_with_map_end_joined_to_its_type",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {0}}, {OPT_WIZARD_CODE, {1}}},
       "BEGIN_MESSAGE_MAP(}I\nEND_MESSAGE_MAPg(\n{"},
      // The header conversion's empty line above a head inside a map and the head compression's
      // join there lay out the map's lines again: the maps are tidied again behind them.
      {"empty_line_put_in_above_head_inside_map",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {0}}, {OPT_WIZARD_CODE, {1}}},
       "BEGIN_MESSAGE_MAP(;)\n{\nEND_MESSAGE_MAP"},
      // The empty line put in above the map's declaration between two lines of a head is a
      // part of that head: the header conversion finds no head starting below it, with the
      // comment above for its header (which it would write at column 0, where the next run's
      // re-indentation lines it up with the lines continuing the head).
      {"empty_line_put_in_inside_head_below_name",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {0}}, {OPT_WIZARD_CODE, {1}}},
       "U\n//}}AFX_MSG\nDECLARE_MESSAGE_MAP()\n{"},
      {"empty_line_put_in_inside_head_behind_open_parenthesis_mode_1",
       {{OPT_BRACE_MODE, {1}}, {OPT_CONVERT_HEADERS, {0}}, {OPT_WIZARD_CODE, {1}}},
       "int f(int a,\n//}}AFX_MSG\nDECLARE_MESSAGE_MAP()\n{\n}\n"},
      {"empty_line_put_in_inside_head_behind_parameters",
       {{OPT_BRACE_MODE, {0}}, {OPT_CONVERT_HEADERS, {0}}, {OPT_WIZARD_CODE, {1}}},
       "void f()\n//}}AFX_MSG\nDECLARE_MESSAGE_MAP()\n{\n}\n"},
      {"head_joined_behind_map_end_left_open",
       {{OPT_BRACE_MODE, {0}},
        {OPT_COMPRESS_FUNCTIONS, {0}},
        {OPT_WIZARD_CODE, {1}},
        {OPT_JOIN_PARAMETERS, {64, 1}}},
       "BEGIN_MESSAGE_MAP((\nEND_MESSAGE_MAP(\nM)\n()\n{"},
      // A parenthesis left open on a line inside the map goes on below its last line: the next
      // run's re-indentation lines the lines below up behind that line as it writes it, before
      // the tidy moves it, and so they stand behind the joins of the head there.
      {"head_joined_below_parenthesis_left_open_inside_map",
       {{OPT_BRACE_MODE, {0}},
        {OPT_COMPRESS_FUNCTIONS, {0}},
        {OPT_WIZARD_CODE, {100}},
        {OPT_JOIN_PARAMETERS, {64, 3}}},
       "BEGIN_MESSAGE_MAP(\n\n(\nEND_MESSAGE_MAP(\nM)\n()\n{"},
      {"head_joined_below_entry_left_open_in_namespace",
       {{OPT_BRACE_MODE, {1}},
        {OPT_COMPRESS_FUNCTIONS, {0}},
        {OPT_WIZARD_CODE, {1}},
        {OPT_JOIN_PARAMETERS, {64, 1}}},
       "namespace N {\nBEGIN_MESSAGE_MAP(A, B)\n\tON_X((\nEND_MESSAGE_MAP()\nM)\n()\n{\n}\n}\n"},
      // A map's first line read as a head's name line keeps its line: behind a joined type the
      // next run would find no map there and lay the map's lines out anew.
      {"map_first_line_below_a_type_line_kept_apart",
       {{OPT_BRACE_MODE, {0}}, {OPT_COMPRESS_FUNCTIONS, {0}}, {OPT_WIZARD_CODE, {1}}},
       "int\nBEGIN_MESSAGE_MAP(C, D)\n{\nON_X()\nEND_MESSAGE_MAP()\n"},
      // An empty line put in below a case label inside a map ends the run of lines continuing
      // the map's parenthesis, and the line below it is laid out at its level: the map's lines
      // get the tidy's layout back.
      {"empty_line_put_in_below_case_label_inside_map",
       {{OPT_BRACE_MODE, {0}}, {OPT_WIZARD_CODE, {1}}, {OPT_CASE_BLANK_LINES, {0, -4}}},
       "BEGIN_MESSAGE_MAP(\ncase 1\n)\nEND_MESSAGE_MAP"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, c.on, c.input);
}

// A call that holds a hint comment the clean-up takes out beside another line comment: the
// join, which carries one line comment, joins it in the same run.
TEST(WizardRuns, CallsJoinedBehindHintsSettleInOneRun) {
  const std::string hint = "// HINWEIS: Der Klassen-Assistent f\xfcgt hier Zuordnungsmakros f\xfcr Nachrichten ein";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"hint_at_line_end", "\nB(()" + hint + "\n//\n)\n"},
      {"hint_line", "\nf(a, // x\n\t" + hint + "\nb);\n"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(c.name, {{OPT_WIZARD_CODE, {1}}, {OPT_JOIN_CALLS, {160}}}, c.input);
}

// A head or a call that the "/*=NULL*/" default the clean-up takes out made too wide to join:
// the joins take it in the same run, as the next run's joins find it narrow enough. The head join
// there also collapses the blanks of a head on one line whose '(' the call run alignment moved,
// which the next run's alignment moves again behind its own head join.
TEST(WizardRuns, JoinsBehindNullDefaultsSettleInOneRun) {
  const struct {
    const char* name;
    std::vector<OptionSetting> joins;
    std::string input;
  } cases[] = {
      {"head_narrow_enough_without_default", {{OPT_JOIN_PARAMETERS, {64, 1}}},
       "CMyDialogWindow::CMyDialogWindow(int nValue,\n\tCWnd* pParent /*=NULL*/)\n{\n}\n"},
      {"head_behind_open_parenthesis", {{OPT_JOIN_PARAMETERS, {64, 1}}},
       "IT(CMyDlg_MESSAGEtic CMyDlg\nCMyDlg::C.yDlg(CWnd* pParent /*=NULL*/)\n{"},
      {"declaration_narrow_enough_without_default", {{OPT_JOIN_PARAMETERS, {64, 0, 0, 1}}},
       "void SetTheParentWindowOfDialog(int nValue,\n\tCWnd* pParent /*=NULL*/);\n"},
      {"member_declaration_narrow_enough_without_default", {{OPT_JOIN_CALLS, {64}}},
       "class CMyDialogWindow : public CDialog\n{\npublic:\n"
       "\tCMyDialogWindow(int nValue, int nOtherValue,\n\t\tCWnd* pParent /*=NULL*/);\n};\n"},
      {"head_in_call_run_below_default",
       {{OPT_JOIN_PARAMETERS, {64, 1}}, {OPT_BRACKET_SECTIONS, {0}}},
       "pParent /*=NULL*/\nEND_MESSAGE_MAP()\nt()\n{"},
  };
  for (const auto& c : cases) {
    std::vector<OptionSetting> on = {{OPT_BRACE_MODE, {0}}, {OPT_WIZARD_CODE, {1}}};
    on.insert(on.end(), c.joins.begin(), c.joins.end());
    ExpectSettlesInOneRun(c.name, on, c.input);
  }
}

// Hint comments that the clean-up takes out go ahead of the passes: the declaration and member
// alignment, which run before the clean-up's walk, line up the runs that a hint line stood in, or
// behind a brace whose line a hint ended, as the next run finds them. A star comment that the
// conversion makes a hint goes at once as well, and the star comment in front of it, the line's
// last then, is converted.
TEST(WizardRuns, HintsTakenOutAheadOfTheAlignmentSettleInOneRun) {
  const std::string hint = "// Konstruktion";
  const std::vector<OptionSetting> local = {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {1}}};
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    std::string input;
  } cases[] = {
      {"hint_line_inside_local_run", local, "void f()\n{\nint a;\n" + hint + "\nchar* bb;\n}\n"},
      {"hint_line_above_local_run", local, "void f()\n{\n" + hint + "\nint a;\nchar* bb;\n}\n"},
      {"indented_hint_line_above_empty_line", local,
       "void f()\n{\nint a;\n\t" + hint + "\t\r\n\nchar* bb;\n}\n"},
      {"hint_line_behind_brace_without_column",
       {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_DECLS, {0}}}, "{\n" + hint + "\ni P;"},
      {"hint_behind_inner_block_brace", local,
       "void f()\n{\nint a;\n{ " + hint + "\nchar* bb;\n}\n}\n"},
      {"hint_line_inside_global_run", {{OPT_GLOBAL_DECLS, {1}}}, "int a;\n" + hint + "\nchar* bb;\n"},
      {"hint_line_inside_struct_members", {{OPT_BRACE_MODE, {0}}, {OPT_GLOBAL_STRUCTS, {1}}},
       "struct S\n{\nint a;\n" + hint + "\nchar* bb;\n};\n"},
      {"hint_line_inside_local_struct_members", {{OPT_BRACE_MODE, {0}}, {OPT_LOCAL_STRUCTS, {1}}},
       "void f()\n{\nstruct S\n{\nint a;\n" + hint + "\nchar* bb;\n};\n}\n"},
      {"star_comment_made_hint_inside_local_run",
       {{OPT_BRACE_MODE, {0}}, {OPT_LINE_COMMENTS, {0}}, {OPT_LOCAL_DECLS, {1}}},
       "void f()\n{\nint a;\n/* Konstruktion */\nchar* bb;\n}\n"},
      {"star_comment_made_hint_inside_global_run",
       {{OPT_LINE_COMMENTS, {0}}, {OPT_GLOBAL_DECLS, {1}}},
       "int a;\n/* Konstruktion */\nchar* bb;\n"},
      {"star_comment_made_hint_behind_star_comment",
       {{OPT_BRACE_MODE, {0}}, {OPT_LINE_COMMENTS, {0}}}, "x = 1; /* a *//* Set big icon */\n"},
      {"star_comment_made_hint_behind_empty_and_star_comments",
       {{OPT_BRACE_MODE, {2}}, {OPT_LINE_COMMENTS, {1}}},
       "x = 1; /* a */ /**/ /* Set small icon */ /* Set big icon */\n"},
  };
  for (const auto& c : cases) {
    std::vector<OptionSetting> on = c.on;
    on.push_back({OPT_WIZARD_CODE, {1}});
    ExpectSettlesInOneRun(c.name, on, c.input);
  }
}

// The clean-up's walk runs behind the column alignments: a rule of slashes that it takes out, or
// a rule and a dialog's name line that it makes a box behind the line below them, leaves lines
// next to each other that stood apart, a box it puts in parts lines, and a "/*=NULL*/" default
// it takes out leaves other code on its line. The runs there are lined up again in the same run,
// as the next run's alignments find them.
TEST(WizardRuns, RunsMetAtTheWalksEditsSettleInOneRun) {
  const std::string pair = std::string(30, '/') + "\n// Dialogfeld g\n";
  const std::string rule = std::string(77, '/') + "\n";
  const OptionSetting reindent = {OPT_BRACE_MODE, {0}};
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    std::string input;
  } cases[] = {
      // The box goes behind the "," that continues the declaration above the pair.
      {"global_declarations_met_behind_box", {{OPT_GLOBAL_DECLS, {100}}}, "t a;\n" + pair + ","},
      {"global_declarations_met_at_rule",
       {{OPT_GLOBAL_DECLS, {100}}},
       "t a;\n" + rule + "long bbbb;\n"},
      {"local_declarations_met_at_rule",
       {reindent, {OPT_LOCAL_DECLS, {100}}},
       "void f()\n{\nint a;\n" + rule + "long bbbb;\nx();\n}\n"},
      {"global_assignments_met_behind_box",
       {{OPT_GLOBAL_ASSIGNS, {8, 2, 100, 4}}},
       "a = 1;\n" + pair + "bbbb = 2;\n"},
      // The box goes in between the line that followed the pair and the one below it.
      {"global_assignments_met_and_parted_by_box",
       {{OPT_GLOBAL_ASSIGNS, {8, 2, 100, 4}}},
       "a = 1;\n" + pair + "bbbb = 2;\ncc = 3;\n"},
      {"global_assignments_met_at_rule",
       {{OPT_GLOBAL_ASSIGNS, {8, 2, 100, 4}}},
       "a = 1;\n" + rule + "bbbb = 2;\n"},
      {"local_assignments_met_at_rule",
       {reindent, {OPT_LOCAL_ASSIGNS, {8, 2, 100, 4}}},
       "void f()\n{\n\ta = 1;\n" + rule + "\tbbbb = 2;\n}\n"},
      {"array_indexes_met_behind_box",
       {{OPT_ARRAY_BRACKETS, {8}}},
       "a[1] = 2;\n" + pair + "bbbb[1] = 2;\n"},
      {"array_indexes_met_at_rule",
       {{OPT_ARRAY_BRACKETS, {8}}},
       "a[1] = 2;\n" + rule + "bbbb[1] = 2;\n"},
      {"array_indexes_met_at_rule_in_body",
       {reindent, {OPT_ARRAY_BRACKETS, {8}}},
       "void f()\n{\na[1] = 2;\n" + rule + "bbbb[1] = 2;\n}\n"},
      {"struct_members_met_at_rule",
       {reindent, {OPT_GLOBAL_STRUCTS, {100}}},
       "struct S\n{\n\tint a;\n" + rule + "\tlong bbbb;\n};\n"},
      {"call_sections_met_behind_box",
       {{OPT_BRACKET_SECTIONS, {0, 2, 100, 4}}},
       "f(a, b);\n" + pair + "gggg(aaaa, b);\n"},
      {"call_sections_met_at_rule_in_body",
       {reindent, {OPT_BRACKET_SECTIONS, {0, 2, 100, 4}}},
       "void f()\n{\nf(a, b);\n" + rule + "gggg(aaaa, b);\n}\n"},
      // Without its default the line is a declaration: the block's run takes it in and ends in
      // an empty line below it, the runs at file level and in a class line its name up.
      {"local_declaration_behind_null_default", {reindent, {OPT_LOCAL_DECLS, {0}}},
       "{\nd pParent/*=NULL*/,"},
      {"local_declaration_behind_null_default_in_body", {reindent, {OPT_LOCAL_DECLS, {0}}},
       "void f()\n{\n\tCWnd* pParent /*=NULL*/;\n\ta = 1;\n}\n"},
      {"local_declaration_behind_pointer_null_default", {reindent, {OPT_LOCAL_DECLS, {0}}},
       "void f()\n{\n\tCWnd *pParent/*=NULL*/;\n\ta = 1;\n}\n"},
      {"local_declarations_met_at_null_default", {reindent, {OPT_LOCAL_DECLS, {64, 0, 8, 8}}},
       "void f()\n{\n\tint a = 1;\n\tCWnd* pParent /*=NULL*/ = 0;\n\tlong bbb = 2;\n}\n"},
      {"global_declarations_met_at_null_default", {{OPT_GLOBAL_DECLS, {64, 0, 8, 8}}},
       "int a;\nCWnd* pParent /*=NULL*/;\nlong bb;\n"},
      {"class_declarations_met_at_null_default", {{OPT_GLOBAL_DECLS, {64, 0, 8, 8}}},
       "class C\n{\n\tint a;\n\tCWnd* pParent /*=NULL*/;\n\tlong bb;\n};\n"},
  };
  for (const auto& c : cases) {
    std::vector<OptionSetting> on = c.on;
    on.push_back({OPT_WIZARD_CODE, {1}});
    ExpectSettlesInOneRun(c.name, on, c.input);
  }
}

// A file-level comment that speaks of a "dialog" is written with "Dialog": every one of them,
// and the comment as written then is met by the rules before that step, as the next run meets
// it. It may be a hint that goes, or a dialog's name line above its class; a hint that goes so
// leaves the comment line above it to be met again, whose rules look at the lines below.
TEST(WizardRuns, DialogCommentsCapitalisedSettleInOneRun) {
  const std::string cls = "\n\nclass CFoo : public CDialog\n{\n};\n";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"hint_once_capitalised_in_class", "class C\n{\n// dialogfelddaten\n};\n"},
      {"hint_once_capitalised_above_data_block",
       "class CMyDlg : public CDialog\n{\n// dialogfelddaten\n//{{AFX_DATA(CMyDlg)\n"
       "enum { IDD = 1 };\n//}}AFX_DATA\n};\n"},
      {"hint_once_capitalised_behind_blank_and_cr", "int a;\n// dialogfelddaten \r\nint b;\n"},
      {"hint_once_capitalised_inside_message_map",
       "BEGIN_MESSAGE_MAP(CMyDlg, CDialog)\n\t//{{AFX_MSG_MAP(CMyDlg)\n\t// dialogfelddaten\n"
       "\tON_WM_PAINT()\n\t//}}AFX_MSG_MAP\nEND_MESSAGE_MAP()\n"},
      {"english_hint_once_capitalised", "int a;\n// dialog Data\n"},
      {"hint_with_dialog_inside_once_capitalised",
       "int a;\n// Symbol f\xfcr dieses dialogfeld festlegen. Wird automatisch erledigt\nint b;\n"},
      {"name_line_once_capitalised", "int a;\n// CFoo dialogfeld" + cls},
      {"leading_name_line_once_capitalised", "int a;\n// dialogfeld CFoo" + cls},
      {"two_lowercase_dialogs", "int a;\n// a dialog b dialog\n"},
      {"name_line_above_hint_once_capitalised",
       "// CFoo Dialogfeld\n// dialogfelddaten" + cls},
      {"message_map_end_above_hint_once_capitalised",
       "x;\n//}}AFX_MSG\n// dialogfelddaten\nDECLARE_MESSAGE_MAP()\n};\n"},
  };
  for (const auto& c : cases) ExpectSettlesInOneRun(c.name, {{OPT_WIZARD_CODE, {1}}}, c.input);
}

// Lines that the clean-up's walk takes out below a comment line it met already, whose rules
// look at the lines below it: a message map's "//}}AFX_MSG" above its DECLARE_MESSAGE_MAP()
// gets its empty line, and a dialog's name line above an empty line and its class makes the
// class's box, in the run that takes those lines out, as the next run finds them gone.
TEST(WizardRuns, LooksBelowPastLinesTakenOutSettleInOneRun) {
  const std::string rule = std::string(77, '/') + "\n";
  const std::string pch = "// .pch ist die vorcompilierte Header-Datei\n";
  const std::string pair = std::string(30, '/') + "\n// Dialogfeld g\n";
  const std::string cls = "class CFoo : public CDialog\n{\n};\n";
  const std::string map = "x;\n//}}AFX_MSG\n";
  const std::string declare = "DECLARE_MESSAGE_MAP()\n};\n";
  const struct {
    const char* name;
    std::string input;
    int braceMode = -1;  // -1: not re-indented
  } cases[] = {
      {"name_line_above_empty_line_and_pch_hint", "// CFoo Dialogfeld\n\n" + pch + cls},
      {"name_line_above_empty_line_and_rule", "int a;\n// CFoo Dialogfeld\n\n" + rule + cls},
      {"name_line_above_rule_and_empty_line", "int a;\n// CFoo Dialogfeld\n" + rule + "\n" + cls,
       1},
      {"leading_name_line_above_pch_hint", "int a;\n// Dialogfeld CFoo\n" + pch + "\n" + cls},
      // The pair's box goes in behind the class line: the name line's box goes in above it.
      {"name_line_above_empty_line_and_box_pair", "int a;\n// CFoo Dialogfeld\n\n" + pair + cls},
      {"name_line_above_hint_once_capitalised_behind_empty_line",
       "int a;\n// CFoo Dialogfeld\n\n// dialogfelddaten\n" + cls},
      // The icon note leaves an empty line in its place.
      {"name_line_above_icon_note",
       "int a;\n// CFoo Dialogfeld\n// Beachten Sie, dass LoadIcon unter Win32 keinen "
       "nachfolgenden DestroyIcon-Aufruf benötigt\n" + cls},
      {"map_end_above_rule", map + rule + declare},
      {"map_end_above_two_rules_in_class",
       "class CFoo : public CDialog\n{\n\t//}}AFX_MSG\n\t" + rule + "\t" + rule + "\t" + declare,
       0},
      {"map_end_above_pch_hint", map + pch + declare, 2},
      {"map_end_above_box_pair", map + pair + declare},
      {"map_end_above_box_pair_in_block",
       "void f()\n{\n{\n//}}AFX_MSG\n" + pair + "DECLARE_MESSAGE_MAP()\n"},
      {"map_end_above_interval_note",
       map + "//\t\tin unregelmäßigen Abständen geändert werden\n" + declare},
      {"map_end_above_file_hint", map + "//.cpp: Implementierungsdatei\n" + declare},
      {"map_end_above_class_interface_hint",
       map + "// a.h : Schnittstelle der Klasse A\n" + declare},
  };
  for (const auto& c : cases) {
    std::vector<OptionSetting> on = {{OPT_WIZARD_CODE, {1}}};
    if (c.braceMode >= 0) on.push_back({OPT_BRACE_MODE, {c.braceMode}});
    ExpectSettlesInOneRun(c.name, on, c.input);
  }
}

// A comment line that the clean-up takes out above directives: the define layout, which runs
// before it, indents them by the code line above them, which is then the one above the comment.
TEST(WizardRuns, DirectivesBelowCommentsTakenOutSettleInOneRun) {
  const std::string hint = "//.cpp: Implementierungsdatei\n";
  const struct {
    const char* name;
    std::vector<OptionSetting> on;
    std::string input;
  } cases[] = {
      {"undef_below_file_hint_inside_block", {{OPT_DEFINES, {0}}}, "{\n" + hint + "#undef H"},
      {"defines_below_file_hint_and_empty_line", {{OPT_DEFINES, {0}}},
       "{\n" + hint + "\n#define X 1\n#undef Y\nint a;\n#define Z\n}\n"},
      // The conditional layout indents an ifdef by its level, not by the code line above it.
      {"ifdef_below_file_hint_with_conditional_layout", {{OPT_DEFINES, {0}}, {OPT_IFDEFS, {1, 1}}},
       "{\n" + hint + "#ifdef H\n#endif\n"},
  };
  for (const auto& c : cases) {
    std::vector<OptionSetting> on = c.on;
    on.push_back({OPT_WIZARD_CODE, {1}});
    ExpectSettlesInOneRun(c.name, on, c.input);
  }
}

// Comment lines that the clean-up takes out (or makes an empty line) between an else, do or enum
// and the '{' below it, or between a '}' and the while tail below it: the re-indentation of the
// next run, in the modes that put braces up behind keywords, puts the brace and the while up
// there, and so does this run behind the clean-up; the lines are laid out as that run lays them
// out, inside a function and behind an open parenthesis too.
TEST(WizardRuns, BracesBelowCommentsTakenOutSettleInOneRun) {
  const std::string pch = "//.pch ist die vorcompilierte Header-Datei\n";
  const std::string pair = std::string(30, '/') + "\n// Dialogfeld g\n";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"else_above_header_hint", "else\n" + pch + "{"},
      {"else_above_rule_of_slashes", "else\n" + std::string(77, '/') + "\n{\n}\n"},
      {"do_above_dialog_box_pair", "do\n" + pair + "{\n}\nwhile (a);\n"},
      {"else_above_icon_hint_made_empty_line",
       "else\n// Beachten Sie, dass LoadIcon unter Win32 keinen nachfolgenden "
       "DestroyIcon-Aufruf benötigt\n{\n}\n"},
      {"else_above_timer_hint_and_its_lines",
       "else\n//\t\tin unregelmäßigen Abständen geändert werden\n//\n\n{\n}\n"},
      {"else_inside_function",
       "void f()\n{\n\tif (a)\n\t\tx;\n\telse\n\t" + pch + "\t{\n\t\ty;\n\t}\n}\n"},
      {"brace_with_code_behind_it", "else\n" + pch + "{ x;\n}\n"},
      {"else_behind_open_parenthesis", "f(a,\nelse\n" + pch + "{\nx(b,\nc);\n}\n"},
      {"while_below_header_hint", "do\n{\nx;\n}\n" + pch + "while (a);\n"},
      {"while_below_header_hint_inside_function",
       "void f()\n{\n\tdo\n\t{\n\t\tx;\n\t}\n" + pch + "\twhile (a);\n}\n"},
  };
  for (const auto& c : cases)
    for (const int mode : {0, 1, 3})
      ExpectSettlesInOneRun(c.name, {{OPT_BRACE_MODE, {mode}}, {OPT_WIZARD_CODE, {1}}}, c.input);
}

// A star comment above a head that the header conversion, behind the clean-up, makes a line
// comment: the clean-up meets it as that line comment, as the next run meets it.
TEST(WizardRuns, StarCommentsAboveHeadsSettleInOneRun) {
  // Eight lines of code, and the empty line the conversion puts in below them.
  const std::string eight = "int a;\nint b;\nint c;\nint d;\nint e;\nint g;\nint h;\nint i;\n";
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"file_hint_split_off_head_line", "/*.cpp: Implementierungsdatei*/)\n{"},
      {"file_hint_below_code", "int a;\n/* foo.cpp: Implementierungsdatei */\nvoid f()\n{\n}\n"},
      {"hint_row_above_star_comment", "/* Konstruktion */\n/* f does it */\nvoid f()\n{\n}\n"},
      {"file_hint_above_empty_line", "/* foo.h : header file */\n\nvoid f(int a)\n{\n}\n"},
      // Over two lines the comment is no line comment to the clean-up: the converted hint goes
      // behind the conversion, with the bare "//" of its closing line.
      {"file_hint_over_lines_closed_on_head_line", "/*.cpp: Implementierungsdatei\n*/)\n{"},
      {"file_hint_over_lines_above_head", "/* foo.cpp : Implementierungsdatei\n */\nvoid f()\n{\n}\n"},
      {"header_hint_over_lines_above_head", "/* foo.h : header file\n*/\nvoid f()\n{\n}\n"},
      {"file_hint_over_three_lines", "/*.cpp: implementation file\nx\n*/)\n{"},
      // A later line of the comment holding the hint is made a line comment alike.
      {"file_hint_on_closing_line_on_head_line", "/*\n.cpp: Implementierungsdatei*/)\n{"},
      {"file_hint_on_middle_line", "/*\n.cpp: Implementierungsdatei\n*/)\n{"},
      {"file_hint_on_middle_line_between_text", "/*\nx\n.cpp: Implementierungsdatei\ny\n*/)\n{"},
      {"header_hint_on_closing_line_above_head", "/*\nfoo.h : header file */\nvoid f()\n{\n}\n"},
      {"file_hint_on_second_line_above_head",
       "/* foo\n   foo.cpp : Implementierungsdatei\n */\nvoid f()\n{\n}\n"},
      // So are the hints of the class (behind a file name, on the first ten rows) and of the
      // precompiled header (anywhere).
      {"class_hint_on_first_line", "/* CFoo.cpp : Implementierung der Klasse CFoo\n*/)\n{"},
      {"class_hint_on_middle_line", "/*\nCFoo.cpp : Implementierung der Klasse CFoo\n*/)\n{"},
      {"interface_hint_on_closing_line", "/*\nCFoo.h : Schnittstelle der Klasse CFoo*/)\n{"},
      {"interface_hint_on_middle_line_above_head",
       "/* x\n   CFoo.h : Schnittstelle der Klasse CFoo\n */\nvoid f()\n{\n}\n"},
      {"class_hint_below_code",
       "int a;\n/*\nCFoo.cpp : Implementierung der Klasse CFoo\n*/\nvoid f()\n{\n}\n"},
      {"class_hint_behind_short_name", "/*\nCa : Implementierung der Klasse\n*/)\n{"},
      {"class_hint_on_tenth_row",
       eight + "/* CFoo.h : Schnittstelle der Klasse CFoo\n*/\nvoid f()\n{\n}\n"},
      {"class_hint_below_tenth_row",
       eight + "/*\nCFoo.h : Schnittstelle der Klasse CFoo\n*/\nvoid f()\n{\n}\n"},
      {"class_and_file_hint",
       "/* foo.cpp : Implementierungsdatei\nCFoo.cpp : Implementierung der Klasse CFoo\n*/)\n{"},
      {"pch_hint_on_first_line", "/* stdafx.pch ist die vorcompilierte Header-Datei\n*/)\n{"},
      {"pch_hint_on_middle_line", "/*\nstdafx.pch ist die vorcompilierte Header-Datei\n*/)\n{"},
      {"pch_hint_on_closing_line_above_head",
       "/*\nstdafx.pch ist die vorcompilierte Header-Datei */\nvoid f()\n{\n}\n"},
      {"pch_hint_far_down",
       eight + eight +
           "int j;\n/*\nstdafx.pch ist die vorcompilierte Header-Datei\n*/\nvoid f()\n{\n}\n"},
  };
  for (const auto& c : cases)
    for (const int mode : {0, 1})
      ExpectSettlesInOneRun(
          c.name, {{OPT_BRACE_MODE, {mode}}, {OPT_CONVERT_HEADERS, {0}}, {OPT_WIZARD_CODE, {1}}},
          c.input);
}

// The conversion to line comments (with star comments over lines) runs ahead of the clean-up's
// walk: the lines it makes line comments of are met as line comments there, as the next run
// reads them, and the hints among them go in the first run.
TEST(WizardRuns, StarCommentsMadeLineCommentsSettleInOneRun) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"file_hint_on_first_line", "/*.cpp: Implementierungsdatei\n*/"},
      {"file_hint_above_code", "/* foo.cpp : Implementierungsdatei\n */\nint a;\n"},
      {"class_hint_above_code", "/* CFoo.h : Schnittstelle der Klasse CFoo\n*/\nint a;\n"},
      {"pch_hint_above_code", "/* .pch ist die vorcompilierte Header-Datei\n*/\nint a;\n"},
      {"file_hint_above_head", "/* foo.h : header file\n*/\nvoid f()\n{\n}\n"},
  };
  for (const auto& c : cases)
    for (const bool reindent : {false, true}) {
      std::vector<OptionSetting> on = {{OPT_LINE_COMMENTS, {1}}, {OPT_WIZARD_CODE, {1}}};
      if (reindent) on.push_back({OPT_BRACE_MODE, {0}});
      ExpectSettlesInOneRun(c.name, on, c.input);
    }
}

// A "/*=NULL*/" default the clean-up takes out moves the rest of its line left. In front of a
// ':' the line reads as a goto label then, which the next run's re-indentation writes at column 0
// with the ':' behind its name. In front of a '(' the line leaves open, the lines continuing it
// line up behind the '(' where it stands now, as the next run's walk lines them up.
TEST(WizardRuns, NullDefaultsTakenOutSettleInOneRun) {
  const struct {
    const char* name;
    int mode;
    std::string input;
  } cases[] = {
      {"tab_in_front_of_colon", 0, "pParent /*=NULL*/\t:"},
      {"label_inside_function", 0, "void f()\n{\n\tpParent /*=NULL*/ : x = 1;\n}\n"},
      {"label_inside_function_mode_1", 1, "void f()\n{\n\tpParent /*=NULL*/\t: x = 1;\n}\n"},
      {"longer_name", 0, "xpParent /*=NULL*/\t:"},
      {"two_defaults", 0, "void f()\n{\n\tpParent /*=NULL*/ /*=NULL*/ :\n}\n"},
      {"inside_open_parenthesis", 0, "void f()\n{\n\tg(a,\n\t  pParent /*=NULL*/ :\n\t  b);\n}\n"},
      {"open_paren_file_level", 0, "pParent /*=NULL*/(\nx"},
      {"open_paren_file_level_mode_1", 1, "pParent /*=NULL*/(\n\tx,\n\ty);\n"},
      {"open_paren_inside_function", 0, "void f()\n{\n\tpParent /*=NULL*/ (a,\n\t\tb);\n}\n"},
      {"open_paren_two_defaults", 0, "void f()\n{\n\tpParent /*=NULL*/ /*=NULL*/ (\n\t  a);\n}\n"},
  };
  for (const auto& c : cases)
    ExpectSettlesInOneRun(c.name, {{OPT_BRACE_MODE, {c.mode}}, {OPT_WIZARD_CODE, {1}}}, c.input);
}

}  // namespace
