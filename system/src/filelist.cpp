// The directory listing model: sources, pattern lists, the scan state machine, the listing of one
// folder and the texts Next returns. The entry operations live in filelist_entries.cpp.
#include "system/filelist.h"

#include <cstring>

#include "platform/kernel/kernel.h"
#include "textlib/casecmp.h"
#include "textlib/pattern.h"

namespace {

constexpr int32_t kWorkNameSize = 264;  // a FindRecord's name (260) and alignment
constexpr int32_t kPathPartSize = 776;  // folder and name; the type-name ring follows
constexpr int32_t kIncrementalBatch = 16;
constexpr int32_t kFileSystemDirectory = -1;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsDot(const char* name, int32_t length) {
  return length == 1 && name[0] == '.';
}

bool IsDotDot(const char* name, int32_t length) {
  return length == 2 && name[0] == '.' && name[1] == '.';
}

// Index of the last separator before end, -1 none.
int32_t LastSeparator(const char* text, int32_t end) {
  for (int32_t i = end - 1; i >= 0; --i)
    if (IsSeparator(text[i])) return i;
  return -1;
}

bool PassesDateFilter(int32_t kind, uint32_t created, uint32_t written, uint32_t lower,
                      uint32_t upper) {
  switch (kind) {
    case 1:
      return created <= lower;
    case 2:
      return written <= lower;
    case 3:
      return created >= lower;
    case 4:
      return written >= lower;
    case 5:
      return lower <= created && created <= upper;
    case 6:
      return lower <= written && written <= upper;
    case 7:
      return created < lower || created > upper;
    case 8:
      return written < lower || written > upper;
    default:
      return true;
  }
}

}  // namespace

CFileList::CFileList(const char* path, uint32_t flags, const char* include, const char* exclude)
    : m_entries(static_cast<int32_t>(sizeof(FileListEntry))),
      m_directories(4),
      m_includes(4),
      m_excludes(4) {
  SetSource(path, flags, include, exclude);
}

CFileList::~CFileList() {
  SetSource(nullptr, 0, nullptr, nullptr);
  delete[] m_pathBuffer;
  delete[] m_work;
}

void CFileList::Notify(int32_t first, int32_t count, uint32_t code, bool before) const {
  if (m_callback != nullptr)
    m_callback(m_callbackUser, first, count, before ? code ^ m_beforeMarker : code);
}

void CFileList::NotifyRemoveAll(bool before) const {
  Notify(0, m_entries.GetCount(), m_removeCode, before);
}

void CFileList::SetChangeCallback(FileListChangeProc callback, void* user, uint32_t insertCode,
                                  uint32_t removeCode, uint32_t reorderCode, uint32_t updateCode,
                                  uint32_t beforeMarker) {
  m_callback = callback;
  m_callbackUser = user;
  m_insertCode = insertCode;
  m_removeCode = removeCode;
  m_reorderCode = reorderCode;
  m_updateCode = updateCode;
  m_beforeMarker = beforeMarker;
}

int32_t CFileList::SetEntrySize(int32_t size) {
  if (size < 4 || size > 4100 || m_entries.GetCount() > 0) return 0;
  // Rounded to 8, so the pointers of the list's header stay aligned behind the user area.
  m_userAreaSize = (size - 4 + 7) & ~7;
  m_recordOffset = m_userAreaSize + static_cast<int32_t>(offsetof(FileListEntry, record));
  m_entries.HeaderSize(m_userAreaSize + static_cast<int32_t>(sizeof(FileListEntry)));
  delete[] m_work;
  m_work = nullptr;
  m_workHeader = nullptr;
  return 1;
}

void CFileList::AllocWorkEntry() {
  if (m_work != nullptr) return;
  const size_t size =
      8 + static_cast<size_t>(m_userAreaSize) + sizeof(FileListEntry) + kWorkNameSize;
  m_work = new char[size]();
  m_workHeader = reinterpret_cast<FileListEntry*>(m_work + 8 + m_userAreaSize);
}

