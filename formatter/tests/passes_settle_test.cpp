// Properties of the blank-line passes, the statement rewrites, the hexadecimal notation, the
// directive layout, the head compression and the line joins over every golden input and fixture
// file: each pass alone and all of them with the application's defaults settle in one run, keep
// the code tokens (increments compared as moved, hexadecimal constants without case, leading
// zeros and suffix case, defined-tests as the ifdef forms they become), and any int as a
// parameter ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "code_tokens.h"
#include "engine.h"

namespace fs = std::filesystem;

namespace {

struct Source {
  std::string name;
  std::string path;  // a name with the input's extension: the run decides by it
  std::string text;
};

std::vector<Source> Sources() {
  std::vector<Source> sources;
  const fs::path root(QF_TEST_DATA_DIR);
  auto add = [&](const fs::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    std::string ext = file.extension().string();
    if (ext == ".in") ext = file.stem().extension().string();
    sources.push_back({name, "input" + ext,
                       std::string((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>())});
  };
  for (const char* sub : {"golden", "golden_passes"})
    for (const auto& folder : fs::directory_iterator(root / sub))
      for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path().filename().string().rfind("input.", 0) == 0)
          add(entry.path(), std::string(sub) + "/" + folder.path().filename().string());
  for (const auto& entry : fs::directory_iterator(root / "fixtures"))
    add(entry.path(), "fixtures/" + entry.path().filename().string());
  std::sort(sources.begin(), sources.end(),
            [](const Source& a, const Source& b) { return a.name < b.name; });
  return sources;
}

const std::vector<Source>& AllSources() {
  static const std::vector<Source> sources = Sources();
  return sources;
}

// How the tokens of input and output are compared.
enum Compare { SAME, INCREMENTS_MOVED, HEX_NORMALISED, BOTH, IFDEF_FORMS };

struct Setting {
  int slot;
  int p[4];
};

struct Config {
  const char* name;
  std::vector<Setting> on;
  Compare compare;
};

// The application's defaults of these passes and of the brace passes they run beside.
std::vector<Setting> Defaults(int braceMode) {
  return {{OPT_IF_BLANKS, {}},
          {OPT_BRACE_NEW_LINE, {}},
          {OPT_IF_BLANK_LINES, {1, 1, 3, 1}},
          {OPT_SPLIT_BRACES, {2}},
          {OPT_BRACE_MODE, {braceMode}},
          {OPT_LAST_RETURN, {1, 1}},
          {OPT_IF_BRACES, {}},
          {OPT_HEX_NUMBERS, {2}},
          {OPT_LINE_AFTER_BLOCK, {1}},
          {OPT_CASE_BLANK_LINES, {1, 1}},
          {OPT_FOR_HEADERS, {}},
          {OPT_TURN_INC_DEC, {}},
          {OPT_LABEL_BLANK_LINES, {1, 1}},
          {OPT_CLOSING_BLANK_LINES, {}},
          {OPT_DECLARATIONS_AT_START, {1, 0, 1}}};
}

const Setting kLevels = {OPT_BRACE_MODE, {1}};

std::vector<Config> Configs() {
  return {
      {"if_blank_lines", {{OPT_IF_BLANK_LINES, {1, 1, 3, 1}}}, SAME},
      {"if_blank_lines_brace", {{OPT_IF_BLANK_LINES, {1, 0, 1, 1}}}, SAME},
      {"if_blank_lines_code", {{OPT_IF_BLANK_LINES, {0, 1, 2, 0}}}, SAME},
      {"closing_blank_lines", {kLevels, {OPT_CLOSING_BLANK_LINES, {}}}, SAME},
      {"keyword_blanks", {{OPT_IF_BLANKS, {}}}, SAME},
      {"last_return", {kLevels, {OPT_LAST_RETURN, {1, 1}}}, SAME},
      {"line_after_block", {kLevels, {OPT_LINE_AFTER_BLOCK, {1}}}, SAME},
      {"line_after_block_mode0", {kLevels, {OPT_LINE_AFTER_BLOCK, {0}}}, SAME},
      {"case_blank_lines", {kLevels, {OPT_CASE_BLANK_LINES, {1, 1}}}, SAME},
      {"label_blank_lines", {kLevels, {OPT_LABEL_BLANK_LINES, {1, 1}}}, SAME},
      {"declarations_at_start", {{OPT_DECLARATIONS_AT_START, {1, 0, 1}}}, SAME},
      {"for_headers", {{OPT_FOR_HEADERS, {}}}, INCREMENTS_MOVED},
      {"turn_inc_dec", {{OPT_TURN_INC_DEC, {}}}, INCREMENTS_MOVED},
      {"hex_mode1", {{OPT_HEX_NUMBERS, {1}}}, HEX_NORMALISED},
      {"hex_mode2", {{OPT_HEX_NUMBERS, {2}}}, HEX_NORMALISED},
      {"join_calls", {{OPT_JOIN_CALLS, {160}}}, SAME},
      {"join_calls_narrow", {{OPT_JOIN_CALLS, {24}}}, SAME},
      {"join_calls_brace_mode1", {kLevels, {OPT_JOIN_CALLS, {160}}}, SAME},
      {"join_parameters", {kLevels, {OPT_JOIN_PARAMETERS, {160, 1, 0, 1}}}, SAME},
      {"join_parameters_narrow", {kLevels, {OPT_JOIN_PARAMETERS, {30, 1, 0, 1}}}, SAME},
      {"join_parameters_mode0", {{OPT_BRACE_MODE, {0}}, {OPT_JOIN_PARAMETERS, {160, 1, 0, 1}}},
       SAME},
      {"typedef_name", {kLevels, {OPT_TYPEDEF_NAME, {}}}, SAME},
      {"compress_functions", {kLevels, {OPT_COMPRESS_FUNCTIONS, {1, 1}}}, SAME},
      {"compress_blanks_only", {kLevels, {OPT_COMPRESS_FUNCTIONS, {1, 0}}}, SAME},
      {"compress_pointers_only", {kLevels, {OPT_COMPRESS_FUNCTIONS, {0, 1}}}, SAME},
      {"compress_return_type_only", {kLevels, {OPT_COMPRESS_FUNCTIONS, {0, 0}}}, SAME},
      {"defines", {kLevels, {OPT_DEFINES, {40}}}, SAME},
      {"ifdefs", {kLevels, {OPT_IFDEFS, {1, 1}}}, IFDEF_FORMS},
      {"includes", {kLevels, {OPT_INCLUDES, {}}}, SAME},
      {"joins_and_heads",
       {kLevels, {OPT_JOIN_CALLS, {160}}, {OPT_JOIN_PARAMETERS, {160, 1, 0, 1}},
        {OPT_COMPRESS_FUNCTIONS, {1, 1}}, {OPT_FUNCTION_BLANK_LINES, {1, 1}}},
       SAME},
      {"defaults_mode0", Defaults(0), BOTH},
      {"defaults_mode1", Defaults(1), BOTH},
      {"defaults_mode2", Defaults(2), BOTH},
  };
}

RunSettings SettingsOf(const std::vector<Setting>& on) {
  RunSettings settings = {};
  for (const Setting& s : on) {
    settings.active[s.slot] = 1;
    for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k) settings.parameter[s.slot][k] = s.p[k];
  }
  return settings;
}

