// Fuzz target of the expression evaluators: the first byte chooses the status word on entry and
// whether a name callback is given, the rest is the text. All three evaluators run at the top level
// on 8-bit and 16-bit copies of exactly the text's size; each must return within the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "textlib/eval.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Knows the name "v" in every evaluator; reads one unit and never beyond the terminator.
int Resolve(void* context, const void* name, void* value) {
  const bool wide = *static_cast<bool*>(context);
  const unsigned c = wide ? *static_cast<const WCHAR*>(name) : *static_cast<const unsigned char*>(name);
  if (c != 'v') return 0;
  std::memset(value, 0x5A, 4);  // the low four bytes suffice for every value type
  return 1;
}

template <class Ch>
void EvalAll(const Ch* text, int len, uint8_t mode, bool wide) {
  bool context = wide;
  const EvalNameCallback callback = (mode & 1) ? Resolve : nullptr;
  const int32_t entry = (mode & 2) ? EVAL_ALLOW_DIV_ZERO : 0;
  int32_t status = entry;
  int32_t v32 = 0;
  int64_t v64 = 0;
  double d = 0;
  if constexpr (sizeof(Ch) == 1) {
    Check(EvalIntExprA(text, &v32, &status, EVAL_LEVEL_TOP, callback, &context) <= len);
    status = entry;
    Check(EvalInt64ExprA(text, &v64, &status, EVAL_LEVEL_TOP, callback, &context) <= len);
    status = entry;
    Check(EvalFloatExprA(text, &d, &status, EVAL_LEVEL_TOP, callback, &context) <= len);
    Check(EvalFloatPrimaryA(text, &d, nullptr, callback, &context) <= len);
  } else {
    Check(EvalIntExprW(text, &v32, &status, EVAL_LEVEL_TOP, callback, &context) <= len);
    status = entry;
    Check(EvalInt64ExprW(text, &v64, &status, EVAL_LEVEL_TOP, callback, &context) <= len);
    status = entry;
    Check(EvalFloatExprW(text, &d, &status, EVAL_LEVEL_TOP, callback, &context) <= len);
    Check(EvalIntPrimaryW(text, &v32, nullptr, callback, &context) <= len);
  }
  // Success leaves EVAL_ALLOW_DIV_ZERO as it was; any other outcome is 0 or 1.
  Check(status == 0 || status == 1 || status == EVAL_ALLOW_DIV_ZERO);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const uint8_t mode = data[0];
  std::vector<char> text(data + 1, data + size);
  text.push_back(0);
  const int len = static_cast<int>(std::strlen(text.data()));
  text.resize(static_cast<size_t>(len) + 1);  // exactly the text and its terminator
  EvalAll(text.data(), len, mode, false);
  std::vector<WCHAR> wide(static_cast<size_t>(len) + 1, 0);
  for (int i = 0; i < len; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    wide[i] = static_cast<WCHAR>(b | ((mode & 4) && b >= 0xF0 ? 0x4100 : 0));
  }
  EvalAll(wide.data(), len, mode, true);
  return 0;
}
