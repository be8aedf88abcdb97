// quellform-reg as users run it: the built program on a private temporary store. Also the
// REGEDIT4 reader on every cut of an exported file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/registry/registry.h"
#include "regfile.h"
#include "testsupport/files.h"

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// Text between code page 1252 (this program's literals) and UTF-8 (the tool's arguments and
// output, as on a terminal).
std::string Convert(const std::string& text, UINT from, UINT to) {
  // The conversion calls take a length of 0 as an error, so an empty text is returned before them.
  if (text.empty()) return text;
  // Goes through UTF-16 in two steps, each measured first with a null buffer and then filled. The
  // explicit length keeps terminators out of the count and zero bytes inside the text: "Einfügen"
  // is 8 bytes in 1252, 8 units in UTF-16 and 9 bytes in UTF-8.
  int n = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  int m = WideCharToMultiByte(to, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(to, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
  return out;
}

// Gives each test a directory of its own and points both registry stores into it through
// environment variables. The tool inherits these across fork and exec, so the test process and the
// tool work on the same two files, taking turns: Run closes the stores here before the tool
// starts, and a later registry call in the test reads what the tool left.
class Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/qfregtool-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("QUELLFORM_REGISTRY", (dir_ + "/registry.db").c_str(), 1);
    setenv("QUELLFORM_MACHINE_REGISTRY", (dir_ + "/machine.db").c_str(), 1);
    // Closed after the variables change, so that no store opened under the paths of an earlier
    // test stays in use.
    RegCloseStores();
  }
  void TearDown() override {
    // The stores must be closed before their files are removed. The error_code overload then keeps
    // a failed cleanup from throwing out of the teardown.
    RegCloseStores();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string File(const char* name) const { return dir_ + "/" + name; }

  // Runs the tool with the arguments in UTF-8 (raw: as they are); its output lands in out_ and
  // err_ turned back into 1252.
  int Run(const std::vector<std::string>& args, bool raw = false) {
    RegCloseStores();  // the tool is another process: nothing stays open here meanwhile
    std::string outFile = File("out.txt"), errFile = File("err.txt");
    pid_t pid = fork();
    if (pid == 0) {
      // Truncating makes out_ and err_ hold the latest run only. Output goes to files rather than
      // pipes, so the parent can wait first and read afterwards without the tool blocking on a
      // full pipe.
      int o = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      dup2(e, 2);
      std::vector<char*> argv{const_cast<char*>(QF_REG_TOOL)};
      std::vector<std::string> utf8;
      // All converted strings are stored before the next loop takes pointers to them. Taking
      // c_str() while the vector still grows could leave argv pointing at moved strings.
      for (const std::string& a : args) utf8.push_back(raw ? a : Convert(a, 1252, CP_UTF8));
      for (const std::string& a : utf8) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(QF_REG_TOOL, argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
      // from the test process, and 127 differs from the tool's own codes 0, 1 and 2.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    out_ = Convert(ReadAll(outFile), CP_UTF8, 1252);
    err_ = Convert(ReadAll(errFile), CP_UTF8, 1252);
    // A tool ended by a signal gives -1, which matches no expected exit code, so a crash cannot
    // pass for an ordinary failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_, out_, err_;
};

TEST_F(Tool, AddAndQueryEveryType) {
  const std::string key = "HKCU\\Software\\Velto\\Quellform";
  // The inputs differ from the output on purpose: a type name in lower case comes back in
  // capitals, 0x1F as 0x1f, ff as FF, and 4294967295, the largest DWORD, as 0xffffffff.
  struct Case {
    const char* name;
    const char* type;
    const char* data;
    const char* shown;  // the line query prints, in UTF-8
  } cases[] = {
      {"Text", "REG_SZ", "Einfügen", "    Text    REG_SZ    Einfügen\n"},
      {"Pfad", "reg_expand_sz", "%HOME%\\x", "    Pfad    REG_EXPAND_SZ    %HOME%\\x\n"},
      {"Liste", "REG_MULTI_SZ", "a\\0bc", "    Liste    REG_MULTI_SZ    a\\0bc\n"},
      {"Zahl", "REG_DWORD", "0x1F", "    Zahl    REG_DWORD    0x1f\n"},
      {"Dezimal", "REG_DWORD", "4294967295", "    Dezimal    REG_DWORD    0xffffffff\n"},
      {"Gross", "REG_QWORD", "0x123456789", "    Gross    REG_QWORD    0x123456789\n"},
      {"Bytes", "REG_BINARY", "00ff10", "    Bytes    REG_BINARY    00FF10\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run({"add", key, "/v", c.name, "/t", c.type, "/d", c.data}), 0) << c.name << err_;
    EXPECT_EQ(out_, "Der Vorgang wurde erfolgreich beendet.\n");
    ASSERT_EQ(Run({"query", key, "/v", c.name}), 0) << err_;
    // Compares the whole output: the root spelled out for HKCU, one value line and an empty line.
    // Run has already turned the output back into 1252, so it compares directly with the literals.
    EXPECT_EQ(out_,
              "HKEY_CURRENT_USER\\Software\\Velto\\Quellform\n" + std::string(c.shown) + "\n");
  }
  // Neither a name nor a type is given: the value becomes the key's default one, and the query
  // below expects it as REG_SZ.
  ASSERT_EQ(Run({"add", key, "/ve", "/d", "std"}), 0);
  ASSERT_EQ(Run({"add", key + "\\Modes"}), 0);
  ASSERT_EQ(Run({"query", "hkey_current_user\\software\\velto\\quellform"}), 0) << err_;
  EXPECT_NE(out_.find("    (Standard)    REG_SZ    std\n"), std::string::npos) << out_;
  // The root is printed in its full spelling, the path below it as typed in the query, and the
  // subkey Modes in its stored case.
  EXPECT_NE(out_.find("\n\nHKEY_CURRENT_USER\\software\\velto\\quellform\\Modes\n"),
            std::string::npos)
      << out_;
  ASSERT_EQ(Run({"query", "HKCU\\Software", "/s"}), 0);
  EXPECT_NE(out_.find("    Text    REG_SZ    Einfügen\n"), std::string::npos) << out_;

  // The store holds 1252 text; what add wrote, the accessor functions read.
  HKEY h;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velto\\Quellform", 0, KEY_READ, &h), 0);
  char text[32];
  // In: the room in the buffer; out: the bytes stored. For this value that is 8, with ü as the
  // single byte FC, although the argument carried it as two bytes of UTF-8.
  DWORD size = sizeof text;
  ASSERT_EQ(RegQueryValueExA(h, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), 0);
  EXPECT_EQ(std::string(text, size), "Einf\xFCgen");  // no terminator added
  RegCloseKey(h);
}

TEST_F(Tool, ErrorsGiveMessagesAndExitCodes) {
  // The key has to exist with some value, or the query and the delete of "nope" would stop at the
  // missing key and never reach the message for a missing value.
  ASSERT_EQ(Run({"add", "HKCU\\Software\\A", "/v", "x", "/d", "1"}), 0);
  // Some inputs sit just past a limit: 0x100000000 is one more than a DWORD holds, abc leaves half
  // a byte over, and a\\b has an empty key name in the middle. Code 2 is expected for a malformed
  // command line, 1 for a well-formed one that fails.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;  // part of the error output
  } cases[] = {
      {{}, 2, "Aufruf:"},
      {{"frobnicate", "HKCU\\x"}, 2, "Aufruf:"},
      {{"query"}, 2, "Aufruf:"},
      {{"query", "HKCU\\Software\\Missing"},
       1,
       "Der Schlüssel wurde nicht gefunden: "
       "HKEY_CURRENT_USER\\Software\\Missing"},
      {{"query", "HKCU\\Software\\A", "/v", "nope"}, 1, "Der Wert wurde nicht gefunden: nope"},
      {{"query", "HKXX\\Software"}, 1, "Ungültiger Schlüssel: HKXX\\Software"},
      {{"query", "HKCU\\a\\\\b"}, 1, "Ungültiger Schlüssel"},
      {{"add", "HKCU\\A", "/v", "x", "/t", "REG_FOO"}, 1, "Unbekannter Typ: REG_FOO"},
      {{"add", "HKCU\\A", "/v", "x", "/t", "REG_DWORD", "/d", "0x100000000"},
       1,
       "Ungültige Daten für REG_DWORD"},
      {{"add", "HKCU\\A", "/v", "x", "/t", "REG_BINARY", "/d", "abc"}, 1, "Ungültige Daten"},
      {{"add", "HKCU\\A", "/v"}, 2, "Zur Option /v fehlt der Wert."},
      {{"add", "HKLM\\Software\\X"}, 1, "Zugriff verweigert"},
      {{"delete", "HKCU"}, 1, "Ein Stammschlüssel kann nicht gelöscht werden."},
      {{"delete", "HKCU\\Software\\Missing"}, 1, "nicht gefunden"},
      {{"delete", "HKCU\\Software\\A", "/v", "nope"}, 1, "Der Wert wurde nicht gefunden"},
      {{"export", "HKCU\\Software\\Missing", File("x.reg")}, 1, "nicht gefunden"},
      {{"import", File("missing.reg")}, 1, "kann nicht gelesen werden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << c.message;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_EQ(out_, "") << c.message;
  }
  // An argument without a 1252 form (a Greek omega in UTF-8) and one that is no UTF-8.
  for (const char* name : {"\xCE\xA9", "\xFF"}) {
    // Passed raw, because the conversion from 1252 would turn each byte into valid UTF-8 (FF would
    // become ÿ) and the tool would never see the bad argument.
    EXPECT_EQ(Run({"add", "HKCU\\A", "/v", name}, true), 1);
    EXPECT_NE(err_.find("Windows-1252"), std::string::npos) << err_;
  }
}

TEST_F(Tool, DeleteRemovesKeysWithEverythingBelowAndValues) {
  // Creates T, A and B in one call, so the tree is three levels deep for the deletes below.
  ASSERT_EQ(Run({"add", "HKCU\\Software\\T\\A\\B", "/v", "x", "/d", "1"}), 0);
  ASSERT_EQ(Run({"add", "HKCU\\Software\\T", "/v", "y", "/d", "2"}), 0);
  ASSERT_EQ(Run({"add", "HKCU\\Software\\T", "/v", "z", "/d", "3"}), 0);
  ASSERT_EQ(Run({"delete", "HKCU\\Software\\T", "/v", "y"}), 0) << err_;
  ASSERT_EQ(Run({"query", "HKCU\\Software\\T"}), 0);
  // Without /s only the direct subkey A is listed, not B below it. The untouched z shows that /v
  // removes a single value.
  EXPECT_EQ(out_,
            "HKEY_CURRENT_USER\\Software\\T\n    z    REG_SZ    3\n\n"
            "HKEY_CURRENT_USER\\Software\\T\\A\n");
  // Removes the values but keeps the key and its subkeys; the next delete still needs T\A to be
  // there.
  ASSERT_EQ(Run({"delete", "HKCU\\Software\\T", "/va"}), 0);
  ASSERT_EQ(Run({"delete", "HKCU\\Software\\T\\A", "/f"}), 0) << err_;
  ASSERT_EQ(Run({"query", "HKCU\\Software\\T"}), 0);
  EXPECT_EQ(out_, "HKEY_CURRENT_USER\\Software\\T\n\n");
}

// Every kind of value the program keeps, through export, delete and import, byte for byte.
TEST_F(Tool, ExportAndImportKeepEveryValue) {
  struct Case {
    const char* name;
    DWORD type;
    // Built with an explicit length where the bytes contain zeros, since a plain literal would end
    // at the first one. Texts with and without a stored terminator must both come back as they
    // were.
    std::string data;
  } cases[] = {
      {"Text", REG_SZ, "Einf\xFCgen \"zitiert\" \\ Pfad"},
      {"Terminated", REG_SZ, std::string("abc\0", 4)},
      {"Lines", REG_SZ, "a\r\nb"},
      {"Empty", REG_SZ, ""},
      {"", REG_SZ, "default"},
      {"Quote\"Name\\", REG_DWORD, std::string("\x10\0\0\x80", 4)},
      {"Short", REG_DWORD, std::string("\x01", 1)},
      {"Multi", REG_MULTI_SZ, std::string("a\0\xE4\0\0", 5)},
      {"Expand", REG_EXPAND_SZ, std::string("%HOME%\0", 7)},
      {"Mode", REG_BINARY, std::string(860, '\0')},
      {"NoData", REG_BINARY, ""},
      {"Qword", REG_QWORD, std::string("12345678", 8)},
      {"Own", 0x1234, "x"},
  };
  // Index 9 is the entry "Mode", so an entry inserted above it shifts this number. The bytes run
  // 7, 138, 13 and so on; as 131 is odd, the first 256 of them already cover every byte value.
  for (size_t i = 0; i < 860; i++) cases[9].data[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  HKEY h, sub;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velto\\Quellform\\Modes", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &h, nullptr),
            0);
  ASSERT_EQ(
      RegCreateKeyExA(h, "Unter\xE4rger", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
      0);
  RegCloseKey(sub);
  for (const Case& c : cases) {
    ASSERT_EQ(RegSetValueExA(h, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                             static_cast<DWORD>(c.data.size())),
              0);
  }
  RegCloseKey(h);
  std::string file = File("backup.reg");
  ASSERT_EQ(Run({"export", "HKCU\\Software\\Velto", file}), 0) << err_;
  std::string text = ReadAll(file);
  EXPECT_EQ(text.substr(0, 12), "REGEDIT4\r\n\r\n");
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Velto\\Quellform\\Modes]\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\"Text\"=\"Einf\xFCgen \\\"zitiert\\\" \\\\ Pfad\"\r\n"), std::string::npos);
  // The four stored bytes 10 00 00 80 are read as a little-endian number, hence 80000010. The
  // quote and the backslash in the name are escaped like those in a text.
  EXPECT_NE(text.find("\"Quote\\\"Name\\\\\"=dword:80000010\r\n"), std::string::npos);
  EXPECT_NE(text.find("@=\"default\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("\"Multi\"=hex(7):61,00,e4,00,00\r\n"), std::string::npos);
  EXPECT_EQ(Run({"export", "HKCU\\Software\\Velto", file}), 1);  // never overwritten unasked
  EXPECT_EQ(ReadAll(file), text);

  // Removes the whole tree, so that everything read back below must come from the file.
  ASSERT_EQ(Run({"delete", "HKCU\\Software\\Velto"}), 0);
  ASSERT_EQ(Run({"import", file}), 0) << err_;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velto\\Quellform\\Modes", 0, KEY_READ, &h),
            0);
  for (DWORD i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    const Case& c = cases[i];
    char name[64];
    // Both lengths are overwritten by the call, so they are set anew for each value. 2000 bytes
    // leave room for the longest data, 860 bytes.
    DWORD nameLen = sizeof name, type = 0, size = 2000;
    std::string data(size, '\0');
    ASSERT_EQ(RegEnumValueA(h, i, name, &nameLen, nullptr, &type,
                            reinterpret_cast<BYTE*>(data.data()), &size),
              0);
    EXPECT_STREQ(name, c.name);  // in their first order
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data.substr(0, size), c.data) << c.name;
  }
  // The key was created with ä; finding it by Ä shows that key names ignore case beyond ASCII too.
  ASSERT_EQ(RegOpenKeyExA(h, "UNTER\xC4RGER", 0, KEY_READ, &sub), 0);
  RegCloseKey(sub);
  RegCloseKey(h);
  std::string again = File("again.reg");
  ASSERT_EQ(Run({"export", "HKCU\\Software\\Velto", again}), 0);
  // A second export equal to the first proves that nothing was lost or reordered on the way,
  // subkeys included.
  EXPECT_EQ(ReadAll(again), text);
  ASSERT_EQ(Run({"export", "HKCU\\Software\\Velto", again, "/y"}), 0);
}

TEST_F(Tool, DamagedImportsChangeNothing) {
  ASSERT_EQ(Run({"add", "HKCU\\Software\\Keep", "/v", "v", "/t", "REG_BINARY", "/d", "0102"}), 0);
  std::string good = File("good.reg");
  ASSERT_EQ(Run({"export", "HKCU\\Software\\Keep", good}), 0);
  std::string before = ReadAll(good);
  const std::string head =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Keep]\r\n\"v\"=-\r\n"
      "[HKEY_CURRENT_USER\\Software\\New]\r\n\"a\"=\"1\"\r\n";
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {head + "\"b\"=hex:01,0\r\n", "Zeile 7: Ungültige Hexadezimalbytes."},
      {head + "\"b\"=hex:01,\\\r\n", "Zeile 7: Die Fortsetzungszeile fehlt."},
      {head + "\"b\"=\"abc", "abgeschnitten"},
      {head + "\"b\"=dword:123456789\r\n", "Zeile 7: Ungültiger DWORD-Wert."},
      {head + "\"b\"=wort:1\r\n", "Zeile 7: Unbekannter Datentyp."},
      {head + "[HKEY_CURRENT_USER\\Software\r\n", "Zeile 7: Die Schlüsselzeile endet nicht mit ]."},
      {head + "[HKEY_LOCAL_MACHINE\\Software\\X]\r\n",
       "Zeile 7: HKEY_LOCAL_MACHINE ist schreibgeschützt."},
      {"REGEDIT5\r\n", "Zeile 1: Die Datei beginnt nicht mit REGEDIT4."},
      {"REGEDIT4\r\n\"a\"=\"1\"\r\n", "Zeile 2: Ein Wert steht vor dem ersten Schlüssel."},
      {"", "abgeschnitten"},
  };
  std::string bad = File("bad.reg");
  for (const Case& c : cases) {
    WriteAll(bad, c.text);
    EXPECT_EQ(Run({"import", bad}), 1) << c.message;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_NE(err_.find("Es wurde nichts geändert."), std::string::npos) << err_;
  }
  std::string after = File("after.reg");
  ASSERT_EQ(Run({"export", "HKCU\\Software\\Keep", after}), 0);
  EXPECT_EQ(ReadAll(after), before);
  EXPECT_EQ(Run({"query", "HKCU\\Software\\New"}), 1);
  // The good head alone applies as a whole.
  WriteAll(bad, head);
  // Shows that the refusals above came from the appended lines: the same head without them deletes
  // "v" and leaves Keep empty.
  ASSERT_EQ(Run({"import", bad}), 0) << err_;
  ASSERT_EQ(Run({"query", "HKCU\\Software\\Keep"}), 0);
  EXPECT_EQ(out_, "HKEY_CURRENT_USER\\Software\\Keep\n\n");
}

