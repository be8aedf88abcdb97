// Unique temporary paths built from texts and codes, with their folders created. A unique level
// that the call creates is made new (never an existing folder or link that someone else may have
// planted) and, in the temporary folder, private to its owner.
#include <algorithm>
#include <string>
#include <vector>

#include "path_chars.h"
#include "platform/mfc/cstring.h"
#include "system/paths.h"
#include "system/safefile.h"
#include "wincalls.h"

namespace {

using namespace system_detail;

// Caps the buffer offered to the temporary folder query and sizes the working buffer of
// MakeTempPathStr, whose paths therefore stay below 1024 characters.
constexpr int32_t kTempFolderLimit = 1024;
// One digit for each nibble of the 32-bit seed; SettleUnique and the length check in MakeTempT
// rely on this same width.
constexpr int kUniqueDigits = 8;
constexpr uint32_t kUniqueAttempts = 65536;

// Removes the extension of the last level of the path so far; a final separator stays.
template <typename Ch>
void RemoveLastExtension(Text<Ch>* path) {
  // A dot that begins a level is kept, so ".cfg" stays whole. Only the last extension goes:
  // "C:\T\a.tar.gz\" becomes "C:\T\a.tar\".
  size_t end = path->size();
  if (end > 0 && IsSep((*path)[end - 1])) --end;
  for (size_t i = end; i > 0; --i) {
    const Ch c = (*path)[i - 1];
    if (IsSepOrColon(c)) return;
    if (c == '.') {
      if (i - 1 > 0 && !IsSepOrColon((*path)[i - 2])) path->erase(i - 1, end - (i - 1));
      return;
    }
  }
}

// The seed's nibbles from the lowest up, in upper-case hexadecimal.
template <typename Ch>
void WriteDigits(Text<Ch>* path, size_t at, uint32_t seed) {
  // The lowest nibble comes first, so counting the seed up changes the leftmost digit at once:
  // 0x1234ABCD is written "DCBA4321".
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < kUniqueDigits; ++i, seed >>= 4)
    (*path)[at + static_cast<size_t>(i)] = static_cast<Ch>(kHex[seed & 0xF]);
}

// Finds a free name for the unique level at `at`: created exclusively when the path's folders
// include that level (private in the temporary folder), else only checked to be free.
// 1 created, 2 checked free, 0 failure.
template <typename Ch>
int SettleUnique(Text<Ch>* path, size_t at, size_t createdExtent, bool inTempFolder) {
  // The level can be wider than its digits: a joined code puts text before them, and a following
  // "*.tmp" part puts text behind them.
  size_t levelEnd = at + kUniqueDigits;
  while (levelEnd < path->size() && !IsSep((*path)[levelEnd])) ++levelEnd;
  size_t levelStart = at;
  while (levelStart > 0 && !IsSep((*path)[levelStart - 1])) --levelStart;
  // A level with a separator behind it inside the created extent is a folder. A bare last level
  // ends at path.size(), beyond that extent, and is only checked.
  const bool create = levelEnd < createdExtent;
  // The parents must exist before the level itself can be made in a single exclusive step.
  if (create && levelStart > 0 &&
      CreateDirectoryPathN(path->c_str(), static_cast<int>(levelStart)) == 0)
    return 0;
  uint32_t seed = 0;
  if (!GenerateRandomBytes(&seed, sizeof seed)) return 0;
  for (uint32_t attempt = 0; attempt < kUniqueAttempts; ++attempt, ++seed) {
    WriteDigits(path, at, seed);
    if (create) {
      const Text<Ch> level = path->substr(0, levelEnd);
      const BOOL made = inTempFolder ? MakePrivateFolder(level.c_str()) : MakeFolder(level.c_str());
      if (made) return 1;
      // Only a name collision is worth another seed; any other error ends the search.
      if (GetLastError() != ERROR_ALREADY_EXISTS) return 0;
    } else if (AttributesOf(path->substr(0, at + kUniqueDigits).c_str()) ==
               INVALID_FILE_ATTRIBUTES) {
      return 2;
    }
  }
  return 0;
}

