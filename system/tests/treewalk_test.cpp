// Tests of the tree scan and the tree copy: include and exclude lists, the event protocol and
// the callback's answers, the depth limit, links to folders, the counting pass, emptying the
// target, and the refusal of a target that is or holds or lies in the source.
#include "system/treewalk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "system/safefile.h"
#include "temp_tree.h"

namespace {

// One event as it stood when the callback ran. The values are copied because the walk goes on
// changing the context afterwards.
struct Seen {
  int32_t event;
  std::string path;
  int64_t value;
  int32_t filesTotal;
  uint64_t bytesTotal;
};

// Records every event; answers `answer` to the first event of kind `answerTo`.
struct Log {
  std::vector<Seen> events;
  // The event kind that gets the answer. The default of -1 stands for no event, so a plain Log
  // answers 0 throughout.
  int32_t answerTo = -1;
  int32_t answer = 0;
  // When set, this byte becomes 1 at a TWE_COPY event. Pointing context.cancel at the same byte
  // lets a test cancel from inside the walk.
  volatile BYTE* cancelOnCopy = nullptr;

  // Static, so that it can serve as a plain function pointer; the Log it writes to arrives through
  // the context's userValue.
  static int32_t Callback(INT_PTR user, const char* path, int32_t position, int32_t event,
                          TreeWalkContext* context) {
    auto* log = reinterpret_cast<Log*>(user);
    EXPECT_GE(position, 0);
    log->events.push_back(
        {event, path, context->eventValue, context->filesTotal, context->bytesTotal});
    if (event == TWE_COPY && log->cancelOnCopy != nullptr) *log->cancelOnCopy = 1;
    if (event == log->answerTo) {
      // Cleared before answering, so only the first matching event gets the answer and later ones
      // of that kind get 0.
      log->answerTo = -1;
      return log->answer;
    }
    return 0;
  }
  int Count(int32_t event) const {
    int n = 0;
    for (const Seen& s : events) n += s.event == event;
    return n;
  }
};

class TreeWalk : public TempTree {
 protected:
  // With the default lists three files match: a.cpp (4 bytes), b.h (2) and sub/c.cpp (9), 15 bytes
  // in all. testmain.cpp is excluded by name and readme.txt matches no include pattern. Most
  // counts below rest on these sizes.
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("src/sub");
    Write("src/a.cpp", "aaaa");
    Write("src/b.h", "bb");
    Write("src/testmain.cpp", "tttttt");
    Write("src/sub/c.cpp", "ccccccccc");
    Write("src/sub/readme.txt", "r");
  }
  // Fields not set here are zero or null. The context keeps the bare pointer to the log, so the
  // log has to outlive the walks made with it. Assigning a new Context also clears totals,
  // counters and the search path of an earlier walk.
  TreeWalkContext Context(Log* log, const char* include = "*.cpp;*.h",
                          const char* exclude = "test*") {
    TreeWalkContext context{};
    context.includeList = include;
    context.excludeList = exclude;
    context.userValue = reinterpret_cast<INT_PTR>(log);
    context.callback = &Log::Callback;
    return context;
  }
};

TEST_F(TreeWalk, ScanCountsMatchingFilesAndReportsEachStep) {
  Log log;
  TreeWalkContext context = Context(&log);
  // Starts at 99 to show that the walk sets the counter rather than adding to it: the end value is
  // 15, not 114.
  uint32_t sizes = 99;
  context.sizeCounter = &sizes;
  EXPECT_EQ(TreeScan(TWF_SUBDIRS, Win("src").c_str(), &context), 3);
  // Only sub is reported; the start folder gets no event of its own.
  EXPECT_EQ(log.Count(TWE_DIR), 1);
  EXPECT_EQ(log.Count(TWE_FILE), 3);
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(log.events.back().event, TWE_END);
  EXPECT_EQ(log.events.back().value, 3);
  EXPECT_EQ(log.events.back().path, "");
  EXPECT_EQ(context.filesTotal, 3);
  EXPECT_EQ(context.directoriesTotal, 1);
  EXPECT_EQ(context.bytesTotal, 15u);
  EXPECT_EQ(sizes, 15u);
  EXPECT_EQ(context.includeCount, 2);
  EXPECT_EQ(context.searchPath, nullptr);  // given back as it came
  for (const Seen& s : log.events) {
    if (s.event == TWE_DIR) {
      EXPECT_EQ(s.path, Win("src\\sub\\"));
    }
  }
}

