// Tests of the base types' sizes (the 64-bit rules), the last error and code page 1252 literals.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/base/base.h"

TEST(BaseTypes, SizesFollowThe64BitRules) {
  static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(UINT) == 4 && sizeof(BOOL) == 4);
  static_assert(sizeof(WORD) == 2 && sizeof(BYTE) == 1 && sizeof(WCHAR) == 2);
  static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
  static_assert(sizeof(LRESULT) == sizeof(void*) && sizeof(LONG_PTR) == sizeof(void*));
  static_assert(sizeof(INT_PTR) == sizeof(void*) && sizeof(HANDLE) == sizeof(void*));
  static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8 && sizeof(SIZE) == 8);
  SUCCEED();
}

TEST(BaseTypes, NarrowLiteralsAreCodePage1252) {
  // The markers of the formatter and the German texts rely on one byte per character.
  const char* degree = "°";
  ASSERT_EQ(std::strlen(degree), 1u);
  EXPECT_EQ(static_cast<unsigned char>(degree[0]), 0xB0);
  EXPECT_EQ(std::strlen("Einfügen"), 8u);
  EXPECT_EQ(static_cast<unsigned char>("€"[0]), 0x80);
  EXPECT_EQ(static_cast<unsigned char>("§²³"[2]), 0xB3);
}

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  DWORD other = 12345;
  std::thread t([&] {
    other = GetLastError();
    SetLastError(ERROR_ACCESS_DENIED);
  });
  t.join();
  EXPECT_EQ(other, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}