// The written file of one run over text.
std::string Format(const Source& source, const std::string& text, const RunSettings& settings) {
  if (FormatText(source.path.c_str(), text.data(), text.size(), settings) != 0)
    return "(not formattable)";
  std::string image;
  std::vector<int32_t> map;
  BuildFileImage(image, map);
  return image;
}

// The tokens with every "# if defined ( X )" and "# if ! defined ( X )" written as the
// "# ifdef X" and "# ifndef X" that the ifdef layout turns them into.
std::vector<std::string> IfdefForms(const std::vector<std::string>& tokens) {
  std::vector<std::string> out;
  for (size_t k = 0; k < tokens.size(); ++k) {
    out.push_back(tokens[k]);
    if (tokens[k] != "#" || k + 5 >= tokens.size() || tokens[k + 1] != "if") continue;
    const bool negated = tokens[k + 2] == "!";
    const size_t d = k + (negated ? 3 : 2);
    if (d + 3 >= tokens.size() || tokens[d] != "defined" || tokens[d + 1] != "(" ||
        tokens[d + 3] != ")")
      continue;
    out.push_back(negated ? "ifndef" : "ifdef");
    out.push_back(tokens[d + 2]);
    k = d + 3;
  }
  return out;
}

// Tokens for the comparison: hexadecimal constants without case and leading zeros; with
// increments moved, every '+' and '-' left out and counted instead.
std::vector<std::string> Normalised(const std::string& text, Compare compare, int* plus,
                                    int* minus) {
  int balance = 0;
  std::vector<std::string> out;
  *plus = *minus = 0;
  std::vector<std::string> tokens = CodeTokens(text, &balance);
  if (compare == IFDEF_FORMS) tokens = IfdefForms(tokens);
  for (std::string token : tokens) {
    if ((compare == INCREMENTS_MOVED || compare == BOTH) && (token == "+" || token == "-")) {
      ++*(token == "+" ? plus : minus);
      continue;
    }
    if ((compare == HEX_NORMALISED || compare == BOTH) && token.size() >= 2 && token[0] == '0' &&
        (token[1] == 'x' || token[1] == 'X')) {
      for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      size_t digits = 2;
      while (digits < token.size() && token[digits] == '0') ++digits;
      token = "0x" + token.substr(digits);
    }
    out.push_back(token);
  }
  return out;
}