// --- Sources and patterns ---

int32_t CFileList::AddPatterns(const char* text, CTextList& patterns, int32_t starMeansAll) {
  if (text == nullptr) return 0;
  int32_t allPattern = 0;
  const char* part = text;
  while (*part != 0) {
    const char* end = std::strchr(part, ';');
    const int32_t length = static_cast<int32_t>(
        end != nullptr ? end - part : static_cast<ptrdiff_t>(std::strlen(part)));
    if (length > 0) {
      const bool all =
          (length == 1 && part[0] == '*') || (length == 3 && std::memcmp(part, "*.*", 3) == 0);
      if (starMeansAll && all) {
        allPattern = 1;
      } else {
        int32_t stars = 0;
        while (stars < length && part[stars] == '*') ++stars;
        bool wild = false;
        for (int32_t i = stars; i < length; ++i) wild = wild || part[i] == '*' || part[i] == '?';
        // A tail pattern: the name must end with the text after the leading stars.
        const int32_t header = wild ? 0 : 1 + stars;
        patterns.InsertData(length, part, -1, &header);
      }
    }
    if (end == nullptr) break;
    part = end + 1;
  }
  return allPattern;
}

namespace {

bool PatternMatches(const CTextList& patterns, int32_t i, const char* name, int32_t length) {
  const int32_t header = patterns.GetHeaderInt(i);
  const char* text = patterns.UncheckedText(i);
  const int32_t textLength = patterns.UncheckedLength(i);
  if (header == 0) return WildMatch(text, textLength, name, length, PM_IGNORECASE) == 0;
  const int32_t tailLength = textLength - (header - 1);
  return length >= tailLength &&
         MemICompare(name + length - tailLength, text + (header - 1), tailLength) == 0;
}

bool AnyMatches(const CTextList& patterns, const char* name, int32_t length) {
  for (int32_t i = 0; i < patterns.GetCount(); ++i)
    if (PatternMatches(patterns, i, name, length)) return true;
  return false;
}

}  // namespace

int32_t CFileList::MatchPatterns(const char* name, int32_t length) const {
  if (m_includes.GetCount() > 0 && !AnyMatches(m_includes, name, length)) return 0;
  if (m_excludes.GetCount() > 0 && AnyMatches(m_excludes, name, length)) return 0;
  return 1;
}

void CFileList::ClearLists() {
  m_entries.RemoveAll();
  m_directories.RemoveAll();
  m_includes.RemoveAll();
  m_excludes.RemoveAll();
}

// The source's last part becomes an include pattern; the source keeps its folder.
void CFileList::CutWildcardPart(int32_t& allPattern) {
  const int32_t length = static_cast<int32_t>(std::strlen(m_source));
  const int32_t cut = LastSeparator(m_source, length) + 1;
  allPattern |= AddPatterns(m_source + cut, m_includes, 1);
  m_source[cut] = 0;
  m_relativeStart = cut;
}

