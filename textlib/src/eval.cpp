// Expression evaluators: one operator-level loop and one primary reader, written once over the
// unit type (char or WCHAR) and the value type (int32_t, int64_t or double). Integer arithmetic
// runs in the unsigned type of the same width, so no text can reach undefined behaviour.
#include "textlib/eval.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "numchar.h"
#include "textlib/escape.h"
#include "textlib/inttext.h"
#include "textlib/numlit.h"

namespace {

using textlib_detail::ClassOf;
using textlib_detail::IsDecDigit;
using textlib_detail::Unit;

constexpr double kPi = 3.141592653589793;
constexpr double kEuler = 2.718281828459045;

// ApplyInt and ApplyFloat serve the kinds that take two operands. Expr handles kCond, kSquare and
// kCube itself because they read no ordinary right operand, and kBad makes it fail the expression.
enum class OpKind {
  kAnd, kOr,
  kEq, kNe, kLt, kLe, kGt, kGe,
  kBitAnd, kBitOr, kXor,
  kShl, kShr,
  kAdd, kSub,
  kMul, kDiv, kMod,
  kPow, kSquare, kCube,
  kCond,
  kBad,
};

struct Op {
  OpKind kind;
  // A higher level binds tighter, from 0 for the logical operators up to 6 for power. Expr
  // compares this number with its own level to decide who takes the operator.
  int level;
  int len;
};

// The operator at t; power, square and cube exist only for doubles.
template <class Ch>
Op ReadOp(const Ch* t, bool isFloat) {
  const unsigned c = Unit(t[0]);
  // Expr rules out the terminator at t[0] before it calls, so this reads at most the terminator.
  const unsigned n = Unit(t[1]);
  switch (c) {
    // The order is not that of C. && and || share level 0 and run left to right, so 1 || 0 && 0
    // gives 0. The bit operators share level 2 and bind tighter than comparisons, so 1 & 3 == 1
    // compares 1 & 3 with 1 and gives 1.
    case '&': return n == '&' ? Op{OpKind::kAnd, 0, 2} : Op{OpKind::kBitAnd, 2, 1};
    case '|': return n == '|' ? Op{OpKind::kOr, 0, 2} : Op{OpKind::kBitOr, 2, 1};
    case '^': return {OpKind::kXor, 2, 1};
    case '=': return n == '=' ? Op{OpKind::kEq, 1, 2} : Op{OpKind::kBad, 0, 0};
    case '!': return n == '=' ? Op{OpKind::kNe, 1, 2} : Op{OpKind::kBad, 0, 0};
    case '<':
      if (n == '<') return {OpKind::kShl, 3, 2};
      return n == '=' ? Op{OpKind::kLe, 1, 2} : Op{OpKind::kLt, 1, 1};
    case '>':
      if (n == '>') return {OpKind::kShr, 3, 2};
      return n == '=' ? Op{OpKind::kGe, 1, 2} : Op{OpKind::kGt, 1, 1};
    case '+': return {OpKind::kAdd, 4, 1};
    case '-': return {OpKind::kSub, 4, 1};
    case '*': return {OpKind::kMul, 5, 1};
    case '/': return {OpKind::kDiv, 5, 1};
    case '%': return {OpKind::kMod, 5, 1};
    case '?': return {OpKind::kCond, 0, 1};
    // The quote means power only here, where an operator is expected; at the start of an operand
    // the same character opens a character literal.
    case '\'': return isFloat ? Op{OpKind::kPow, 6, 1} : Op{OpKind::kBad, 0, 0};
    case 0xB2: return isFloat ? Op{OpKind::kSquare, 6, 1} : Op{OpKind::kBad, 0, 0};
    case 0xB3: return isFloat ? Op{OpKind::kCube, 6, 1} : Op{OpKind::kBad, 0, 0};
    default: return {OpKind::kBad, 0, 0};
  }
}

template <class Ch>
int SkipBlanks(const Ch* t) {
  int i = 0;
  while (Unit(t[i]) == ' ' || Unit(t[i]) == '\t') ++i;
  return i;
}

// The library's readers by unit type.
int64_t ReadInt64(const char* t, int* read) { return TextToInt64A(t, NUM_MIXED, read); }
int64_t ReadInt64(const WCHAR* t, int* read) { return TextToInt64W(t, NUM_MIXED, read); }
int32_t ReadInt32(const char* t, int* read) { return TextToIntA(t, NUM_MIXED, read); }
int32_t ReadInt32(const WCHAR* t, int* read) { return TextToIntW(t, NUM_MIXED, read); }
int Unescape(const char* t, int* used) { return CharUnescapeA(t, used); }
int Unescape(const WCHAR* t, int* used) { return CharUnescapeW(t, used); }
int Scan(const char* t, int n, uint32_t flags, NumberParts parts) {
  return NumberScanNA(t, n, flags, parts);
}
int Scan(const WCHAR* t, int n, uint32_t flags, NumberParts parts) {
  return NumberScanNW(t, n, flags, parts);
}
double ToFloat(const char* t, int* len, uint32_t flags) { return NumberTextToFloatA(t, len, flags); }
double ToFloat(const WCHAR* t, int* len, uint32_t flags) { return NumberTextToFloatW(t, len, flags); }

// Doubles to 64-bit integers for the bit operators; an out-of-range conversion would be
// undefined, so it saturates.
int64_t Saturate(double x) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(x)) return 0;
  // The bound is 2^63 itself, because the largest int64_t has no exact double. The lower test can
  // use a plain less-than, since -2^63 is exact and converts.
  if (x >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (x < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

// Shifts of 64-bit values by the low 8 bits of the count.
int64_t ShiftLeft64(int64_t a, uint64_t count) {
  // A negative count becomes large here: -1 turns into 255 and shifts everything out. A count of
  // 256 turns into 0 and leaves the value unchanged.
  count &= 0xFF;
  return count >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(a) << count);
}
int64_t ShiftRight64(int64_t a, uint64_t count) {
  count &= 0xFF;
  // Shifting by the full width or more is undefined in C++, so the result is spelled out as what
  // repeated sign-filling shifts would leave.
  if (count >= 64) return a < 0 ? -1 : 0;
  return a >> count;
}

// NaN counts as false, although it compares unequal to 0.
template <class T>
bool IsTrue(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    return v != 0 && !std::isnan(v);
  } else {
    return v != 0;
  }
}

