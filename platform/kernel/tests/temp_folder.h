// A temporary folder for the kernel tests, made the current directory while a test runs, and
// the helpers of the replacement tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/kernel.h"

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qfkernelXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    oldCwd_ = old;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (!oldCwd_.empty()) {
      EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
    }
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  // The machine path of a name in the folder.
  std::string Native(const std::string& name) const { return dir_ + "/" + name; }
  // The same name as a program path in Windows form.
  std::string Windows(const std::string& name) const {
    std::string out = "C:" + dir_ + "\\" + name;
    for (char& c : out)
      if (c == '/') c = '\\';
    return out;
  }
  void WriteNative(const std::string& name, const std::string& text) const {
    std::ofstream(Native(name), std::ios::binary) << text;
  }
  std::string ReadNative(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  size_t EntryCount() const {
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(dir_);
         it != std::filesystem::directory_iterator(); ++it)
      ++n;
    return n;
  }

  std::string dir_;
  std::string oldCwd_;
};

// The descriptors this process holds open.
inline size_t OpenDescriptors() {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

// Replaces name with text: at once, or inside an open batch, where the commit only writes the
// temporary file.
inline void Replace(const std::string& name, const char* text) {
  FILE* f = OpenReplaceStreamA(name.c_str());
  ASSERT_NE(f, nullptr) << name;
  fputs(text, f);
  ASSERT_TRUE(CommitReplaceStream(f)) << name;
}
