// Line joins: the type name of a typedef'd struct moved behind its closing brace. Lines are read
// in place; only a joined line is copied.
#include <cstring>
#include <string>

#include "engine.h"
#include "line_edit.h"
#include "passes.h"

namespace {

struct BraceCount {
  int open = 0;
  int close = 0;
};

BraceCount CountBraces(int i) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  return {CountCharBefore(t, n, '{'), CountCharBefore(t, n, '}')};
}

// The code of line i begins with the word typedef and holds no ';' or brace behind it.
bool IsOpenTypedef(int i) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int w = 0;
  while (w < n && IsBlank(t[w])) ++w;
  constexpr int kWord = 7;
  if (n - w < kWord || std::char_traits<char>::compare(t + w, "typedef", kWord) != 0) return false;
  if (w + kWord < n && IsNameChar(t[w + kWord])) return false;
  for (int k = w + kWord; k < n; ++k)
    if (t[k] == ';' || t[k] == '{' || t[k] == '}') return false;
  return true;
}

// The code of line i is a '}' alone; its position, or -1.
int LoneCloseBrace(int i) {
  const char* t = LineList.TextAt(i);
  const int n = LineList.LengthAt(i);
  int w = 0;
  while (w < n && IsBlank(t[w])) ++w;
  if (w >= n || t[w] != '}') return -1;
  for (int k = w + 1; k < n; ++k)
    if (!IsBlank(t[k])) return -1;
  return w;
}

// The brace split of the next run keeps one blank between a closing brace and the variable
// declared behind it and moves any other gap behind the declaration's ';': the name line
// gets that form at once.
void MoveGapAsSplitWould(std::string& name) {
  const int gap = lines::Indent(name);
  if (gap == 0 || (gap == 1 && name[0] == ' ')) return;
  const int end = lines::CodeEnd(name);
  int p = gap;
  while (p < end && name[p] != ';' &&
         (IsBlank(name[p]) || IsNameChar(name[p]) || std::strchr("[]%+-/", name[p]) != nullptr))
    ++p;
  if (p >= end || name[p] != ';') return;
  name = name.substr(static_cast<size_t>(gap), static_cast<size_t>(p + 1 - gap)) +
         name.substr(0, static_cast<size_t>(gap)) + name.substr(static_cast<size_t>(p) + 1);
}

}  // namespace

int JoinTypedefName() {
  int moved = 0;
  for (int i = 0; i + 1 < LineList.GetCount(); ++i) {
    if (LineRecordAt(i)->Kind != LINE_NORMAL || !IsOpenTypedef(i)) continue;
    const BraceCount first = CountBraces(i + 1);
    if (first.open != 1 || first.close != 0) continue;
    int j = i + 2;
    for (; j < LineList.GetCount(); ++j) {
      const BraceCount count = CountBraces(j);
      if (count.open == 0 && count.close == 0) continue;
      if (count.open != 0 || count.close != 1) j = LineList.GetCount();
      break;
    }
    if (j + 1 >= LineList.GetCount() || LineRecordAt(j + 1)->Kind != LINE_NORMAL) continue;
    const int brace = LoneCloseBrace(j);
    if (brace < 0) continue;
    std::string joined(LineList.TextAt(j), static_cast<size_t>(brace + 1));
    std::string name(LineList.TextAt(j + 1), static_cast<size_t>(LineList.LengthAt(j + 1)));
    if (BracesSplitInRun) MoveGapAsSplitWould(name);
    joined += name;
    lines::Remove(j + 1);
    SetLineTextAsRead(j, joined);
    ++moved;
    i = j;
  }
  return moved;
}
