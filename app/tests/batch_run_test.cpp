// quellform -h as users run it: the built program on temporary source files and a private
// temporary registry store, without any display. Checks the files it writes, its messages on
// standard error and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "options/option_table.h"
#include "platform/registry/registry.h"
#include "testsupport/files.h"

namespace {

// With the tab option on and an old tab width of 8, the engine re-encodes the tab behind "int"
// for its own width of 4 (two tabs); with a width of 4, as with the defaults, it becomes a blank.
// The tab stands inside the line, since re-indentation decides the leading whitespace.
const std::string kSource = "int\ta;\n";
const std::string kWidth8 = "int\t\ta;\n";
const std::string kWidth4 = "int a;\n";
const std::string kDefaults = "int a;\n";

using testsupport::ReadAll;
using testsupport::WriteAll;

// A formatted file without the box naming it that the defaults put at its top: these tests look
// at what the run did to the code.
std::string Body(const std::string& text) {
  const std::string frame = "//" + std::string(77, '*') + "\n";
  if (text.compare(0, frame.size(), frame) != 0) return text;
  const size_t close = text.find(frame, frame.size());
  return close == std::string::npos ? text : text.substr(close + frame.size());
}

// Settings as the program stores them, starting from the defaults.
struct Settings {
  ActiveArray active;
  ParameterArray parameter;
  Settings() {
    std::memset(this, 0, sizeof *this);
    LoadDefaultOptions(active, parameter);
  }
  // The tab option on, with the given old tab width.
  Settings& Tabs(int width) {
    active[OPT_TAB_WIDTH] = 1;
    parameter[OPT_TAB_WIDTH][0] = width;
    return *this;
  }
};

class BatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qfbatch-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("QUELLFORM_REGISTRY", (dir_ + "/registry.db").c_str(), 1);
    setenv("QUELLFORM_MACHINE_REGISTRY", (dir_ + "/machine.db").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    RegCloseStores();
  }
  void TearDown() override {
    RegCloseStores();
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::string Source(const std::string& name, const std::string& text = kSource) {
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    WriteAll(File(name), text);
    return File(name);
  }

  // Stores a binary value under HKEY_CURRENT_USER\key.
  void Store(const char* key, const char* name, const void* data, size_t size) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(h, name, 0, REG_BINARY, static_cast<const BYTE*>(data),
                             static_cast<DWORD>(size)),
              ERROR_SUCCESS);
    RegCloseKey(h);
    RegCloseStores();
  }
  void StoreMode(const char* valueName, const Settings& s) {
    unsigned char blob[MODE_BLOB_SIZE];
    MakeModeBlob(s.active, s.parameter, blob);
    Store(ModesKey, valueName, blob, sizeof blob);
  }

  // Runs the program with the arguments (UTF-8, as a shell passes them); its standard error
  // lands in err_. Returns the exit status.
  int Run(const std::vector<std::string>& args) {
    RegCloseStores();
    std::string errFile = File("err.txt");
    pid_t pid = fork();
    if (pid == 0) {
      int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(e, 2);
      if (chdir(dir_.c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(QF_PROGRAM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QF_PROGRAM, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    err_ = ReadAll(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
  }

  std::string dir_;
  std::string err_;
};

TEST_F(BatchRun, AFailingFileIsReportedAndTheOthersAreFormatted) {
  std::string bad = Source("bad.c");
  std::string good = Source("good.c");
  chmod(bad.c_str(), 0);
  if (access(bad.c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights that read anything";
  EXPECT_EQ(Run({"-h", bad, good}), 255);
  EXPECT_EQ(Body(ReadAll(good)), kDefaults) << "formatted with the defaults (tab option off)";
  EXPECT_NE(err_.find("Fehler: Datei kann nicht gelesen werden: " + bad), std::string::npos)
      << err_;
  chmod(bad.c_str(), 0600);
  EXPECT_EQ(Body(ReadAll(bad)), kSource);
}

// The same road for any user, root included: a source whose reading fails after it was opened
// (a link to the process's own memory file, which cannot be read at offset 0).
TEST_F(BatchRun, AFileWhoseReadFailsIsReportedAndTheOthersAreFormatted) {
  std::string bad = File("mem.c");
  ASSERT_EQ(symlink("/proc/self/mem", bad.c_str()), 0);
  std::string good = Source("good.c");
  EXPECT_EQ(Run({"-h", bad, good}), 255);
  EXPECT_EQ(Body(ReadAll(good)), kDefaults);
  EXPECT_NE(err_.find("Fehler: Datei kann nicht gelesen werden: " + bad), std::string::npos)
      << err_;
}

TEST_F(BatchRun, AFileThatCannotBeFormattedIsReportedAndTheOthersAreFormatted) {
  std::string zero = Source("zero.c", std::string("int a;\0\n", 8));
  std::string good = Source("good.c");
  EXPECT_EQ(Run({"-h", zero, good}), 253);
  EXPECT_EQ(Body(ReadAll(good)), kDefaults);
  EXPECT_EQ(Body(ReadAll(zero)), std::string("int a;\0\n", 8));
  EXPECT_NE(err_.find("Fehler: Datei kann nicht formatiert werden"), std::string::npos) << err_;
  EXPECT_NE(err_.find(zero), std::string::npos) << err_;
}

TEST_F(BatchRun, ExitStatusIsZeroOnlyWhenEveryFileWasFormatted) {
  std::string good = Source("a.c");
  std::string readOnlyDir = File("ro");
  std::string locked = Source("ro/b.c");
  chmod(readOnlyDir.c_str(), 0500);
  chmod(locked.c_str(), 0400);
  // The last file is fine, yet the run failed for one before it.
  EXPECT_EQ(Run({"-h", locked, good}), 254) << err_;
  EXPECT_NE(err_.find("Fehler: Datei kann nicht geschrieben werden: " + locked), std::string::npos)
      << err_;
  EXPECT_EQ(Body(ReadAll(locked)), kSource);
  EXPECT_EQ(Run({"-h", good}), 0);
  EXPECT_EQ(err_, "");
  EXPECT_EQ(Run({"-h"}), 0) << "no files: nothing to do";
}

TEST_F(BatchRun, TheSavedModeIsFoundByTheNameItWasSavedUnder) {
  StoreMode("a-b", Settings().Tabs(8));
  std::string file = Source("m.c");
  EXPECT_EQ(Run({"-h", file, "-m", "a b"}), 0) << err_;
  EXPECT_EQ(Body(ReadAll(file)), kWidth8);
  std::string second = Source("n.c");
  EXPECT_EQ(Run({"-M", "a-b", "-H", second}), 0) << "options without regard to case";
  EXPECT_EQ(Body(ReadAll(second)), kWidth8);
}

TEST_F(BatchRun, AMissingOrOverlongModeFormatsNothing) {
  std::string file = Source("m.c");
  EXPECT_EQ(Run({"-h", file, "-m", "Fehlt"}), 2);
  EXPECT_EQ(Body(ReadAll(file)), kSource);
  EXPECT_NE(err_.find("Modus nicht gefunden"), std::string::npos) << err_;
  EXPECT_NE(err_.find("Fehlt"), std::string::npos) << err_;

  std::vector<unsigned char> longBlob(861, 0);
  Store(ModesKey, "Lang", longBlob.data(), longBlob.size());
  EXPECT_EQ(Run({"-h", file, "-m", "Lang"}), 2);
  EXPECT_EQ(Body(ReadAll(file)), kSource);
  EXPECT_NE(err_.find("zu lang"), std::string::npos) << err_;
}

TEST_F(BatchRun, StoredSettingsAreUsedWithoutAMode) {
  struct Case {
    size_t parameterBytes;  // stored size of "Parameter"
    std::string expected;
  } cases[] = {
      {PARAMETER_BYTES, kWidth4},  // the stored width 4
      {320, kWidth4},              // slots 0..19 stored: the tab slot (19) among them
      {700, kWidth8},              // too long: the default width 8 stays
  };
  for (const Case& c : cases) {
    Settings s;
    s.Tabs(4);
    std::vector<unsigned char> parameter(c.parameterBytes, 0);
    std::memcpy(parameter.data(), s.parameter, std::min(c.parameterBytes, PARAMETER_BYTES));
    Store(ProgramKey, ParameterValueName, parameter.data(), parameter.size());
    Store(ProgramKey, ActiveValueName, s.active, sizeof s.active);
    std::string file = Source("s.c");
    EXPECT_EQ(Run({"-h", file}), 0) << err_;
    EXPECT_EQ(Body(ReadAll(file)), c.expected) << c.parameterBytes;
  }
}

TEST_F(BatchRun, FolderSearchFormatsExactlyTheSourceFiles) {
  StoreMode("Tabs", Settings().Tabs(8));
  std::vector<std::string> sources = {"t/a.c",      "t/b.CPP", "t/sub/c.h", "t/sub/deeper/d.hh",
                                      "t/sub/e.cc", "t/f.hpp"};
  std::vector<std::string> others = {"t/readme.txt", "t/sub/x.cxx", "t/Makefile", "t/g.c.bak"};
  for (const std::string& name : sources) Source(name);
  for (const std::string& name : others) Source(name);
  std::filesystem::create_directory_symlink(File("t/sub"), File("t/link"));
  std::filesystem::create_directory_symlink(File("t"), File("t/sub/up"));  // a loop
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"-h", "-m", "Tabs", "-f", File("t")}},
      {{"-F", File("t/a.c"), "-m", "Tabs", "-h"}},      // a file stands for its folder
      {{"-h", "-m", "Tabs", "-f", File("t/*"), "-i"}},  // "-i" standing last is ignored
  };
  for (const Case& c : cases) {
    for (const std::string& name : sources) Source(name);
    EXPECT_EQ(Run(c.args), 0) << err_;
    for (const std::string& name : sources) EXPECT_EQ(Body(ReadAll(File(name))), kWidth8) << name;
    for (const std::string& name : others) EXPECT_EQ(Body(ReadAll(File(name))), kSource) << name;
  }
}

TEST_F(BatchRun, AWildcardNeverWidensTheSearchBeyondSources) {
  StoreMode("Tabs", Settings().Tabs(8));
  Source("w/a.c");
  Source("w/b.h");
  Source("w/c.txt");
  Source("w/sub/d.c");
  Source("w/sub/e.hpp");
  // The wildcard narrows the search in the folder and in its sub-folders.
  EXPECT_EQ(Run({"-h", "-m", "Tabs", "-f", File("w/*.c")}), 0);
  EXPECT_EQ(Body(ReadAll(File("w/a.c"))), kWidth8);
  EXPECT_EQ(Body(ReadAll(File("w/sub/d.c"))), kWidth8);
  EXPECT_EQ(Body(ReadAll(File("w/b.h"))), kSource);
  EXPECT_EQ(Body(ReadAll(File("w/sub/e.hpp"))), kSource);
  EXPECT_EQ(Run({"-h", "-m", "Tabs", "-f", File("w/*.txt")}), 0);
  EXPECT_EQ(Body(ReadAll(File("w/c.txt"))), kSource);
  EXPECT_EQ(Run({"-h", "-m", "Tabs", "-f", File("missing/*.c")}), 0);
}

TEST_F(BatchRun, FileArgumentsNeedASourceExtensionAndAnExistingFile) {
  StoreMode("Tabs", Settings().Tabs(8));
  std::string text = Source("notes.txt");
  std::string twice = Source("M\xC3\xBCller.c");  // "Müller.c", as a shell passes it
  EXPECT_EQ(Run({"-h", "-m", "Tabs", text, File("missing.c"), File("."), twice, twice}), 0) << err_;
  EXPECT_EQ(Body(ReadAll(text)), kSource);
  // Named twice, formatted twice: the second run re-encodes the already re-encoded tabs.
  EXPECT_EQ(Body(ReadAll(twice)), "int\t\t\t\ta;\n");
}

TEST_F(BatchRun, WithoutBatchTheMissingWindowIsReported) {
  EXPECT_EQ(Run({}), 255);
  EXPECT_NE(err_.find("Programmfenster"), std::string::npos) << err_;
}

}  // namespace

namespace {

// Many files go to worker processes: failures are still reported in the order of the list, the
// last failing file gives the exit status, and a file named twice is formatted twice.
TEST_F(BatchRun, ManyFilesAreReportedInListOrderWhileWorkersFormatTheRest) {
  std::vector<std::string> args = {"-h", "-m", "Tabs"};
  StoreMode("Tabs", Settings().Tabs(8));
  std::vector<std::string> good;
  for (int i = 0; i < 40; ++i) {
    if (i == 13) {
      const std::string mem = File("mem13.c");
      ASSERT_EQ(symlink("/proc/self/mem", mem.c_str()), 0);
      args.push_back(mem);
    } else if (i == 27) {
      args.push_back(Source("zero27.c", std::string("int a;\0\n", 8)));
    } else {
      good.push_back(Source("src/f" + std::to_string(i) + ".c"));
      args.push_back(good.back());
    }
  }
  args.push_back(good[5]);  // named again: its second run re-encodes the first run's tabs
  EXPECT_EQ(Run(args), 253) << err_;
  for (size_t k = 0; k < good.size(); ++k)
    EXPECT_EQ(Body(ReadAll(good[k])), k == 5 ? "int\t\t\t\ta;\n" : kWidth8) << good[k];
  const size_t unreadable = err_.find("Fehler: Datei kann nicht gelesen werden: " + File("mem13.c"));
  const size_t zero = err_.find("Fehler: Datei kann nicht formatiert werden");
  EXPECT_NE(unreadable, std::string::npos) << err_;
  EXPECT_NE(zero, std::string::npos) << err_;
  EXPECT_LT(unreadable, zero) << err_;
  EXPECT_EQ(ReadAll(File("zero27.c")), std::string("int a;\0\n", 8));
  // No temporary file of the replace road is left anywhere.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind(".qf-replace-", 0), std::string::npos)
        << entry.path();
}

}  // namespace

namespace {

// The defaults as the batch run loads them clean up wizard-generated code: the hint comment
// and the default-argument comment go, a function box names the constructor, and the head's
// pointer mark moves to the name.
TEST_F(BatchRun, TheDefaultsCleanUpWizardCode) {
  const std::string file = Source("MyDlg.cpp",
                                  "CMyDlg::CMyDlg(CWnd* pParent /*=NULL*/)\n"
                                  "{\n"
                                  "\t// TODO: Add extra initialization here\n"
                                  "\tInit();\n"
                                  "}\n");
  EXPECT_EQ(Run({"-h", file}), 0) << err_;
  const std::string rule = "//" + std::string(77, '*') + "\n";
  EXPECT_EQ(Body(ReadAll(file)), "\n\n\n\n" + rule + "//*\n//*\t\tCMyDlg\n//*\n" + rule +
                                     "CMyDlg::CMyDlg(CWnd *pParent)\n{\n\tInit();\n}\n");
}

// The compact OnPaint body comes out laid out like the code around it, so that formatting the
// file again with the same defaults leaves it as it is.
TEST_F(BatchRun, TheDefaultsWriteTheOnPaintBodySettled) {
  const std::string file =
      Source("MyDlg.cpp",
             "void CMyDlg::OnPaint()\n{\n\tif (IsIconic())\n\t{\n"
             "\t\tCPaintDC dc(this); // device context for painting\n\n"
             "\t\tSendMessage(WM_ICONERASEBKGND, (WPARAM) dc.GetSafeHdc(), 0);\n\n"
             "\t\tint cxIcon = GetSystemMetrics(SM_CXICON);\n"
             "\t\tint cyIcon = GetSystemMetrics(SM_CYICON);\n\t\tCRect rect;\n"
             "\t\tGetClientRect(&rect);\n\t\tint x = (rect.Width() - cxIcon + 1) / 2;\n"
             "\t\tint y = (rect.Height() - cyIcon + 1) / 2;\n\n"
             "\t\tdc.DrawIcon(x, y, m_hIcon);\n\t}\n\telse\n\t{\n"
             "\t\tCDialog::OnPaint();\n\t}\n}\n");
  ASSERT_EQ(Run({"-h", file}), 0) << err_;
  const std::string once = ReadAll(file);
  EXPECT_NE(once.find("{\n\tint\t\t\tiIconX;\n"), std::string::npos) << once;
  EXPECT_EQ(once.find("cxIcon"), std::string::npos) << once;
  ASSERT_EQ(Run({"-h", file}), 0) << err_;
  EXPECT_EQ(ReadAll(file), once);
}

}  // namespace
