// The stand-in theme library and the test environment that registers it.
#include "fake_theme.h"

#include <gtest/gtest.h>

#include "platform/kernel/layer.h"
#include "platform/kernel/testing.h"

namespace {

// The functions below take the place of the visual-styles library: the environment registers them
// as exports of a module before the tests run, and the binding then calls them like the real ones.
// Those that matter to the tests write their arguments to the one shared FakeTheme before
// answering, so requests that fail are logged too. Answers are fixed or come from fields the tests
// set, such as the name and the background failure switch.
const char16_t* const kClasses[] = {u"Button", u"ComboBox", u"TreeView", u"Menu", u"ToolBar",
                                    u"Edit"};

// A null rectangle is stored as an all-zero one. Text and flags start empty, and callers that have
// them fill them in before recording.
ThemeCall Call(const char* function, HTHEME theme, HDC dc, int part, int state, const RECT* rect) {
  ThemeCall c{function, theme, dc, part, state, rect ? *rect : RECT{}, {}, 0};
  return c;
}

HRESULT WINAPI SetWindowTheme(HWND, LPCWSTR, LPCWSTR) { return S_OK; }
HRESULT WINAPI EndBufferedPaint(HPAINTBUFFER, BOOL) { return S_OK; }
// Null is this function's failure result, so callers get no buffer and must manage without one.
HPAINTBUFFER WINAPI BeginBufferedPaint(HDC, const RECT*, BP_BUFFERFORMAT, BP_PAINTPARAMS*, HDC*) {
  return nullptr;
}
HRESULT WINAPI BufferedPaintInit() { return S_OK; }
HRESULT WINAPI BufferedPaintUnInit() { return S_OK; }

// A name that does not fit is refused, not cut: max must cover the terminator, so 255 units need a
// max of at least 256.
HRESULT WINAPI GetCurrentThemeName(LPWSTR name, int max, LPWSTR, int, LPWSTR, int) {
  Fake().Record(Call("GetCurrentThemeName", nullptr, nullptr, 0, 0, nullptr));
  const std::u16string& n = Fake().name;
  if (!name || max <= static_cast<int>(n.size())) return E_FAIL;
  n.copy(name, n.size());
  // u16string::copy writes no terminator, so it is added here.
  name[n.size()] = 0;
  return S_OK;
}

HTHEME WINAPI OpenThemeData(HWND hwnd, LPCWSTR classList) {
  ThemeCall c = Call("OpenThemeData", nullptr, nullptr, 0, 0, nullptr);
  c.text = classList;
  Fake().Record(c);
  Fake().openedOn.push_back(hwnd);
  // The whole string must equal one known class name. A list separated by semicolons is not split
  // and gives null.
  return FakeTheme::HandleOf(classList);
}

HRESULT WINAPI CloseThemeData(HTHEME) { return S_OK; }

HRESULT WINAPI DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count,
                             DWORD flags, DWORD, const RECT* rect) {
  ThemeCall c = Call("DrawThemeText", theme, dc, part, state, rect);
  // A negative count means the text ends at its terminator; otherwise exactly count units are
  // taken.
  c.text = count < 0 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(count));
  c.flags = flags;
  Fake().Record(c);
  return S_OK;
}

HRESULT WINAPI DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                   const RECT*) {
  Fake().Record(Call("DrawThemeBackground", theme, dc, part, state, rect));
  if (Fake().failBackground) return E_FAIL;
  // The colour encodes part and state, so a test can tell from a pixel what was painted there. The
  // whole rectangle is filled, and the clip rectangle is ignored.
  HBRUSH brush = CreateSolidBrush(FakeTheme::Marker(part, state));
  FillRect(dc, rect, brush);
  DeleteObject(brush);
  return S_OK;
}

HRESULT WINAPI GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                THEMESIZE kind, SIZE* size) {
  ThemeCall c = Call("GetThemePartSize", theme, dc, part, state, rect);
  c.flags = static_cast<DWORD>(kind);
  Fake().Record(c);
  // Parts 3 and 2 get different sizes so that mixing them up shows. Any other part fails and
  // leaves the output as it was.
  if (part == 3) *size = SIZE{15, 14};
  else if (part == 2) *size = SIZE{12, 11};
  else return E_FAIL;
  return S_OK;
}

HRESULT WINAPI GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state,
                                             const RECT* bounding, RECT* content) {
  Fake().Record(Call("GetThemeBackgroundContentRect", theme, dc, part, state, bounding));
  *content = *bounding;
  // Negative amounts shrink the rectangle: each edge moves inward by the inset, so width and
  // height each lose twice that amount.
  InflateRect(content, -FakeTheme::kContentInset, -FakeTheme::kContentInset);
  return S_OK;
}

// The cast drops the signature, so whoever looks up the export must cast it back to the exact type
// before calling.
template <typename F>
FARPROC Export(F f) {
  return reinterpret_cast<FARPROC>(f);
}

class FakeThemeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const ModuleExport exports[] = {
        {"SetWindowTheme", Export(&SetWindowTheme)},
        {"EndBufferedPaint", Export(&EndBufferedPaint)},
        {"BeginBufferedPaint", Export(&BeginBufferedPaint)},
        {"BufferedPaintInit", Export(&BufferedPaintInit)},
        {"BufferedPaintUnInit", Export(&BufferedPaintUnInit)},
        {"GetCurrentThemeName", Export(&GetCurrentThemeName)},
        {"OpenThemeData", Export(&OpenThemeData)},
        {"CloseThemeData", Export(&CloseThemeData)},
        {"DrawThemeText", Export(&DrawThemeText)},
        {"DrawThemeBackground", Export(&DrawThemeBackground)},
        {"GetThemePartSize", Export(&GetThemePartSize)},
        {"GetThemeBackgroundContentRect", Export(&GetThemeBackgroundContentRect)},
    };
    ASSERT_NE(RegisterModuleForTesting("UxTheme.dll", exports, std::size(exports)), nullptr);
  }
};

// Registration has to happen before the test run starts, hence the initializer at namespace scope.
// GoogleTest owns the environment and deletes it, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new FakeThemeEnvironment);

}  // namespace

FakeTheme& Fake() {
  // Built on first use, so it is ready whichever static initializer, export or test asks first.
  static FakeTheme fake;
  return fake;
}

// The handle follows from the position in kClasses, without any open call: ToolBar at index 4
// gives 0x7E040. The nonzero base keeps the first class distinct from null, which stands for an
// unknown or null name.
HTHEME FakeTheme::HandleOf(const char16_t* className) {
  for (size_t i = 0; i < std::size(kClasses); ++i)
    if (className && std::u16string(className) == kClasses[i])
      return reinterpret_cast<HTHEME>(static_cast<ULONG_PTR>(0x7E000 + 0x10 * i));
  return nullptr;
}

// The reverse of HandleOf, found by trying each class; a null or foreign handle gives an empty
// string.
std::u16string FakeTheme::ClassOf(HTHEME theme) {
  for (const char16_t* c : kClasses)
    if (theme && HandleOf(c) == theme) return c;
  return {};
}

namespace {
// Matches are copied in recorded order, so a result stays valid and unchanged while further calls
// are logged.
std::vector<ThemeCall> Of(const std::vector<ThemeCall>& from, const std::string& function) {
  std::vector<ThemeCall> out;
  for (const ThemeCall& c : from)
    if (c.function == function) out.push_back(c);
  return out;
}
}  // namespace

std::vector<ThemeCall> FakeTheme::Calls(const std::string& function) const {
  return Of(calls, function);
}
std::vector<ThemeCall> FakeTheme::History(const std::string& function) const {
  return Of(history, function);
}