class Settle : public ::testing::TestWithParam<Config> {};

TEST_P(Settle, SecondRunChangesNothingAndTokensStay) {
  const Config& config = GetParam();
  const RunSettings settings = SettingsOf(config.on);
  for (const Source& source : AllSources()) {
    const std::string once = Format(source, source.text, settings);
    const std::string twice = Format(source, once, settings);
    EXPECT_EQ(twice, once) << source.name;
    int plusIn = 0, minusIn = 0, plusOut = 0, minusOut = 0;
    EXPECT_EQ(Normalised(once, config.compare, &plusOut, &minusOut),
              Normalised(source.text, config.compare, &plusIn, &minusIn))
        << source.name;
    EXPECT_EQ(plusOut, plusIn) << source.name;
    EXPECT_EQ(minusOut, minusIn) << source.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, Settle, ::testing::ValuesIn(Configs()),
                         [](const ::testing::TestParamInfo<Config>& info) {
                           return std::string(info.param.name);
                         });

// Every parameter of these options in turn set to extreme and small values beside the defaults:
// every run ends and formats.
TEST(SettleAnyInt, EveryParameterAcceptsAnyInt) {
  const int options[] = {OPT_IF_BLANK_LINES,     OPT_LAST_RETURN,         OPT_HEX_NUMBERS,
                         OPT_LINE_AFTER_BLOCK,   OPT_CASE_BLANK_LINES,    OPT_LABEL_BLANK_LINES,
                         OPT_DECLARATIONS_AT_START};
  const int values[] = {INT_MIN, -1, 0, 1, 2, 3, 4096, INT_MAX};
  for (int option : options)
    for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k)
      for (int value : values) {
        RunSettings settings = SettingsOf(Defaults(1));
        settings.parameter[option][k] = value;
        for (const Source& source : AllSources())
          EXPECT_NE(Format(source, source.text, settings), "(not formattable)")
              << source.name << " option " << option << " p" << k << " = " << value;
      }
}

// The directive layout, head compression and join options the same way, each beside the others
// at their defaults.
TEST(SettleAnyInt, LayoutAndJoinParametersAcceptAnyInt) {
  const int options[] = {OPT_DEFINES, OPT_IFDEFS, OPT_COMPRESS_FUNCTIONS, OPT_JOIN_PARAMETERS,
                         OPT_JOIN_CALLS};
  const int values[] = {INT_MIN, -1, 0, 1, 2, 160, 4096, 4097, INT_MAX};
  std::vector<Setting> on = Defaults(1);
  on.insert(on.end(), {{OPT_DEFINES, {40}},
                       {OPT_IFDEFS, {1, 1}},
                       {OPT_COMPRESS_FUNCTIONS, {1, 1}},
                       {OPT_JOIN_PARAMETERS, {160, 1, 0, 1}},
                       {OPT_JOIN_CALLS, {160}}});
  for (int option : options)
    for (int k = 0; k < OPTION_PARAMETER_COUNT; ++k)
      for (int value : values) {
        RunSettings settings = SettingsOf(on);
        settings.parameter[option][k] = value;
        for (const Source& source : AllSources())
          EXPECT_NE(Format(source, source.text, settings), "(not formattable)")
              << source.name << " option " << option << " p" << k << " = " << value;
      }
}

}  // namespace
