// A temporary folder for the find, file-time and file-utility tests, made the current
// directory while a test runs, with helpers to lay out files and read them back.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qftreeXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    old_ = old;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (chdir(old_.c_str()) != 0) ADD_FAILURE();
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink())
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  // The machine path and the program path (C:\ form) of a name in the tree.
  std::string Native(const std::string& name) const { return dir_ + "/" + name; }
  std::string Win(const std::string& name) const {
    std::string out = "C:" + dir_ + "\\" + name;
    for (char& c : out)
      if (c == '/') c = '\\';
    return out;
  }
  void Write(const std::string& name, const std::string& text = "") const {
    std::ofstream(Native(name), std::ios::binary) << text;
  }
  void MakeDir(const std::string& name) const { std::filesystem::create_directories(Native(name)); }
  std::string Read(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const {
    struct stat st;
    return lstat(Native(name).c_str(), &st) == 0;
  }
  // Sets the last write (and access) time of a name to Unix seconds.
  void SetWriteTime(const std::string& name, time_t seconds) const {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Native(name).c_str(), times, 0), 0);
  }

  std::string dir_, old_;
};