TEST_F(TreeWalk, AnswersSkipAndStop) {
  struct Case {
    int32_t answerTo, answer, result, directories;
  };
  // The default lists give 3 files. Skipping sub leaves a.cpp and b.h, so 2; skipping one file
  // also leaves 2, but sub is still entered and counted. A stop answer turns the result into 0,
  // whatever was found before it.
  const Case cases[] = {
      {TWE_DIR, 1, 2, 0},  // a skipped folder is neither counted nor entered
      {TWE_DIR, -1, 0, 0},
      {TWE_FILE, 1, 2, 1},
      {TWE_FILE, -1, 0, 0},
  };
  for (const Case& c : cases) {
    Log log;
    log.answerTo = c.answerTo;
    log.answer = c.answer;
    TreeWalkContext context = Context(&log);
    EXPECT_EQ(TreeScan(TWF_SUBDIRS, Win("src").c_str(), &context), c.result)
        << c.answerTo << " " << c.answer;
    // The directories column is compared for skip answers only; in the stop rows its 0 is just a
    // filler.
    if (c.answer > 0) {
      EXPECT_EQ(context.directoriesTotal, c.directories);
    }
    // The end event comes after a stop as well, and carries the same value as the return.
    EXPECT_EQ(log.events.back().event, TWE_END);
    EXPECT_EQ(log.events.back().value, c.result);
  }
  // The cancel byte stops the walk as a stop answer does.
  Log log;
  TreeWalkContext context = Context(&log);
  // Already set before the walk starts, so no file may be counted.
  volatile BYTE cancel = 1;
  context.cancel = &cancel;
  EXPECT_EQ(TreeScan(TWF_SUBDIRS, Win("src").c_str(), &context), 0);
}

// Builds deep/d1/d2 and so on down to d16, with one file in each level and none in deep itself.
// All 16 folders are reported, but d16 is not entered, so its f.cpp is missing from the count of
// 15.
TEST_F(TreeWalk, SixteenLevelsAreCountedAndFifteenEntered) {
  std::string level = "deep";
  for (int i = 1; i <= 16; ++i) {
    level += "/d" + std::to_string(i);
    MakeDir(level);
    Write(level + "/f.cpp", "x");
  }
  Log log;
  TreeWalkContext context = Context(&log, nullptr, nullptr);
  EXPECT_EQ(TreeScan(TWF_SUBDIRS, Win("deep").c_str(), &context), 15);
  EXPECT_EQ(context.directoriesTotal, 16);
  EXPECT_EQ(log.Count(TWE_DIR), 16);
}

TEST_F(TreeWalk, LinksToFoldersAreNotEntered) {
  MakeDir("outside");
  // This name matches "*.cpp", so entering the link would raise the result from 3 to 4.
  Write("outside/x.cpp", "outside");
  ASSERT_EQ(symlink(Native("outside").c_str(), Native("src/link").c_str()), 0);
  Log log;
  TreeWalkContext context = Context(&log);
  EXPECT_EQ(TreeScan(TWF_SUBDIRS, Win("src").c_str(), &context), 3);
  EXPECT_EQ(log.Count(TWE_DIR), 1);
  EXPECT_EQ(context.directoriesTotal, 2);  // met, not entered
}

TEST_F(TreeWalk, OneIncludePatternBecomesTheSearchPattern) {
  Log log;
  TreeWalkContext context = Context(&log, "*.cpp", "test*");
  char search[MAX_PATH] = "";
  context.searchPath = search;
  // TWF_PREPARE only fills in the context and returns 1; the empty event list shows that no walk
  // took place.
  EXPECT_EQ(TreeScan(TWF_PREPARE, Win("src").c_str(), &context), 1);
  EXPECT_EQ(std::string(search), Win("src\\*.cpp"));
  // The file name part of the search path begins at this index, just behind the separator.
  EXPECT_EQ(context.nameLength, static_cast<int16_t>(Win("src\\").size()));
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(context.searchPath, search);
  EXPECT_EQ(TreeScan(0, Win("src").c_str(), &context), 1);  // a.cpp; testmain.cpp excluded
  // One character that is not '*' is no list; '*' is one.
  for (const char* list : {"x", "*"}) {
    // Taken as a pattern, "x" would match nothing. The result of 3 is the files at the top,
    // testmain.cpp among them, as there is no exclude list here.
    context = Context(&log, list, nullptr);
    EXPECT_EQ(TreeScan(0, Win("src").c_str(), &context), 3) << list;
  }
  // Nothing matching at the top is an empty walk, not a failure.
  context = Context(&log, "*.none", nullptr);
  EXPECT_EQ(TreeScan(0, Win("src").c_str(), &context), 0);
  // The folder part of a path as the start.
  context = Context(&log, nullptr, nullptr);
  // Only the folder part counts: the walk covers src and finds its three files, not just a.cpp.
  EXPECT_EQ(TreeScan(TWF_START_FROM_PATH, Win("src\\a.cpp").c_str(), &context), 3);
}