// Decides what a zero divisor does. With EVAL_ALLOW_DIV_ZERO the caller goes on and puts 1 in its
// place; with another status the evaluation fails and the left operand stays in *v.
bool DivisorUsable(int32_t* status) {
  if (*status == EVAL_ALLOW_DIV_ZERO) return true;
  *status = 0;
  return false;
}

// Replaces the left operand in *v by the result. Both operands have been evaluated by then, so &&
// and || do not short-circuit: 0 && 1/0 still fails on the division. Sums and products wrap, so in
// 32 bits 2147483647 + 1 gives -2147483648.
template <class T>
void ApplyInt(OpKind kind, T* v, T r, int32_t* status) {
  using U = std::make_unsigned_t<T>;
  constexpr bool k64 = sizeof(T) == 8;
  const T a = *v;
  switch (kind) {
    case OpKind::kAnd: *v = (a != 0 && r != 0); break;
    case OpKind::kOr: *v = (a != 0 || r != 0); break;
    case OpKind::kEq: *v = a == r; break;
    case OpKind::kNe: *v = a != r; break;
    case OpKind::kLt: *v = a < r; break;
    case OpKind::kLe: *v = a <= r; break;
    case OpKind::kGt: *v = a > r; break;
    case OpKind::kGe: *v = a >= r; break;
    case OpKind::kBitAnd: *v = a & r; break;
    case OpKind::kBitOr: *v = a | r; break;
    case OpKind::kXor: *v = a ^ r; break;
    case OpKind::kShl:
      // The widths treat large counts differently. In 32 bits the count is taken modulo 32, so 1
      // << 33 gives 2; in 64 bits 1 << 64 gives 0.
      if constexpr (k64) {
        *v = ShiftLeft64(a, static_cast<uint64_t>(r));
      } else {
        *v = static_cast<T>(static_cast<U>(a) << (static_cast<U>(r) & 31));
      }
      break;
    case OpKind::kShr:
      if constexpr (k64) {
        *v = ShiftRight64(a, static_cast<uint64_t>(r));
      } else {
        *v = a >> (static_cast<U>(r) & 31);
      }
      break;
    case OpKind::kAdd: *v = static_cast<T>(static_cast<U>(a) + static_cast<U>(r)); break;
    case OpKind::kSub: *v = static_cast<T>(static_cast<U>(a) - static_cast<U>(r)); break;
    case OpKind::kMul: *v = static_cast<T>(static_cast<U>(a) * static_cast<U>(r)); break;
    case OpKind::kDiv:
    case OpKind::kMod:
      if (r == 0) {
        if (!DivisorUsable(status)) return;
        // With the divisor replaced, 7 / 0 yields 7 and 7 % 0 yields 0.
        r = 1;
      }
      // The most negative value divided by -1 would trap: it wraps to itself, remainder 0.
      if (r == -1) {
        *v = kind == OpKind::kDiv ? static_cast<T>(U{0} - static_cast<U>(a)) : T{0};
      } else {
        *v = kind == OpKind::kDiv ? a / r : a % r;
      }
      break;
    default: break;
  }
}

