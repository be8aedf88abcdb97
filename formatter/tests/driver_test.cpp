// FormatSourceFile as callers see it: results and failure roads (nothing lost, nothing written
// from a bad input), the pass table's guards, the preview's cut and the line-number map, and
// the driver's companions (defaults, dump, map release).
#include <gtest/gtest.h>
#include <platform/kernel/testing.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "formatter/formatter.h"
#include "source_io.h"

namespace fs = std::filesystem;

namespace {

class Driver : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = fs::temp_directory_path() /
           ("qf_driver_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<int32_t> Map() const {
    return std::vector<int32_t>(LineNumberMap, LineNumberMap + LineNumberMapCount);
  }
  fs::path dir_;
};

TEST_F(Driver, MissingInputChangesNothing) {
  const std::string out = Path("out.c");
  Write(out, "keep");
  EXPECT_EQ(FormatSourceFile(Path("missing.c").c_str(), out.c_str()), -1);
  EXPECT_EQ(ReadFile(out), "keep");
  EXPECT_EQ(FormatSourceFile(nullptr, out.c_str()), -1);
}

TEST_F(Driver, InputWithAZeroByteIsNotFormatted) {
  const std::string in = Path("bin.c"), out = Path("out.c");
  // At the start, and far behind the first piece that the file road reads.
  const std::string lines = [] {
    std::string text;
    while (text.size() < 700000) text += "int    a;\n";
    return text;
  }();
  for (const std::string& bytes : {std::string("int a;\0b;\n", 10), lines + '\0' + lines}) {
    Write(in, bytes);
    Write(out, "keep");
    EXPECT_EQ(FormatSourceFile(in.c_str(), out.c_str()), -3);
    EXPECT_EQ(ReadFile(out), "keep");
  }
}

TEST_F(Driver, FormatsAFileInPlace) {
  const std::string in = Path("same.c");
  Write(in, "int    a;\n");
  ASSERT_EQ(FormatSourceFile(in.c_str(), in.c_str()), 0);
  EXPECT_EQ(ReadFile(in), "int\t   a;\n");
}

// The file image goes to the target in pieces: a file of several pieces, CR LF ends and
// multi-line directives among its lines, comes out byte for byte as the whole image, and the map
// is the image's.
TEST_F(Driver, AFileOfManyWrittenPiecesIsWrittenWhole) {
  const std::string in = Path("big.c");
  std::string source;
  for (int i = 0; source.size() < 900000; ++i) {
    source += "int    value" + std::to_string(i) + " = " + std::to_string(i) + ";   // v\r\n";
    if (i % 7 == 0) source += "#define M" + std::to_string(i) + "(a) \\\r\n  (a)\r\n\r\n";
  }
  Write(in, source);
  ASSERT_EQ(FormatSourceFile(in.c_str(), in.c_str()), 0);
  const std::vector<int32_t> written = Map();
  std::string image;
  std::vector<int32_t> map;
  BuildFileImage(image, map);
  EXPECT_GT(image.size(), 3u * 256 * 1024);
  EXPECT_TRUE(ReadFile(in) == image);
  EXPECT_TRUE(written == map);
}

// The file road reads its input in pieces: a large input whose comments, literals and directives
// run over several lines all through it (so across every border between pieces), with lines
// longer than a piece among them, comes out as the same bytes formatted from memory.
TEST_F(Driver, ALargeInputReadInPiecesFormatsAsTheSameBytesFromMemory) {
  const std::string in = Path("large.cpp"), out = Path("out.cpp");
  std::string source;
  for (int i = 0; source.size() < 1500000; ++i) {
    if (i == 1000) source += "int    w = 1;   // " + std::string(600000, 'w') + "\r\n";
    if (i == 3000) source += "const char* v = \"" + std::string(300000, 'v') + "\";\n";
    const std::string n = std::to_string(i);
    source += "int    f" + n + "(int a)   /* opened\r\n   * middle " + n + "\r\n   */ {\r\n";
    source += "  const char* r = R\"x(raw " + n + "\r\nline\r\n)x\";\r\n";
    source += "  const char* s = \"cont\\\r\ninued " + n + "\";\r\n";
    source += "#define M" + n + "(a) \\\r\n    (a)\r\n";
    source += "  return a;   // c " + n + "\r\n}\r\n\r\n";
  }
  Write(in, source);
  ASSERT_EQ(FormatSourceFile(in.c_str(), out.c_str()), 0);
  const std::string fromFile = ReadFile(out);
  RunSettings settings;
  std::memcpy(settings.active, Active, sizeof(settings.active));
  std::memcpy(settings.parameter, Parameter, sizeof(settings.parameter));
  ASSERT_EQ(FormatText(in.c_str(), source.data(), source.size(), settings), 0);
  std::string image;
  std::vector<int32_t> map;
  BuildFileImage(image, map);
  EXPECT_GT(image.size(), source.size() / 2);
  EXPECT_EQ(image.find('\0'), std::string::npos);
  EXPECT_TRUE(fromFile == image);
}

