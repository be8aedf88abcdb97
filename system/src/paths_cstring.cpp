// The CString forms of the path helpers: each works on a copy of its sources, so a source that
// is the CString's own text is safe, and writes the result through GetBuffer/ReleaseBuffer.
#include <cstring>
#include <string>

#include "platform/mfc/cstring.h"
#include "system/paths.h"

namespace {

// The shared writer for results held outside text. GetBuffer may replace the CString's storage, so
// value must not point into text: its characters could be gone before memcpy reads them.
// ReleaseBuffer(n) sets the length directly, so value needs n readable characters but no
// terminator.
int Set(CString& text, const char* value, int n) {
  char* buffer = text.GetBuffer(n);
  // A count of 0 copies nothing and leaves text empty.
  if (n > 0) std::memcpy(buffer, value, static_cast<size_t>(n));
  text.ReleaseBuffer(n);
  return text.GetLength();
}
int Set(CString& text, const std::string& value) {
  return Set(text, value.data(), static_cast<int>(value.size()));
}

// Runs a building helper into a buffer sized to both lengths + 2, which always fits.
template <typename Build>
int BuildInto(CString& text, const char* path, const char* part, Build build) {
  // Both sources are copied before Set touches text, which lets path or part point into text
  // itself. A null pointer becomes an empty string.
  const std::string source = path == nullptr ? std::string() : std::string(path);
  const std::string extra = part == nullptr ? std::string() : std::string(part);
  // The two extra characters hold a separator and the terminator: "C:\dir" (6) and "a.txt" (5) get
  // 13, just enough for the joined path and its zero.
  std::string out(source.size() + extra.size() + 2, '\0');
  const int n = build(static_cast<int>(source.size()), out.data(), source.c_str(), extra.c_str(),
                      static_cast<int>(out.size()));
  return Set(text, out.data(), n);
}

// This adapter and the four below give the helpers the one signature BuildInto calls: path length,
// destination, path, part, capacity.
int InsertExtension(int l, char* d, const char* p, const char* e, int s) {
  return PathInsertExtension(l, d, p, e, s);
}
int ReplaceExtension(int l, char* d, const char* p, const char* e, int s) {
  return PathReplaceExtension(l, d, p, e, s);
}
int ReplaceName(int l, char* d, const char* p, const char* e, int s) {
  return PathReplaceName(l, d, p, e, s, -1);
}
int ReplaceTitle(int l, char* d, const char* p, const char* e, int s) {
  return PathReplaceTitle(l, d, p, e, s, -1);
}
int ReplaceDirectory(int l, char* d, const char* p, const char* e, int s) {
  return PathReplaceDirectory(l, d, p, e, s, -1);
}

}  // namespace

int PathAddSeparatorStr(CString& text) {
  return PathAddSeparatorCharStr(text, '\\');
}

// Edits the CString's own buffer in place, so no copy or Set is involved.
int PathAddSeparatorCharStr(CString& text, char separator) {
  const int n = text.GetLength();
  // One character more than the current length leaves room for the separator; the existing text
  // survives the GetBuffer call.
  char* buffer = text.GetBuffer(n + 1);
  // The helper's return value becomes the new length, so it has to count the separator if one was
  // added.
  text.ReleaseBuffer(PathAddSeparatorChar(separator, buffer, n));
  return text.GetLength();
}

int PathRemoveSeparatorStr(CString& text) {
  const int n = text.GetLength();
  // The buffer is asked for at the current length, so the helper must not lengthen the text.
  char* buffer = text.GetBuffer(n);
  text.ReleaseBuffer(PathRemoveSeparator(buffer, n));
  return text.GetLength();
}

int FullDirectoryStr(CString& text, const char* path) {
  const std::string source = path == nullptr ? std::string() : std::string(path);
  char buffer[MAX_PATH];
  // The arguments are evaluated before Set runs, so buffer is filled by the time it is copied. Its
  // capacity is MAX_PATH whatever the source's length, unlike BuildInto's buffer, which grows with
  // its input.
  return Set(text, buffer, PathCopyFullDirectory(buffer, source.c_str(), MAX_PATH));
}