void ApplyFloat(OpKind kind, double* v, double r, int32_t* status) {
  const double a = *v;
  switch (kind) {
    case OpKind::kAnd: *v = (IsTrue(a) && IsTrue(r)) ? 1 : 0; break;
    case OpKind::kOr: *v = (IsTrue(a) || IsTrue(r)) ? 1 : 0; break;
    case OpKind::kEq: *v = a == r ? 1 : 0; break;
    case OpKind::kNe: *v = a != r ? 1 : 0; break;
    case OpKind::kLt: *v = a < r ? 1 : 0; break;
    case OpKind::kLe: *v = a <= r ? 1 : 0; break;
    case OpKind::kGt: *v = a > r ? 1 : 0; break;
    case OpKind::kGe: *v = a >= r ? 1 : 0; break;
    // The bit operators and shifts work on the operands cut towards zero, so 6.9 & 3 is 6 & 3,
    // which is 2. Results beyond 2^53 may be rounded on the way back to double.
    case OpKind::kBitAnd: *v = static_cast<double>(Saturate(a) & Saturate(r)); break;
    case OpKind::kBitOr: *v = static_cast<double>(Saturate(a) | Saturate(r)); break;
    case OpKind::kXor: *v = static_cast<double>(Saturate(a) ^ Saturate(r)); break;
    case OpKind::kShl:
      *v = static_cast<double>(ShiftLeft64(Saturate(a), static_cast<uint64_t>(Saturate(r))));
      break;
    case OpKind::kShr:
      *v = static_cast<double>(ShiftRight64(Saturate(a), static_cast<uint64_t>(Saturate(r))));
      break;
    case OpKind::kAdd: *v = a + r; break;
    case OpKind::kSub: *v = a - r; break;
    case OpKind::kMul: *v = a * r; break;
    case OpKind::kDiv:
    case OpKind::kMod:
      // A NaN divisor is handled like zero. After the replacement by 1 the remainder is the
      // fractional part: 7.5 % 0 gives 0.5.
      if (r == 0 || std::isnan(r)) {
        if (!DivisorUsable(status)) return;
        r = 1;
      }
      *v = kind == OpKind::kDiv ? a / r : std::fmod(a, r);
      break;
    case OpKind::kPow: *v = std::pow(a, r); break;
    default: break;
  }
}

enum class Fn {
  kPi, kE, kAbs, kSin, kCos, kTan, kCot, kAsin, kAcos, kAtan, kAcot, kSqrt, kLn, kLog, kRoot,
  kFloor, kCeil, kRound,
};

struct NameEntry {
  const char* name;
  Fn fn;
};

