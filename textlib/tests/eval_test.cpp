// Tests of the expression evaluators: tables of texts with value, status and characters consumed
// for the three value types, each run on 8-bit and 16-bit text; division by zero, conditionals,
// the nesting limit, the name callback and the primary readers.
#include "textlib/eval.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "text_buffers.h"

namespace {

using textlib_test::ExactText;
using textlib_test::Widen;

constexpr int kAll = -1;  // the whole text is consumed

// A text with the value and status it gives and the characters it consumes.
template <class V>
struct Case {
  const char* text;
  V value;
  int status;    // 0 or 1
  int consumed;  // kAll for the whole text
};
using IntCase = Case<int64_t>;
using FloatCase = Case<double>;

// Runs the cases through the 8-bit and the 16-bit evaluator of value type T, each with the status
// word given on entry; a success gives that word back (1 for 0).
template <class T, class V, class Fa, class Fw>
void RunCases(const Case<V>* cases, size_t count, Fa evalA, Fw evalW, int32_t entry = 1) {
  const int32_t okStatus = entry == 0 ? 1 : entry;
  for (size_t i = 0; i < count; ++i) {
    const Case<V>& c = cases[i];
    const int len = static_cast<int>(std::strlen(c.text));
    const int consumed = c.consumed == kAll ? len : c.consumed;
    ExactText<char> a(c.text, true);
    const std::u16string w = Widen(c.text);
    for (int wide = 0; wide < 2; ++wide) {
      T value = 77;
      int32_t status = entry;
      const int n = wide ? evalW(w.c_str(), &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr)
                         : evalA(a.get(), &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr);
      const char* form = wide ? " (16-bit)" : "";
      EXPECT_EQ(n, consumed) << c.text << form;
      EXPECT_EQ(status, c.status ? okStatus : 0) << c.text << form;
      if (!c.status) continue;
      if constexpr (std::is_floating_point_v<T>) {
        EXPECT_NEAR(value, c.value, 1e-12) << c.text << form;
      } else {
        EXPECT_EQ(value, static_cast<T>(c.value)) << c.text << form;
      }
    }
  }
}

// Cases that hold for both integer widths.
const IntCase kIntCases[] = {
    {"2+3*4", 14, 1, kAll},
    {"(2+3)*4", 20, 1, kAll},
    {"1<<4|1", 17, 1, kAll},
    {"7/2", 3, 1, kAll},
    {"-7/2", -3, 1, kAll},
    {"-7%3", -1, 1, kAll},
    {"0x10+010", 26, 1, kAll},  // a leading 0 is decimal
    {"16#FF + 0FFh + 101b", 255 + 255 + 5, 1, kAll},
    {"'A'+1", 66, 1, kAll},
    {"'\\n'", 10, 1, kAll},
    {"'\\x41' ", 65, 1, kAll},
    {"!0", 1, 1, kAll},
    {"!7", 0, 1, kAll},
    {"~0", -1, 1, kAll},
    {"- - 5", 5, 1, kAll},
    {" \t12 \t", 12, 1, kAll},
    // The levels: comparisons share one, && and || another, and apply from the left.
    {"1 == 2 < 3", 1, 1, kAll},
    {"1 || 0 && 0", 0, 1, kAll},
    {"3 & 6 ^ 1 | 8", ((3 & 6) ^ 1) | 8, 1, kAll},
    // The right operand of an operator of the current level is a single primary.
    {"1 << 1 + 2 * 3", 512, 1, kAll},
    {"1 && 2 == 2 + 1", 1, 1, kAll},
    {"10 - 2 - 3", 5, 1, kAll},
    {"2 * 3 + 4 * 5", 26, 1, kAll},
    {"5 >= 5", 1, 1, kAll},
    {"5 != 5", 0, 1, kAll},
    {"-8 >> 1", -4, 1, kAll},
    // Conditionals.
    {"1 ? 2 : 3", 2, 1, kAll},
    {"0 ? 2 : 3", 3, 1, kAll},
    {"1 ? 2 : 5/0", 2, 1, kAll},
    {"0 ? 5/0 : 3", 3, 1, kAll},
    {"1 ? 2*3 : 4", 6, 1, kAll},
    {"0 ? 1 : 2*3", 6, 1, kAll},
    {"(0 ? 1 : 2)", 2, 1, kAll},
    {"(1 ? 1 : 2)", 1, 1, kAll},
    {"(0 ? 1 : 2) + 10", 12, 1, kAll},
    {"1 ? (0 ? 5 : 6) : 7", 6, 1, kAll},
    {"1 ? 0 ? 5 : 6 : 7", 6, 1, kAll},
    {"0 ? 1 : 0 ? 2 : 3", 3, 1, kAll},
    // Errors: the status is 0 and the count tells where evaluation stopped.
    {"3)", 0, 0, 1},
    {"3 4", 0, 0, 2},
    {"5/0", 0, 0, kAll},
    {"5%0", 0, 0, kAll},
    {"2 = 2", 0, 0, 2},
    {"!", 0, 0, 1},
    {"(1", 0, 0, 2},
    {"1 ? 2", 0, 0, kAll},
    {"1 : 2", 0, 0, 2},
    {"(1 ? 2) : 3", 0, 0, 6},
    {"'A", 0, 0, 2},
    {"'", 0, 0, 1},
    {"x+1", 0, 0, 0},
    {"", 0, 0, 0},
    {"2'3", 0, 0, 1},  // power is an operator of the double evaluator only
    {"2\xB2", 0, 0, 1},
};

TEST(EvalInt, Table) {
  RunCases<int32_t>(kIntCases, std::size(kIntCases), EvalIntExprA, EvalIntExprW);
}

TEST(EvalInt64, Table) {
  RunCases<int64_t>(kIntCases, std::size(kIntCases), EvalInt64ExprA, EvalInt64ExprW);
}

TEST(EvalInt, WrapsWhereTheProcessorWouldTrap) {
  const IntCase cases32[] = {
      {"-2147483648/-1", INT32_MIN, 1, kAll},
      {"-2147483648%-1", 0, 1, kAll},
      {"2147483647+1", INT32_MIN, 1, kAll},
      {"-2147483648-1", INT32_MAX, 1, kAll},
      {"65536*65536", 0, 1, kAll},
      {"1 << 33", 2, 1, kAll},  // the count modulo 32
      {"-1<<31", INT32_MIN, 1, kAll},
      {"-(-2147483648)", INT32_MIN, 1, kAll},
      {"4294967296", 0, 1, kAll},  // the reader wraps too
  };
  RunCases<int32_t>(cases32, std::size(cases32), EvalIntExprA, EvalIntExprW);
  const IntCase cases64[] = {
      {"-9223372036854775807-1", INT64_MIN, 1, kAll},
      {"(-9223372036854775807-1)/-1", INT64_MIN, 1, kAll},
      {"(-9223372036854775807-1)%-1", 0, 1, kAll},
      {"9223372036854775807+1", INT64_MIN, 1, kAll},
      {"4294967296*4294967296", 0, 1, kAll},
      {"1 << 33", int64_t{1} << 33, 1, kAll},
      {"1 << 64", 0, 1, kAll},
      {"1 << 256", 1, 1, kAll},  // the low 8 bits of the count
      {"-5 >> 100", -1, 1, kAll},
      {"5 >> 64", 0, 1, kAll},
  };
  RunCases<int64_t>(cases64, std::size(cases64), EvalInt64ExprA, EvalInt64ExprW);
}

TEST(EvalInt, DivisionByZeroAllowed) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"5/0", 5}, {"5%0", 0}, {"1 ? 5/0 : 2", 5}, {"(7%0)+1", 1}};
  for (const auto& c : cases) {
    int32_t value = 0;
    int32_t status = EVAL_ALLOW_DIV_ZERO;
    EXPECT_EQ(EvalIntExprA(c.text, &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr),
              static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(status, EVAL_ALLOW_DIV_ZERO) << c.text;  // success keeps the word
  }
}