int DirectoryPartStr(CString& text, const char* path) {
  const std::string source = path == nullptr ? std::string() : std::string(path);
  // The offset of the name is also the length of the part before it, so Set copies that many
  // characters from the start of source.
  return Set(text, source.data(), PathNameOffset(0, source.c_str()));
}

int PathNamePartStr(CString& text, const char* path) {
  const std::string source = path == nullptr ? std::string() : std::string(path);
  int n;
  // name points into source and n is its length, so source has to outlive the construction of the
  // result.
  const char* name = PathNamePart(static_cast<int>(source.size()), source.c_str(), &n);
  return Set(text, std::string(name, static_cast<size_t>(n)));
}

int PathExtensionStr(CString& text, const char* path) {
  const std::string source = path == nullptr ? std::string() : std::string(path);
  int n;
  const char* extension = PathExtension(static_cast<int>(source.size()), source.c_str(), &n);
  return Set(text, std::string(extension, static_cast<size_t>(n)));
}

int PathTitleStr(CString& text, const char* path) {
  const std::string source = path == nullptr ? std::string() : std::string(path);
  char buffer[MAX_PATH];
  return Set(text, buffer,
             PathCopyTitle(buffer, static_cast<int>(source.size()), source.c_str(), MAX_PATH));
}

int PathJoinStr(CString& text, const char* name) {
  // The directory is the CString's present text, copied out because the same CString receives the
  // result. It travels on as a C string, so anything after an embedded zero is dropped.
  const std::string directory(static_cast<const char*>(text),
                              static_cast<size_t>(text.GetLength()));
  return PathJoinStr(text, directory.c_str(), name);
}

int PathJoinStr(CString& text, const char* directory, const char* name) {
  return BuildInto(text, directory, name, [](int l, char* d, const char* p, const char* n, int s) {
    return PathJoin(l, d, p, n, s);
  });
}

// directory may be the same object as text: BuildInto copies the characters before it writes.
int PathJoinStr(CString& text, const CString& directory, const char* name) {
  return PathJoinStr(text, static_cast<const char*>(directory), name);
}

// Works in place like PathRemoveSeparatorStr; the helper's return value is the new length.
int PathParentStr(CString& text) {
  const int n = text.GetLength();
  char* buffer = text.GetBuffer(n);
  text.ReleaseBuffer(PathParent(n, buffer));
  return text.GetLength();
}

// Defines three overloads for a helper: one that takes the path from text and replaces it, one for
// a C string path and one for a CString path. All three end in BuildInto, so they share its rules
// for null and for overlapping sources.
#define QF_PATH_STR_FORMS(Name, Helper)                                                            \
  int Name(CString& text, const char* part) {                                                      \
    const std::string self(static_cast<const char*>(text), static_cast<size_t>(text.GetLength())); \
    return BuildInto(text, self.c_str(), part, Helper);                                            \
  }                                                                                                \
  int Name(CString& text, const char* path, const char* part) {                                    \
    return BuildInto(text, path, part, Helper);                                                    \
  }                                                                                                \
  int Name(CString& text, const CString& path, const char* part) {                                 \
    return BuildInto(text, static_cast<const char*>(path), part, Helper);                          \
  }

// A further form needs an adapter with BuildInto's signature and one more line here.
QF_PATH_STR_FORMS(PathInsertExtensionStr, InsertExtension)
QF_PATH_STR_FORMS(PathReplaceExtensionStr, ReplaceExtension)
QF_PATH_STR_FORMS(PathReplaceNameStr, ReplaceName)
QF_PATH_STR_FORMS(PathReplaceTitleStr, ReplaceTitle)
QF_PATH_STR_FORMS(PathReplaceDirectoryStr, ReplaceDirectory)

int ModuleFileNameStr(CString& text) {
  char buffer[MAX_PATH];
  return Set(text, buffer, ModuleFileName(buffer, MAX_PATH));
}

int ModuleDirectoryStr(CString& text) {
  char buffer[MAX_PATH];
  return Set(text, buffer, ModuleDirectory(buffer, MAX_PATH));
}