// Names must be in upper case, because MatchName raises only the text. Their order is free: a
// match must end where the name in the text ends, so no entry can hide a longer one.
constexpr NameEntry kNames[] = {
    {"PI", Fn::kPi},     {"E", Fn::kE},       {"ABS", Fn::kAbs},     {"SIN", Fn::kSin},
    {"COS", Fn::kCos},   {"TAN", Fn::kTan},   {"COT", Fn::kCot},     {"ASIN", Fn::kAsin},
    {"ACOS", Fn::kAcos}, {"ATAN", Fn::kAtan}, {"ACOT", Fn::kAcot},   {"SQRT", Fn::kSqrt},
    {"LN", Fn::kLn},     {"LOG", Fn::kLog},   {"ROOT", Fn::kRoot},   {"FLOOR", Fn::kFloor},
    {"CEIL", Fn::kCeil}, {"ROUND", Fn::kRound},
};

bool IsNameChar(unsigned u) {
  return (ClassOf(u) & (CC_DIGIT | CC_UPPER | CC_LOWER | CC_UNDERSCORE | CC_UPPER_LATIN1 |
                        CC_LOWER_LATIN1)) != 0;
}

// The built-in name at t (ASCII case-blind, followed by no name character; LOG and ROOT may be
// followed by the digits of a base or index). Result: its length, 0 for none.
template <class Ch>
int MatchName(const Ch* t, Fn* fn) {
  for (const NameEntry& e : kNames) {
    int i = 0;
    while (e.name[i] != 0) {
      unsigned u = Unit(t[i]);
      if (u >= 'a' && u <= 'z') u -= 32;
      if (u != static_cast<unsigned char>(e.name[i])) break;
      ++i;
    }
    // The text differed or ended before the entry did. The terminator matches no name character,
    // so the comparison cannot run past it.
    if (e.name[i] != 0) continue;
    const unsigned next = Unit(t[i]);
    // SIN2 is therefore no built-in name and is left to the callback, while LOG2 matches as LOG
    // with the 2 still to be read.
    if (IsNameChar(next) && !((e.fn == Fn::kLog || e.fn == Fn::kRoot) && IsDecDigit(next)))
      continue;
    *fn = e.fn;
    return i;
  }
  return 0;
}

// A recursive descent over the text. Expr reads operators and gets its operands from Primary,
// which wraps Operand; parentheses, signs, conditionals and function arguments lead back into Expr
// or Primary. Methods that read text return the number of units consumed, relative to the pointer
// they were given. *st is nonzero while all is well and 0 after an error, and the returned
// position then shows where reading stopped.
template <class Ch, class T>
class Evaluator {
 public:
  static constexpr bool kFloat = std::is_floating_point_v<T>;

  Evaluator(EvalNameCallback callback, void* context) : callback_(callback), context_(context) {}

  bool TooDeep() const { return tooDeep_; }

  // The operator level: operators of the level and above, the conditional at every level. ctx is
  // the level of the enclosing text (top, parentheses or true branch): it decides where ':' ends
  // a level and where the false branch of a conditional stops.
  int Expr(const Ch* t, T* v, int32_t* st, int level, int ctx) {
    int pos = Primary(t, v, st, ctx);
    // Both tests are needed: too deep a nesting inside an untaken branch clears only that branch's
    // own status, and tooDeep_ carries the failure out.
    while (*st != 0 && !tooDeep_) {
      pos += SkipBlanks(t + pos);
      const unsigned c = Unit(t[pos]);
      if (c == 0) break;
      // The parenthesis is not consumed. A level at or above EVAL_LEVEL_PAREN stops in front of it
      // and leaves it to the Operand call that opened it; a lower level has nothing to close, so
      // it is an error.
      if (c == ')') {
        if (level < EVAL_LEVEL_PAREN) *st = 0;
        break;
      }
      if (c == ':') {
        // Inside a true branch ':' ends every level, as ')' does inside parentheses.
        if (ctx != EVAL_LEVEL_COND) *st = 0;
        break;
      }
      const Op op = ReadOp(t + pos, kFloat);
      if (op.kind == OpKind::kBad) {
        *st = 0;
        break;
      }
      // Tested before the level comparison, so the condition is whatever this level has gathered
      // so far. In 1+2?3:4 the right side of + takes the conditional with 2 as its condition, and
      // the sum is 1+3.
      if (op.kind == OpKind::kCond) {
        ++pos;
        pos += Conditional(t + pos, v, st, ctx);
        continue;
      }
      // A looser operator belongs to a caller, which finds it again at the returned position. In
      // 10-4-3 the right side of the first minus is read at level 5, stops at the second minus and
      // returns 4, so the outer loop computes 6 and then 3.
      if (level > op.level) break;
      pos += op.len;
      if constexpr (kFloat) {
        if (op.kind == OpKind::kSquare || op.kind == OpKind::kCube) {
          *v = op.kind == OpKind::kSquare ? *v * *v : *v * *v * *v;
          continue;
        }
      }
      T right{};
      pos += level >= op.level ? Primary(t + pos, &right, st, ctx)
                               : Expr(t + pos, &right, st, op.level + 1, ctx);
      // This also runs when the right operand has failed; *st stays 0 and the loop then ends.
      if constexpr (kFloat) {
        ApplyFloat(op.kind, v, right, st);
      } else {
        ApplyInt(op.kind, v, right, st);
      }
    }
    return pos;
  }