TEST_F(TreeWalk, BadStartsGiveTheirCodes) {
  Write("file.txt", "x");
  // 300 characters for the name alone, beyond MAX_PATH.
  const std::string tooLong = Win(std::string(300, 'x'));
  struct Case {
    std::string start;
    int32_t result;
    DWORD error;
  };
  const Case cases[] = {
      {Win("missing"), TWR_NOT_FOUND, ERROR_PATH_NOT_FOUND},
      {Win("file.txt"), TWR_CANNOT_SEARCH, ERROR_DIRECTORY},
      {tooLong, TWR_BAD_PATH, ERROR_BAD_PATHNAME},
  };
  for (const Case& c : cases) {
    Log log;
    TreeWalkContext context = Context(&log);
    EXPECT_EQ(TreeScan(TWF_SUBDIRS, c.start.c_str(), &context), c.result) << c.start;
    // The error code has to survive the callbacks, since the error event and the events after it
    // are delivered before TreeScan returns.
    EXPECT_EQ(GetLastError(), c.error) << c.start;
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].event, TWE_ERROR);
    EXPECT_EQ(log.events[0].value, c.result);
  }
}

TEST_F(TreeWalk, CopyWithACounterHasTheTotalsFirst) {
  Log log;
  TreeWalkContext context = Context(&log);
  // A size counter asks for a counting pass before the copy, and here it is the context's own
  // total. Both counters are 64 bits wide, so both 64-bit flags are passed; the scan test uses a
  // uint32_t without them.
  context.sizeCounter = &context.bytesTotal;
  uint64_t copied = 0;
  context.copyCounter = &copied;
  EXPECT_EQ(TreeCopy(TWF_SUBDIRS | TWF_MAKE_TARGET | TWF_COUNTERS64 | FCM_COUNTER64,
                     Win("src").c_str(), Win("dst").c_str(), &context),
            3);
  int copies = 0;
  for (const Seen& s : log.events) {
    if (s.event != TWE_COPY) continue;
    // Checked at the first copy alone: totals of 3 files and 15 bytes at that point can only come
    // from the earlier counting pass.
    if (copies++ == 0) {
      EXPECT_EQ(s.filesTotal, 3);
      EXPECT_EQ(s.bytesTotal, 15u);
    }
  }
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(copied, 15u);
  EXPECT_EQ(context.filesDone, 3);
  EXPECT_EQ(context.bytesDone, 15u);
  EXPECT_EQ(context.directoriesDone, 1);
  EXPECT_EQ(log.events.back().event, TWE_END);
  EXPECT_EQ(Read("dst/a.cpp"), "aaaa");
  EXPECT_EQ(Read("dst/sub/c.cpp"), "ccccccccc");
  EXPECT_FALSE(Exists("dst/testmain.cpp"));
  EXPECT_FALSE(Exists("dst/sub/readme.txt"));
  // Without a counter the totals grow with the copies.
  Log again;
  // The new context has no size counter, and dst is still there from the first copy, so its files
  // are copied over.
  context = Context(&again);
  EXPECT_EQ(TreeCopy(TWF_SUBDIRS, Win("src").c_str(), Win("dst").c_str(), &context), 3);
  EXPECT_EQ(context.filesTotal, 3);
  EXPECT_EQ(context.bytesTotal, 15u);
}

TEST_F(TreeWalk, ClearingTheTargetComesOnceAndFirst) {
  MakeDir("dst/old");
  Write("dst/old/junk.cpp", "junk");
  Write("dst/junk.h", "junk");
  Log log;
  TreeWalkContext context = Context(&log);
  EXPECT_EQ(
      TreeCopy(TWF_SUBDIRS | TWF_CLEAR_TARGET, Win("src").c_str(), Win("dst").c_str(), &context),
      3);
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(log.events[0].event, TWE_CLEAR);
  // The copy also goes through sub, yet the target is cleared once for the whole walk and not once
  // per folder.
  EXPECT_EQ(log.Count(TWE_CLEAR), 1);
  EXPECT_FALSE(Exists("dst/old"));
  EXPECT_FALSE(Exists("dst/junk.h"));
  EXPECT_TRUE(Exists("dst/sub/c.cpp"));
  // A skip answer keeps what is there.
  Write("dst/keep.h", "keep");
  Log skip;
  skip.answerTo = TWE_CLEAR;
  skip.answer = 1;
  context = Context(&skip);
  EXPECT_EQ(
      TreeCopy(TWF_SUBDIRS | TWF_CLEAR_TARGET, Win("src").c_str(), Win("dst").c_str(), &context),
      3);
  EXPECT_TRUE(Exists("dst/keep.h"));
}

