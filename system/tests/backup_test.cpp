// Tests of numbered backups, replacing a file with its old version kept (a leftover of an
// interrupted replacement included), and rewriting byte ranges in place and through a copy.
#include <sys/stat.h>

#include <string>

#include "platform/kernel/kernel.h"
#include "system/safefile.h"
#include "temp_tree.h"

namespace {

class Backup : public TempTree {};

TEST_F(Backup, RotatesNumberedBackupsNewestFirst) {
  MakeDir("bak");
  const std::string templ = Win("bak\\?.#2#.txt");
  Write("report.doc", "first");
  EXPECT_EQ(FileRotateBackup("report.doc", templ.c_str(), 0, 0, -1, 1, nullptr), 1);
  EXPECT_EQ(Read("bak/report.00.txt"), "first");
  EXPECT_FALSE(Exists("report.doc"));
  Write("report.doc", "second");
  EXPECT_EQ(FileRotateBackup("report.doc", templ.c_str(), 0, 0, -1, 1, nullptr), 1);
  EXPECT_EQ(Read("bak/report.00.txt"), "second");
  EXPECT_EQ(Read("bak/report.01.txt"), "first");
  // FRB_NO_SHIFT refuses when backup 00 is taken; nothing moves.
  Write("report.doc", "third");
  EXPECT_EQ(FileRotateBackup("report.doc", templ.c_str(), FRB_NO_SHIFT, 0, -1, 1, nullptr), 0);
  EXPECT_EQ(Read("report.doc"), "third");
  EXPECT_EQ(Read("bak/report.00.txt"), "second");
  // A maximum of 2: the oldest goes.
  EXPECT_EQ(FileRotateBackup("report.doc", templ.c_str(), FRB_COPY, 2, -1, 1, nullptr), 1);
  EXPECT_EQ(Read("report.doc"), "third");  // copied, not moved
  EXPECT_EQ(Read("bak/report.00.txt"), "third");
  EXPECT_EQ(Read("bak/report.01.txt"), "second");
  EXPECT_FALSE(Exists("bak/report.02.txt"));
}

TEST_F(Backup, TemplateFormsBuildTheirNames) {
  MakeDir("bak");
  struct Case {
    std::string templ;
    uint32_t flags;
    const char* made;  // in the tree
  };
  const Case cases[] = {
      {Win("bak\\"), 0, "bak/report.doc.0"},
      {Win("bak\\"), FRB_NO_COUNTER, "bak/report.doc"},
      {Win("bak\\*$1.#1#.bak"), 0, "bak/report.0.bak"},
      {Win("bak\\old-#3#"), 0, "bak/old-000"},
      {"?.#1#.bak", 0, "report.0.bak"},  // no folder: the reference's folder
      {"*.bak", 0, "report.doc.bak.0"},
  };
  for (const Case& c : cases) {
    Write("report.doc", c.templ);
    EXPECT_EQ(
        FileRotateBackup(Win("report.doc").c_str(), c.templ.c_str(), c.flags, 0, -1, 1, nullptr), 1)
        << c.templ;
    EXPECT_EQ(Read(c.made), c.templ) << c.templ;
  }
  Write("report.doc", "x");
  for (int digits : {0, 5})
    EXPECT_EQ(FileRotateBackup("report.doc", "*.#1#", 0, 0, -1, digits, nullptr), 0);
  EXPECT_EQ(FileRotateBackup("report.doc", "*.#1#", 0, -1, -1, 1, nullptr), 0);
  EXPECT_EQ(FileRotateBackup("report.doc", std::string(261, 'a').c_str(), 0, 0, -1, 1, nullptr), 0);
  EXPECT_EQ(FileRotateBackup("missing.doc", "*.#1#", 0, 0, -1, 1, nullptr), 0);
  // A given position names the three characters the counter takes.
  EXPECT_EQ(FileRotateBackup("report.doc", "x-@@@.bak", 0, 0, 2, 2, nullptr), 1);
  EXPECT_TRUE(Exists("x-00.bak"));
  EXPECT_EQ(FileRotateBackupW(u"x-00.bak", u"?.#1#.w", 0, 0, -1, 1, nullptr), 1);
  EXPECT_TRUE(Exists("x-00.0.w"));
}

TEST_F(Backup, ReplaceKeepsOrDropsTheOldTarget) {
  Write("new.txt", "new");
  Write("target.txt", "old");
  EXPECT_EQ(FileReplace("new.txt", "target.txt", 0, nullptr, 0), 1);
  EXPECT_EQ(Read("target.txt"), "new");
  EXPECT_FALSE(Exists("new.txt"));
  EXPECT_FALSE(Exists("target.txt.rf.tmp"));

  Write("new.txt", "newer");
  EXPECT_EQ(FileReplace("new.txt", "target.txt", 0, "?.#1#.bak", 3), 1);
  EXPECT_EQ(Read("target.txt"), "newer");
  EXPECT_EQ(Read("target.0.bak"), "new");

  Write("new.txt", "swapped in");
  EXPECT_EQ(FileReplace("new.txt", "target.txt", FRP_SWAP, nullptr, 0), 1);
  EXPECT_EQ(Read("target.txt"), "swapped in");
  EXPECT_EQ(Read("new.txt"), "newer");

  // '*' and an extension: the new file's own path with that extension.
  Write("data.new", "fresh");
  Write("data.txt", "stale");
  EXPECT_EQ(FileReplace("data.new", "*.txt", 0, nullptr, 0), 1);
  EXPECT_EQ(Read("data.txt"), "fresh");
}

TEST_F(Backup, LeftoverOfAnInterruptedReplacementBecomesABackup) {
  Write("target.txt", "current");
  Write("target.txt.rf.tmp", "older");
  Write("new.txt", "new");
  EXPECT_EQ(FileReplace("new.txt", "target.txt", 0, "?.#1#.bak", 5), 1);
  EXPECT_EQ(Read("target.txt"), "new");
  EXPECT_EQ(Read("target.0.bak"), "current");
  EXPECT_EQ(Read("target.1.bak"), "older");
  EXPECT_FALSE(Exists("target.txt.rf.tmp"));
  // Without a template the leftover goes, as the old target does.
  Write("target.txt.rf.tmp", "older");
  Write("new.txt", "newest");
  EXPECT_EQ(FileReplace("new.txt", "target.txt", 0, nullptr, 0), 1);
  EXPECT_EQ(Read("target.txt"), "newest");
  EXPECT_FALSE(Exists("target.txt.rf.tmp"));
}

TEST_F(Backup, FailedReplacementsPutTheOldTargetBack) {
  Write("target.txt", "old");
  // A missing new file: the old target is back under its name.
  EXPECT_EQ(FileReplace("missing.txt", "target.txt", 0, nullptr, 0), 0);
  EXPECT_EQ(Read("target.txt"), "old");
  EXPECT_FALSE(Exists("target.txt.rf.tmp"));
  // A missing target fails unless allowed.
  Write("new.txt", "new");
  EXPECT_EQ(FileReplace("new.txt", "absent.txt", 0, nullptr, 0), 0);
  EXPECT_TRUE(Exists("new.txt"));
  EXPECT_EQ(FileReplace("new.txt", "absent.txt", FRP_ALLOW_MISSING, nullptr, 0), 1);
  EXPECT_EQ(Read("absent.txt"), "new");
  // Flag 1 deletes the new file on failure, read-only or not.
  Write("new.txt", "new");
  ASSERT_EQ(chmod(Native("new.txt").c_str(), 0444), 0);
  EXPECT_EQ(FileReplace("new.txt", "absent2.txt", FRP_DELETE_NEW_ON_FAILURE, nullptr, 0), 0);
  EXPECT_FALSE(Exists("new.txt"));
  // Too long a target or template, or a '*' form that does not fit: 0, nothing touched.
  Write("new.txt", "new");
  EXPECT_EQ(FileReplace("new.txt", std::string(261, 'a').c_str(), 0, nullptr, 0), 0);
  EXPECT_EQ(FileReplace("new.txt", "target.txt", 0, std::string(261, 'a').c_str(), 0), 0);
  const std::string longNew = std::string(250, 'n') + ".x";
  Write(longNew, "long");
  EXPECT_EQ(FileReplace(longNew.c_str(), ("*." + std::string(20, 'e')).c_str(), 0, nullptr, 0), 0);
  EXPECT_TRUE(Exists(longNew));
  // A file replaced by itself stays.
  EXPECT_EQ(FileReplace("target.txt", "TARGET.TXT", FRP_DELETE_NEW_ON_FAILURE, nullptr, 0), 0);
  EXPECT_EQ(Read("target.txt"), "old");
  EXPECT_EQ(Read("new.txt"), "new");
}

TEST_F(Backup, ReplacesByteRanges) {
  std::string big(10000, '.');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  struct Case {
    int64_t offset, remove;
    std::string data;
  };
  const Case cases[] = {
      {3, 2, "XY"},       {3, 2, "XYZW"},       {4095, 1, ""},       {0, 0, "head"},
      {10000, 5, "tail"}, {5000, 99999, "cut"}, {4096, 4100, "mid"},
  };
  for (const Case& c : cases) {
    Write("f.bin", big);
    EXPECT_EQ(FileReplaceRange("f.bin", c.offset, c.remove, c.data.data(),
                               static_cast<int32_t>(c.data.size()), nullptr, 0),
              1)
        << c.offset << "+" << c.remove;
    std::string expected = big;
    expected.replace(static_cast<size_t>(c.offset), static_cast<size_t>(c.remove), c.data);
    EXPECT_EQ(Read("f.bin"), expected) << c.offset << "+" << c.remove;
    EXPECT_FALSE(Exists("f.bin.cf.tmp"));
  }
  Write("f.bin", "0123456789");
  EXPECT_EQ(FileReplaceRange("f.bin", 11, 0, "x", 1, nullptr, 0), 0);
  EXPECT_EQ(FileReplaceRange("f.bin", -1, 0, "x", 1, nullptr, 0), 0);
  EXPECT_EQ(FileReplaceRange("f.bin", 0, -1, "x", 1, nullptr, 0), 0);
  EXPECT_EQ(FileReplaceRange("missing", 0, 0, "x", 1, nullptr, 0), 0);
  // In place with a backup copy; through the copy with the old file as a backup.
  EXPECT_EQ(FileReplaceRange("f.bin", 2, 2, "ab", 2, "*.#1#.bak", 3), 1);
  EXPECT_EQ(Read("f.bin"), "01ab456789");
  EXPECT_EQ(Read("f.bin.0.bak"), "0123456789");
  EXPECT_EQ(FileReplaceRangeW(u"f.bin", 0, 2, "", 0, u"*.#1#.bak", 3), 1);
  EXPECT_EQ(Read("f.bin"), "ab456789");
  EXPECT_EQ(Read("f.bin.0.bak"), "01ab456789");
  EXPECT_EQ(Read("f.bin.1.bak"), "0123456789");
}

}  // namespace