// Puts the source into its buffer and splits off a wildcard part; false when the path has no
// usable form (it cannot be made full, or does not fit the buffer: it is never cut).
bool CFileList::SetSourcePath(const char* path, uint32_t& flags, int32_t& allPattern) {
  char* source = m_source;
  if (path[0] == ':') {
    std::memcpy(source, ":", 2);
    const int32_t length = static_cast<int32_t>(std::strlen(path));
    for (int32_t i = length - 1; i >= 1; --i) {
      if (IsSeparator(path[i]) || path[i] == ':') {
        AddPatterns(path + i + 1, m_includes, 0);
        break;
      }
    }
    return true;
  }
  if ((flags & FLS_NETWORK) && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // A server or share: taken as it stands (nothing is listed from it yet).
    int32_t length = static_cast<int32_t>(strnlen(path, FILELIST_SOURCE_SIZE));
    if (length > FILELIST_MAX_DIRECTORY - 1) return false;
    for (int32_t i = 0; i < length; ++i) source[i] = path[i] == '/' ? '\\' : path[i];
    if (!IsSeparator(source[length - 1])) source[length++] = '\\';
    source[length] = 0;
    m_relativeStart = length;
    m_networkSource = true;
    return true;
  }
  if (path[0] == 0) {
    source[0] = 0;  // an empty source: entries are added by path, nothing is listed
    return true;
  }
  const int32_t full = GetFullPathBounded(path, source, FILELIST_SOURCE_SIZE);
  if (full <= 0 || full >= FILELIST_SOURCE_SIZE) return false;
  int32_t length = full;
  for (int32_t i = 0; i < length; ++i)
    if (source[i] == '/') source[i] = '\\';

  const int32_t special = static_cast<int32_t>(std::strcspn(source, ";*?"));
  if (special < length) {
    // The wildcard part follows the last separator, so a folder name may hold a ';'.
    const int32_t cut = LastSeparator(source, length) + 1;
    allPattern |= AddPatterns(source + cut, m_includes, 1);
    source[cut] = 0;
    m_relativeStart = cut;
    return true;
  }
  if (IsSeparator(source[length - 1])) {
    m_relativeStart = length;
    return true;
  }
  FindRecord record;
  const int32_t found = GetEntryInfo(source, &record);
  if (found == 0 && (record.mode & FRM_DIRECTORY)) {
    if (length + 1 > FILELIST_MAX_DIRECTORY) return false;
    source[length++] = '\\';
    source[length] = 0;
    m_relativeStart = length;
    return true;
  }
  if (found == 0) {
    // A file is listed through a pattern equal to its name.
    m_ignoreCallerIncludes = true;
    flags &= ~FLS_RECURSE;
    if (!(flags & FLS_ADDDIRS)) flags |= FLS_ONEPATTERN;
    CutWildcardPart(allPattern);
    return true;
  }
  if (IsSeparator(source[0]) && IsSeparator(source[1]) && length + 2 < FILELIST_SOURCE_SIZE) {
    std::memcpy(source + length, "\\*", 3);
    const bool shared = GetEntryInfo(source, &record) == 0;
    source[length] = 0;
    if (shared || (flags & FLS_NETWORK)) {
      if (length + 1 > FILELIST_MAX_DIRECTORY) return false;
      source[length++] = '\\';
      source[length] = 0;
      m_relativeStart = length;
      return true;
    }
  }
  CutWildcardPart(allPattern);
  return true;
}