// The runs share the reader's window and keep their lists' memory: files of sizes on both sides
// of the window, read one after another, each come out as their own text formatted from memory,
// with nothing of an earlier, longer file.
TEST_F(Driver, FilesReadOneAfterAnotherEachComeOutAsTheirOwnText) {
  RunSettings settings;
  std::memcpy(settings.active, Active, sizeof(settings.active));
  std::memcpy(settings.parameter, Parameter, sizeof(settings.parameter));
  const size_t sizes[] = {1300000, 600000, 5, 0, 700000, 12, 4096, 8191};
  int n = 0;
  for (const size_t size : sizes) {
    SCOPED_TRACE(size);
    std::string source;
    for (int i = 0; source.size() < size; ++i)
      source += "int    v" + std::to_string(n) + "_" + std::to_string(i) + " = " +
                std::to_string(i) + ";\n";
    source.resize(size);
    const std::string in = Path(("in" + std::to_string(n++) + ".c").c_str());
    Write(in, source);
    ASSERT_EQ(FormatSourceFile(in.c_str(), in.c_str()), 0);
    ASSERT_EQ(FormatText(in.c_str(), source.data(), source.size(), settings), 0);
    std::string image;
    std::vector<int32_t> map;
    BuildFileImage(image, map);
    EXPECT_TRUE(ReadFile(in) == image);
  }
}

// A file shorter than the reader's window is read into it once and formatted from there, a
// longer one is read in pieces: on both sides of that border every input comes out as the same
// bytes formatted from memory, its line ends counted alike, and a zero byte in its last byte
// still keeps it from being formatted.
TEST_F(Driver, InputsAroundTheWindowSizeFormatAsFromMemory) {
  struct Case {
    const char* name;
    size_t size;
    const char* lineEnd;
    bool zeroAtEnd;
  };
  const Case kCases[] = {
      {"one byte short, LF", kInputWindow - 1, "\n", false},
      {"one byte short, CR LF", kInputWindow - 1, "\r\n", false},
      {"window size, LF", kInputWindow, "\n", false},
      {"window size, CR LF", kInputWindow, "\r\n", false},
      {"one byte more, CR LF", kInputWindow + 1, "\r\n", false},
      {"one byte short, zero byte", kInputWindow - 1, "\n", true},
      {"window size, zero byte", kInputWindow, "\n", true},
      {"one byte more, zero byte", kInputWindow + 1, "\n", true},
  };
  RunSettings settings;
  std::memcpy(settings.active, Active, sizeof(settings.active));
  std::memcpy(settings.parameter, Parameter, sizeof(settings.parameter));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string source;
    for (int i = 0; source.size() < c.size; ++i)
      source += "int    w" + std::to_string(i) + " = 1;   /* c */" + c.lineEnd;
    source.resize(c.size);
    if (c.zeroAtEnd) source.back() = '\0';
    const std::string in = Path("in.c"), out = Path("out.c");
    Write(in, source);
    Write(out, "keep");
    if (c.zeroAtEnd) {
      EXPECT_EQ(FormatSourceFile(in.c_str(), out.c_str()), -3);
      EXPECT_EQ(ReadFile(out), "keep");
      continue;
    }
    ASSERT_EQ(FormatSourceFile(in.c_str(), out.c_str()), 0);
    ASSERT_EQ(FormatText(in.c_str(), source.data(), source.size(), settings), 0);
    std::string image;
    std::vector<int32_t> map;
    BuildFileImage(image, map);
    EXPECT_TRUE(ReadFile(out) == image);
    EXPECT_EQ(image.find("\r\n") != std::string::npos, std::string(c.lineEnd) == "\r\n");
  }
}