  // One operand with the blanks around it.
  int Primary(const Ch* t, T* v, int32_t* st, int ctx) {
    // Nonzero here, because Evaluate turns 0 into 1 and the callers stop at the first error.
    const int32_t before = *st;
    *v = T{};
    int pos = SkipBlanks(t);
    pos += Operand(t + pos, v, st, ctx);
    if constexpr (kFloat) {
      // The double evaluator asks the callback only after the built-in reading has failed, so
      // built-in names win over the callback's. After too deep a nesting it is not asked, as that
      // error must stand.
      if (*st == 0 && callback_ && !tooDeep_) {
        const int r = callback_(context_, t + pos, v);
        if (r > 0) {
          pos += r;
          *st = before;  // keeps EVAL_ALLOW_DIV_ZERO, as success does elsewhere
        }
      }
    }
    // After an error the blanks stay unread, so that the position remains at the point of failure.
    if (*st != 0) pos += SkipBlanks(t + pos);
    return pos;
  }

 private:
  // Counts one level of nesting for as long as it lives.
  class Nest {
   public:
    // Parentheses, prefix operators, conditionals and function arguments take a level, which
    // bounds the recursion for arbitrary text. Right operands need none: the level passed down
    // rises with each such call.
    Nest(Evaluator* e, int32_t* st) : e_(e) {
      ok_ = ++e_->depth_ <= EVAL_MAX_NESTING;
      if (!ok_) {
        e_->tooDeep_ = true;
        *st = 0;
      }
    }
    // Runs for a refused level too, matching the increment the constructor made before its test.
    ~Nest() { --e_->depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    bool ok() const { return ok_; }

   private:
    Evaluator* e_;
    bool ok_;
  };

  // t points behind the '?'; *v holds the condition and receives the chosen branch's value.
  int Conditional(const Ch* t, T* v, int32_t* st, int ctx) {
    Nest nest(this, st);
    if (!nest.ok()) return 0;
    const bool cond = IsTrue(*v);
    // The branch not chosen is still parsed to find its end, but with a status of its own that
    // tolerates zero divisors and domain errors. So 0 ? 1/0 : 5 yields 5 without an error.
    int32_t untaken = EVAL_ALLOW_DIV_ZERO;
    T yes{}, no{};
    int pos = Expr(t, &yes, cond ? st : &untaken, EVAL_LEVEL_COND, EVAL_LEVEL_COND);
    if (cond) *v = yes;
    if (*st == 0 || tooDeep_) return pos;
    // An error inside an untaken true branch shows up here, when reading stopped before the ':'.
    if (Unit(t[pos]) != ':') {
      *st = 0;
      return pos;
    }
    ++pos;
    // Reset because reading the true branch may have cleared it.
    untaken = EVAL_ALLOW_DIV_ZERO;
    // Reading at the enclosing level takes the whole rest, so 0?2:3+4 gives 7. Within a true
    // branch it stops at the outer ':', so 1?0?2:3:4 reads 0?2:3 as the inner conditional and
    // gives 3.
    pos += Expr(t + pos, &no, cond ? &untaken : st, ctx, ctx);
    *v = cond ? yes : no;
    return pos;
  }