TEST_F(TreeWalk, TargetThatIsOrHoldsOrLiesInTheSourceIsRefused) {
  MakeDir("dst");
  // In order: the source itself, the source in other case with a closing separator, a folder
  // inside it that does not exist yet, the tree that holds it, and the source spelled with "..".
  // Clearing any of these but the missing one would delete source files.
  const std::string targets[] = {Win("src"), Win("SRC\\"), Win("src\\sub\\copy"), Win(""),
                                 Win("src\\..\\src")};
  for (const std::string& target : targets) {
    Log log;
    TreeWalkContext context = Context(&log);
    EXPECT_EQ(TreeCopy(TWF_SUBDIRS | TWF_CLEAR_TARGET | TWF_MAKE_TARGET, Win("src").c_str(),
                       target.c_str(), &context),
              TWR_NOT_EMPTIED)
        << target;
    // Two events leave room for the error and one more, so neither clearing nor copying can have
    // gone on.
    ASSERT_EQ(log.events.size(), 2u) << target;
    EXPECT_EQ(log.events[0].event, TWE_ERROR);
    EXPECT_EQ(log.events[0].value, TWR_NOT_EMPTIED);
  }
  EXPECT_EQ(Read("src/a.cpp"), "aaaa");
  EXPECT_EQ(Read("src/sub/c.cpp"), "ccccccccc");
  // The refusal has to come before TWF_MAKE_TARGET takes effect, or this folder would exist.
  EXPECT_FALSE(Exists("src/sub/copy"));
  EXPECT_FALSE(Exists("src/src"));
}

TEST_F(TreeWalk, CopyFailuresAreReportedOrStopTheWalk) {
  MakeDir("dst");
  Write("dst/a.cpp", "read only");
  ASSERT_EQ(chmod(Native("dst/a.cpp").c_str(), 0444), 0);
  Log log;
  TreeWalkContext context = Context(&log);
  EXPECT_EQ(TreeCopy(TWF_SUBDIRS, Win("src").c_str(), Win("dst").c_str(), &context), 3);
  bool reported = false;
  for (const Seen& s : log.events)
    if (s.event == TWE_ERROR) reported = s.value == 4 && s.path == Win("src\\a.cpp");
  EXPECT_TRUE(reported);
  EXPECT_EQ(Read("dst/a.cpp"), "read only");
  EXPECT_EQ(context.filesDone, 3);  // failed copies count as handled
  context = Context(&log);
  // The same read-only a.cpp now ends the walk, and the copy's own code is returned in place of a
  // file count.
  EXPECT_EQ(
      TreeCopy(TWF_SUBDIRS | TWF_STOP_ON_ERROR, Win("src").c_str(), Win("dst").c_str(), &context),
      FCM_TARGET_REFUSED);
  // A target folder that cannot be made.
  Write("file", "x");
  context = Context(&log);
  EXPECT_EQ(TreeCopy(TWF_MAKE_TARGET, Win("src").c_str(), Win("file\\dst").c_str(), &context),
            TWR_NOT_CREATED);
  // The cancel byte set during a copy stops the walk with 0.
  Log cancelling;
  volatile BYTE cancel = 0;
  cancelling.cancelOnCopy = &cancel;
  context = Context(&cancelling);
  // The log writes this byte during the copy event and the walk reads it, so both must point to
  // the same variable.
  context.cancel = &cancel;
  EXPECT_EQ(TreeCopy(TWF_SUBDIRS, Win("src").c_str(), Win("dst2").c_str(), &context), 0);
}

TEST_F(TreeWalk, WideTwinsWalkTheSameTree) {
  // No callback is set, so this also covers a walk without one.
  TreeWalkContextW context{};
  context.includeList = u"*.cpp;*.h";
  context.excludeList = u"test*";
  std::u16string start;
  // The cast to unsigned char keeps bytes above 127 from being sign-extended. Widening byte by
  // byte is enough for the ASCII paths used here.
  for (char c : Win("src")) start.push_back(static_cast<unsigned char>(c));
  std::u16string target;
  for (char c : Win("wdst")) target.push_back(static_cast<unsigned char>(c));
  EXPECT_EQ(TreeScanW(TWF_SUBDIRS, start.c_str(), &context), 3);
  // The context is used again after the scan, and the result is 3 rather than 6, so the earlier
  // count is not carried over.
  EXPECT_EQ(TreeCopyW(TWF_SUBDIRS | TWF_MAKE_TARGET, start.c_str(), target.c_str(), &context), 3);
  EXPECT_EQ(Read("wdst/sub/c.cpp"), "ccccccccc");
}

}  // namespace
