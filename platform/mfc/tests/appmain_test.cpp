// Tests of the program's entry: the argument vector reaches InitInstance in code page 1252, an
// argument without a 1252 form is left out, and ExitInstance gives the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/winapp.h"

namespace {

class RecordingApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    for (int i = 0; i < AfxGetArgc(); ++i) seen.push_back(AfxGetArgv()[i]);
    nullAfterLast = AfxGetArgv()[AfxGetArgc()] == nullptr;
    return FALSE;
  }
  int ExitInstance() override { return 42; }
  std::vector<std::string> seen;
  bool nullAfterLast = false;
};

TEST(AfxWinMain, ArgumentsArriveIn1252AndTheExitInstanceResultIsReturned) {
  RecordingApp app;
  char a0[] = "prog";
  char a1[] = "M\xC3\xBCller.c";  // "Müller.c" in UTF-8
  char a2[] = "\xE2\x82\xAC";     // the euro sign: 0x80 in 1252
  char a3[] = "\xE4\xB8\xAD.c";   // a character 1252 does not have
  char a4[] = "\xFF\xFE";         // not UTF-8 at all
  char a5[] = "-h";
  char* argv[] = {a0, a1, a2, a3, a4, a5, nullptr};
  EXPECT_EQ(AfxWinMain(6, argv), 42);
  std::vector<std::string> want = {"prog", "M\xFCller.c", "\x80", "-h"};
  EXPECT_EQ(app.seen, want);
  EXPECT_TRUE(app.nullAfterLast);
  EXPECT_EQ(AfxGetArgc(), 0) << "the vector lives for the run only";
}

}  // namespace