  int Operand(const Ch* t, T* v, int32_t* st, int ctx) {
    const unsigned c = Unit(t[0]);
    if (c == '(') {
      Nest nest(this, st);
      if (!nest.ok()) return 0;
      int pos = 1 + SkipBlanks(t + 1);
      pos += Expr(t + pos, v, st, EVAL_LEVEL_PAREN, EVAL_LEVEL_PAREN);
      if (*st == 0 || tooDeep_) return pos;
      pos += SkipBlanks(t + pos);
      // Also reached at the end of the text, which makes an unclosed parenthesis an error.
      if (Unit(t[pos]) != ')') {
        *st = 0;
        return pos;
      }
      return pos + 1;
    }
    if (c == '+' || c == '-' || c == '~' || c == '!') {
      Nest nest(this, st);
      if (!nest.ok()) return 0;
      int pos = 1 + SkipBlanks(t + 1);
      T x{};
      if constexpr (kFloat) {
        // For doubles a prefix operator covers the tighter operators after it: -2'2 is -4, ~1+2 is
        // ~3 and !1==2 is !(1==2), which is 1. The integer evaluators apply it to the next operand
        // alone, so there !1==2 compares 0 with 2 and gives 0.
        const int level = c == '!' ? 1 : c == '~' ? 3 : 5;
        pos += Expr(t + pos, &x, st, level, ctx);
      } else {
        pos += Primary(t + pos, &x, st, ctx);
      }
      *v = Unary(c, x);
      return pos;
    }
    if (c == '\'') {
      // CharUnescape takes a terminator as a character; here it is a missing literal.
      if (Unit(t[1]) == 0) {
        *st = 0;
        return 1;
      }
      int used = 0;
      *v = static_cast<T>(Unescape(t + 1, &used));
      if (Unit(t[1 + used]) != '\'') {
        *st = 0;
        return 1 + used;
      }
      // The two quotes plus what the character took: '\n' has used 2 and length 4.
      return used + 2;
    }
    if constexpr (kFloat) {
      return FloatOperand(t, v, st, ctx);
    } else {
      // Unlike the double evaluator, the integer ones ask the callback before the number reader,
      // unless the operand starts with a digit. A result of 0 or less means not recognised. The
      // callback must store a value of the evaluator's own type through the pointer.
      if (callback_ && !IsDecDigit(c)) {
        const int r = callback_(context_, t, v);
        if (r > 0) return r;
      }
      int read = 0;
      if constexpr (sizeof(T) == 8) {
        *v = ReadInt64(t, &read);
      } else {
        *v = ReadInt32(t, &read);
      }
      if (read == 0) *st = 0;
      return read;
    }
  }

  static T Unary(unsigned op, T x) {
    if constexpr (kFloat) {
      switch (op) {
        case '-': return -x;
        case '~': return static_cast<double>(~Saturate(x));
        case '!': return x == 0 ? 1 : 0;
        default: return x;
      }
    } else {
      using U = std::make_unsigned_t<T>;
      switch (op) {
        case '-': return static_cast<T>(U{0} - static_cast<U>(x));
        case '~': return static_cast<T>(~x);
        case '!': return x == 0 ? 1 : 0;
        default: return x;
      }
    }
  }

