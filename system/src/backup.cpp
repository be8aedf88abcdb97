// Numbered backups, replacing a file while its old version becomes a backup, and rewriting a
// byte range of a file in place or through a temporary copy.
#include <string>

#include "path_chars.h"
#include "safefile_detail.h"
#include "system/paths.h"
#include "system/safefile.h"
#include "wincalls.h"

namespace {

using namespace system_detail;

// Bounds the template in RotateT and ReplaceT and a target given in full; a longer text is
// refused, never cut.
constexpr int kLongestTemplate = 260;

template <typename Ch>
bool Exists(const Ch* path) {
  // A folder of that name counts as existing too, and a failed query counts as missing.
  return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

template <typename Ch>
bool IsDigitIn(Ch c, char low, char high) {
  return c >= low && c <= high;
}

// The name part's text with up to count extensions taken off its end.
template <typename Ch>
void RemoveExtensions(Text<Ch>* name, int count) {
  for (; count > 0; --count) {
    const size_t dot = name->find_last_of(static_cast<Ch>('.'));
    // A dot in first place is not an extension, so ".profile" keeps its text. With a count of 2,
    // "a.tar.gz" becomes "a".
    if (dot == Text<Ch>::npos || dot == 0) return;
    name->resize(dot);
  }
}

// The backup names of one template: head, the counter of `digits` digits, tail.
template <typename Ch>
struct BackupNames {
  Text<Ch> head, tail;
  int digits = 0;
  Text<Ch> Name(int n) const {
    Text<Ch> counter(static_cast<size_t>(digits), static_cast<Ch>('0'));
    // Digits are filled in from the right: n = 42 with three digits gives "042". With digits 0 the
    // counter is empty and every n gives the same name, which RotateT matches with a limit of 1.
    for (int i = digits - 1; i >= 0; --i, n /= 10) counter[static_cast<size_t>(i)] += n % 10;
    return head + counter + tail;
  }
};

// Builds the names from the template; false when the template or the reference cannot give any.
template <typename Ch>
bool MakeBackupNames(const Ch* templ, uint32_t flags, int position, int digits, const Ch* reference,
                     BackupNames<Ch>* names) {
  const int length = Length(templ);
  const int nameStart = PathNameOffset(0, templ);
  // A negative position means searching from the end, so the last "#1#" to "#4#" in the name part
  // wins and its digit replaces the digits argument. A given position is taken without looking at
  // the three characters there.
  if (position < 0) {
    for (int i = length - 3; i >= nameStart; --i) {
      if (templ[i] == '#' && IsDigitIn(templ[i + 1], '1', '4') && templ[i + 2] == '#') {
        position = i;
        digits = templ[i + 1] - '0';
        break;
      }
    }
  } else if (position < nameStart || position > length - 3) {
    return false;
  }
  const bool placeholder = position >= 0;

  Text<Ch> folder(templ, static_cast<size_t>(nameStart));
  // A template without a folder puts the backups beside the reference file; if that has no folder
  // either, no names can be built.
  if (folder.empty()) {
    int n = 0;
    Ch* full = PathDirectoryAlloc(reference, &n);
    folder.assign(full, static_cast<size_t>(n));
    delete[] full;
    if (folder.empty()) return false;
  }
  int i = nameStart;
  Text<Ch> inserted;
  bool insert = true;
  const int referenceLength = Length(reference);
  if (templ[i] == '?') {
    ++i;
    int n = 0;
    Ch* title = PathTitleAlloc(referenceLength, reference, &n);
    inserted.assign(title, static_cast<size_t>(n));
    delete[] title;
  } else if (templ[i] == '*' || !placeholder) {
    // Without a placeholder the star is optional, so a plain template acts as a suffix: ".bak"
    // with reference "a.txt" gives "a.txt.bak", and the counter step below makes it "a.txt.bak.0".
    if (templ[i] == '*') ++i;
    int n = 0;
    const Ch* name = PathNamePart(referenceLength, reference, &n);
    inserted.assign(name, static_cast<size_t>(n));
  } else {
    insert = false;
  }
  // '$' and a digit take that many extensions off the inserted name: "*$1.bak" with "a.txt" starts
  // the head with "a" and then adds ".bak".
  if (insert && templ[i] == '$' && IsDigitIn(templ[i + 1], '1', '9')) {
    RemoveExtensions(&inserted, templ[i + 1] - '0');
    i += 2;
  }
  if (placeholder && position < i) return false;  // the counter would overlap what was inserted
  names->head = folder + inserted + Text<Ch>(templ + i, templ + (placeholder ? position : length));
  if (placeholder) {
    names->tail.assign(templ + position + 3);
    names->digits = digits;
  } else if (!(flags & FRB_NO_COUNTER)) {
    names->head.push_back('.');
    names->digits = 1;
  }
  return true;
}

// Makes number 0 free by shifting the existing backups up by one, then moves or copies the file
// there. The arguments, the file and the names are checked before any backup is touched; a failure
// during the shift leaves the moves already made as they are.
template <typename Ch>
int32_t RotateT(const Ch* file, const Ch* templ, uint32_t flags, int32_t maximum, int32_t position,
                int32_t digits, const Ch* reference) {
  if (digits < 1 || digits > 4 || maximum < 0 || file == nullptr || templ == nullptr) return 0;
  if (Length(templ) > kLongestTemplate) return 0;
  // Checked first, so that a missing file never costs the oldest backup.
  if (PathExistsKind(file) != 1) return 0;
  BackupNames<Ch> names;
  if (!MakeBackupNames(templ, flags, position, digits, reference != nullptr ? reference : file,
                       &names))
    return 0;
  // The limit is the number of names in use: two digits give 100, and a maximum of 30 lowers that
  // to 30, numbers 00 to 29. A maximum above the digits' range changes nothing.
  int limit = 1;
  for (int d = 0; d < names.digits; ++d) limit *= 10;
  if (maximum > 0 && maximum < limit) limit = maximum;

  int highest = 0;
  if (Exists(names.Name(0).c_str())) {
    if (flags & FRB_NO_SHIFT) return 0;
    for (;;) {
      // Reached only when every number is taken; the oldest backup is then deleted. Otherwise the
      // loop stops at the first gap, and backups above that gap stay where they are.
      if (highest == limit - 1) {
        if (!DeleteFileForced(names.Name(highest).c_str())) return 0;
        break;
      }
      ++highest;
      if (!Exists(names.Name(highest).c_str())) break;
    }
  }
  // Runs from the top down, so each move finds its destination already vacated; going upwards, the
  // first move would hit the existing number 1.
  for (int n = highest; n >= 1; --n) {
    if (!Move(names.Name(n - 1).c_str(), names.Name(n).c_str(), 0)) return 0;
  }
  const Text<Ch> newest = names.Name(0);
  // Only this step may need to cross volumes, since the template can name another folder; the
  // shifts stay inside one folder.
  const BOOL done = (flags & FRB_COPY) ? Copy(file, newest.c_str(), TRUE)
                                       : Move(file, newest.c_str(), MOVEFILE_COPY_ALLOWED);
  return done ? 1 : 0;
}

// The rotation of a replaced file: one digit by default, the count as the maximum.
template <typename Ch>
int32_t RotateReplaced(const Ch* file, const Ch* templ, int32_t count, const Ch* target) {
  // A count of 0 or less keeps the first backup and refuses a second, 1 keeps a single backup that
  // is replaced each time, and 5 keeps the numbers 0 to 4.
  const uint32_t flags = count <= 0   ? FRB_NO_SHIFT | FRB_NO_COUNTER
                         : count == 1 ? FRB_NO_COUNTER
                                      : 0;
  return RotateT(file, templ, flags, count < 1 ? 1 : count, -1, 1, target);
}

// Parks the target under a temporary name, moves the new file into its place and only then
// disposes of the old one, so that until the new file is in place the old one can be moved back.
template <typename Ch>
int32_t ReplaceT(const Ch* newFile, const Ch* target, uint32_t flags, const Ch* templ,
                 int32_t count) {
  // Keeps the error code of the real failure, which the deletion could overwrite. The check for a
  // file replaced by itself returns a bare 0 instead, because deleting the new file there would
  // delete the target.
  auto fail = [&] {
    if ((flags & FRP_DELETE_NEW_ON_FAILURE) && newFile != nullptr) {
      const DWORD e = GetLastError();
      if (flags & FRP_PLAIN_DELETE) {
        RemoveFile(newFile);
      } else {
        DeleteFileForced(newFile);
      }
      SetLastError(e);
    }
    return 0;
  };
  if (newFile == nullptr || target == nullptr) return fail();
  if (templ != nullptr && Length(templ) > kLongestTemplate) return fail();
  Text<Ch> real;
  if (target[0] == '*') {
    const int length = Length(newFile);
    if (length >= MAX_PATH - 1) return fail();
    Ch buffer[MAX_PATH];
    const int n = PathReplaceExtension(length, buffer, newFile, target, MAX_PATH);
    if (n <= 0) return fail();  // never work on a cut name
    real.assign(buffer, static_cast<size_t>(n));
  } else {
    if (Length(target) > kLongestTemplate) return fail();
    real = target;
  }
  // Replacing a file by itself would move it away and then delete it.
  if (static_cast<int>(real.size()) == Length(newFile) &&
      CompareNoCase(real.c_str(), newFile, static_cast<int>(real.size())) == 0)
    return 0;
  const DWORD targetAttributes = AttributesOf(real.c_str());
  if (targetAttributes != INVALID_FILE_ATTRIBUTES &&
      (targetAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // The attribute query succeeded, so the reason for the refusal has to be set by hand.
    SetLastError(ERROR_ACCESS_DENIED);
    return fail();
  }

  const Text<Ch> parked = real + Literal<Ch>(".rf.tmp");
  if (Exists(parked.c_str())) {
    // What an interrupted replacement left there is the older target: keep it as a backup.
    const int32_t kept = templ != nullptr
                             ? RotateReplaced(parked.c_str(), templ, count, real.c_str())
                             : DeleteFileForced(parked.c_str());
    // The parked name must be free, because the move below does not ask to replace an existing
    // file.
    if (!kept) return fail();
  }
  const bool haveOld = Move(real.c_str(), parked.c_str(), 0) != 0;
  // A failed move is accepted only if the caller allows a missing target and it really is absent;
  // a target that exists but cannot be moved is still a failure.
  if (!haveOld && !((flags & FRP_ALLOW_MISSING) && !Exists(real.c_str()))) return fail();

  if (!Move(newFile, real.c_str(), MOVEFILE_COPY_ALLOWED)) {
    const DWORD e = GetLastError();
    if (haveOld) Move(parked.c_str(), real.c_str(), 0);
    SetLastError(e);
    return fail();
  }
  if (!haveOld) return 1;
  if (flags & FRP_SWAP) {
    // The new file's old path is free by now, so the old target can take it. On failure the two
    // moves are undone in reverse order, as the target's name must be vacated before the parked
    // file can return.
    if (!Move(parked.c_str(), newFile, MOVEFILE_COPY_ALLOWED)) {
      const DWORD e = GetLastError();
      Move(real.c_str(), newFile, MOVEFILE_COPY_ALLOWED);
      Move(parked.c_str(), real.c_str(), 0);
      SetLastError(e);
      return fail();
    }
  } else if (templ != nullptr) {
    // A rotation that fails leaves the old file parked, where the next replacement keeps it.
    RotateReplaced(parked.c_str(), templ, count, real.c_str());
  } else {
    DeleteFileForced(parked.c_str());
  }
  return 1;
}

// Copies count bytes (all that is left when count is -1) from in to out, the first block of
// firstBlock bytes, then blocks of kBlockSize. A source that ends early is a failure only when
// count bytes were asked for.
bool CopySpan(HANDLE in, HANDLE out, int64_t count, DWORD firstBlock) {
  char block[kBlockSize];
  DWORD want = firstBlock;
  while (count != 0) {
    if (count > 0 && static_cast<int64_t>(want) > count) want = static_cast<DWORD>(count);
    DWORD got = 0, put = 0;
    if (!ReadFile(in, block, want, &got, nullptr)) return false;
    if (got > 0 && (!WriteFile(out, block, got, &put, nullptr) || put != got)) return false;
    if (count > 0) count -= got;
    // A short read means the end of the source. With 4096-byte blocks and a count of 5000, the
    // second read wants 904 bytes; if it gets 404, count is still 500 and the copy fails. A count
    // of -1 stays negative and succeeds.
    if (got < want) return count <= 0;
    want = kBlockSize;
  }
  return true;
}

// Data of the same length as the removed range is written in place; any other length builds a
// complete new file beside the old one and hands it to ReplaceT.
template <typename Ch>
int32_t ReplaceRangeT(const Ch* file, int64_t offset, int64_t removeLength, const void* data,
                      int32_t dataLength, const Ch* templ, int32_t count) {
  if (file == nullptr || offset < 0 || removeLength < 0 || dataLength < 0 ||
      (data == nullptr && dataLength > 0))
    return 0;
  uint64_t size = 0;
  // An offset equal to the size is valid and appends. The range is then clipped to the end by
  // subtraction, which cannot overflow: size 100, offset 90 and removeLength 50 leave 10.
  if (!SizeByName(file, &size) || static_cast<uint64_t>(offset) > size) return 0;
  if (static_cast<uint64_t>(removeLength) > size - static_cast<uint64_t>(offset))
    removeLength = static_cast<int64_t>(size - static_cast<uint64_t>(offset));

  if (removeLength == dataLength) {
    if (templ != nullptr) {
      // The backup has to be a copy, because the file itself must stay to be written into.
      const uint32_t flags = FRB_COPY | (count <= 0   ? FRB_NO_SHIFT | FRB_NO_COUNTER
                                         : count == 1 ? FRB_NO_COUNTER
                                                      : 0);
      if (!RotateT(file, templ, flags, count < 1 ? 1 : count, -1, 1,
                   static_cast<const Ch*>(nullptr)) &&
          count != 0)
        return 0;
    }
    HANDLE h = OpenFile(file, GENERIC_WRITE, 0, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER at;
    at.QuadPart = offset;
    DWORD put = 0;
    bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0;
    if (ok && dataLength > 0)
      ok = WriteFile(h, data, static_cast<DWORD>(dataLength), &put, nullptr) &&
           put == static_cast<DWORD>(dataLength);
    if (!CloseHandle(h)) ok = false;
    return ok ? 1 : 0;
  }

  const Text<Ch> copy = Text<Ch>(file) + Literal<Ch>(".cf.tmp");
  HANDLE in = OpenFile(file, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (in == INVALID_HANDLE_VALUE) return 0;
  // CREATE_ALWAYS overwrites a copy left by an interrupted run.
  HANDLE out = OpenFile(copy.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (out == INVALID_HANDLE_VALUE) {
    CloseHandle(in);
    return 0;
  }
  bool ok = CopySpan(in, out, offset, kBlockSize);
  DWORD put = 0;
  if (ok && dataLength > 0)
    ok = WriteFile(out, data, static_cast<DWORD>(dataLength), &put, nullptr) &&
         put == static_cast<DWORD>(dataLength);
  // The kept tail starts here. For 5000 the first block is 4096 - 904 = 3192 bytes and ends at
  // 8192.
  const int64_t rest = offset + removeLength;
  LARGE_INTEGER at;
  at.QuadPart = rest;
  // The first block ends on a 4096-byte boundary of the source, so later reads are aligned.
  if (ok)
    ok = SetFilePointerEx(in, at, nullptr, FILE_BEGIN) &&
         CopySpan(in, out, -1, kBlockSize - static_cast<DWORD>(rest % kBlockSize));
  // The data is flushed before the copy takes over the file's name, so that a write error still
  // leaves the original in place.
  if (ok) ok = FlushFileBuffers(out) != 0;
  // This handle shares reading only and would block the move of the file in ReplaceT, so it is
  // closed first.
  CloseHandle(in);
  if (!CloseHandle(out)) ok = false;
  if (!ok) {
    RemoveFile(copy.c_str());
    return 0;
  }
  return ReplaceT(copy.c_str(), file, FRP_DELETE_NEW_ON_FAILURE, templ, count);
}

}  // namespace

// Digits must be 1 to 4 even when the template's own placeholder overrides it.
int32_t FileRotateBackup(const char* file, const char* backupTemplate, uint32_t flags,
                         int32_t maximum, int32_t position, int32_t digits, const char* reference) {
  return RotateT(file, backupTemplate, flags, maximum, position, digits, reference);
}
int32_t FileRotateBackupW(const WCHAR* file, const WCHAR* backupTemplate, uint32_t flags,
                          int32_t maximum, int32_t position, int32_t digits,
                          const WCHAR* reference) {
  return RotateT(file, backupTemplate, flags, maximum, position, digits, reference);
}
// A result of 1 means that the new file is in place, not that a backup was made: a failed final
// rotation is not reported.
int32_t FileReplace(const char* newFile, const char* target, uint32_t flags,
                    const char* backupTemplate, int32_t backupCount) {
  return ReplaceT(newFile, target, flags, backupTemplate, backupCount);
}
int32_t FileReplaceW(const WCHAR* newFile, const WCHAR* target, uint32_t flags,
                     const WCHAR* backupTemplate, int32_t backupCount) {
  return ReplaceT(newFile, target, flags, backupTemplate, backupCount);
}
// A removeLength of 0 inserts the data at the offset, and a dataLength of 0 cuts the range out.
int32_t FileReplaceRange(const char* file, int64_t offset, int64_t removeLength, const void* data,
                         int32_t dataLength, const char* backupTemplate, int32_t backupCount) {
  return ReplaceRangeT(file, offset, removeLength, data, dataLength, backupTemplate, backupCount);
}
int32_t FileReplaceRangeW(const WCHAR* file, int64_t offset, int64_t removeLength, const void* data,
                          int32_t dataLength, const WCHAR* backupTemplate, int32_t backupCount) {
  return ReplaceRangeT(file, offset, removeLength, data, dataLength, backupTemplate, backupCount);
}