void CFileList::SetSource(const char* path, uint32_t flags, const char* include,
                          const char* exclude) {
  if (m_heldSearch != nullptr) {
    FindCloseEntry(m_heldSearch);
    m_heldSearch = nullptr;
    m_heldDirectory = m_heldMerge = -1;
  }
  m_includes.RemoveAll();
  m_excludes.RemoveAll();

  char* oldSource = nullptr;
  if (path != nullptr && (flags & FLS_MERGE)) {
    oldSource = m_source;
    m_source = nullptr;
    m_state = FLSTATE_NEW;
    m_currentDirectory = m_directories.GetCount();
    flags |= FLS_ALLDIRS;
  } else {
    const int32_t count = m_entries.GetCount();
    if (count > 0) NotifyRemoveAll(true);
    ClearLists();
    m_state = FLSTATE_CLOSED;
    m_loadedDirectory = -1;
    m_relativeStart = 0;
    m_next = 0;
    m_currentDirectory = 0;
    if (count > 0) Notify(0, count, m_removeCode, false);
  }
  m_oldDirectoryCount = m_directories.GetCount();
  m_networkSource = false;
  m_ignoreCallerIncludes = false;

  if (path == nullptr) {
    delete[] m_source;
    m_source = nullptr;
    return;
  }
  if (m_source == nullptr) m_source = new char[FILELIST_SOURCE_SIZE];
  m_source[0] = 0;
  flags &= ~0xFFu;
  m_relativeStart = 0;
  int32_t allPattern = 0;
  if (!SetSourcePath(path, flags, allPattern)) {
    // No usable source: the list stays closed and reports it on the next listing.
    delete[] oldSource;
    delete[] m_source;
    m_source = nullptr;
    m_includes.RemoveAll();
    m_state = FLSTATE_CLOSED;
    m_flags = flags;
    return;
  }
  if (!allPattern && !m_ignoreCallerIncludes) allPattern = AddPatterns(include, m_includes, 1);
  AddPatterns(exclude, m_excludes, 0);
  if (allPattern) m_includes.RemoveAll();
  if (m_includes.GetCount() == 1 && !(flags & (FLS_RECURSE | FLS_ADDDIRS))) flags |= FLS_ONEPATTERN;

  if (flags & FLS_MERGE) {
    if (oldSource != nullptr) {
      if (StrICompare(m_source, oldSource) != 0) m_relativeStart = 0;
      delete[] oldSource;
    } else if (m_entries.GetCount() > 0) {
      m_relativeStart = 0;
    }
  }

  m_insertSorted = false;
  if (flags & FLS_SORTED) {
    if (m_entries.GetCount() > 1 && m_sortColumn == -1) {
      flags &= ~FLS_SORTED;
    } else {
      m_insertSorted = true;
      flags |= FLS_ALLDIRS;
    }
  }
  m_flags = flags;
  m_error = 0;
  m_state = FLSTATE_NEW;
}

// --- Listing ---

void CFileList::LoadDirectory(int32_t d) {
  if (m_pathBuffer == nullptr) {
    m_pathBuffer = new char[FILELIST_PATH_SIZE]();
  } else if (d == m_loadedDirectory) {
    return;
  }
  const char* text = m_directories.TextAt(d);
  const int32_t length = m_directories.LengthAt(d);
  if (text == nullptr || length > FILELIST_MAX_DIRECTORY) {
    m_pathBuffer[0] = 0;
    m_loadedLength = 0;
    m_loadedDirectory = -1;
    return;
  }
  std::memcpy(m_pathBuffer, text, static_cast<size_t>(length) + 1);
  m_loadedLength = length;
  m_loadedDirectory = d;
}

void CFileList::SetWorkHeader(int32_t d) {
  m_workHeader->directory = m_directories.TextAt(d);
  m_workHeader->directoryIndex = d;
  m_workHeader->shellItem = -1;
}

bool CFileList::PassesFileFilters(const FindRecord& record) const {
  const uint32_t mode = record.mode;
  if (m_readOnlyFilter == 1 && (mode & FRM_WRITABLE)) return false;
  if (m_readOnlyFilter != 0 && m_readOnlyFilter != 1 && !(mode & FRM_WRITABLE)) return false;
  if (m_attributeAnyOf != 0 && !(mode & m_attributeAnyOf)) return false;
  if (m_attributeMask != 0 && ((mode ^ m_attributeValue) & m_attributeMask)) return false;
  return PassesDateFilter(m_dateFilter, record.created, record.written, m_dateLower, m_dateUpper);
}

int32_t CFileList::InsertWorkEntry(int32_t length, int32_t index) {
  char* userArea = m_work + 8;
  std::memset(userArea, 0, static_cast<size_t>(m_userAreaSize));
  std::memcpy(m_work + 4, &length, sizeof length);
  m_workHeader->spare = 0;
  m_workHeader->typeName = nullptr;
  m_workHeader->extension = -1;
  m_workHeader->smallIcon = -1;
  m_workHeader->largeIcon = -1;
  const char* name = WorkRecord()->name;
  if (index == -2) index = FindInsertPosition();  // after the last equal entry
  if (static_cast<uint32_t>(index) > static_cast<uint32_t>(m_entries.GetCount()))
    index = m_entries.GetCount();
  Notify(index, 1, m_insertCode, true);
  m_entries.InsertData(length, name, index, userArea);
  Notify(index, 1, m_insertCode, false);
  return index;
}