// Works in three stages: the path is assembled with zeros in place of unique digits, each unique
// level is settled from left to right, then the remaining folders are created. The length checks
// all come in the first stage, so a path that is too long fails before a folder is made.
template <typename Ch>
int32_t MakeTempT(Ch* buffer, int32_t size, const BasicTempPart<Ch> (&parts)[4],
                  int32_t* outLength) {
  if (outLength != nullptr) *outLength = 0;
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  Text<Ch> path;
  int first = 0;
  const bool inTempFolder = parts[0].code() != TMP_IN_PROGRAM_DIR;
  if (!inTempFolder) {
    std::vector<Ch> start(static_cast<size_t>(size));
    const int n = ModuleDirectory(start.data(), size);
    // Leaves room for a separator and the terminator.
    if (n <= 0 || n + 2 > size) return 0;
    path.assign(start.data(), static_cast<size_t>(n));
    first = 1;
  } else {
    const int32_t cap = size < kTempFolderLimit ? size : kTempFolderLimit;
    std::vector<Ch> start(static_cast<size_t>(cap));
    const DWORD n = TempFolder(static_cast<DWORD>(cap), start.data());
    // A count that reaches the capacity means the folder did not fit, so the buffer holds no
    // usable path.
    if (n == 0 || n >= static_cast<DWORD>(cap)) return 0;
    path.assign(start.data(), n);
  }
  const size_t limit = static_cast<size_t>(size);
  std::vector<size_t> uniques;
  bool nameOnlyNext = false, endBare = false;
  for (int k = first; k < 4; ++k) {
    const BasicTempPart<Ch>& part = parts[k];
    // Stays pending until the next text part, even across a unique code.
    if (part.code() == TMP_NAME_ONLY) {
      nameOnlyNext = true;
    } else if (part.code() == TMP_UNIQUE || part.code() == TMP_UNIQUE_JOINED) {
      // Dropping the separator makes the digits continue the previous name: "abc\" grows to
      // "abc00000000\".
      if (part.code() == TMP_UNIQUE_JOINED && !path.empty() && IsSep(path.back())) path.pop_back();
      // Counts the digits, one separator and the terminator: with a limit of 20, a path of 10
      // characters still fits.
      if (path.size() + kUniqueDigits + 2 > limit) return 0;
      uniques.push_back(path.size());
      path.append(kUniqueDigits, static_cast<Ch>('0'));
      path.push_back('\\');
    } else if (const Ch* text = part.text()) {
      // The prefixes are recognised only in the order '*', '#', '?'. With "*#.tmp" the path
      // "C:\T\a.txt\" loses its separator, then ".txt", and ends as "C:\T\a.tmp\".
      if (*text == '*') {
        ++text;
        if (!path.empty() && IsSep(path.back())) path.pop_back();
      }
      if (*text == '#') {
        ++text;
        RemoveLastExtension(&path);
      }
      if (*text == '?') {
        ++text;
        endBare = true;
      }
      int n = Length(text);
      if (nameOnlyNext) {
        nameOnlyNext = false;
        endBare = true;
        text = PathNamePart(n, text, &n);
      }
      // The path normally ends in a separator already, so a leading one in the text would double
      // it.
      if (*text == '\\') ++text, --n;
      if (*text == '/') ++text, --n;
      if (path.size() + static_cast<size_t>(n) + 2 > limit) return 0;
      path.append(text, static_cast<size_t>(n));
      if (path.empty() || !IsSep(path.back())) path.push_back('\\');
    }
  }
  // Applied after the last part, so a '?' in an earlier part also leaves the finished path without
  // its separator.
  if (endBare && !path.empty() && IsSep(path.back())) path.pop_back();
  const bool whole = !path.empty() && IsSep(path.back());
  // Without a final separator the last level is a name for the caller to use, and the extent
  // shrinks to the folders before it.
  size_t createdExtent = path.size();
  if (!whole) {
    while (createdExtent > 0 && !IsSep(path[createdExtent - 1])) --createdExtent;
  }
  bool madeUnique = false;
  // Left to right matters: settling a later level creates its parents, which must already carry
  // their final digits.
  for (size_t at : uniques) {
    const int settled = SettleUnique(&path, at, createdExtent, inTempFolder);
    if (settled == 0) return 0;
    if (settled == 1) madeUnique = true;
  }
  path.copy(buffer, path.size());
  buffer[path.size()] = 0;
  if (outLength != nullptr) *outLength = static_cast<int32_t>(path.size());
  // The buffer and length are already filled here, so a failure of this last step returns 0 but
  // still leaves the path with the caller.
  const int result = CreateDirectoryPathN(buffer, whole ? 0 : 0xFFFF);
  // SettleUnique may have created the last folder already, which makes it look like an existing
  // one here; 1 reports it as new.
  return result == 2 && madeUnique ? 1 : result;
}

}  // namespace

int32_t MakeTempPath(char* buffer, int32_t size, TempPart part1, TempPart part2, TempPart part3,
                     TempPart part4, int32_t* outLength) {
  const TempPart parts[4] = {part1, part2, part3, part4};
  return MakeTempT(buffer, size, parts, outLength);
}

int32_t MakeTempPathW(WCHAR* buffer, int32_t size, TempPartW part1, TempPartW part2,
                      TempPartW part3, TempPartW part4, int32_t* outLength) {
  const TempPartW parts[4] = {part1, part2, part3, part4};
  return MakeTempT(buffer, size, parts, outLength);
}

int32_t MakeTempPathStr(CString& text, TempPart part1, TempPart part2, TempPart part3,
                        TempPart part4, int32_t* outLength) {
  // Built aside first: a part may be the CString's own text.
  std::vector<char> built(kTempFolderLimit);
  int32_t length = 0;
  const int32_t result =
      MakeTempPath(built.data(), kTempFolderLimit, part1, part2, part3, part4, &length);
  // The length is 0 if the path could not be built or settled, and the CString then ends up empty.
  char* out = text.GetBuffer(length);
  std::copy(built.data(), built.data() + length, out);
  text.ReleaseBuffer(length);
  if (outLength != nullptr) *outLength = length;
  return result;
}