// A file whose first read fails (the process's own memory, unmapped at offset 0) is not
// formatted, however short it claims to be.
TEST_F(Driver, AFailedReadWritesNothing) {
  const std::string out = Path("out.c");
  Write(out, "keep");
  EXPECT_EQ(FormatSourceFile("/proc/self/mem", out.c_str()), -1);
  EXPECT_EQ(ReadFile(out), "keep");
}

TEST_F(Driver, FailedWriteKeepsTheTargetAndLeavesNoTemporaryFile) {
  const std::string in = Path("in.c"), out = Path("out.c");
  Write(in, std::string(200000, 'x') + "\n");
  Write(out, "original");
  LineNumberMapCount = 0;
  ASSERT_EQ(FormatSourceFile(in.c_str(), out.c_str()), 0);
  const int32_t count = LineNumberMapCount;
  Write(out, "original");
  SetWriteFaultForTesting(1000, ENOSPC);
  EXPECT_EQ(FormatSourceFile(in.c_str(), out.c_str()), -2);
  SetWriteFaultForTesting(-1, 0);
  EXPECT_EQ(ReadFile(out), "original");
  EXPECT_EQ(LineNumberMapCount, count);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2);
  // A folder that may not be written: the output cannot be created.
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
  if (::access(dir_.c_str(), W_OK) != 0) {
    EXPECT_EQ(FormatSourceFile(in.c_str(), Path("new.c").c_str()), -2);
  }
}

TEST_F(Driver, MapHasOneEntryPerWrittenLine) {
  const std::string in = Path("map.c"), out = Path("out.c");
  Write(in, "a;\n#define X \\\n  1\n\ns = \"x\\\ny\";\nb;\n");
  ASSERT_EQ(FormatSourceFile(in.c_str(), out.c_str()), 0);
  EXPECT_EQ(ReadFile(out), "a;\n#define X \\\n  1\n\ns = \"x\\\ny\";\nb;\n");
  EXPECT_EQ(Map(), (std::vector<int32_t>{1, 2, 2, 3, 4, 4, 5}));
  // A shorter run clears the entries behind its own.
  Write(in, "c;\n");
  ASSERT_EQ(FormatSourceFile(in.c_str(), nullptr), 0);
  EXPECT_EQ(Map(), (std::vector<int32_t>{1}));
  EXPECT_EQ(LineNumberMap[1], 0);
  FreeLineNumberMap();
  EXPECT_EQ(LineNumberMap, nullptr);
  EXPECT_EQ(LineNumberMapCount, 0);
}

TEST_F(Driver, PreviewIsCutBeforeTheFirstLineBehindTheMark) {
  const std::string in = Path("big.c");
  const std::string line(99, 'x');  // written as 101 bytes with CR LF
  std::string source;
  const int lines = PREVIEW_CUT_MARK / 101 + 50;
  for (int i = 0; i < lines; ++i) source += line + "\n";
  Write(in, source);
  ASSERT_EQ(FormatSourceFile(in.c_str(), nullptr), 0);
  const int written = PREVIEW_CUT_MARK / 101 + 1;  // the first line that starts behind the mark
  EXPECT_EQ(PreviewLength, written * 101);
  EXPECT_EQ(PreviewBuffer[PreviewLength], '\0');
  ASSERT_EQ(LineNumberMapCount, lines);
  EXPECT_EQ(LineNumberMap[written - 1], written);
  EXPECT_EQ(LineNumberMap[written], 0);  // not reached
  EXPECT_EQ(LineNumberMap[lines - 1], 0);
}

