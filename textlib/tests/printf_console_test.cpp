// Tests of the console front-ends: standard output and error are redirected into a temporary
// file for the call, and the bytes that arrive are the UTF-8 form of the 1252 text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "textlib/printf.h"

namespace {

// Runs print with the descriptor fd pointing at a temporary file; returns the file's bytes.
template <typename F>
std::string Capture(int fd, F print) {
  std::fflush(stdout);
  std::fflush(stderr);
  FILE* file = std::tmpfile();
  const int saved = dup(fd);
  dup2(fileno(file), fd);
  print();
  dup2(saved, fd);
  close(saved);
  std::string bytes;
  std::rewind(file);
  int c;
  while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<char>(c));
  std::fclose(file);
  return bytes;
}

TEST(ConsolePrintf, WritesUtf8AndCountsTheCallersBytes) {
  int32_t n = 0;
  std::string out = Capture(1, [&] {
    n = ConsolePrintf("%s: %d \x80\n",
                      "Gr\xF6\xDF"
                      "e",
                      42);
  });
  EXPECT_EQ(n, 12);
  EXPECT_EQ(out,
            "Gr\xC3\xB6\xC3\x9F"
            "e: 42 \xE2\x82\xAC\n");

  out = Capture(2, [&] { n = ConsoleErrorPrintf("Fehler %05u", 7); });
  EXPECT_EQ(n, 12);
  EXPECT_EQ(out, "Fehler 00007");

  const WCHAR text[] = {0xE4, 0x20AC, 0x263A, 0};
  out = Capture(1, [&] { n = ConsolePrintfW(u"%s!", text); });
  EXPECT_EQ(n, 4);
  EXPECT_EQ(out, "\xC3\xA4\xE2\x82\xAC?!");
}

}  // namespace