  // Names and numbers of the double evaluator.
  int FloatOperand(const Ch* t, double* v, int32_t* st, int ctx) {
    const unsigned c = Unit(t[0]);
    if (IsDecDigit(c) || c == '.') {
      NumberParts parts;
      Scan(t, 256, NSF_SIGN | NSF_EXPONENT, parts);
      int read = 0;
      // Text with neither part goes through the 64-bit integer reader and is converted afterwards,
      // so large integers are rounded to double only at that step.
      if (parts[2] != 0 || parts[3] != 0) {
        *v = ToFloat(t, &read, NSF_SIGN | NSF_EXPONENT | NSF_DECIMAL_COMMA);
      } else {
        *v = static_cast<double>(ReadInt64(t, &read));
      }
      if (read == 0) *st = 0;
      return read;
    }
    Fn fn{};
    int pos = MatchName(t, &fn);
    if (pos == 0) {
      *st = 0;
      return 0;
    }
    if (fn == Fn::kPi || fn == Fn::kE) {
      *v = fn == Fn::kPi ? kPi : kEuler;
      return pos;
    }
    double index = 0;
    bool hasIndex = false;
    if ((fn == Fn::kLog || fn == Fn::kRoot) && IsDecDigit(Unit(t[pos]))) {
      int n = 0;
      // The digits directly after the name are the base or index: LOG2 8 has index 2 and operand 8
      // and gives 3.
      index = ToFloat(t + pos, &n, 0);
      pos += n;
      hasIndex = true;
      if (index == 0 && !Domain(st, &index, 1)) return pos;
    }
    pos += SkipBlanks(t + pos);
    Nest nest(this, st);
    if (!nest.ok()) return pos;
    double x = 0;
    // The argument is a single operand and needs no parentheses, so SIN 1+2 is the sine of 1, plus
    // 2.
    pos += Primary(t + pos, &x, st, ctx);
    if (*st == 0 || tooDeep_) return pos;
    switch (fn) {
      case Fn::kAbs: *v = std::fabs(x); break;
      case Fn::kSin: *v = std::sin(x); break;
      case Fn::kCos: *v = std::cos(x); break;
      case Fn::kTan: *v = std::tan(x); break;
      case Fn::kCot: *v = std::tan(kPi / 2 - x); break;
      case Fn::kAsin:
      case Fn::kAcos:
        // NaN passes this and the other domain tests, as its comparisons are false, and comes out
        // of the function as NaN.
        if ((x < -1 || x > 1) && !Domain(st, &x, 0)) return pos;
        *v = fn == Fn::kAsin ? std::asin(x) : std::acos(x);
        break;
      case Fn::kAtan: *v = std::atan(x); break;
      // Gives values between 0 and pi, without a jump at x = 0.
      case Fn::kAcot: *v = kPi / 2 - std::atan(x); break;
      case Fn::kSqrt:
        if (x < 0 && !Domain(st, &x, 0)) return pos;
        *v = std::sqrt(x);
        break;
      case Fn::kLn:
        if (x <= 0 && !Domain(st, &x, 1)) return pos;
        *v = std::log(x);
        break;
      case Fn::kLog:
        if (x <= 0 && !Domain(st, &x, 1)) return pos;
        *v = hasIndex ? std::log(x) / std::log(index) : std::log10(x);
        break;
      // Without an index this is the square root; ROOT3 27 raises 27 to the power 1/3.
      case Fn::kRoot:
        if (x < 0 && !Domain(st, &x, 0)) return pos;
        *v = std::pow(x, 1 / (hasIndex ? index : 2));
        break;
      case Fn::kFloor: *v = std::floor(x); break;
      case Fn::kCeil: *v = std::ceil(x); break;
      // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
      case Fn::kRound: *v = std::floor(x + 0.5); break;
      default: break;
    }
    return pos;
  }

  // A domain error: an error, or with EVAL_ALLOW_DIV_ZERO the operand replaced.
  static bool Domain(int32_t* st, double* operand, double replacement) {
    // With replacement allowed, SQRT of -4 becomes the root of 0, and LN of 0 the logarithm of 1,
    // which is also 0.
    if (*st != EVAL_ALLOW_DIV_ZERO) {
      *st = 0;
      return false;
    }
    *operand = replacement;
    return true;
  }