TEST_F(Driver, PreviewNeverOverrunsItsBuffer) {
  const std::string in = Path("huge.c");
  Write(in, "a;\n" + std::string(PREVIEW_BUFFER_SIZE, 'y') + "\nb;\n");
  ASSERT_EQ(FormatSourceFile(in.c_str(), nullptr), 0);
  EXPECT_EQ(std::string(PreviewBuffer, static_cast<size_t>(PreviewLength)), "a;\r\n");
  EXPECT_EQ(Map(), (std::vector<int32_t>{1, 0, 0}));
}

TEST_F(Driver, PassTableRunsEachStepUnderItsGuard) {
  const struct {
    int slot;
    std::vector<int> steps;
  } cases[] = {
      {OPT_IF_BLANKS, {1}},
      {OPT_BRACE_NEW_LINE, {3, 4}},
      {OPT_BRACE_MODE, {9}},
      {OPT_ARRAY_BRACKETS, {17, 23}},
      {OPT_WIZARD_CODE, {31, 38}},
      {OPT_TAB_WIDTH, {}},
      {OPT_UNUSED_2, {}},
      {OPT_OLD_STYLE_PARAMETERS, {}},
      {OPT_CLOSING_BLANK_LINES, {43}},
  };
  for (const auto& c : cases) {
    RunSettings settings = {};
    settings.active[c.slot] = 1;
    std::vector<int> ran;
    RunPassTable(settings, &ran);
    EXPECT_EQ(ran, c.steps) << c.slot;
  }
  RunSettings all = {};
  for (int i = 0; i < OPTION_COUNT; ++i) all.active[i] = 1;
  std::vector<int> ran;
  RunPassTable(all, &ran);
  ASSERT_EQ(ran.size(), 43u);
  for (int i = 0; i < 43; ++i) EXPECT_EQ(ran[i], i + 1);
}

TEST_F(Driver, DefaultsLeaveTheirExceptionsAlone) {
  Active[OPT_TAB_WIDTH] = 0;
  Active[OPT_TYPEDEF_NAME] = 7;
  Parameter[OPT_IF_BLANK_LINES][3] = 42;
  SetDefaultOptions();
  EXPECT_EQ(Active[OPT_IF_BLANKS], 1);
  EXPECT_EQ(Active[OPT_UNUSED_2], 0);
  EXPECT_EQ(Active[OPT_TAB_WIDTH], 0);
  EXPECT_EQ(Active[OPT_TYPEDEF_NAME], 7);
  EXPECT_EQ(Parameter[OPT_IF_BLANK_LINES][2], 3);
  EXPECT_EQ(Parameter[OPT_IF_BLANK_LINES][3], 42);
  EXPECT_EQ(Parameter[OPT_LOCAL_ASSIGNS][2], 1000000);
  EXPECT_EQ(Parameter[OPT_TAB_WIDTH][0], 8);
}

TEST_F(Driver, FormatsWithEveryOptionOnAndAnyParameters) {
  const std::string in = Path("all.c"), out = Path("out.c");
  Write(in, "int f(int a)\n{\n\treturn a;   /* x */\n}\n");
  for (int i = 0; i < OPTION_COUNT; ++i) {
    Active[i] = 1;
    for (int k = 0; k < 4; ++k) Parameter[i][k] = (i % 3 == 0) ? -2147483647 - 1 : 2147483647;
  }
  Parameter[OPT_TAB_WIDTH][0] = -5;  // counts as 4
  EXPECT_EQ(FormatSourceFile(in.c_str(), out.c_str()), 0);
  const std::string frame = "//" + std::string(77, '*') + "\n";
  EXPECT_EQ(ReadFile(out), frame + "//*\n//*\n//*\t\tall.c\n//*\n//*\n" + frame + "\n\n\n\n" + frame +
                               "//*\n//*\t\tf\n//*\n" + frame +
                               "//\n//\ta\t:\n//\tReturns\nint f(int a)\n{\n\nreturn a;\t// x\n}\n");
}

