// The reader's line model: kinds, records and source line numbers, the protected pieces behind
// their markers, multi-line comments, continued literals and marker look-alikes, and the inputs
// it refuses.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "source_io.h"

namespace {

using Reader = EngineTest;

TEST_F(Reader, BuildsOneItemPerLogicalLine) {
  ASSERT_EQ(Read("#define A \\\n  1\n\nint a; // c\n/* x\n * y\n */ b;\nc;\n"), 0);
  struct Expected {
    int kind;
    const char* text;
    int sourceLine;
  };
  const Expected lines[] = {
      {LINE_PREPORZ, "#define A \\\n  1\n", 1},
      {LINE_EMPTY, "\n", 2},
      {LINE_NORMAL,
       "int a; \xb0"
       "00001\xb0",
       3},
      {LINE_NORMAL,
       "\xa7"
       "00002\xa7",
       4},
      {LINE_NORMAL,
       "\xb2"
       "00003\xb2",
       4},
      {LINE_NORMAL,
       "\xb3"
       "00004\xb3 b;",
       4},
      {LINE_NORMAL, "c;", 5},
  };
  ASSERT_EQ(LineList.GetCount(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(LineRecordAt(i)->Kind, lines[i].kind) << i;
    EXPECT_EQ(Text(i), lines[i].text) << i;
    EXPECT_EQ(LineRecordAt(i)->SourceLine, lines[i].sourceLine) << i;
    EXPECT_EQ(LineRecordAt(i)->Level, 0);
  }
  EXPECT_EQ(Protected(1), "// c");
  EXPECT_EQ(Protected(2), "/* x");
  EXPECT_EQ(Protected(3), " * y");
  EXPECT_EQ(Protected(4), " */");
  for (int k = 2; k <= 4; ++k) EXPECT_EQ(ProtectedRecordAt(k)->StarAligned, 1) << k;
  EXPECT_EQ(ProtectedRecordAt(3)->LeadingBlanks, 1);
  EXPECT_EQ(ProtectedRecordAt(2)->LeadingBlanks, 0);
}

TEST_F(Reader, ProtectsInTheOrderTheFormsAppear) {
  ASSERT_EQ(Read("c = '\"'; s = \"/* no */\"; /* a */ x; // 'q'\n"), 0);
  EXPECT_EQ(Text(0),
            "c = @00001@; s = @00002@; $00003$ x; \xb0"
            "00004\xb0");
  EXPECT_EQ(Protected(1), "'\"'");
  EXPECT_EQ(Protected(2), "\"/* no */\"");
  EXPECT_EQ(Protected(3), "/* a */");
  EXPECT_EQ(Protected(4), "// 'q'");
}

TEST_F(Reader, CommentNotStarAlignedKeepsItsRecords) {
  ASSERT_EQ(Read("/* a\n  b\n * c */\n"), 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(ProtectedRecordAt(k)->StarAligned, 0) << k;
  EXPECT_EQ(ProtectedRecordAt(2)->LeadingBlanks, 2);
}

TEST_F(Reader, ContinuedLiteralsStayInOneItem) {
  ASSERT_EQ(Read("s = \"a\\\r\n\tb\"; t;\r\nu = R\"(x\ny)\";\nv;\n"), 0);
  ASSERT_EQ(LineList.GetCount(), 3);
  EXPECT_EQ(Text(0), "s = @00001@; t;");
  EXPECT_EQ(Protected(1), "\"a\\\r\n\tb\"");
  EXPECT_EQ(Text(1), "u = R@00002@;");
  EXPECT_EQ(Protected(2), "\"(x\ny)\"");
  EXPECT_EQ(LineRecordAt(1)->SourceLine, 2);  // continuation lines do not count
  EXPECT_EQ(Text(2), "v;");
}

// Form feeds in the leading whitespace are blanks, however many: the text behind them decides
// the kind, so that the written line is read back as the same kind.
TEST_F(Reader, FormFeedsOfLeadingWhitespaceAreBlanks) {
  const struct {
    const char* input;
    int kind;
    const char* text;
  } cases[] = {
      {"\f\f#define X 1\n", LINE_PREPORZ, "  #define X 1\n"},
      {"\t\f \f#if A\n", LINE_PREPORZ, "\t   #if A\n"},
      {"\f \f int b;\n", LINE_NORMAL, "\tint b;"},
      {"\f\f\n", LINE_EMPTY, "\n"},
      {"\fx\fy;\n", LINE_NORMAL, " x\fy;"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(c.input), 0) << c.input;
    ASSERT_EQ(LineList.GetCount(), 1) << c.input;
    EXPECT_EQ(LineRecordAt(0)->Kind, c.kind) << c.input;
    EXPECT_EQ(Text(0), c.text) << c.input;
  }
}

// A CR that is not part of a line end is text, but one left at the end of a line, with only
// blanks and tabs behind it, goes with them: written back before the line end it would be read
// as part of that line end.
TEST_F(Reader, CrAtTheEndOfALineGoesWithTheTrailingBlanks) {
  const struct {
    const char* input;
    const char* text;
    const char* comment;  // the text of protected item 1, if any
  } cases[] = {
      {"#define A$\r \n", "#define A$\n", nullptr},
      {"#define A 1\r", "#define A 1\n", nullptr},
      {"#define A\r\r\n", "#define A\n", nullptr},
      {"#define A\rB\n", "#define A\rB\n", nullptr},
      {"x; // c\r \n", nullptr, "// c"},
      {"x; /* c\r*/\n", nullptr, "/* c\r*/"},
      {"x;\r\t\n", "x;", nullptr},
      {"#define A \\\r \n", "#define A \\\r \n", nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(c.input), 0) << c.input;
    if (c.text != nullptr) {
      EXPECT_EQ(Text(0), c.text) << c.input;
    }
    if (c.comment != nullptr) {
      EXPECT_EQ(Protected(1), c.comment) << c.input;
    }
  }
}

// Lines read raw (input tab width 0) keep their whitespace as it stands, but not the whitespace
// that ends them: the writer drops that, and the next run reads the line without it. So does the
// rest of a comment's last line, which is read as it stands at any width. Behind a final
// backslash the whitespace stays.
TEST_F(Reader, RawLinesDropTheWhitespaceThatEndsThem) {
  const struct {
    const char* input;
    int tabWidth;
    int line;
    const char* text;     // the text of that line item, if any
    const char* comment;  // the text of protected item 1, if any
  } cases[] = {
      {"{\ncase \t\n", 0, 1, "case", nullptr},
      {"x  =\t1; \r\n", 0, 0, "x  =\t1;", nullptr},
      {"#if  X \t\n", 0, 0, "#if  X\n", nullptr},
      {"#define A \\ \n", 0, 0, "#define A \\ \n", nullptr},
      {"x; // c \t\n", 0, 0, nullptr, "// c"},
      {"/* a\n */  y; \t\n", 0, 1, "\xB3" "00002\xB3" "  y;", nullptr},
      {"/* a\n */  y; \t\n", 4, 1, "\xB3" "00002\xB3" "  y;", nullptr},
      {"/* a\n */  y; \\ \n", 4, 1, "\xB3" "00002\xB3" "  y; \\ ", nullptr},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(c.input, c.tabWidth), 0) << c.input;
    ASSERT_GT(LineList.GetCount(), c.line) << c.input;
    if (c.text != nullptr) {
      EXPECT_EQ(Text(c.line), c.text) << c.input;
    }
    if (c.comment != nullptr) {
      EXPECT_EQ(Protected(1), c.comment) << c.input;
    }
  }
}

TEST_F(Reader, EverySigilInCodeBecomesAPiece) {
  ASSERT_EQ(Read("a$b = $12345$ + @x;\n"), 0);
  EXPECT_EQ(Text(0), "a@00001@b = @00002@ + @00003@x;");
  EXPECT_EQ(Protected(1), "$");
  EXPECT_EQ(Protected(2), "$12345$");
  EXPECT_EQ(Protected(3), "@");
  // What is left of every line: each sigil begins or ends a marker of an existing item.
  const std::string text = Text(0);
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    if (!IsSigil(text[i])) continue;
    ASSERT_GT(MarkerItemAt(text.data(), static_cast<int>(text.size()), i), 0) << i;
    i += MARKER_LENGTH - 1;
  }
}

// Only a sigil, five digits and the same sigil could be read as a marker and is kept whole; two
// sigils five other chars apart are pieces of their own, so the blanks between them stay gaps.
TEST_F(Reader, LookAlikeHoldsFiveDigitsOnly) {
  ASSERT_EQ(Read("y$a     $ $1234x$\n"), 0);
  for (int item = 1; item <= 4; ++item) EXPECT_EQ(Protected(item), "$") << item;
}

TEST_F(Reader, MarkerAccessorRefusesBadNumbers) {
  Marker(SIGIL_LITERAL, "\"x\"");
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"@00001@", 1},  {"@00002@", -1}, {"@00000@", -1},
               {"@0a001@", -1}, {"@00001$", -1}, {"@0001@", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(MarkerItemAt(c.text, static_cast<int>(std::strlen(c.text)), 0), c.expected) << c.text;
}

// Every digit place has its weight, and a char just outside '0'..'9' in any place refuses the
// marker; numbers from the count of items on name none.
TEST_F(Reader, MarkerAccessorReadsEveryDigitPlace) {
  while (ProtectedTextList.GetCount() <= 54321) Marker(SIGIL_LITERAL, "\"x\"");
  const int count = ProtectedTextList.GetCount();
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"@54321@", 54321}, {"@12345@", 12345}, {"@09876@", 9876}, {"@00010@", 10},
               {"@10000@", 10000}, {"@00100@", 100},   {"@99999@", -1},   {"@/0001@", -1},
               {"@0:001@", -1},    {"@00/01@", -1},    {"@000:1@", -1},   {"@0000/@", -1},
               {"@0000:@", -1},    {"@0\xB0" "001@", -1}, {"@00 01@", -1}};
  for (const auto& c : cases) {
    const int expected = c.expected >= count ? -1 : c.expected;
    EXPECT_EQ(MarkerItemAt(c.text, static_cast<int>(std::strlen(c.text)), 0), expected) << c.text;
  }
  // Behind code, and a marker cut short by the length.
  EXPECT_EQ(MarkerItemAt("x = @12345@;", 12, 4), 12345);
  EXPECT_EQ(MarkerItemAt("x = @12345@;", 10, 4), -1);
}