TEST(EvalInt, StatusAndValueArguments) {
  // No status word and no value pointer: still evaluated, nothing written.
  EXPECT_EQ(EvalIntExprA("8*2", nullptr, nullptr, EVAL_LEVEL_TOP, nullptr, nullptr), 3);
  int32_t value = 5;
  EXPECT_EQ(EvalIntExprA("8*2", &value, nullptr, EVAL_LEVEL_TOP, nullptr, nullptr), 3);
  EXPECT_EQ(value, 16);
  // A status of 1 stays 1; an empty text gives 0 with an error, as the option fields expect.
  int32_t status = 1;
  EXPECT_EQ(EvalIntExprA("", &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(status, 0);
  // After an error the value holds what was computed so far.
  status = 1;
  EvalIntExprA("7 + 1 $", &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 8);
}

TEST(EvalInt, Levels) {
  int32_t value = 0, status = 0;
  // Inside parentheses the evaluation stops before ')'.
  EXPECT_EQ(EvalIntExprA("2*3) + 1", &value, &status, EVAL_LEVEL_PAREN, nullptr, nullptr), 3);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(value, 6);
  // The true branch stops before ':'.
  status = 0;
  EXPECT_EQ(EvalIntExprA("2*3 : 4", &value, &status, EVAL_LEVEL_COND, nullptr, nullptr), 4);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(value, 6);
  // A binary level returns before the operators below it.
  status = 0;
  EXPECT_EQ(EvalIntExprA("2*3+4", &value, &status, 5, nullptr, nullptr), 3);
  EXPECT_EQ(value, 6);
  EXPECT_EQ(status, 1);
}

TEST(Eval, NestingLimit) {
  const std::string deepParens(100000, '(');
  const std::string deepMinus = std::string(100000, '-') + "1";
  const std::string deepNot = std::string(100000, '!') + "1";
  std::string deepCond;
  for (int i = 0; i < 10000; ++i) deepCond += "1?";
  deepCond += "1";
  for (const std::string* text : std::initializer_list<const std::string*>{&deepParens, &deepMinus, &deepNot, &deepCond}) {
    int32_t status = 1;
    int32_t value = 0;
    EvalIntExprA(text->c_str(), &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr);
    EXPECT_EQ(status, 0);
    int64_t v64 = 0;
    status = EVAL_ALLOW_DIV_ZERO;  // the limit is no domain error
    EvalInt64ExprW(Widen(*text).c_str(), &v64, &status, EVAL_LEVEL_TOP, nullptr, nullptr);
    EXPECT_EQ(status, 0);
    double d = 0;
    status = 1;
    EvalFloatExprA(text->c_str(), &d, &status, EVAL_LEVEL_TOP, nullptr, nullptr);
    EXPECT_EQ(status, 0);
  }
  // Nesting within the limit is evaluated; the untaken branch counts as well.
  const std::string ok = std::string(200, '(') + "7" + std::string(200, ')');
  int32_t value = 0, status = 1;
  EXPECT_EQ(EvalIntExprA(ok.c_str(), &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr), 401);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(value, 7);
  const std::string hidden = "1 ? 2 : " + std::string(300, '(') + "3" + std::string(300, ')');
  status = 1;
  EvalIntExprA(hidden.c_str(), &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr);
  EXPECT_EQ(status, 0);
}

TEST(EvalFloat, Table) {
  const double pi = 3.141592653589793;
  const FloatCase cases[] = {
      {"2'10", 1024, 1, kAll},
      {"-2'2", -4, 1, kAll},
      {"3\xB2", 9, 1, kAll},
      {"2\xB3", 8, 1, kAll},
      {"2'3\xB2", 64, 1, kAll},
      {"7%2.5", 2, 1, kAll},
      {"1.5e3", 1500, 1, kAll},
      {".5*4", 2, 1, kAll},
      {"0x10 + 010 + 16#10", 42, 1, kAll},
      {"7/2", 3.5, 1, kAll},
      {"-2*3+1", -5, 1, kAll},
      {"SQRT 16", 4, 1, kAll},
      {"sqrt 16", 4, 1, kAll},
      {"LOG2 8", 3, 1, kAll},
      {"LOG 1000", 3, 1, kAll},
      {"log10 100", 2, 1, kAll},
      {"ROOT3 27", 3, 1, kAll},
      {"ROOT 9", 3, 1, kAll},
      {"ROUND 2.5", 3, 1, kAll},
      {"ROUND -2.5", -2, 1, kAll},
      {"FLOOR -1.5 + CEIL 1.2", 0, 1, kAll},
      {"ATAN 1*4", pi, 1, kAll},
      {"SIN 2*3", std::sin(2.0) * 3, 1, kAll},
      {"sin 1 - SIN 1", 0, 1, kAll},
      {"COT 1", std::tan(pi / 2 - 1), 1, kAll},
      {"ACOT 1 + ACOS 1 + ASIN 0", pi / 4, 1, kAll},
      {"LN E", 1, 1, kAll},
      {"ABS -3", 3, 1, kAll},
      {"pi", pi, 1, kAll},
      {"!0 == 1", 1, 1, kAll},  // ! takes a level-1 operand: !(0 == 1)
      {"~0", -1, 1, kAll},
      {"~1.9", -2, 1, kAll},
      {"5.9 | 2", 7, 1, kAll},
      {"1e300*1e300 & 1", 1, 1, kAll},  // the infinity saturates to the largest integer
      {"-8 >> 1", -4, 1, kAll},
      {"1 ? 2 : SQRT -1", 2, 1, kAll},
      {"0 ? 1/0 : 2.5", 2.5, 1, kAll},
      {"(0 ? 1 : 2)", 2, 1, kAll},
      {"1 ? -2 : 3", -2, 1, kAll},
      // Errors.
      {"1,5", 0, 0, 1},
      {"SQRT -1", 0, 0, kAll},
      {"LN 0", 0, 0, kAll},
      {"LOG0 5", 0, 0, 4},
      {"ASIN 2", 0, 0, kAll},
      {"ROOT2 -4", 0, 0, kAll},
      {"1/0", 0, 0, kAll},
      {"SINX", 0, 0, 0},  // a name needs a non-name character after it
      {"E2", 0, 0, 0},
      {"\xC4", 0, 0, 0},
      {"5.", 0, 0, 1},
  };
  RunCases<double>(cases, std::size(cases), EvalFloatExprA, EvalFloatExprW);
}

TEST(EvalFloat, DomainErrorsAllowed) {
  const FloatCase cases[] = {
      {"SQRT -1", 0, 1, kAll},     {"ASIN 2", 0, 1, kAll},  {"ACOS -2", std::acos(0.0), 1, kAll},
      {"LN -1", 0, 1, kAll},       {"LOG 0", 0, 1, kAll},
      {"ROOT0 27", 27, 1, kAll},   {"ROOT3 -8", 0, 1, kAll}, {"1/0", 1, 1, kAll},
      {"7.5%0", 0.5, 1, kAll},
  };
  RunCases<double>(cases, std::size(cases), EvalFloatExprA, EvalFloatExprW,
                   EVAL_ALLOW_DIV_ZERO);
}

// Resolves the name x to 41 (and y, in the 64-bit evaluator, to 2^40).
int ResolveA(void* context, const void* name, void* value) {
  ++*static_cast<int*>(context);
  const char* text = static_cast<const char*>(name);
  if (text[0] != 'x') return 0;
  *static_cast<int32_t*>(value) = 41;
  return 1;
}
int ResolveFloatW(void*, const void* name, void* value) {
  const WCHAR* text = static_cast<const WCHAR*>(name);
  if (text[0] != u'x' || text[1] != u'x') return 0;
  *static_cast<double*>(value) = 41;
  return 2;
}
int ResolveInt64(void*, const void* name, void* value) {
  if (*static_cast<const char*>(name) != 'y') return 0;
  *static_cast<int64_t*>(value) = int64_t{1} << 40;
  return 1;
}

TEST(Eval, NameCallback) {
  int calls = 0;
  int32_t value = 0, status = 1;
  EXPECT_EQ(EvalIntExprA("x+1", &value, &status, EVAL_LEVEL_TOP, ResolveA, &calls), 3);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(calls, 1);  // asked before the number reader, never at a digit
  EXPECT_EQ(EvalIntExprA("z+1", &value, &status, EVAL_LEVEL_TOP, ResolveA, &calls), 0);
  EXPECT_EQ(status, 0);
  status = 1;
  EXPECT_EQ(EvalIntExprA("x+1", &value, &status, EVAL_LEVEL_TOP, nullptr, nullptr), 0);
  EXPECT_EQ(status, 0);

  // The double evaluator asks after its own names failed, and the status is success again.
  double d = 0;
  status = EVAL_ALLOW_DIV_ZERO;
  EXPECT_EQ(EvalFloatExprW(u"xx+1 + PI*0", &d, &status, EVAL_LEVEL_TOP, ResolveFloatW, nullptr),
            11);
  EXPECT_EQ(d, 42);
  EXPECT_EQ(status, EVAL_ALLOW_DIV_ZERO);

  int64_t v64 = 0;
  status = 1;
  EvalInt64ExprA("y*2", &v64, &status, EVAL_LEVEL_TOP, ResolveInt64, nullptr);
  EXPECT_EQ(v64, int64_t{1} << 41);
  EXPECT_EQ(status, 1);
}

TEST(Eval, Primaries) {
  int32_t value = 0, status = 1;
  // One operand with the blanks around it, no binary operator.
  EXPECT_EQ(EvalIntPrimaryA("  -(2+3) * 4", &value, &status, nullptr, nullptr), 9);
  EXPECT_EQ(value, -5);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(EvalIntPrimaryW(u"'\\t'x", &value, &status, nullptr, nullptr), 4);
  EXPECT_EQ(value, 9);
  int64_t v64 = 0;
  EXPECT_EQ(EvalInt64PrimaryA("0x100000000 +", &v64, &status, nullptr, nullptr), 12);
  EXPECT_EQ(v64, int64_t{1} << 32);
  EXPECT_EQ(EvalInt64PrimaryW(u"~0", &v64, &status, nullptr, nullptr), 2);
  EXPECT_EQ(v64, -1);
  double d = 0;
  // The double unary minus reads a level-5 operand: -2*3 is one primary.
  EXPECT_EQ(EvalFloatPrimaryA("-2*3 + 1", &d, &status, nullptr, nullptr), 5);
  EXPECT_EQ(d, -6);
  EXPECT_EQ(EvalFloatPrimaryW(u"SQRT 16 SQRT", &d, &status, nullptr, nullptr), 8);
  EXPECT_EQ(d, 4);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(EvalFloatPrimaryA("?", &d, &status, nullptr, nullptr), 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
