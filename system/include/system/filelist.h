// CFileList: a window-less model of a directory listing. It lists a folder, a single file, a
// folder with wildcards or a whole tree into a CTextList of entries, each with a block of caller
// data in front, and reports every change of the entries to an owner (the file list control, the
// folder dialogs, the command line's "-f" search).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"
#include "system/findrecord.h"
#include "textlib/textlist.h"

// Scan flags. The low byte of a caller's flags is dropped: its bits are the list's own.
constexpr uint32_t FLS_ONEPATTERN = 0x1;  // one include pattern is handed to the system search
constexpr uint32_t FLS_MIXEDDIRS = 0x2;   // entries lie in several folders (shell listings)
constexpr uint32_t FLS_SORTED = 0x100;    // new entries go to their sorted place
constexpr uint32_t FLS_FIRSTONLY = 0x200;
constexpr uint32_t FLS_NETWORK = 0x400;
constexpr uint32_t FLS_MERGE = 0x800;
constexpr uint32_t FLS_ALLDIRS = 0x1000;
constexpr uint32_t FLS_RECURSE = 0x2000;
constexpr uint32_t FLS_ADDDIRS = 0x4000;
constexpr uint32_t FLS_DIRSONLY = 0x8000;
constexpr uint32_t FLS_DOTDOT = 0x10000;
constexpr uint32_t FLS_INCREMENTAL = 0x20000;
constexpr uint32_t FLS_FILTERDIRS = 0x40000;

// The result byte of the last listing.
constexpr uint8_t FLR_FIRSTFOUND = 1;
constexpr uint8_t FLR_CANCELLED = 2;

// Scan states.
constexpr uint32_t FLSTATE_CLOSED = 0xFFFFFFFF;
constexpr uint32_t FLSTATE_NEW = 0;
constexpr uint32_t FLSTATE_NEXT = 1;
constexpr uint32_t FLSTATE_RESUME = 0x80000000;  // OR the index of the folder being listed
constexpr uint32_t FLSTATE_DONE = 0xF0000000;

// The error word.
constexpr int32_t FLE_NOMORE = 1;
constexpr int32_t FLE_NOSOURCE = 2;

// Header of a folder that only holds entries of a shell folder.
constexpr int32_t FLD_ANCHOR = 0x8000;

// Limits of the fixed buffers: a folder text (with its closing separator) and a name.
constexpr int32_t FILELIST_SOURCE_SIZE = 520;
constexpr int32_t FILELIST_PATH_SIZE = 1032;
constexpr int32_t FILELIST_MAX_DIRECTORY = 519;
constexpr int32_t FILELIST_MAX_NAME = 255;

// Sort flag bits above a column code's low byte.
constexpr int32_t FLSORT_NATURAL = 0x2000;
constexpr int32_t FLSORT_DIRSMIXED = 0x4000;
constexpr int32_t FLSORT_DESCENDING = 0x8000;

// Called twice for every change of the entries, on the thread making it: before the change with
// the code XOR the before-marker, after it with the plain code.
using FileListChangeProc = void (*)(void* user, int32_t first, int32_t count, uint32_t code);

// The list's header of every entry, between the caller's user area and the name. The record part
// ends it, so that the record part and the name behind it form one FindRecord.
struct FileListEntry {
  const char* directory;  // the entry's folder text in the folder list, ending in a separator
  const char* typeName;   // cached shell type name, null until asked
  uint32_t spare;         // 0 when made; sort column 9 orders by it
  int32_t extension;      // index just after the name's last '.', the name length without; -1
  int32_t directoryIndex;
  int32_t shellItem;  // -1 none
  int32_t smallIcon;  // -1 until asked
  int32_t largeIcon;
  uint32_t record[FINDRECORD_PART_SIZE / sizeof(uint32_t)];  // a FindRecord without its name
};
static_assert(offsetof(FileListEntry, record) + FINDRECORD_PART_SIZE == sizeof(FileListEntry),
              "no padding between the record part and the name behind it");
static_assert(sizeof(FileListEntry) % 8 == 0, "entries keep the item's 8-byte alignment");

class CFileList {
 public:
  explicit CFileList(const char* path = nullptr, uint32_t flags = 0, const char* include = nullptr,
                     const char* exclude = nullptr);
  ~CFileList();
  CFileList(const CFileList&) = delete;
  CFileList& operator=(const CFileList&) = delete;

