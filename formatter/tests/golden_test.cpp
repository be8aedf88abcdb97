// The golden-file runner: every folder of tests/golden holds an input file (input.<ext>), the
// options of the run ("options": one line per option that is on, its name and up to four
// parameters) and the exact bytes expected in the written file ("expected") and, where it
// matters, in the preview ("expected.preview"). Adding a case is adding a folder. An options file
// whose first word is "defaults" starts from the application's default settings (brace mode 0);
// its further lines set options ("NAME p0 p1 ...": on, with the parameters given) or switch them
// off ("-NAME"). A file "name" gives the file name the input is formatted under.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine.h"
#include "formatter/formatter.h"
#include "options/option_table.h"
#include "options/options.h"

namespace fs = std::filesystem;

namespace {

const char* const kOptionNames[OPTION_COUNT] = {"OPT_IF_BLANKS",
                                                "OPT_BRACE_NEW_LINE",
                                                "OPT_UNUSED_2",
                                                "OPT_IF_BLANK_LINES",
                                                "OPT_LINE_COMMENTS",
                                                "OPT_SPLIT_BRACES",
                                                "OPT_BRACE_MODE",
                                                "OPT_LAST_RETURN",
                                                "OPT_LOCAL_DECLS",
                                                "OPT_GLOBAL_DECLS",
                                                "OPT_LOCAL_ASSIGNS",
                                                "OPT_GLOBAL_ASSIGNS",
                                                "OPT_TRAILING_COMMENTS",
                                                "OPT_INCLUDES",
                                                "OPT_DEFINES",
                                                "OPT_FUNCTION_BLANK_LINES",
                                                "OPT_FILE_HEADER",
                                                "OPT_FUNCTION_HEADERS",
                                                "OPT_CONVERT_HEADERS",
                                                "OPT_TAB_WIDTH",
                                                "OPT_IFDEFS",
                                                "OPT_IF_BRACES",
                                                "OPT_COMPRESS_FUNCTIONS",
                                                "OPT_ARRAY_BRACKETS",
                                                "OPT_BRACKET_SECTIONS",
                                                "OPT_TYPEDEF_NAME",
                                                "OPT_HEX_NUMBERS",
                                                "OPT_SPECIAL_IFS",
                                                "OPT_WIZARD_CODE",
                                                "OPT_JOIN_PARAMETERS",
                                                "OPT_DDK_HEADERS",
                                                "OPT_OLD_STYLE_PARAMETERS",
                                                "OPT_LINE_AFTER_BLOCK",
                                                "OPT_LOCAL_STRUCTS",
                                                "OPT_GLOBAL_STRUCTS",
                                                "OPT_CASE_BLANK_LINES",
                                                "OPT_FOR_HEADERS",
                                                "OPT_TURN_INC_DEC",
                                                "OPT_JOIN_CALLS",
                                                "OPT_LABEL_BLANK_LINES",
                                                "OPT_LONE_COMMENTS",
                                                "OPT_CLOSING_BLANK_LINES",
                                                "OPT_DECLARATIONS_AT_START"};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sets Active and Parameter from an options file; false on an unknown name.
bool ApplyOptions(const std::string& text, std::string& error) {
  std::memset(Active, 0, sizeof(Active));
  std::memset(Parameter, 0, sizeof(Parameter));
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name) || name[0] == '#') continue;
    if (name == "defaults") {
      LoadDefaultOptions();
      Parameter[OPT_BRACE_MODE][0] = 0;
      continue;
    }
    const bool off = name[0] == '-';
    if (off) name.erase(0, 1);
    int slot = -1;
    for (int i = 0; i < OPTION_COUNT; ++i)
      if (name == kOptionNames[i]) slot = i;
    if (slot < 0) {
      error = "unknown option " + name;
      return false;
    }
    Active[slot] = off ? 0 : 1;
    for (int k = 0; k < OPTION_PARAMETER_COUNT && (words >> Parameter[slot][k]); ++k) {
    }
  }
  return true;
}

std::vector<fs::path> GoldenCases() {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(fs::path(QF_TEST_DATA_DIR) / "golden"))
    if (entry.is_directory()) cases.push_back(entry.path());
  std::sort(cases.begin(), cases.end());
  return cases;
}

class Golden : public ::testing::TestWithParam<fs::path> {};