// Every cut of an exported file that does not fall on a line end is refused.
TEST(RegFile, EveryCutInsideALineIsRefused) {
  std::string text = regtool::FileHeader() + regtool::KeyHeader("HKEY_CURRENT_USER\\Software\\Q");
  ASSERT_TRUE(regtool::ValueLines("Name", REG_SZ, "Einf\xFCgen", &text));
  ASSERT_TRUE(regtool::ValueLines("Count", REG_DWORD, std::string("\x10\0\0\0", 4), &text));
  ASSERT_TRUE(regtool::ValueLines("Mode", REG_BINARY, std::string(100, '\x33'), &text));
  std::vector<regtool::RegKeyBlock> blocks;
  int line;
  std::string error;
  // The uncut text must parse first; otherwise the refusals in the loop would prove nothing about
  // the cuts.
  ASSERT_TRUE(regtool::ParseRegFile(text, &blocks, &line, &error)) << error;
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].values.size(), 3u);
  for (size_t n = 0; n < text.size(); n++) {
    // The test for n > 0 keeps the index from running below 0; the empty text at n = 0 is still
    // parsed and must be refused. A cut between \r and \n counts as inside the line.
    if (n > 0 && text[n - 1] == '\n') continue;  // a cut on a line end leaves a whole file
    EXPECT_FALSE(regtool::ParseRegFile(text.substr(0, n), &blocks, &line, &error)) << n;
  }
}

}  // namespace
