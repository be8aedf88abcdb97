// The directory listing's entry operations: names, folders and paths of entries, adding single
// paths and records, removing, renaming, changing case, finding and sorting by column.
#include <cstring>

#include "system/filelist.h"
#include "system/pathcompare.h"
#include "textlib/casechange.h"
#include "textlib/casecmp.h"
#include "textlib/charclass.h"
#include "textlib/natcmp.h"

namespace {

// Entries live in one text list, where a header with a find record sits between the user area and
// the name, and their folders live in a second list that entries refer to by index. Adding fills
// one shared work entry with record, name and folder index, then inserts it either at a given
// place or where the comparison puts it. That same comparison drives sorting, and both take their
// order from m_sortColumn, which is reset to -1 by changes that may break the order. Full paths
// are assembled in a single buffer, so a returned path lasts until the next one is built.
// Removing, renaming and sorting send a notification before and after the change.
constexpr const char* kFolderTypeName = "Dateiordner";
// Carries the directory bit as well, so a drive is grouped with the folders when sorting and is
// left out of the total size.
constexpr uint32_t kDriveMode = FRM_DRIVE | FRM_DIRECTORY;
constexpr uint32_t kShortcutMode = 0x40;
constexpr int32_t kAttributeBits = 0x1FF;

// The name follows the header directly, so the first byte past the struct is its first character.
// This holds for the work entry too, which lets both be compared by the same code.
const char* NameOf(const FileListEntry* entry) {
  return reinterpret_cast<const char*>(entry + 1);
}

const FindRecord* RecordOf(const FileListEntry* entry) {
  return reinterpret_cast<const FindRecord*>(entry->record);
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

int CompareUnsigned(uint64_t a, uint64_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Identical pointers are settled without reading the text, for instance two folders that both fall
// back to kFolderTypeName. The result is reduced to -1, 0 or 1, so the caller can negate it.
int CompareTexts(const char* a, const char* b, bool natural) {
  if (a == b) return 0;
  return Sign(natural ? StrCmpNaturalNoCaseA(a, b) : StrICompare(a, b));
}

// The key is a whole item laid out like the stored ones, user area first, not a bare name;
// CompareEntries finds the header in both by the same offset.
int CompareEntriesKey(const void* key, const char* item, void* context) {
  return static_cast<const CFileList*>(context)->CompareEntries(static_cast<const char*>(key),
                                                                item);
}

int CompareEntriesItems(void* context, const void* a, const void* b) {
  return static_cast<const CFileList*>(context)->CompareEntries(static_cast<const char*>(a),
                                                                static_cast<const char*>(b));
}

}  // namespace

// Steps over the user area at the start of the item. An index without an item gives nullptr, which
// the callers that take an index from outside test for.
FileListEntry* CFileList::Header(int32_t i) const {
  char* item = m_entries.ItemAt(i);
  return item != nullptr ? reinterpret_cast<FileListEntry*>(item + m_userAreaSize) : nullptr;
}

FindRecord* CFileList::EntryRecord(int32_t i) const {
  FileListEntry* entry = Header(i);
  return entry != nullptr ? reinterpret_cast<FindRecord*>(entry->record) : nullptr;
}

const char* CFileList::EntryName(int32_t i, int32_t* length) const {
  const char* text = m_entries.TextAt(i);
  if (length != nullptr) *length = text != nullptr ? m_entries.UncheckedLength(i) : 0;
  return text;
}

// The folder whose text stands before an entry's name in its path: always the entry's own. (In
// one-folder-per-call listings that is the folder being listed; an entry added by path to such a
// list keeps the folder it was added with.)
int32_t CFileList::ListedDirectoryOf(const FileListEntry* entry) const {
  return entry->directoryIndex;
}

// The length is counted up to FILELIST_SOURCE_SIZE at most, and an entry without a folder text
// yields an empty string, so the result can be used without a null test.
const char* CFileList::DirectoryOf(const FileListEntry* entry, int32_t* length) const {
  const char* text = entry->directory != nullptr ? entry->directory : "";
  *length = static_cast<int32_t>(strnlen(text, FILELIST_SOURCE_SIZE));
  return text;
}

// How many leading characters a relative text skips: the relative start, or 0 when the folder
// does not begin with the source's prefix (its full path is given then).
int32_t CFileList::RelativeSkip(const char* directory, int32_t length) const {
  if (m_relativeStart <= 0 || m_source == nullptr || length < m_relativeStart) return 0;
  if (static_cast<int32_t>(strnlen(m_source, FILELIST_SOURCE_SIZE)) < m_relativeStart) return 0;
  return MemICompare(directory, m_source, m_relativeStart) == 0 ? m_relativeStart : 0;
}

// Puts the name behind the folder text already loaded in m_pathBuffer. The pointer returned is
// that shared buffer, so a caller that needs two paths at once must copy the first.
const char* CFileList::BuildPath(const FileListEntry* entry, const char* name, int32_t nameLength,
                                 int32_t* length) {
  LoadDirectory(ListedDirectoryOf(entry));
  // Folders hold at most 519 characters and names 255, so both fit the path part.
  std::memcpy(m_pathBuffer + m_loadedLength, name, static_cast<size_t>(nameLength) + 1);
  *length = m_loadedLength + nameLength;
  return m_pathBuffer;
}

// A relative path is the same buffer entered further in, so nothing is copied for it. The skip is
// measured against the folder part alone, hence m_loadedLength and not the full path length.
const char* CFileList::EntryPath(int32_t i, int32_t* length, int32_t relative) {
  const FileListEntry* entry = Header(i);
  if (entry == nullptr) {
    if (length != nullptr) *length = 0;
    return nullptr;
  }
  int32_t pathLength = 0;
  const char* path =
      BuildPath(entry, m_entries.UncheckedText(i), m_entries.UncheckedLength(i), &pathLength);
  if (relative) {
    const int32_t skip = RelativeSkip(path, m_loadedLength);
    path += skip;
    pathLength -= skip;
  }
  if (length != nullptr) *length = pathLength;
  return path;
}

// Adds up the lengths without building the path, so the shared path buffer keeps what it holds.
int32_t CFileList::EntryPathLength(int32_t i, int32_t relative) const {
  const FileListEntry* entry = Header(i);
  if (entry == nullptr) return 0;
  int32_t directoryLength = 0;
  const char* directory = DirectoryOf(entry, &directoryLength);
  const int32_t length = directoryLength + m_entries.UncheckedLength(i);
  return relative ? length - RelativeSkip(directory, directoryLength) : length;
}

// Without a record the answer is the source itself, or an empty text when a relative one is asked
// for. Without a source it is empty even when a record is given.
const char* CFileList::EntryDirectory(const FindRecord* record, int32_t relative,
                                      int32_t* length) const {
  int32_t directoryLength = 0;
  const char* directory = "";
  if (m_source != nullptr) {
    if (record == nullptr) {
      if (!relative) {
        directory = m_source;
        directoryLength = static_cast<int32_t>(std::strlen(m_source));
      }
    } else {
      directory = DirectoryOf(EntryHeader(record), &directoryLength);
      if (relative) {
        const int32_t skip = RelativeSkip(directory, directoryLength);
        directory += skip;
        directoryLength -= skip;
      }
    }
  }
  if (length != nullptr) *length = directoryLength;
  return directory;
}

// Gives the index just behind the last dot, or the name's length if there is none, so that adding
// it to the name yields an empty extension. "a.tar.gz" gives 6, "readme" gives 6 as well, its end.
// A negative stored value means not yet worked out.
int32_t CFileList::ExtensionPosition(FileListEntry* entry) const {
  if (entry->extension >= 0) return entry->extension;
  const char* name = NameOf(entry);
  const char* item = reinterpret_cast<const char*>(entry) - m_userAreaSize;
  const int32_t length = CTextList::ItemLength(item);
  int32_t position = length;
  for (int32_t i = length - 1; i >= 0; --i) {
    if (name[i] == '.') {
      position = i + 1;
      break;
    }
  }
  // The position is kept in the entry, even from const methods. The work entry is left out because
  // it is refilled with other names, for which a kept position would be wrong.
  if (entry != m_workHeader) entry->extension = position;
  return position;
}

const char* CFileList::EntryExtension(const FindRecord* record, int32_t* length) const {
  if (record == nullptr) {
    if (length != nullptr) *length = 0;
    return nullptr;
  }
  FileListEntry* entry = EntryHeader(record);
  const int32_t position = ExtensionPosition(entry);
  const char* item = reinterpret_cast<const char*>(entry) - m_userAreaSize;
  if (length != nullptr) *length = CTextList::ItemLength(item) - position;
  return NameOf(entry) + position;
}

// --- Adding and removing ---

int32_t CFileList::FindInsertPosition() const {
  return m_entries.FindSortedFn(const_cast<CFileList*>(this), m_work + 8, 0, -1, 4 | 8,
                                CompareEntriesKey);
}

int32_t CFileList::AddPath(const char* path, int32_t index, int32_t flags) {
  return AddPathWith(path, index, flags, false);
}

// Returns -1 for a path that is refused. Nonzero flags make it look the path up: 4 refuses folders
// and drives, 8 refuses files, and 2 refuses a name already listed in that folder. With flags 0
// the record keeps what was put into it, which is how recordGiven callers pass their own data.
int32_t CFileList::AddPathWith(const char* path, int32_t index, int32_t flags, bool recordGiven) {
  if (path == nullptr) return -1;
  AllocWorkEntry();
  // Place -2 asks for the sorted position; with no sort column set there is no order to follow, so
  // it becomes -1.
  if (index == -2 && m_sortColumn == -1) index = -1;
  FindRecord* record = WorkRecord();
  if (!recordGiven) {
    // A path added by itself carries no data of an earlier entry.
    record->mode = 0;
    record->sizeLow = record->sizeHigh = 0;
    record->created = record->accessed = record->written = FINDRECORD_NO_TIME;
  }
  const DWORD stops = CC_BACKSLASH | CC_SLASH | CC_COLON | CC_STAR | CC_QUESTION;
  const int32_t first = StrSpanNotClassA(path, stops);
  const char* name = path;
  int32_t nameLength = 0;
  int32_t directory = -1;
  char full[260];
  // A bare name with flags 0 joins the folder added last and is not resolved to a full path. With
  // other flags, or before any folder exists, it takes the longer way below.
  if (path[first] == 0 && m_directories.GetCount() > 0 && flags == 0) {
    nameLength = first;
    directory = m_directories.GetCount() - 1;
  } else {
    if (path[first] == '*' || path[first] == '?') return -1;
    int32_t length = GetFullPathBounded(path, full, static_cast<int32_t>(sizeof full));
    if (length <= 0 || length >= static_cast<int32_t>(sizeof full)) return -1;
    if (flags != 0) {
      // Turns "C:\" into "C:": the length drops from 3 to 2. Otherwise the split below would find
      // the separator at the very end and leave an empty name.
      if (length >= 3 && full[length - 2] == ':' &&
          (full[length - 1] == '\\' || full[length - 1] == '/'))
        full[--length] = 0;
      // A drive gets fixed data instead of a lookup. Its times are 0, unlike the
      // FINDRECORD_NO_TIME of a path added without data.
      if (full[length - 1] == ':') {
        if (flags & 4) return -1;
        record->mode = kDriveMode;
        record->sizeLow = record->sizeHigh = 0;
        record->created = record->accessed = record->written = 0;
      } else {
        if (GetEntryInfo(full, record) != 0) return -1;
        const bool isDirectory = (record->mode & FRM_DIRECTORY) != 0;
        if (isDirectory && (flags & 4)) return -1;
        if (!isDirectory && (flags & 8)) return -1;
      }
    }
    // The folder part keeps its trailing separator, so a name can be appended to it directly.
    // "C:\Data\a.txt" has length 13 and splits at 8, giving "C:\Data\" and "a.txt"; "C:" has no
    // separator, so its folder part is empty.
    int32_t split = length;
    while (split > 0 && full[split - 1] != '\\' && full[split - 1] != '/') --split;
    name = full + split;
    nameLength = length - split;
    if (nameLength == 0 || nameLength > FILELIST_MAX_NAME) return -1;
    directory = m_directories.Find(split, full, 0, -1, TEXTLIST_NOCASE);
    // Folder texts are shared: a known one is reused regardless of case. The duplicate test is
    // needed just in that case, since a folder that was not in the list has no entries yet.
    if (directory < 0) {
      const int32_t header = -1;
      directory = m_directories.InsertData(split, full, -1, &header);
    } else if ((flags & 2) && FindEntryInDirectory(name, directory, nameLength) >= 0) {
      return -1;
    }
  }
  if (nameLength == 0 || nameLength > FILELIST_MAX_NAME) return -1;
  // The name goes in after the lookup, which was handed the same record. The move allows for a
  // path that itself points into the work record.
  std::memmove(record->name, name, static_cast<size_t>(nameLength));
  record->name[nameLength] = 0;
  SetWorkHeader(directory);
  // The sorted place follows the sort column, with or without FLS_SORTED (which only decides
  // where a listing puts its entries).
  if (index == -2) return InsertWorkEntry(nameLength, -2);
  // An entry put at a chosen place may break the order, so the list no longer counts as sorted and
  // a later -2 does not search for a place.
  m_sortColumn = -1;
  return InsertWorkEntry(nameLength, index);
}

// A record whose name has no terminator within its array is refused. Flags 0 are passed on, so the
// given size, times and mode are kept and not looked up.
int32_t CFileList::AddEntryRecord(const FindRecord* record, int32_t index) {
  if (record == nullptr || strnlen(record->name, sizeof record->name) == sizeof record->name)
    return -1;
  AllocWorkEntry();
  FindRecord* work = WorkRecord();
  work->mode = record->mode;
  work->sizeLow = record->sizeLow;
  work->sizeHigh = record->sizeHigh;
  work->created = record->created;
  work->accessed = record->accessed;
  work->written = record->written;
  // A local copy keeps the text steady while AddPathWith writes the name into the work record,
  // should the caller have passed that very record.
  char name[sizeof record->name];
  std::memcpy(name, record->name, sizeof name);
  return AddPathWith(name, index, 0, true);
}

int32_t CFileList::AddEntryData(const char* name, int32_t index, uint32_t attributes,
                                uint32_t sizeLow, uint32_t sizeHigh, uint32_t written,
                                uint32_t created, uint32_t accessed) {
  if (name == nullptr) return -1;
  AllocWorkEntry();
  FindRecord* work = WorkRecord();
  work->mode = attributes & ~0xFC00u;  // the size's high part has a field of its own
  work->sizeLow = sizeLow;
  work->sizeHigh = sizeHigh;
  work->created = created;
  work->accessed = accessed;
  work->written = written;
  return AddPathWith(name, index, 0, true);
}

int32_t CFileList::RemoveEntry(int32_t i) {
  // The unsigned comparison rejects negative indexes too, as they turn into very large numbers.
  if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(m_entries.GetCount())) return 0;
  Notify(i, 1, m_removeCode, true);
  const int32_t removed = m_entries.Remove(i);
  Notify(i, removed ? 1 : 0, m_removeCode, false);
  if (removed) {
    // Keeps m_next on the same entry after the ones behind the gap move up: with m_next 5,
    // removing entry 2 makes it 4.
    if (m_next > i) --m_next;
    // Folder texts stay while entries remain, because entries hold indexes into that list and
    // removing one text would shift the others. Once the list is empty they can go, and the loaded
    // folder must be forgotten with them.
    if (m_entries.GetCount() == 0) {
      m_directories.RemoveAll();
      m_loadedDirectory = -1;
    }
  }
  return removed;
}

int32_t CFileList::RemoveAll() {
  const int32_t count = m_entries.GetCount();
  if (count == 0) return 0;
  NotifyRemoveAll(true);
  m_entries.RemoveAll();
  m_next = 0;
  m_directories.RemoveAll();
  m_loadedDirectory = -1;
  Notify(0, count, m_removeCode, false);
  return 1;
}

// Index -1 means the entry just before m_next. Type name, extension position and icons are reset
// because they were worked out for the old name, and the sort column because the new name may
// belong elsewhere.
void CFileList::SetEntryName(int32_t i, const char* name) {
  if (i == -1) i = m_next - 1;
  FileListEntry* entry = Header(i);
  // A name that would not fit a path is refused rather than cut.
  if (entry == nullptr || name == nullptr || std::strlen(name) > FILELIST_MAX_NAME) return;
  entry->typeName = nullptr;
  entry->extension = -1;
  entry->smallIcon = entry->largeIcon = -1;
  m_sortColumn = -1;
  Notify(i, 1, m_updateCode, true);
  m_entries.SetText(name, i, nullptr);
  Notify(i, 1, m_updateCode, false);
}

// Texts are changed in place and their stored lengths are not touched. Bit 0x100 extends the
// change to the folders and the source; it is stripped first because it is meant for this method
// and not for StrChangeCaseA.
void CFileList::ChangeCase(int32_t flags) {
  const int32_t caseFlags = flags & ~(CHGCASE_LATIN1 | 0x100);
  for (int32_t i = m_entries.GetCount() - 1; i >= 0; --i) {
    char* text = m_entries.UncheckedText(i);
    StrChangeCaseA(text, text, caseFlags);
  }
  if (flags & 0x100) {
    int32_t folderFlags = caseFlags;
    if (!(folderFlags & CHGCASE_ALNUM_WORDS)) folderFlags |= CHGCASE_PATH_WORDS;
    for (int32_t d = m_directories.GetCount() - 1; d >= 0; --d) {
      char* text = m_directories.UncheckedText(d);
      StrChangeCaseA(text, text, folderFlags);
    }
    if (m_source != nullptr) StrChangeCaseA(m_source, m_source, folderFlags);
    // The path buffer may still hold the folder in its old case, so it has to be loaded again.
    m_loadedDirectory = -1;
  }
}

// --- Finding ---

int32_t CFileList::FindEntryInDirectory(const char* name, int32_t directory, int32_t length) const {
  if (name == nullptr || length < 0) return -1;
  const int32_t quick = length < 8 ? length : 8;
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    const FileListEntry* entry = Header(i);
    if (entry->directoryIndex != directory || m_entries.UncheckedLength(i) != length) continue;
    const char* text = m_entries.UncheckedText(i);
    // Letters differ in bit 5 only: bytes that differ elsewhere can never be equal.
    bool maybe = true;
    // For 'A' and 'a' the difference is 0x20, which the mask clears. Pairs such as '[' and '{'
    // pass as well, so this can just rule names out; the full comparison decides.
    for (int32_t k = 0; k < quick && maybe; ++k) maybe = ((text[k] ^ name[k]) & ~0x20) == 0;
    if (maybe && MemICompare(text, name, length) == 0) return i;
  }
  return -1;
}