TEST_P(Golden, WritesExactlyTheExpectedBytes) {
  const fs::path folder = GetParam();
  fs::path input;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().stem() == "input") input = entry.path();
  ASSERT_FALSE(input.empty()) << folder;
  std::string error;
  ASSERT_TRUE(ApplyOptions(ReadBytes(folder / "options"), error)) << error;

  const fs::path work = fs::temp_directory_path() / ("qf_golden_" + folder.filename().string() + "_" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  std::string name = input.filename().string();
  if (fs::exists(folder / "name")) {
    std::istringstream given(ReadBytes(folder / "name"));
    std::getline(given, name);
  }
  const fs::path source = work / name;
  fs::copy_file(input, source);
  // The output keeps the input's name: some rewrites depend on it, also in the second run.
  const fs::path target = work / "output" / name;
  fs::create_directories(target.parent_path());

  ASSERT_EQ(FormatSourceFile(source.c_str(), target.c_str()), 0);
  // QF_WRITE_GOLDEN=1 rewrites the expected files from this run (read them before committing).
  const bool rewrite = std::getenv("QF_WRITE_GOLDEN") != nullptr;
  if (rewrite) fs::copy_file(target, folder / "expected", fs::copy_options::overwrite_existing);
  EXPECT_EQ(ReadBytes(target), ReadBytes(folder / "expected")) << folder.filename();
  if (fs::exists(folder / "expected.preview")) {
    ASSERT_EQ(FormatSourceFile(source.c_str(), nullptr), 0);
    if (rewrite)
      std::ofstream(folder / "expected.preview", std::ios::binary)
          .write(PreviewBuffer, PreviewLength);
    EXPECT_EQ(std::string(PreviewBuffer, static_cast<size_t>(PreviewLength)),
              ReadBytes(folder / "expected.preview"))
        << folder.filename();
    EXPECT_EQ(PreviewBuffer[PreviewLength], '\0');
  }
  // Formatting the result again changes nothing (it is written for tabs of the engine's width).
  if (Active[OPT_TAB_WIDTH] != 0) {
    fs::remove_all(work);
    return;
  }
  const fs::path again = work / "again" / name;
  fs::create_directories(again.parent_path());
  ASSERT_EQ(FormatSourceFile(target.c_str(), again.c_str()), 0);
  EXPECT_EQ(ReadBytes(again), ReadBytes(target)) << folder.filename();
  fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           return info.param.filename().string();
                         });

RunSettings CurrentSettings() {
  RunSettings settings;
  std::memcpy(settings.active, Active, sizeof(settings.active));
  std::memcpy(settings.parameter, Parameter, sizeof(settings.parameter));
  return settings;
}

std::set<int> StepsRun(const RunSettings& settings) {
  std::vector<int> ran;
  EXPECT_EQ(ReadSourceText("", 0), 0);
  RunPassTable(settings, &ran);
  return std::set<int>(ran.begin(), ran.end());
}

// Every step of the pass table runs in at least one golden case.
TEST(GoldenCoverage, EveryStepRunsInSomeCase) {
  std::set<int> covered;
  for (const fs::path& folder : GoldenCases()) {
    std::string error;
    ASSERT_TRUE(ApplyOptions(ReadBytes(folder / "options"), error)) << error;
    for (int step : StepsRun(CurrentSettings())) covered.insert(step);
  }
  for (int step = 1; step <= 43; ++step) EXPECT_EQ(covered.count(step), 1u) << "step " << step;
}

// A step runs only when its guard is on: with everything off nothing runs, and switching one
// option off from all-on stops a set of steps that no other option stops.
TEST(GoldenCoverage, NoStepRunsWhenItsGuardIsOff) {
  RunSettings settings{};
  EXPECT_TRUE(StepsRun(settings).empty());
  for (int& a : settings.active) a = 1;
  const std::set<int> all = StepsRun(settings);
  EXPECT_EQ(all.size(), 43u);
  std::set<int> stopped;
  for (int slot = 0; slot < OPTION_COUNT; ++slot) {
    settings.active[slot] = 0;
    const std::set<int> ran = StepsRun(settings);
    settings.active[slot] = 1;
    for (int step : all) {
      if (ran.count(step) != 0) continue;
      EXPECT_TRUE(stopped.insert(step).second) << "step " << step << " has two guards";
    }
  }
  EXPECT_EQ(stopped, all);
}

// Any int in any slot: random settings over every golden input, each run ends and reports
// success or a clean refusal.
TEST(GoldenCoverage, AnyIntSettingsEnd) {
  std::mt19937 random(20261215u);
  std::uniform_int_distribution<int> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int> small(-3, 300);
  const fs::path work = fs::temp_directory_path() / ("qf_anyint_" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  int round = 0;
  for (const fs::path& folder : GoldenCases()) {
    fs::path input;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().stem() == "input") input = entry.path();
    if (input.empty()) continue;
    for (int k = 0; k < OPTION_COUNT; ++k) {
      Active[k] = (random() & 1) != 0 ? any(random) : 0;
      for (int p = 0; p < OPTION_PARAMETER_COUNT; ++p)
        Parameter[k][p] = (random() & 1) != 0 ? any(random) : small(random);
    }
    Active[OPT_TAB_WIDTH] = 0;
    const fs::path target = work / ("out" + std::to_string(round++) + input.extension().string());
    const int result = FormatSourceFile(input.c_str(), target.c_str());
    EXPECT_TRUE(result == 0 || result == -3) << folder.filename() << " " << result;
  }
  fs::remove_all(work);
}

}  // namespace
