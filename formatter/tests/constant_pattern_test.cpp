// The read-once patterns of the passes must answer as the matcher does: every pattern of the
// wizard tables and of the passes against the lines of the fixtures and a few made-up texts, in
// whole and prefix mode; and the plain run they look for first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "constant_pattern.h"
#include "wizard_tables.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Patterns() {
  std::vector<std::string> all = {
      "void\\_\\w::OnPaint()",
      "BEGIN_MESSAGE_MAP(\\.CAboutDlg\\.,\\.CDialog\\.)",
      "class\\_CAboutDlg\\.:\\.public\\_CDialog",
      "if\\.(\\.(\\.nID\\.&\\.0xFFF0\\.)\\.==\\.IDM_ABOUTBOX\\.)",
      "void\\_CMyGerApp\\.::\\.OnAppAbout\\.()",
      "pragma\\_once*",
      "#\\.endif*",
      "define\\_*AFX_STDAFX_H_*",
      "define\\_WINVER\\_0*",
      "\\.ASSERT(IDM_ABOUTBOX < 0xF000);",
      "enum\\.{\\.IDD\\.",
      "HICON\\_m_hIcon\\.;",
      "class\\_\\w\\.:\\.public\\_\\w\\.",
      "//\\_\\w\\_Dialogfeld\\.",
      "//\\_Dialogfeld\\_\\w\\.",
      "BEGIN_MESSAGE_MAP\\.(",
      "\\.#\\.ifdef\\__DEBUG\\.\\n",
      "\\.static\\_char\\_THIS_FILE\\.[\\.]\\.=\\.__FILE__\\.;\\.",
      "#\\.if\\__MSC_VER\\.>\\.\\w\\.",
      // escapes that end the search for a plain run, stars, wild chars, a lone backslash
      "ab?de", "*OnPaint*", "On\\*Paint", "x\\(ab)Paint", "\\[ab]void", "Paint\\", "\\nvoid",
      "", "*", "void", "vo\\.id",
  };
  for (const char* const* table : {PaintBodyPatterns, AboutMapPatterns, AboutClassPatterns,
                                    AboutCallPatternsA, AboutCallPatternsB, WizardCommentRows})
    for (const char* const* row = table; *row != nullptr; ++row) all.push_back(*row);
  return all;
}

std::vector<std::string> Texts() {
  std::vector<std::string> all = {
      "", "void", "void CView::OnPaint()", "void  CView::OnPaint()", "voidCView::OnPaint()",
      "abxde", "abde", "On*Paint", "OnPaint", "xabPaint", "xPaint", "avoid", "Paint\\",
      "#  endif // AFX", "pragma once", "// CMyView Dialogfeld", "// Dialogfeld CMyView  ",
      "static char THIS_FILE[] = __FILE__;", "#if _MSC_VER > 1000", "class CA : public CB",
      "if ((nID & 0xFFF0) == IDM_ABOUTBOX)", "\tASSERT(IDM_ABOUTBOX < 0xF000);",
  };
  for (const auto& entry : fs::directory_iterator(fs::path(QF_TEST_DATA_DIR) / "fixtures")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      all.push_back(line + "\n");
      const size_t code = line.find_first_not_of(" \t");
      if (code != std::string::npos) all.push_back(line.substr(code));
    }
  }
  return all;
}

TEST(ConstantPattern, AnswersAsTheMatcher) {
  const std::vector<std::string> texts = Texts();
  int matches = 0;
  for (const std::string& p : Patterns()) {
    const ConstantPattern pattern(p.c_str());
    const int length = static_cast<int>(p.size());
    for (const std::string& t : texts) {
      const int n = static_cast<int>(t.size());
      const bool whole = PatternMatch(p.c_str(), length, t.data(), n, 0) == 0;
      ASSERT_EQ(pattern.Whole(t), whole) << p << " / " << t;
      ASSERT_EQ(pattern.Prefix(t), PatternMatch(p.c_str(), length, t.data(), n, PM_PREFIX))
          << p << " / " << t;
      matches += whole ? 1 : 0;
    }
  }
  EXPECT_GT(matches, 100);  // the table meets texts that it matches, not only misses
}

TEST(ConstantPattern, LooksForTheLongestPlainRun) {
  const struct {
    const char* pattern;
    const char* run;
  } cases[] = {
      {"void\\_\\w::OnPaint()", "::OnPaint()"},
      {"ab?cde*f", "cde"},
      {"//\\_\\w\\_Dialogfeld\\.", "Dialogfeld"},
      {"On\\*Paint", "Paint"},
      {"ab\\(x)longer", "ab"},  // a set: the run search ends there
      {"short\\nlonger", "short"},
      {"Paint\\", "Paint"},
      {"*?\\_", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LongestPlainRun(c.pattern), c.run) << c.pattern;
}

}  // namespace
