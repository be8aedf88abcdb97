// The 16-bit value functions: string data converted between code page 1252 and UTF-16 when the
// other form reads it, kept exactly when the same form reads it; other types never converted.
#include <cstring>
#include <string>

#include "temp_store.h"

namespace {

using WideValues = TempStore;

std::u16string QueryW(HKEY key, const char16_t* name, DWORD* type) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return u"?";
  std::u16string text(size / 2, u'\0');
  EXPECT_EQ(RegQueryValueExW(key, name, nullptr, type, reinterpret_cast<BYTE*>(text.data()), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size % 2, 0u);
  return text;
}

std::string QueryA(HKEY key, const char* name) {
  char buf[256];
  DWORD size = sizeof buf;
  if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size) != 0)
    return "?";
  return std::string(buf, size);
}

TEST_F(WideValues, StringsConvertBetweenTheForms) {
  HKEY key = Create("Software\\Wide");
  const char narrow[] =
      "Gr\xFC\xDF"
      "e \x80 \xA7";  // "Grüße € §" in code page 1252
  const char16_t wide[] = u"Gr\u00FC\u00DFe \u20AC \u00A7";
  ASSERT_EQ(
      RegSetValueExA(key, "FromA", 0, REG_SZ, reinterpret_cast<const BYTE*>(narrow), sizeof narrow),
      ERROR_SUCCESS);
  ASSERT_EQ(
      RegSetValueExW(key, u"FromW", 0, REG_SZ, reinterpret_cast<const BYTE*>(wide), sizeof wide),
      ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(QueryW(key, u"FromA", &type), std::u16string(wide, sizeof wide / 2));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(QueryA(key, "FromW"), std::string(narrow, sizeof narrow));
  EXPECT_EQ(QueryW(key, u"FromW", &type), std::u16string(wide, sizeof wide / 2));
  EXPECT_EQ(QueryA(key, "FromA"), std::string(narrow, sizeof narrow));

  // A multi-string converts unit by unit, terminators included; binary data never converts.
  const char multi[] = "a\0\xE4\0";
  ASSERT_EQ(RegSetValueExA(key, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi),
                           sizeof multi),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryW(key, u"Multi", &type), std::u16string(u"a\0\u00E4\0\0", 5));
  ASSERT_EQ(RegSetValueExA(key, "Bin", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\xE4\x01"), 2),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryW(key, u"Bin", &type), std::u16string(1, static_cast<char16_t>(0x01E4)));

  // A character without a 1252 form reads as '?' in the narrow form; its name cannot exist.
  ASSERT_EQ(RegSetValueExW(key, u"Greek", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"\u03A9"), 2),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryA(key, "Greek"), "?");
  EXPECT_EQ(RegSetValueExW(key, u"\u03A9", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 2),
            ERROR_NO_UNICODE_TRANSLATION);
  DWORD size;
  EXPECT_EQ(RegQueryValueExW(key, u"\u03A9", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  // Names match across the forms and without regard to case.
  EXPECT_EQ(QueryW(key, u"FROMA", &type), std::u16string(wide, sizeof wide / 2));
  EXPECT_EQ(QueryW(key, u"Missing", &type), u"?");
  RegCloseKey(key);
}

}  // namespace
