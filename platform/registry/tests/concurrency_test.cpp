// Several writers at once: threads of one process, helper processes on one store, and a writer
// killed in the middle of a burst of writes, after which every committed value is still there.
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "temp_store.h"

namespace {

std::string ValueName(const char* prefix, int i) {
  return prefix + std::to_string(i);
}

// Writes count DWORD values prefix0.. under Software\Shared; after each committed write it
// reports the index on descriptor 3 when asked to.
void WriteBurst(const char* prefix, int count, bool report) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  std::string filler(3000, 'f');  // bigger rows make a kill inside a write more likely
  for (int i = 0; i < count; i++) {
    DWORD v = static_cast<DWORD>(i) * 7 + 1;
    std::string name = ValueName(prefix, i);
    ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, (name + "pad").c_str(), 0, REG_BINARY,
                             reinterpret_cast<const BYTE*>(filler.data()),
                             static_cast<DWORD>(filler.size())),
              ERROR_SUCCESS);
    if (report) {
      int32_t done = i;
      ASSERT_EQ(write(3, &done, sizeof done), static_cast<ssize_t>(sizeof done));
    }
  }
  RegCloseKey(key);
}

// Expects prefix0 .. prefix(count-1) with their values.
void ExpectValues(const char* prefix, int count) {
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_READ, &key), 0);
  for (int i = 0; i < count; i++) {
    DWORD v = 0, size = sizeof v, type = 0;
    std::string name = ValueName(prefix, i);
    ASSERT_EQ(
        RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&v), &size),
        ERROR_SUCCESS)
        << name;
    EXPECT_EQ(v, static_cast<DWORD>(i) * 7 + 1);
  }
  RegCloseKey(key);
}

// Helper mode: writes the burst named by the environment.
TEST(RegistryHelper, DISABLED_Writer) {
  const char* prefix = std::getenv("QF_TEST_PREFIX");
  const char* count = std::getenv("QF_TEST_COUNT");
  ASSERT_TRUE(prefix && count);
  WriteBurst(prefix, std::atoi(count), std::getenv("QF_TEST_REPORT") != nullptr);
}

// Helper mode: checks the values a writer committed.
TEST(RegistryHelper, DISABLED_Checker) {
  const char* prefix = std::getenv("QF_TEST_PREFIX");
  const char* count = std::getenv("QF_TEST_COUNT");
  ASSERT_TRUE(prefix && count);
  ExpectValues(prefix, std::atoi(count));
}

using Concurrency = TempStore;

TEST_F(Concurrency, TwoThreadsWritingOneKeyLoseNothing) {
  std::thread a([] { WriteBurst("a", 150, false); });
  std::thread b([] { WriteBurst("b", 150, false); });
  a.join();
  b.join();
  ExpectValues("a", 150);
  ExpectValues("b", 150);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_READ, &key), 0);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 600u);
  RegCloseKey(key);
}

TEST_F(Concurrency, TwoProcessesWritingOneStoreLoseNothing) {
  pid_t a =
      StartHelper("RegistryHelper.DISABLED_Writer", {"QF_TEST_PREFIX=p", "QF_TEST_COUNT=120"});
  pid_t b =
      StartHelper("RegistryHelper.DISABLED_Writer", {"QF_TEST_PREFIX=q", "QF_TEST_COUNT=120"});
  WriteBurst("r", 60, false);  // and this process at the same time
  ASSERT_TRUE(HelperSucceeded(a));
  ASSERT_TRUE(HelperSucceeded(b));
  ExpectValues("p", 120);
  ExpectValues("q", 120);
  ExpectValues("r", 60);
}

TEST_F(Concurrency, KillingAWriterKeepsEveryCommittedValue) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = StartHelper("RegistryHelper.DISABLED_Writer",
                          {"QF_TEST_PREFIX=k", "QF_TEST_COUNT=100000", "QF_TEST_REPORT=1"}, fds[1]);
  close(fds[1]);
  int32_t last = -1, done;
  while (last < 150 && read(fds[0], &done, sizeof done) == sizeof done) last = done;
  kill(pid, SIGKILL);  // in the middle of the burst
  while (read(fds[0], &done, sizeof done) == sizeof done) last = done;
  close(fds[0]);
  int status;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(last, 150);

  std::string count = "QF_TEST_COUNT=" + std::to_string(last + 1);
  EXPECT_TRUE(
      HelperSucceeded(StartHelper("RegistryHelper.DISABLED_Checker", {"QF_TEST_PREFIX=k", count})));
  RegCloseStores();
  ExpectValues("k", last + 1);
  // The store takes writes again.
  WriteBurst("after", 3, false);
  ExpectValues("after", 3);
}

}  // namespace