  // --- Listing ---
  // Prepares a new listing of a folder, a file, a folder with a wildcard part (";"-separated
  // patterns allowed) or the drive list ":"; null drops the source. Include and exclude lists
  // are ';'-separated patterns.
  void SetSource(const char* path, uint32_t flags, const char* include, const char* exclude);
  // Lists (with a path: sets it first); the entry count, or -1 with the error word set.
  int32_t Scan(const char* path = nullptr, uint32_t flags = 0, const char* include = nullptr,
               const char* exclude = nullptr);
  // The next entry's text, listing more on demand: mode 0 the name, 1 the full path, 2 the path
  // from the relative start on (the full path when the entry lies outside the source). Null at
  // the end.
  const char* Next(int32_t mode, int32_t* length = nullptr);
  void SetChangeCallback(FileListChangeProc callback, void* user, uint32_t insertCode,
                         uint32_t removeCode, uint32_t reorderCode, uint32_t updateCode,
                         uint32_t beforeMarker);
  // The user area becomes size - 4 rounded up to a multiple of 8; 0 (refused) below 4, above
  // 4100 or while entries exist.
  int32_t SetEntrySize(int32_t size);
  // Splits a ';'-list into the pattern list; 1 when an all-pattern ("*" or "*.*") was met while
  // starMeansAll is set (it is then not stored).
  static int32_t AddPatterns(const char* text, CTextList& patterns, int32_t starMeansAll);
  // 1 when the name passes the include and exclude patterns.
  int32_t MatchPatterns(const char* name, int32_t length) const;
  // Lists folder d of the folder list; the number of entries added.
  int32_t ScanDirectory(int32_t d);
  // Puts folder d's text at the start of the path-building buffer.
  void LoadDirectory(int32_t d);
  void AllocWorkEntry();

  // --- Entries ---
  // The record part of entry i (the handle entries are named by), null out of range.
  FindRecord* EntryRecord(int32_t i) const;
  // The list's header of an entry given by its record.
  static FileListEntry* EntryHeader(const FindRecord* record) {
    return reinterpret_cast<FileListEntry*>(
        reinterpret_cast<char*>(const_cast<FindRecord*>(record)) - offsetof(FileListEntry, record));
  }
  const char* EntryName(int32_t i, int32_t* length) const;
  const char* EntryPath(int32_t i, int32_t* length, int32_t relative);
  int32_t EntryPathLength(int32_t i, int32_t relative) const;
  const char* EntryDirectory(const FindRecord* record, int32_t relative, int32_t* length) const;
  const char* EntryExtension(const FindRecord* record, int32_t* length) const;
  // index -1 end, -2 sorted place, else the position; flags 2 refuse duplicates, 4 files only,
  // 8 folders only, any non-zero value examines the path on disk. The new index or -1.
  int32_t AddPath(const char* path, int32_t index, int32_t flags);
  int32_t AddEntryRecord(const FindRecord* record, int32_t index);
  int32_t AddEntryData(const char* name, int32_t index, uint32_t attributes, uint32_t sizeLow,
                       uint32_t sizeHigh, uint32_t written, uint32_t created, uint32_t accessed);
  int32_t RemoveEntry(int32_t i);
  int32_t RemoveAll();
  void SetEntryName(int32_t i, const char* name);
  void ChangeCase(int32_t flags);
  int32_t FindEntryInDirectory(const char* name, int32_t directory, int32_t length) const;
  int32_t FindEntry(const char* name, const char* directory, int32_t length,
                    int32_t directoryLength) const;
  void Sort(int32_t column, int32_t flags);
  // Compares two entries given by their item pointers (the start of the user areas) under the
  // sort column: < 0, 0, > 0.
  int32_t CompareEntries(const char* a, const char* b) const;
  int32_t CompareIndexes(int32_t i, int32_t j) const;
  uint64_t TotalSize() const;