TEST_F(Driver, KeepIndentWordsOnlyForSomeHeaders) {
  const struct {
    const char* name;
    int words;
  } cases[] = {{"libRARY_x.H", 42}, {"library.hpp", 0}, {"other.h", 0}};
  for (const auto& c : cases) {
    const std::string in = Path(c.name);
    Write(in, "x;\n");
    ASSERT_EQ(FormatSourceFile(in.c_str(), nullptr), 0);
    EXPECT_EQ(KeepIndentKeywords.GetCount(), c.words) << c.name;
  }
  for (int i = 1; i < KeepIndentKeywords.GetCount(); ++i)
    EXPECT_LT(std::strcmp(KeepIndentKeywords.TextAt(i - 1), KeepIndentKeywords.TextAt(i)), 0);
}

TEST_F(Driver, DumpsTheLineTable) {
  const std::string in = Path("dump.c"), dump = Path("dump.txt");
  Write(in, "a; // c\n\n#if X\n");
  ASSERT_EQ(FormatSourceFile(in.c_str(), nullptr), 0);
  ASSERT_EQ(DumpLineTable(dump.c_str()), 0);
  EXPECT_EQ(ReadFile(dump),
            "/*NORMAL    0  NULL       1*/a; \xb0"
            "00001\xb0\n"
            "/*EMPTY     0  NULL       2*/\n"
            "/*PREPORZ   0  NULL       3*/#if X\n");
  EXPECT_EQ(DumpLineTable(Path("no/such/dir/x.txt").c_str()), -2);
}

}  // namespace

namespace {

// The file keeps the line end most of its lines have; no written line ends in blanks or tabs
// outside comments and literals, and a backslash keeps the blanks behind it.
struct LineEndCase {
  const char* name;
  const char* input;
  const char* expected;
};

const LineEndCase kLineEndCases[] = {
    {"lf_stays_lf", "a;\n\n#if X\nb;\n", "a;\n\n#if X\nb;\n"},
    {"crlf_stays_crlf", "a;\r\n\r\n#if X\r\nb;\r\n", "a;\r\n\r\n#if X\r\nb;\r\n"},
    {"mixed_takes_the_majority_lf", "a;\r\nb;\nc;\n", "a;\nb;\nc;\n"},
    {"a_tie_takes_crlf", "a;\r\nb;\n", "a;\r\nb;\r\n"},
    {"no_line_end_gets_lf", "a;", "a;\n"},
    {"last_line_gets_the_files_kind", "a;\r\nb;", "a;\r\nb;\r\n"},
    {"trailing_blanks_go", "a;  \t\n#if X \t\n", "a;\n#if X\n"},
    {"literal_keeps_its_blanks", "b = \"x\\\n  \";\n", "b = \"x\\\n  \";\n"},
    {"backslash_keeps_its_blanks", "#define A 1 \\  \nint b;\n", "#define A 1 \\  \nint b;\n"},
    {"continued_literal_keeps_inner_ends", "s = \"x\\\r\ny\";\nt;\n",
     "s = \"x\\\r\ny\";\nt;\n"},
    // A CR left in front of an LF would be read back as part of the line end.
    {"directive_literal_drops_cr_before_lf", "a;\n#define A \"x\r", "a;\n#define A \"x\n"},
    {"directive_comment_drops_crs_before_lf", "a;\n#if X // c\r\r\nb;\n",
     "a;\n#if X // c\nb;\n"},
    {"line_comment_drops_crs_before_line_end", "a; // c\r\r\nb;\nc;\n", "a; // c\nb;\nc;\n"},
};


}  // namespace

TEST_F(Driver, LineEndsAndTrailingBlanksAsTheFileHasThem) {
  for (const LineEndCase& c : kLineEndCases) {
    const std::string in = Path("ends.c"), out = Path("ends_out.c");
    Write(in, c.input);
    ASSERT_EQ(FormatSourceFile(in.c_str(), out.c_str()), 0) << c.name;
    EXPECT_EQ(ReadFile(out), c.expected) << c.name;
  }
}