// The folder must be given as it is stored, so for paths split by AddPathWith with the trailing
// separator; the lengths must agree before the texts are compared. Once a folder matches, its
// result is final, even if the name is not in it.
int32_t CFileList::FindEntry(const char* name, const char* directory, int32_t length,
                             int32_t directoryLength) const {
  if (directory == nullptr) return -1;
  for (int32_t d = m_directories.GetCount() - 1; d >= 0; --d) {
    if (m_directories.UncheckedLength(d) != directoryLength) continue;
    if (ComparePathsNoCaseN(m_directories.UncheckedText(d), directory, directoryLength,
                            directoryLength) == 0)
      return FindEntryInDirectory(name, d, length);
  }
  return -1;
}

// --- Sorting ---

int32_t CFileList::CompareEntries(const char* a, const char* b) const {
  if (a == b) return 0;
  auto* entryA = reinterpret_cast<FileListEntry*>(const_cast<char*>(a) + m_userAreaSize);
  auto* entryB = reinterpret_cast<FileListEntry*>(const_cast<char*>(b) + m_userAreaSize);
  const FindRecord* recordA = RecordOf(entryA);
  const FindRecord* recordB = RecordOf(entryB);
  const uint32_t modeA = recordA->mode, modeB = recordB->mode;
  // No sort column: by name, ascending.
  const int32_t sort = m_sortColumn == -1 ? 0 : m_sortColumn;
  const int32_t column = sort & 0xFF;
  const bool natural = (sort & FLSORT_NATURAL) != 0;

  // These returns come before the final negation, so folders stay ahead of files in a descending
  // sort too. Among folders, drives come first and network ones last, and within the network ones
  // those with bit 0x40 come after the rest.
  if (!(sort & FLSORT_DIRSMIXED)) {
    const bool dirA = (modeA & FRM_DIRECTORY) != 0, dirB = (modeB & FRM_DIRECTORY) != 0;
    if (dirA != dirB) return dirA ? -1 : 1;
    if (dirA) {
      if ((modeA & FRM_DRIVE) != (modeB & FRM_DRIVE)) return (modeA & FRM_DRIVE) ? -1 : 1;
      if ((modeA & FRM_NETWORK) != (modeB & FRM_NETWORK)) return (modeA & FRM_NETWORK) ? 1 : -1;
      if ((modeA & FRM_NETWORK) && (modeA & kShortcutMode) != (modeB & kShortcutMode))
        return (modeA & kShortcutMode) ? 1 : -1;
    }
  }
  int result = 0;
  switch (column) {
    case 1: {
      const char* typeA = entryA->typeName;
      const char* typeB = entryB->typeName;
      // Files without a type name compare as empty text and so come before files that have one, in
      // ascending order.
      if (typeA == nullptr) typeA = (modeA & FRM_DIRECTORY) ? kFolderTypeName : "";
      if (typeB == nullptr) typeB = (modeB & FRM_DIRECTORY) ? kFolderTypeName : "";
      result = CompareTexts(typeA, typeB, false);
      break;
    }
    case 2:
      result = CompareUnsigned(recordA->created, recordB->created);
      break;
    case 3:
      result = CompareUnsigned(recordA->accessed, recordB->accessed);
      break;
    case 4:
      result = CompareUnsigned(recordA->written, recordB->written);
      break;
    case 5:
      result = CompareUnsigned(FileEntrySize64(recordA), FileEntrySize64(recordB));
      break;
    case 6:
      result = CompareTexts(entryA->directory, entryB->directory, natural);
      break;
    case 7:
      result = CompareTexts(NameOf(entryA) + ExtensionPosition(entryA),
                            NameOf(entryB) + ExtensionPosition(entryB), false);
      break;
    case 8:
      // Both values are at most 0x1FF after masking, so the difference cannot overflow an int.
      result =
          Sign(static_cast<int>(modeA & kAttributeBits) - static_cast<int>(modeB & kAttributeBits));
      break;
    case 9:
      result = CompareUnsigned(entryA->spare, entryB->spare);
      break;
    default:
      break;
  }
  // Column 0 and others without a case arrive here with 0 and are sorted by name. For the rest the
  // name breaks ties, then the folder, unless column 6 has already found the folders equal.
  if (result == 0) {
    result = CompareTexts(NameOf(entryA), NameOf(entryB), natural);
    if (result == 0 && column != 6) {
      const char* dirA = entryA->directory != nullptr ? entryA->directory : "";
      const char* dirB = entryB->directory != nullptr ? entryB->directory : "";
      result = CompareTexts(dirA, dirB, natural);
    }
  }
  // The tie-breakers are reversed along with the column, so equal sizes in a descending sort list
  // their names from last to first.
  return (sort & FLSORT_DESCENDING) ? -result : result;
}

