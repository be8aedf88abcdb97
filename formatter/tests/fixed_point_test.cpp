// Formatting output again changes nothing: every golden input (under the file name its case
// gives, where the rewrites depend on it) and every fixture file, with the application's
// default option table in each brace mode, settles in one run; ten runs in a row
// on the larger fixtures stay equal; and no written code line ends in a blank or a tab.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formatter/formatter.h"
#include "options/option_table.h"
#include "options/options.h"
#include "testsupport/files.h"

namespace fs = std::filesystem;

namespace {

struct Input {
  fs::path file;
  int braceMode;
  std::string name;  // the file name the case is formatted under ("" for "work" and its extension)
};

// The source file of a case folder ("input.c", or "input.c.in" where the build must not see it).
fs::path CaseInput(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("input.", 0) == 0) return entry.path();
  return {};
}

// The name a golden case gives its input in a file "name", or "".
std::string CaseName(const fs::path& file) {
  std::ifstream in(file.parent_path() / "name");
  std::string name;
  std::getline(in, name);
  return name;
}

std::vector<Input> Inputs() {
  std::vector<fs::path> files;
  const fs::path root(QF_TEST_DATA_DIR);
  for (const char* sub : {"golden", "golden_passes"})
    for (const auto& entry : fs::directory_iterator(root / sub))
      if (entry.is_directory() && !CaseInput(entry.path()).empty())
        files.push_back(CaseInput(entry.path()));
  for (const auto& entry : fs::directory_iterator(root / "fixtures")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<Input> inputs;
  for (const fs::path& file : files)
    for (int mode : {0, 1, 2}) inputs.push_back({file, mode, CaseName(file)});
  return inputs;
}

// The extension the engine sees: that of "x.c", and of "x.c.in" without its ".in".
std::string SourceExtension(const fs::path& file) {
  return file.extension() == ".in" ? file.stem().extension().string() : file.extension().string();
}

void ApplyDefaultTable(int braceMode) {
  std::memset(Active, 0, sizeof(Active));
  std::memset(Parameter, 0, sizeof(Parameter));
  LoadDefaultOptions();
  Active[OPT_BRACE_MODE] = 1;
  Parameter[OPT_BRACE_MODE][0] = braceMode;
}

class Runs {
 public:
  explicit Runs(const std::string& ext, const std::string& name = "")
      : dir_(fs::temp_directory_path() / ("qf_fixed_point_" + std::to_string(getpid()))),
        path_((dir_ / (name.empty() ? "work" + ext : name)).string()) {
    fs::create_directories(dir_);
  }
  ~Runs() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Formats bytes in place and returns what was written ("" with a failed run).
  std::string Format(const std::string& bytes) {
    testsupport::WriteAll(path_, bytes);
    if (FormatSourceFile(path_.c_str(), path_.c_str()) != 0) return {};
    return testsupport::ReadAll(path_);
  }

 private:
  fs::path dir_;
  std::string path_;
};

// Lines that end in a blank or a tab, apart from lines whose end may lie inside a comment or a
// literal and lines whose last character before the blanks is a backslash.
std::vector<std::string> LinesWithTrailingBlanks(const std::string& text) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t trimmed = line.find_last_not_of(" \t");
    const bool blanks = !line.empty() && (line.back() == ' ' || line.back() == '\t');
    const bool protectedEnd = line.find("//") != std::string::npos ||
                              line.find("/*") != std::string::npos ||
                              line.find("*/") != std::string::npos ||
                              line.find('"') != std::string::npos ||
                              line.find('\'') != std::string::npos ||
                              (trimmed != std::string::npos && line[trimmed] == '\\');
    if (blanks && !protectedEnd) found.push_back(line);
    start = end + 1;
  }
  return found;
}

class FixedPoint : public ::testing::TestWithParam<Input> {};

TEST_P(FixedPoint, SecondRunWithTheDefaultsChangesNothing) {
  const Input& input = GetParam();
  ApplyDefaultTable(input.braceMode);
  Runs runs(SourceExtension(input.file), input.name);
  const std::string first = runs.Format(testsupport::ReadAll(input.file.string()));
  const std::string second = runs.Format(first);
  EXPECT_EQ(second, first) << input.file.filename();
  EXPECT_EQ(LinesWithTrailingBlanks(first), std::vector<std::string>()) << input.file.filename();
}

INSTANTIATE_TEST_SUITE_P(Inputs, FixedPoint, ::testing::ValuesIn(Inputs()),
                         [](const ::testing::TestParamInfo<Input>& info) {
                           const fs::path& f = info.param.file;
                           std::string n = f.parent_path().filename().string() + "_" +
                                           f.filename().string();
                           std::replace_if(
                               n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return n + "_mode" + std::to_string(info.param.braceMode);
                         });

// A drift shows as growth: the output of ten runs in a row stays that of the first.
TEST(FixedPointRuns, TenRunsInARowStayEqual) {
  for (const char* name : {"wizard_view.cpp.in", "nested.c.in", "mfc_dialog.cpp.in"}) {
    const fs::path file = fs::path(QF_TEST_DATA_DIR) / "fixtures" / name;
    for (int mode : {0, 1, 2}) {
      ApplyDefaultTable(mode);
      Runs runs(SourceExtension(file));
      const std::string first = runs.Format(testsupport::ReadAll(file.string()));
      ASSERT_FALSE(first.empty()) << name;
      std::string last = first;
      for (int run = 2; run <= 10; ++run) {
        last = runs.Format(last);
        ASSERT_EQ(last, first) << name << " mode " << mode << " run " << run;
      }
    }
  }
}

}  // namespace

namespace {

// A label that a later pass sets apart with an empty line is seen as that empty line by the
// special-if alignment, which runs earlier: the first run aligns what the second would.
TEST(FixedPointRuns, AssignmentBelowALabelIsAlignedInTheFirstRun) {
  ApplyDefaultTable(1);
  Runs runs(".c");
  const std::string first = runs.Format("void f(int n)\n{\nagain:\n\tn--;\n\tif(n > 0)\n"
                                        "\t\tgoto again;\n}\n");
  EXPECT_NE(first.find("again:\n\n\t   n--;\n"), std::string::npos) << first;
  EXPECT_EQ(runs.Format(first), first);
}

}  // namespace