// A symbolic link (or other reparse point) among the loaded folder's names: never entered, so a
// link back up the tree cannot make the listing endless.
bool CFileList::IsLinkInLoaded(const char* name, int32_t length) {
  std::memcpy(m_pathBuffer + m_loadedLength, name, static_cast<size_t>(length) + 1);
  const DWORD attributes = GetFileAttributesA(m_pathBuffer);
  m_pathBuffer[m_loadedLength] = 0;
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void CFileList::AppendSubdirectory(const char* name, int32_t length) {
  // A folder whose text would not fit is skipped, never cut.
  if (m_loadedLength + length + 1 > FILELIST_MAX_DIRECTORY) return;
  if (IsLinkInLoaded(name, length)) return;
  char* text = m_pathBuffer;
  std::memcpy(text + m_loadedLength, name, static_cast<size_t>(length));
  text[m_loadedLength + length] = '\\';
  const int32_t header = kFileSystemDirectory;
  m_directories.InsertData(m_loadedLength + length + 1, text, -1, &header);
  text[m_loadedLength] = 0;
}

int32_t CFileList::ScanDirectory(int32_t d) {
  if (m_heldSearch != nullptr && d == m_heldDirectory) {
    HANDLE search = m_heldSearch;
    const int32_t mergeInto = m_heldMerge;
    m_heldSearch = nullptr;
    m_heldDirectory = m_heldMerge = -1;
    const int32_t target = mergeInto >= 0 ? mergeInto : d;
    if (m_directories.TextAt(target) == nullptr) {
      // The folder went away with the entries (RemoveAll): nothing left to list into.
      FindCloseEntry(search);
      return 0;
    }
    AllocWorkEntry();
    LoadDirectory(target);
    SetWorkHeader(target);
    const int32_t added = ListDirectory(d, search, mergeInto, true);
    // A finished folder leaves the resume state, whoever finished it.
    if (m_heldSearch == nullptr && m_state == (FLSTATE_RESUME | static_cast<uint32_t>(d)))
      m_state = FLSTATE_NEXT;
    return added;
  }
  if (m_directories.TextAt(d) == nullptr) return 0;
  if (m_flags & FLS_NETWORK) {
    // Shell folders and server listings: none are listed yet.
    if (m_directories.GetHeaderInt(d) >= 0) return 0;
    const char* text = m_directories.TextAt(d);
    if (IsSeparator(text[0]) && IsSeparator(text[1])) {
      const int32_t length = m_directories.LengthAt(d);
      int32_t separators = 0;
      for (int32_t i = 2; i < length; ++i) separators += IsSeparator(text[i]) ? 1 : 0;
      if (separators <= 1 && length > 2 && IsSeparator(text[length - 1])) return 0;
    }
  }
  AllocWorkEntry();
  int32_t listed = d;
  int32_t mergeInto = -1;
  if (m_oldDirectoryCount > 0 && d >= m_oldDirectoryCount && (m_flags & FLS_MERGE)) {
    const int32_t j = m_directories.Find(m_directories.LengthAt(d), m_directories.TextAt(d), 0, d,
                                         TEXTLIST_NOCASE);
    if (j >= 0) {
      m_directories.Remove(d);
      if (m_loadedDirectory >= d) m_loadedDirectory = -1;
      --m_currentDirectory;
      listed = j;
      mergeInto = j;
    }
  }
  LoadDirectory(listed);
  if (m_loadedLength == 0) return 0;  // an empty folder text: the drive list, an empty source
  SetWorkHeader(listed);
  const char* pattern =
      (m_flags & FLS_ONEPATTERN) && m_includes.GetCount() > 0 ? m_includes.UncheckedText(0) : "*";
  const size_t patternLength = std::strlen(pattern);
  if (m_loadedLength + patternLength + 1 > static_cast<size_t>(kPathPartSize)) return 0;
  std::memcpy(m_pathBuffer + m_loadedLength, pattern, patternLength + 1);
  int32_t error = 0;
  HANDLE search = FindFirstEntry(m_pathBuffer, WorkRecord(), &error);
  m_pathBuffer[m_loadedLength] = 0;
  if (search == nullptr) return 0;
  // A merged folder keeps its place in the list; the held search remembers the folder it lists.
  return ListDirectory(mergeInto >= 0 ? mergeInto : d, search, mergeInto, false);
}

int32_t CFileList::ListDirectory(int32_t d, HANDLE search, int32_t mergeInto, bool resumed) {
  FindRecord* record = WorkRecord();
  int32_t added = 0;
  int32_t examined = 0;
  bool haveName = !resumed;
  for (;;) {
    if (!haveName && FindNextEntry(search, record) != 0) break;
    haveName = false;
    if (m_cancel.load(std::memory_order_relaxed)) {
      m_result = FLR_CANCELLED;
      break;
    }
    ++examined;
    const char* name = record->name;
    const int32_t length = static_cast<int32_t>(strnlen(name, sizeof record->name));
    if (length == 0 || length > FILELIST_MAX_NAME) continue;  // never cut a name
    bool fileSteps = true;  // the filters of files and the incremental hold apply
    if (record->mode & FRM_DIRECTORY) {
      if (IsDot(name, length)) continue;
      if (IsDotDot(name, length)) {
        if (!(m_flags & FLS_DOTDOT) || !(m_flags & FLS_ADDDIRS)) continue;
        fileSteps = false;
      } else {
        if (m_flags & FLS_RECURSE) AppendSubdirectory(name, length);
        if (m_flags & FLS_ADDDIRS) {
          if ((m_flags & FLS_FILTERDIRS) && !MatchPatterns(name, length)) continue;
          if (mergeInto >= 0 && FindEntryInDirectory(name, mergeInto, length) >= 0) continue;
          fileSteps = false;
        } else if (!(m_flags & FLS_DIRSONLY)) {
          continue;
        }
      }
    } else if (!PassesFileFilters(*record) || (m_flags & FLS_DIRSONLY)) {
      continue;
    }
    if (fileSteps) {
      if (!MatchPatterns(name, length)) continue;
      if (mergeInto >= 0 && FindEntryInDirectory(name, mergeInto, length) >= 0) continue;
    }
    InsertWorkEntry(length, m_insertSorted ? -2 : -1);
    ++added;
    if (m_flags & FLS_FIRSTONLY) {
      m_result = FLR_FIRSTFOUND;
      break;
    }
    if (fileSteps && (m_flags & FLS_INCREMENTAL) && examined >= kIncrementalBatch) {
      m_heldSearch = search;
      m_heldDirectory = d;
      m_heldMerge = mergeInto;
      m_state = FLSTATE_RESUME | static_cast<uint32_t>(d);
      return added;
    }
  }
  FindCloseEntry(search);
  return added;
}

// Lists every folder after the current one (those appended meanwhile too), one after another.
int32_t CFileList::ListFollowingDirectories() {
  int32_t added = 0;
  while (m_result == 0 && m_heldSearch == nullptr &&
         m_currentDirectory + 1 < m_directories.GetCount()) {
    if (m_cancel.load(std::memory_order_relaxed)) {
      m_result = FLR_CANCELLED;
      break;
    }
    ++m_currentDirectory;
    added += ScanDirectory(m_currentDirectory);
  }
  return added;
}

int32_t CFileList::Scan(const char* path, uint32_t flags, const char* include,
                        const char* exclude) {
  m_result = 0;
  m_cancel.store(0, std::memory_order_relaxed);
  if (path != nullptr) SetSource(path, flags, include, exclude);
  if (m_source == nullptr) {
    m_error = FLE_NOSOURCE;
    return -1;
  }
  AllocWorkEntry();
  const int32_t before = m_entries.GetCount();
  bool listed = false;
  bool replaced = false;  // the entries are those of another folder now

  if (m_heldSearch != nullptr) {
    ScanDirectory(m_heldDirectory);
    if (m_heldSearch == nullptr) {
      m_state = FLSTATE_NEXT;
      // All folders at once: the folders after the resumed one follow in the same listing,
      // keeping the entries made so far.
      if (m_flags & FLS_ALLDIRS) ListFollowingDirectories();
    }
    if (m_entries.GetCount() != before) listed = true;
    if (!listed) m_state = FLSTATE_NEXT;
  }

  if (!listed) {
    if (m_state == FLSTATE_NEW) {
      m_error = 0;
      const int32_t header = kFileSystemDirectory;
      const bool nothingToList = m_networkSource || std::strcmp(m_source, ":") == 0;
      const int32_t d = nothingToList ? m_directories.InsertData(0, "", -1, &header)
                                      : m_directories.Insert(m_source, -1, &header);
      m_currentDirectory = d;
      if (!nothingToList) ScanDirectory(d);
      if (m_heldSearch == nullptr) {
        m_next = 0;
        m_state = FLSTATE_NEXT;
        if (m_flags & FLS_ALLDIRS) ListFollowingDirectories();
      }
    } else if (m_state == FLSTATE_NEXT) {
      if (m_currentDirectory + 1 >= m_directories.GetCount()) {
        m_error = FLE_NOMORE;
        m_state = FLSTATE_DONE;
        return -1;
      }
      m_error = 0;
      if (m_flags & FLS_ALLDIRS) {
        // A stopped all-folders listing goes on where it stopped, keeping its entries.
        ListFollowingDirectories();
      } else {
        // One folder per call: the folder shown is the queue's head and gives way to the next.
        const int32_t count = m_entries.GetCount();
        if (count > 0) NotifyRemoveAll(true);
        m_entries.RemoveAll();
        m_directories.Remove(m_currentDirectory);
        if (count > 0) Notify(0, count, m_removeCode, false);
        m_loadedDirectory = -1;
        ScanDirectory(m_currentDirectory);
        if (m_heldSearch == nullptr) m_state = FLSTATE_NEXT;
        m_next = 0;
        replaced = true;
      }
    } else {
      m_error = FLE_NOMORE;
      return -1;
    }
  }
  const int32_t count = m_entries.GetCount();
  if ((replaced || count != before) && count > 1 && !(m_flags & FLS_SORTED)) m_sortColumn = -1;
  return count;
}

const char* CFileList::Next(int32_t mode, int32_t* length) {
  m_result = 0;
  m_cancel.store(0, std::memory_order_relaxed);
  if (length != nullptr) *length = 0;
  if (m_state == FLSTATE_DONE || m_state == FLSTATE_CLOSED) {
    m_error = FLE_NOMORE;
    return nullptr;
  }
  while (m_next >= m_entries.GetCount()) {
    const int32_t result = Scan();
    // Any refusal ends: a state with no road on would otherwise be asked again and again.
    if (result < 0) {
      m_error = FLE_NOMORE;
      return nullptr;
    }
    // Scan puts the next position back to 0 itself when the entries were replaced; a listing
    // that went on after a stop keeps the entries already returned.
    if ((m_flags & FLS_INCREMENTAL) && m_heldSearch != nullptr) break;
    if (m_state == FLSTATE_DONE) {
      m_error = FLE_NOMORE;
      return nullptr;
    }
  }
  if (m_next >= m_entries.GetCount()) {
    m_error = FLE_NOMORE;
    return nullptr;
  }
  const int32_t i = m_next++;
  m_error = 0;
  if (mode == 0) return EntryName(i, length);
  return EntryPath(i, length, mode == 2);
}