// An index without an item gives 0, which a caller cannot tell from two equal entries.
int32_t CFileList::CompareIndexes(int32_t i, int32_t j) const {
  const char* a = m_entries.ItemAt(i);
  const char* b = m_entries.ItemAt(j);
  return a != nullptr && b != nullptr ? CompareEntries(a, b) : 0;
}

void CFileList::Sort(int32_t column, int32_t flags) {
  // The low byte holds the column and the higher bits the flags. It must be set before the items
  // are sorted, since CompareEntries reads it, and it is set for an empty list too, so that later
  // additions at -2 follow it.
  m_sortColumn = (column & 0xFF) | (flags & ~0xFF);
  const int32_t count = m_entries.GetCount();
  if (count > 1) Notify(0, count, m_reorderCode, true);
  if (count > 1) m_entries.SortItemsFn(CompareEntriesItems, this, 0, 0, -1, 0);
  // Entries have moved, so an old position in m_next would skip some and repeat others; a listing
  // in progress starts again from the first entry.
  if (m_state != 0) m_state = FLSTATE_NEXT;
  m_next = 0;
  if (count > 1) Notify(0, count, m_reorderCode, false);
}

uint64_t CFileList::TotalSize() const {
  uint64_t total = 0;
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    const FindRecord* record = RecordOf(Header(i));
    // Folders and entries with the network bit add nothing. The sum is kept in 64 bits, so it can
    // pass 4 GB.
    if (!(record->mode & (FRM_DIRECTORY | FRM_NETWORK))) total += FileEntrySize64(record);
  }
  return total;
}
