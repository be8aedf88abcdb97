// Test support for the CFileList tests: a recording change callback that checks the before/after
// protocol on every call and mirrors the entries it was told about, and helpers that read a
// list's entries and Next texts back. Used by the listing tests and the entry tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "system/filelist.h"

namespace filelist_test {

using Names = std::vector<std::string>;

struct ChangeCall {
  int32_t first;
  int32_t count;
  uint32_t code;
  bool operator==(const ChangeCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ChangeCall& c) {
  return out << "{" << c.first << ", " << c.count << ", 0x" << std::hex << c.code << std::dec
             << "}";
}

// The names of the list's entries in order; folders get a trailing '\' when markFolders is set.
inline Names EntryNames(const CFileList& list, bool markFolders = true) {
  Names out;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    int32_t length = -1;
    const char* name = list.EntryName(i, &length);
    std::string text = name ? std::string(name, static_cast<size_t>(std::max(length, 0))) : "?";
    const FindRecord* record = list.EntryRecord(i);
    if (markFolders && record && (record->mode & FRM_DIRECTORY)) text += '\\';
    out.push_back(text);
  }
  return out;
}

// Every text Next gives in a mode until it gives null (at most limit texts, so a listing that
// never ends fails instead of hanging); each out length must be the text's length.
inline Names Drain(CFileList& list, int32_t mode, size_t limit = 10000) {
  Names out;
  while (out.size() < limit) {
    int32_t length = -1;
    const char* text = list.Next(mode, &length);
    if (text == nullptr) {
      EXPECT_EQ(length, 0) << "length at the end";
      break;
    }
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(text))) << text;
    out.push_back(text);
  }
  EXPECT_LT(out.size(), limit) << "the listing does not end";
  return out;
}

// Records the change callbacks of a list. It hands the list codes other than the program's own,
// so a list that ignores the codes it was given shows. On every call it checks that a before-call
// is answered by its after-call (same code, same first index) before any other change, that an
// insertion is announced while the item is not yet in the list and that after each after-call the
// list holds what was announced; it mirrors the entries from the announcements, so Verify() can
// compare the mirror with the list. Declare it after the list: it switches the callback off again.
class ChangeRecorder {
 public:
  static constexpr uint32_t kInsert = 0x11, kRemove = 0x22, kReorder = 0x33, kUpdate = 0x44;
  static constexpr uint32_t kBefore = 0x40000000;

  explicit ChangeRecorder(CFileList& list) : list_(list) {
    list_.SetChangeCallback(&Proc, this, kInsert, kRemove, kReorder, kUpdate, kBefore);
    mirror_ = EntryNames(list_, false);
  }
  ~ChangeRecorder() { list_.SetChangeCallback(nullptr, nullptr, 0, 0, 0, 0, 0); }
  ChangeRecorder(const ChangeRecorder&) = delete;
  ChangeRecorder& operator=(const ChangeRecorder&) = delete;

  // After the after-call of this insertion (counted from 1), the list's cancel request is set.
  int32_t cancelAtInsert = 0;
  int32_t inserts = 0;
  std::vector<ChangeCall> calls;

  // Number of recorded after-calls with this code.
  int32_t Count(uint32_t code) const {
    return static_cast<int32_t>(std::count_if(calls.begin(), calls.end(),
                                              [&](const ChangeCall& c) { return c.code == code; }));
  }
  // No protocol fault, no before-call left open, and the announced entries are the list's.
  void Verify() const {
    std::string all;
    for (const std::string& f : faults_) all += f + "\n";
    EXPECT_TRUE(faults_.empty()) << all;
    EXPECT_FALSE(open_) << "a before-call has no after-call: " << openCall_;
    EXPECT_EQ(mirror_, EntryNames(list_, false)) << "the announced entries differ from the list";
  }

 private:
  static void Proc(void* user, int32_t first, int32_t count, uint32_t code) {
    static_cast<ChangeRecorder*>(user)->On(first, count, code);
  }
  void Fault(const std::string& what, int32_t first, int32_t count, uint32_t code) {
    std::ostringstream out;
    out << what << " at call " << calls.size() << " " << ChangeCall{first, count, code};
    faults_.push_back(out.str());
  }
  std::string NameAt(int32_t i) const {
    int32_t length = 0;
    const char* name = list_.EntryName(i, &length);
    return name ? std::string(name, static_cast<size_t>(length)) : "?";
  }
  void On(int32_t first, int32_t count, uint32_t code) {
    calls.push_back({first, count, code});
    const bool before = (code & kBefore) != 0;
    const uint32_t plain = code & ~kBefore;
    const int32_t size = static_cast<int32_t>(mirror_.size());
    if (plain != kInsert && plain != kRemove && plain != kReorder && plain != kUpdate) {
      Fault("unknown code", first, count, code);
      return;
    }
    if (before) {
      if (open_) Fault("before-call while another change is open", first, count, code);
      open_ = true;
      openCall_ = {first, count, plain};
      if (list_.GetCount() != size) Fault("the list changed unannounced", first, count, code);
      const bool bad = (plain == kInsert && (count != 1 || first < 0 || first > size)) ||
                       (plain == kRemove && (first < 0 || count < 1 || first + count > size)) ||
                       (plain == kReorder && (first != 0 || count != size)) ||
                       (plain == kUpdate && (count != 1 || first < 0 || first >= size));
      if (bad) Fault("before-call out of range", first, count, code);
      return;
    }
    if (!open_ || openCall_.code != plain || openCall_.first != first) {
      Fault("after-call without its before-call", first, count, code);
    }
    open_ = false;
    if (plain == kInsert) {
      if (count != 1 || first < 0 || first > size) {
        Fault("insertion out of range", first, count, code);
      } else {
        mirror_.insert(mirror_.begin() + first, NameAt(first));
      }
      if (++inserts == cancelAtInsert) list_.m_cancel = 1;
    } else if (plain == kRemove) {
      if (count < 0 || count > openCall_.count || first < 0 || first + count > size) {
        Fault("removal out of range", first, count, code);
      } else {
        mirror_.erase(mirror_.begin() + first, mirror_.begin() + first + count);
      }
    } else if (plain == kReorder) {
      Names now = EntryNames(list_, false), sortedNow = now, sortedMirror = mirror_;
      std::sort(sortedNow.begin(), sortedNow.end());
      std::sort(sortedMirror.begin(), sortedMirror.end());
      if (sortedNow != sortedMirror) Fault("a reorder changed the entries", first, count, code);
      mirror_ = now;
    } else if (first >= 0 && first < size) {
      mirror_[static_cast<size_t>(first)] = NameAt(first);
    }
    if (list_.GetCount() != static_cast<int32_t>(mirror_.size())) {
      Fault("the list does not hold what was announced", first, count, code);
      mirror_ = EntryNames(list_, false);
    }
  }

  CFileList& list_;
  Names mirror_;
  std::vector<std::string> faults_;
  bool open_ = false;
  ChangeCall openCall_{};
};

}  // namespace filelist_test