  int32_t GetCount() const { return m_entries.GetCount(); }
  int32_t SortColumn() const { return m_sortColumn; }
  uint32_t State() const { return m_state; }
  uint32_t Flags() const { return m_flags; }
  int32_t RelativeStart() const { return m_relativeStart; }
  const char* Source() const { return m_source; }
  const CTextList& Directories() const { return m_directories; }
  int32_t IncludeCount() const { return m_includes.GetCount(); }
  int32_t ExcludeCount() const { return m_excludes.GetCount(); }
  const CTextList& Includes() const { return m_includes; }
  const CTextList& Excludes() const { return m_excludes; }

  // --- Fields owners read or set directly ---
  uint8_t m_result = 0;
  std::atomic<uint8_t> m_cancel{0};  // set from any thread to stop a running listing
  int32_t m_error = 0;
  int32_t m_next = 0;            // the entry Next returns next
  int32_t m_readOnlyFilter = 0;  // 0 none, 1 read-only files only, else writable files only
  int32_t m_dateFilter = 0;      // 0 none, 1 to 8
  uint32_t m_dateLower = 0;      // Unix seconds
  uint32_t m_dateUpper = 0;
  uint32_t m_attributeMask = 0;  // a file is skipped when (mode ^ value) & mask
  uint32_t m_attributeValue = 0;
  uint32_t m_attributeAnyOf = 0;  // when set, a file needs one of these mode bits
  int32_t m_userAreaSize = 0;
  int32_t m_recordOffset = static_cast<int32_t>(offsetof(FileListEntry, record));
  CTextList m_entries;  // header: user area + FileListEntry; text: the name

 private:
  void Notify(int32_t first, int32_t count, uint32_t code, bool before) const;
  void NotifyRemoveAll(bool before) const;
  void ClearLists();
  bool SetSourcePath(const char* path, uint32_t& flags, int32_t& allPattern);
  void CutWildcardPart(int32_t& allPattern);
  int32_t ListFollowingDirectories();
  bool PassesFileFilters(const FindRecord& record) const;
  int32_t InsertWorkEntry(int32_t length, int32_t index);
  void SetWorkHeader(int32_t d);
  FindRecord* WorkRecord() const { return reinterpret_cast<FindRecord*>(m_workHeader->record); }
  bool IsLinkInLoaded(const char* name, int32_t length);
  void AppendSubdirectory(const char* name, int32_t length);
  int32_t ListDirectory(int32_t d, HANDLE search, int32_t mergeInto, bool resumed);
  int32_t AddPathWith(const char* path, int32_t index, int32_t flags, bool recordGiven);
  FileListEntry* Header(int32_t i) const;
  const char* DirectoryOf(const FileListEntry* entry, int32_t* length) const;
  int32_t RelativeSkip(const char* directory, int32_t length) const;
  int32_t ExtensionPosition(FileListEntry* entry) const;
  const char* BuildPath(const FileListEntry* entry, const char* name, int32_t nameLength,
                        int32_t* length);
  int32_t ListedDirectoryOf(const FileListEntry* entry) const;
  int32_t FindInsertPosition() const;

  int32_t m_relativeStart = 0;
  uint32_t m_state = FLSTATE_CLOSED;
  int32_t m_currentDirectory = 0;
  uint32_t m_flags = 0;
  int32_t m_loadedLength = 0;
  int32_t m_loadedDirectory = -1;
  int32_t m_sortColumn = -1;
  int32_t m_oldDirectoryCount = 0;
  bool m_networkSource = false;  // a network path: nothing is listed from it yet
  bool m_insertSorted = false;
  bool m_ignoreCallerIncludes = false;  // the source names a file: only its name is listed
  char* m_source = nullptr;
  char* m_pathBuffer = nullptr;
  char* m_work = nullptr;  // the scratch item: 4 bytes padding, length word, header, name
  FileListEntry* m_workHeader = nullptr;
  HANDLE m_heldSearch = nullptr;
  int32_t m_heldDirectory = -1;  // the folder the held search lists
  int32_t m_heldMerge = -1;      // and the folder its names are merged into, -1 none
  FileListChangeProc m_callback = nullptr;
  void* m_callbackUser = nullptr;
  uint32_t m_insertCode = 0, m_removeCode = 0, m_reorderCode = 0, m_updateCode = 0;
  uint32_t m_beforeMarker = 0;
  CTextList m_directories;  // header: -1 a file-system folder
  CTextList m_includes;     // header: 0 a wildcard pattern, else 1 + its leading stars
  CTextList m_excludes;
};
