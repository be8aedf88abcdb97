// Golden runs of the re-indentation and brace passes (tests/golden_passes: input.<ext>.in, options
// by slot number, expected), and checks over larger fixture files (tests/fixtures): a second run
// over the output changes nothing, and the code tokens stay as they were apart
// from braces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "format_run.h"
#include "formatter/formatter.h"
#include "options/options.h"

namespace fs = std::filesystem;

namespace {

// Options files name slots by number: "<slot> [p0 [p1 [p2 [p3]]]]" per line, '#' for comments.
void ApplyOptions(const std::string& text) {
  std::memset(Active, 0, sizeof(Active));
  std::memset(Parameter, 0, sizeof(Parameter));
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    int slot = -1;
    if (!(words >> slot) || slot < 0 || slot >= OPTION_COUNT) continue;
    Active[slot] = 1;
    for (int k = 0; k < OPTION_PARAMETER_COUNT && (words >> Parameter[slot][k]); ++k) {
    }
  }
}

// The application's default table for these passes, with the given brace mode.
void ApplyDefaults(int braceMode) {
  std::memset(Active, 0, sizeof(Active));
  std::memset(Parameter, 0, sizeof(Parameter));
  for (int slot : {OPT_BRACE_NEW_LINE, OPT_SPLIT_BRACES, OPT_BRACE_MODE, OPT_IF_BRACES,
                   OPT_OLD_STYLE_PARAMETERS})
    Active[slot] = 1;
  Parameter[OPT_BRACE_MODE][0] = braceMode;
  Parameter[OPT_SPLIT_BRACES][0] = 2;
}

// Inputs are stored as <name>.<ext>.in, so that the build does not take them for sources.
std::string SourceExtension(const fs::path& stored) {
  return stored.stem().extension().string();
}

std::vector<fs::path> Folders(const char* sub) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(fs::path(QF_TEST_DATA_DIR) / sub))
    found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

class PassesGolden : public ::testing::TestWithParam<fs::path> {};

TEST_P(PassesGolden, WritesTheExpectedBytesAndSettlesOnASecondRun) {
  const fs::path folder = GetParam();
  fs::path input;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("input.", 0) == 0) input = entry.path();
  ASSERT_FALSE(input.empty()) << folder;
  ApplyOptions(ReadBytes(folder / "options"));
  const std::string name = folder.filename().string();
  const std::string ext = SourceExtension(input);
  const std::string output = FormatBytes(name, ReadBytes(input), ext);
  if (std::getenv("QF_WRITE_GOLDEN") != nullptr) WriteBytes(folder / "expected", output);
  EXPECT_EQ(output, ReadBytes(folder / "expected")) << name;
  const std::string again = FormatBytes(name + "_again", output, ext);
  EXPECT_EQ(again, output) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PassesGolden, ::testing::ValuesIn(Folders("golden_passes")),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           return info.param.filename().string();
                         });

struct FixtureRun {
  fs::path file;
  int braceMode;
};

std::vector<FixtureRun> FixtureRuns() {
  std::vector<FixtureRun> runs;
  for (const fs::path& file : Folders("fixtures"))
    for (int mode : {0, 1, 2}) runs.push_back({file, mode});
  return runs;
}

class PassesFixture : public ::testing::TestWithParam<FixtureRun> {};

TEST_P(PassesFixture, SecondRunChangesNothing) {
  const FixtureRun& run = GetParam();
  ApplyDefaults(run.braceMode);
  const std::string name = run.file.stem().stem().string() + std::to_string(run.braceMode);
  const std::string ext = SourceExtension(run.file);
  const std::string output = FormatBytes(name, ReadBytes(run.file), ext);
  const std::string again = FormatBytes(name + "_again", output, ext);
  EXPECT_EQ(again, output) << name;
}

// Apart from braces, the code tokens are those of the input; the old-style conversion is off
// here, since it moves declarations into the head on purpose.
TEST_P(PassesFixture, CodeTokensStayApartFromBraces) {
  const FixtureRun& run = GetParam();
  ApplyDefaults(run.braceMode);
  Active[OPT_OLD_STYLE_PARAMETERS] = 0;
  const std::string source = ReadBytes(run.file);
  const std::string output =
      FormatBytes(run.file.stem().stem().string() + std::to_string(run.braceMode) + "_tokens",
                  source, SourceExtension(run.file));
  int balanceIn = 0, balanceOut = 0;
  const std::vector<std::string> before = CodeTokens(source, &balanceIn);
  const std::vector<std::string> after = CodeTokens(output, &balanceOut);
  EXPECT_EQ(after, before) << run.file.filename();
  EXPECT_EQ(balanceOut, balanceIn);
}

INSTANTIATE_TEST_SUITE_P(Files, PassesFixture, ::testing::ValuesIn(FixtureRuns()),
                         [](const ::testing::TestParamInfo<FixtureRun>& info) {
                           std::string n = info.param.file.stem().string();
                           std::replace(n.begin(), n.end(), '.', '_');
                           return n + "_mode" + std::to_string(info.param.braceMode);
                         });

}  // namespace