TEST_F(Reader, RefusesMoreProtectedPiecesThanMarkersCanNumber) {
  std::string many;
  for (int i = 0; i < 49999; ++i) many += "'a' 'b'\n";
  many += "'c'\n";  // 99,999 pieces
  EXPECT_EQ(Read(many), 0);
  many += "'d'\n";
  EXPECT_EQ(Read(many), -3);
}

TEST_F(Reader, ReadsLongLinesWhole) {
  const std::string line = "x = " + std::string(100000, 'a') + ";       y;";
  ASSERT_EQ(Read(line + "\n"), 0);
  ASSERT_EQ(LineList.GetCount(), 1);
  EXPECT_EQ(Text(0), "x = " + std::string(100000, 'a') + ";\t\ty;");
}

// A file is read in pieces: its lines come out as from memory across the borders between
// pieces, the line ends that are CR LF are counted as such, and a file that holds more bytes
// than the limit (one that grew behind the survey) or a zero byte is refused.
TEST_F(Reader, ReadsAFileInPiecesUpToItsLimit) {
  std::string mostlyCrLf, mostlyLf;
  for (int i = 0; mostlyCrLf.size() < 700000; ++i) {
    mostlyCrLf += "int    a" + std::to_string(i) + (i % 3 == 0 ? ";\n" : ";\r\n");
    mostlyLf += "int    a" + std::to_string(i) + (i % 3 == 0 ? ";\r\n" : ";\n");
  }
  const struct {
    const char* name;
    std::string bytes;
    size_t limit;
    int result;
    bool crlf;
  } kCases[] = {
      {"CR LF", mostlyCrLf, 1 << 30, 0, true},
      {"LF", mostlyLf, 1 << 30, 0, false},
      {"beyond the limit", mostlyLf, 300000, -3, false},
      {"zero byte", mostlyLf + '\0' + mostlyLf, 1 << 30, -3, false},
  };
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("qf_reader_pieces_" + std::to_string(getpid()) + ".c"))
                               .string();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    InputFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    SetUp();
    bool crlf = !c.crlf;
    ASSERT_EQ(ReadSourceFile(file, c.limit, &crlf), c.result);
    if (c.result != 0) continue;
    EXPECT_EQ(crlf, c.crlf);
    std::vector<std::string> fromFile;
    for (int i = 0; i < LineList.GetCount(); ++i) fromFile.push_back(Text(i));
    SetUp();
    ASSERT_EQ(ReadSourceText(c.bytes.data(), c.bytes.size()), 0);
    ASSERT_EQ(static_cast<int>(fromFile.size()), LineList.GetCount());
    for (int i = 0; i < LineList.GetCount(); ++i) ASSERT_EQ(fromFile[static_cast<size_t>(i)], Text(i)) << i;
  }
  std::remove(path.c_str());
}

}  // namespace
