// The statement reader on a table of statements: its result, flags, the copy it makes and
// where it stops; its buffer bounds, and starts outside the list.
#include <string>

#include "engine_fixture.h"

namespace {

using StatementReader = EngineTest;

TEST_F(StatementReader, ReadsDeclarations) {
  const struct {
    const char* source;
    // A result of 0 does not mean an empty copy: "int a[4];" gives 0, yet "int a" is copied and
    // the stop is at the '['.
    int result;
    // Stars are counted inside the flags, one STMT_STAR_UNIT each, so "**pp" adds two units.
    unsigned flags;
    const char* copy;
    int stopLine, stopPos;
  } cases[] = {
      {"unsigned long x = 5;", 1, STMT_TYPE_WORD | STMT_AT_INITIALISER, "unsigned long x", 0, 16},
      {"char *a, *b;", 1, STMT_TYPE_WORD | STMT_STAR_UNIT | STMT_AT_COMMA, "char*a", 0, 7},
      {"return x;", 0, 0, "", 0, 0},
      {"MyType x;", 1, STMT_AT_SEMICOLON, "MyType x", 0, 8},
      {"const int **pp;", 1, STMT_TYPE_WORD | STMT_CONST | 2 * STMT_STAR_UNIT | STMT_AT_SEMICOLON,
       "const int**pp", 0, 14},
      {"register int n, m;", 1, STMT_TYPE_WORD | STMT_AUTO_REGISTER | STMT_AT_COMMA,
       "register int n", 0, 14},
      {"static int (*fp)(int);", 1,
       STMT_TYPE_WORD | STMT_FUNCTION_POINTER | STMT_AT_SEMICOLON, "static int(*fp)(int)", 0, 21},
      {"static int (a);", 1, STMT_TYPE_WORD | STMT_PAREN_DECLARATOR | STMT_AT_SEMICOLON,
       "static int(a)", 0, 14},
      {"vector<int> v;", 1, STMT_TEMPLATE | STMT_AT_SEMICOLON, "vector<int>v", 0, 13},
      {"int CFoo::x;", 0, STMT_TYPE_WORD | STMT_QUALIFIED, "int CFoo::x", 0, 11},
      {"Foo &r = x;", 0, 0, "Foo", 0, 4},
      {"Foo Bar &r = x;", 1, STMT_REFERENCE | STMT_AT_INITIALISER, "Foo Bar&r", 0, 11},
      {"int a[4];", 0, STMT_TYPE_WORD, "int a", 0, 5},
      {"unsigned long /* c */\n  x = 5;", 1, STMT_TYPE_WORD | STMT_AT_INITIALISER,
       "unsigned long x", 1, 4},
      {"int // c\n\nx;", 0, STMT_TYPE_WORD, "int ", 1, 0},
      {"// c\nint x;", 0, 0, "", 0, 0},
      {"#define A 1\n", 0, 0, "", 0, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Read(c.source), 0);
    int line = 0, pos = 0;
    // Starts with bits set, so a row passes only if the reader overwrites the flags instead of
    // adding to them.
    unsigned flags = 0xFFFF;
    // The reader writes no terminator; the zero fill is what ends the copy for EXPECT_STREQ.
    char buffer[64] = {};
    EXPECT_EQ(ReadStatement(&line, &pos, &flags, buffer, sizeof(buffer)), c.result) << c.source;
    EXPECT_EQ(flags, c.flags) << c.source;
    EXPECT_STREQ(buffer, c.copy) << c.source;
    EXPECT_EQ(line, c.stopLine) << c.source;
    EXPECT_EQ(pos, c.stopPos) << c.source;
  }
}

TEST_F(StatementReader, WritesAtMostSizeLessOneAndNoTerminator) {
  ASSERT_EQ(Read("unsigned long x = 5;"), 0);
  // A cut copy leaves the result at 1. Size 6 takes the five characters "unsig"; sizes of 1 and
  // below take none.
  for (int size : {-5, 0, 1, 2, 6}) {
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    int line = 0, pos = 0;
    unsigned flags = 0;
    EXPECT_EQ(ReadStatement(&line, &pos, &flags, buffer, size), 1) << size;
    const int written = size > 1 ? size - 1 : 0;
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(written)),
              std::string("unsigned long x").substr(0, static_cast<size_t>(written)));
    // A terminator or a write too far would replace one of these '#'.
    for (int k = written; k < 8; ++k) EXPECT_EQ(buffer[k], '#') << size;
  }
}

TEST_F(StatementReader, StartOutsideTheListGivesNothing) {
  ASSERT_EQ(Read("int x;"), 0);
  // The last start pairs the smallest int, spelled as a subtraction because its digits alone
  // overflow int, with the largest.
  const struct {
    int line, pos;
  } starts[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 7}, {-2147483647 - 1, 2147483647}};
  for (const auto& s : starts) {
    int line = s.line, pos = s.pos;
    unsigned flags = 7;
    char buffer[8] = {};
    EXPECT_EQ(ReadStatement(&line, &pos, &flags, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(flags, 0u);
    EXPECT_STREQ(buffer, "");
  }
  // The start is valid here, but without flags and buffer the result is still 0.
  int line = 0, pos = 0;
  EXPECT_EQ(ReadStatement(&line, &pos, nullptr, nullptr, 0), 0);
}

}  // namespace
