// Arithmetic expressions in text with C-like operators, evaluated as 32-bit integers, 64-bit
// integers or doubles; the double evaluator adds a power operator, square and cube, constants and
// mathematical functions. The option fields of the main window take their values through
// EvalIntExprA, so a field may hold 3*4 instead of 12.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Levels. A whole text is read at EVAL_LEVEL_TOP, where ')' and ':' are errors; EVAL_LEVEL_PAREN
// stops before ')' and EVAL_LEVEL_COND (the true branch of a conditional) before ':'. The binary
// operators have the levels 0 to 6:
//   0  &&  ||            logical and, or (1 or 0; both operands are always evaluated)
//   1  == != < <= > >=   comparisons (1 or 0)
//   2  &  |  ^           bitwise (doubles: on their values converted to 64-bit integers)
//   3  << >>             shifts; >> keeps the sign
//   4  +  -
//   5  *  /  %           integers: truncating division; doubles: the floating remainder
//   6  '  ² ³            doubles only: power, postfix square and cube
// and '?' ':' is the conditional at every level. Where the current level equals an operator's
// level its right operand is a single primary, so "1 << 1 + 2 * 3" is 1 << ((1 + 2) * 3) = 512.
inline constexpr int EVAL_LEVEL_TOP = -2;
inline constexpr int EVAL_LEVEL_PAREN = -1;
inline constexpr int EVAL_LEVEL_COND = -3;

// A status word holding this value makes division and remainder by zero and the domain errors of
// the double functions non-errors: the divisor 1 is used instead (x / 0 gives x, x % 0 gives
// x % 1), and a function's offending operand is replaced. Success leaves the word as it was.
inline constexpr int32_t EVAL_ALLOW_DIV_ZERO = 0x7549B86A;

// Parentheses, unary operators, conditionals and function arguments nested deeper than this end
// the evaluation with status 0, so no text can exhaust the stack.
inline constexpr int EVAL_MAX_NESTING = 256;

// Resolves a name the evaluator does not know. name points at the text (char for the A forms,
// WCHAR for the W forms); value points at the evaluator's type (int32_t, int64_t or double) and
// receives the value. Result: the characters of the name consumed (at most up to the text's
// terminator), 0 or less when the name is unknown. context is passed through unchanged.
using EvalNameCallback = int (*)(void* context, const void* name, void* value);

// Evaluation from the level on. status (may be null) is 0 after an error, where evaluation stops;
// 0 on entry is taken as 1. value (may be null) receives the result, after an error what was
// computed so far (a missing operand counts as 0). callback (may be null) resolves names: the
// integer evaluators ask it before reading a number (not at a digit), the double evaluator after
// its own constants and functions failed. Result: the characters consumed; after a whole text was
// read at EVAL_LEVEL_TOP it equals the text's length.
//
// Integers wrap (INT_MIN / -1 gives INT_MIN, INT_MIN % -1 gives 0). Numbers are read with
// NUM_MIXED ("010" is 10, "0x10" 16, "16#FF", "0FFh"); 'c' is a char literal with C escapes.
// A shift uses the count modulo 32 (32-bit) or its low 8 bits (64-bit and double, where 64 or more
// gives 0 for << and the sign fill for >>). A conditional evaluates both branches, the one not
// taken with a private status word holding EVAL_ALLOW_DIV_ZERO; its false branch ends where the
// enclosing text ends: at ')' inside parentheses, at ':' inside a true branch, else at the end.
int EvalIntExprA(const char* text, int32_t* value, int32_t* status, int level,
                 EvalNameCallback callback, void* context);
int EvalIntExprW(const WCHAR* text, int32_t* value, int32_t* status, int level,
                 EvalNameCallback callback, void* context);
int EvalInt64ExprA(const char* text, int64_t* value, int32_t* status, int level,
                   EvalNameCallback callback, void* context);
int EvalInt64ExprW(const WCHAR* text, int64_t* value, int32_t* status, int level,
                   EvalNameCallback callback, void* context);
// Doubles: numbers with a fraction or an exponent ("1.5e3"), the names PI and E, the functions
// ABS SIN COS TAN COT ASIN ACOS ATAN ACOT SQRT LN LOG FLOOR CEIL ROUND, LOGb (base b) and ROOTn
// (n-th root; ROOT alone is the square root), all without regard to ASCII case. A function takes
// one primary ("SIN 2*3" is sin(2) * 3). Unary + and - take an operand at level 5 (-2'2 is -4),
// ! at level 1, ~ at level 3. Bit operators work on the values converted to 64-bit integers,
// saturating (NaN gives 0).
int EvalFloatExprA(const char* text, double* value, int32_t* status, int level,
                   EvalNameCallback callback, void* context);
int EvalFloatExprW(const WCHAR* text, double* value, int32_t* status, int level,
                   EvalNameCallback callback, void* context);

// One operand: a parenthesised expression, a unary operator and its operand, a char literal, a
// number or a name, with the blanks and tabs around it. Result: the characters consumed.
int EvalIntPrimaryA(const char* text, int32_t* value, int32_t* status, EvalNameCallback callback,
                    void* context);
int EvalIntPrimaryW(const WCHAR* text, int32_t* value, int32_t* status, EvalNameCallback callback,
                    void* context);
int EvalInt64PrimaryA(const char* text, int64_t* value, int32_t* status,
                      EvalNameCallback callback, void* context);
int EvalInt64PrimaryW(const WCHAR* text, int64_t* value, int32_t* status,
                      EvalNameCallback callback, void* context);
int EvalFloatPrimaryA(const char* text, double* value, int32_t* status, EvalNameCallback callback,
                      void* context);
int EvalFloatPrimaryW(const WCHAR* text, double* value, int32_t* status,
                      EvalNameCallback callback, void* context);