TEST_F(Driver, PreviewKeepsCrLfWithoutTrailingBlanks) {
  const std::string in = Path("preview.c");
  Write(in, "a;  \n\n#if X \nb;\n");
  ASSERT_EQ(FormatSourceFile(in.c_str(), nullptr), 0);
  EXPECT_EQ(std::string(PreviewBuffer, static_cast<size_t>(PreviewLength)),
            "a;\r\n\r\n#if X\nb;\r\n");
}

// One process formats many files with many settings one after another (the batch run, the
// preview): a run's output depends on its input and settings alone, never on what ran before it.
// Every input goes through every setting twice, the second time in the reverse order, so behind
// other inputs, settings and roads (file or preview, taken in turn) than the first time; the large
// input is read in pieces and grows the lists that later runs reuse.
TEST_F(Driver, ARunComesOutTheSameWhateverRanBefore) {
  struct Setting {
    const char* name;
    void (*apply)();
  };
  static const Setting kSettings[] = {
      {"engine defaults, brace mode 0, tab width 8", [] {
         SetDefaultOptions();
         Active[OPT_TAB_WIDTH] = 1;
       }},
      {"engine defaults, brace mode 2, narrow joins and defines, tab width 2", [] {
         SetDefaultOptions();
         Parameter[OPT_BRACE_MODE][0] = 2;
         Parameter[OPT_JOIN_CALLS][0] = 40;
         Parameter[OPT_JOIN_PARAMETERS][0] = 30;
         Parameter[OPT_DEFINES][0] = 12;
         Parameter[OPT_COMPRESS_FUNCTIONS][0] = 0;
         Active[OPT_TAB_WIDTH] = 1;
         Parameter[OPT_TAB_WIDTH][0] = 2;
       }},
      {"engine defaults, brace mode 1, wide joins and defines, whitespace as read", [] {
         SetDefaultOptions();
         Parameter[OPT_BRACE_MODE][0] = 1;
         Parameter[OPT_JOIN_CALLS][0] = 4096;
         Parameter[OPT_DEFINES][0] = 100;
         Parameter[OPT_COMPRESS_FUNCTIONS][1] = 0;
         Active[OPT_TAB_WIDTH] = 1;
         Parameter[OPT_TAB_WIDTH][0] = 0;
       }},
      {"every option on, extreme parameters", [] {
         for (int i = 0; i < OPTION_COUNT; ++i) {
           Active[i] = 1;
           for (int k = 0; k < 4; ++k) Parameter[i][k] = i % 2 == 0 ? 3 : 2147483647;
         }
       }},
      {"every option off", [] {}},
  };
  std::vector<std::pair<std::string, std::string>> inputs;  // file name, text
  for (const auto& entry : fs::directory_iterator(fs::path(QF_TEST_DATA_DIR) / "fixtures")) {
    std::string name = entry.path().filename().string();
    name.resize(name.size() - 3);  // without ".in"
    inputs.emplace_back(name, ReadFile(entry.path().string()));
  }
  std::sort(inputs.begin(), inputs.end());
  std::string large;
  for (size_t k = 0; large.size() < 260 * 1024; ++k) large += inputs[k % inputs.size()].second;
  inputs.emplace_back("large.cpp", large);

  const auto format = [&](size_t input, size_t setting, bool preview) {
    std::memset(Active, 0, sizeof(Active));
    std::memset(Parameter, 0, sizeof(Parameter));
    kSettings[setting].apply();
    const std::string in = Path(inputs[input].first.c_str());
    const std::string out = Path("output");
    Write(in, inputs[input].second);
    EXPECT_EQ(FormatSourceFile(in.c_str(), preview ? nullptr : out.c_str()), 0);
    return preview ? std::string(PreviewBuffer, static_cast<size_t>(PreviewLength))
                   : ReadFile(out);
  };
  const size_t settings = std::size(kSettings);
  std::vector<std::string> first(inputs.size() * settings);
  for (size_t c = 0; c < first.size(); ++c)
    first[c] = format(c / settings, c % settings, c % 2 == 0);
  for (size_t c = first.size(); c-- > 0;)
    EXPECT_TRUE(format(c / settings, c % settings, c % 2 == 0) == first[c])
        << inputs[c / settings].first << ", " << kSettings[c % settings].name;
}