  EvalNameCallback callback_;
  void* context_;
  int depth_ = 0;
  // Once set it stays set for the life of the evaluator.
  bool tooDeep_ = false;
};

// Common body of the entry points. value and status may be null; locals then stand in for them.
// *value is written during the evaluation, so after an error it may hold a partial result.
template <class Ch, class T>
int Evaluate(const Ch* text, T* value, int32_t* status, int level, bool primaryOnly,
             EvalNameCallback callback, void* context) {
  int32_t localStatus = 1;
  int32_t* st = status ? status : &localStatus;
  // A status of 0 left by an earlier failure would stop the loop at once, so it becomes 1. Other
  // values, EVAL_ALLOW_DIV_ZERO among them, are kept and are still there on success.
  if (*st == 0) *st = 1;
  T localValue{};
  T* v = value ? value : &localValue;
  Evaluator<Ch, T> e(callback, context);
  int used;
  if (primaryOnly) {
    used = e.Primary(text, v, st, EVAL_LEVEL_TOP);
  } else {
    // The starting level also tells which closing character may end the text: ':' for
    // EVAL_LEVEL_COND, ')' from EVAL_LEVEL_PAREN on. This lets a caller evaluate a piece inside a
    // larger text and go on at the returned position.
    const int ctx = level == EVAL_LEVEL_COND    ? EVAL_LEVEL_COND
                    : level >= EVAL_LEVEL_PAREN ? EVAL_LEVEL_PAREN
                                                : EVAL_LEVEL_TOP;
    used = e.Expr(text, v, st, level, ctx);
  }
  // The nesting error may have cleared only the private status of an untaken branch, so it is
  // passed on to the caller here.
  if (e.TooDeep()) *st = 0;
  return used;
}

}  // namespace

// The entry points differ only in unit and value type, from which the compiler picks the
// Evaluator. They return the number of units read, also after an error.
int EvalIntExprA(const char* text, int32_t* value, int32_t* status, int level,
                 EvalNameCallback callback, void* context) {
  return Evaluate(text, value, status, level, false, callback, context);
}
int EvalIntExprW(const WCHAR* text, int32_t* value, int32_t* status, int level,
                 EvalNameCallback callback, void* context) {
  return Evaluate(text, value, status, level, false, callback, context);
}
int EvalInt64ExprA(const char* text, int64_t* value, int32_t* status, int level,
                   EvalNameCallback callback, void* context) {
  return Evaluate(text, value, status, level, false, callback, context);
}
int EvalInt64ExprW(const WCHAR* text, int64_t* value, int32_t* status, int level,
                   EvalNameCallback callback, void* context) {
  return Evaluate(text, value, status, level, false, callback, context);
}
int EvalFloatExprA(const char* text, double* value, int32_t* status, int level,
                   EvalNameCallback callback, void* context) {
  return Evaluate(text, value, status, level, false, callback, context);
}
int EvalFloatExprW(const WCHAR* text, double* value, int32_t* status, int level,
                   EvalNameCallback callback, void* context) {
  return Evaluate(text, value, status, level, false, callback, context);
}

// The primary forms read one operand with its surrounding blanks and stop before a following
// operator: 2+3 gives 2 with one unit read. The level argument of 0 is not used on this path.
int EvalIntPrimaryA(const char* text, int32_t* value, int32_t* status, EvalNameCallback callback,
                    void* context) {
  return Evaluate(text, value, status, 0, true, callback, context);
}
int EvalIntPrimaryW(const WCHAR* text, int32_t* value, int32_t* status, EvalNameCallback callback,
                    void* context) {
  return Evaluate(text, value, status, 0, true, callback, context);
}
int EvalInt64PrimaryA(const char* text, int64_t* value, int32_t* status,
                      EvalNameCallback callback, void* context) {
  return Evaluate(text, value, status, 0, true, callback, context);
}
int EvalInt64PrimaryW(const WCHAR* text, int64_t* value, int32_t* status,
                      EvalNameCallback callback, void* context) {
  return Evaluate(text, value, status, 0, true, callback, context);
}
int EvalFloatPrimaryA(const char* text, double* value, int32_t* status, EvalNameCallback callback,
                      void* context) {
  return Evaluate(text, value, status, 0, true, callback, context);
}
int EvalFloatPrimaryW(const WCHAR* text, double* value, int32_t* status,
                      EvalNameCallback callback, void* context) {
  return Evaluate(text, value, status, 0, true, callback, context);
}
