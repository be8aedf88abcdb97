// A private temporary store for each test: both hives point into a fresh folder that is removed
// afterwards. Also starts helper processes (this test program in a helper mode) for the tests
// that need a second process.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

class TempStore : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qfreg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("QUELLFORM_REGISTRY", UserDb().c_str(), 1);
    setenv("QUELLFORM_MACHINE_REGISTRY", (dir_ + "/machine.db").c_str(), 1);
    RegCloseStores();
  }
  void TearDown() override {
    RegCloseStores();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string UserDb() const { return dir_ + "/registry.db"; }
  std::string File(const char* name) const { return dir_ + "/" + name; }

  // Creates (or opens) a key under HKEY_CURRENT_USER with full access.
  HKEY Create(const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
  }

  std::string dir_;
};

// Runs the disabled test `name` of this program as a helper process with extra environment
// entries; when ackFd is not -1 the helper finds it as descriptor 3. Returns the child's id.
inline pid_t StartHelper(const char* name, const std::vector<std::string>& env, int ackFd = -1) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  if (ackFd >= 0) dup2(ackFd, 3);
  std::string filter = std::string("--gtest_filter=") + name;
  char* args[] = {const_cast<char*>("helper"), filter.data(),
                  const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
  execv("/proc/self/exe", args);
  _exit(127);
}

// Waits for a helper; true when it ended normally with status 0.
inline bool HelperSucceeded(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
