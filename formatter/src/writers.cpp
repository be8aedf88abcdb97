// The writers: put the protected text back behind the markers and lay the lines out for a file
// or for the preview, keeping one line-number map entry per written line.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine.h"
#include "formatter/formatter.h"

char PreviewBuffer[PREVIEW_BUFFER_SIZE];
int32_t PreviewLength = 0;
int32_t* LineNumberMap = nullptr;
int32_t LineNumberMapCount = 0;

namespace {
// The arrays behind LineNumberMap and the one it replaced. The current one's size is the
// largest count it has held: the entries behind the count are zeros.
std::vector<int32_t> g_lineNumberMap;
std::vector<int32_t> g_previousLineNumberMap;
}  // namespace

namespace {

// Adds one map entry for every line that begins in the written text (or, for lines the preview
// did not reach, in the text it leaves out).
class LineSink {
 public:
  explicit LineSink(std::vector<int32_t>& map) : map_(map) {}
  void CountLines(const char* text, size_t length, int32_t sourceLine) {
    if (length == 0) return;
    if (atLineStart_) map_.push_back(sourceLine);
    const char* p = text;
    const char* end = text + length;
    // (The look ends at a line end that ends the text, without one more look behind it.)
    while (p < end && (p = static_cast<const char*>(
                           std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr) {
      ++p;
      if (p < end) map_.push_back(sourceLine);
    }
    atLineStart_ = end[-1] == '\n';
  }
  // The same for written text that holds lineFeeds LFs (at least one) and ends in one.
  void CountLineFeeds(size_t lineFeeds, int32_t sourceLine) {
    if (atLineStart_) map_.push_back(sourceLine);
    map_.insert(map_.end(), lineFeeds - 1, sourceLine);
    atLineStart_ = true;
  }

 private:
  std::vector<int32_t>& map_;
  bool atLineStart_ = true;
};

// The code text of a line with every marker replaced by its protected text; from: where the
// look for the first sigil starts (none lies before it).
void ExpandMarkers(const char* text, int length, int from, std::string& out) {
  int run = 0;
  for (int i = from; i < length;) {
    i = FindSigil(text, i, length);
    if (i >= length) break;
    const int item = MarkerItemAt(text, length, i);
    if (item < 0) {
      ++i;  // a sigil that is no marker is plain text
      continue;
    }
    out.append(text + run, static_cast<size_t>(i - run));
    const char* inner = ProtectedTextList.TextAt(item);
    int innerLength = ProtectedTextList.LengthAt(item);
    // A continuation line of a comment starts as re-indentation lays it out.
    if (LinesReindented && (text[i] == SIGIL_COMMENT_MIDDLE || text[i] == SIGIL_COMMENT_LAST)) {
      bool blank = false;
      const int skip = WrittenCommentLineStart(text[i], item,
                                               VisualColumn(text, i, ENGINE_TAB_WIDTH, 0), &blank);
      if (blank) out += ' ';
      inner += skip;
      innerLength -= skip;
    }
    out.append(inner, static_cast<size_t>(innerLength));
    i += MARKER_LENGTH;
    run = i;
  }
  out.append(text + run, static_cast<size_t>(length - run));
}

// Length of a physical line's text without its trailing blanks, tabs and CRs: they are no
// indentation, and a second run would drop what the first one left (a CR written before the line
// end is read as part of it). A line that ends in a backslash keeps them exactly, since they
// decide whether the line continues.
size_t TrimmedLength(const char* text, size_t length) {
  size_t n = length;
  while (n > 0 && (IsBlank(text[n - 1]) || text[n - 1] == '\r')) --n;
  if (n < length && n > 0 && text[n - 1] == '\\') return length;
  return n;
}

// A directive keeps its comments and literals in its text; the trailing blanks of a physical
// line that holds one may belong to it and stay.
bool MayEndInProtectedText(const char* text, size_t length) {
  for (size_t k = 0; k < length; ++k) {
    const char c = text[k];
    if (c == '"' || c == '\'') return true;
    if (c == '/' && k + 1 < length && (text[k + 1] == '/' || text[k + 1] == '*')) return true;
  }
  return false;
}

// Items other than code lines: each physical line without its trailing blanks, its LF written as
// lineEnd.
void PutStoredLines(const char* text, size_t length, const char* lineEnd, std::string& out) {
  size_t start = 0;
  while (start < length) {
    const char* lf =
        static_cast<const char*>(std::memchr(text + start, '\n', length - start));
    const size_t end = lf != nullptr ? static_cast<size_t>(lf - text) : length;
    const char* line = text + start;
    const size_t lineLength = end - start;
    size_t kept =
        MayEndInProtectedText(line, lineLength) ? lineLength : TrimmedLength(line, lineLength);
    // A CR written right in front of an LF is read back as part of the line end: the next run
    // drops it, so it goes now. Not behind a backslash, though: without its CRs the line would
    // read as continued, so they stay, and the line ends in CR LF, which the next run takes for
    // the line end and leaves them as text.
    const char* ending = lineEnd;
    if (lf != nullptr && lineEnd[0] == '\n') {
      size_t bare = kept;
      while (bare > 0 && line[bare - 1] == '\r') --bare;
      if (bare < kept && bare > 0 && line[bare - 1] == '\\')
        ending = "\r\n";
      else
        kept = bare;
    }
    out.append(line, kept);
    if (lf == nullptr) break;
    out += ending;
    start = end + 1;
  }
}

// The end of the written text of a code line without a marker in its first kept chars (its
// length without trailing whitespace): the CRs in front of the line end go, unless a backslash
// in front of them continues the line.
size_t PlainCodeEnd(const char* text, int kept) {
  size_t end = static_cast<size_t>(kept);
  while (end > 0 && text[end - 1] == '\r') --end;
  if (end < static_cast<size_t>(kept) && end > 0 && text[end - 1] == '\\')
    end = static_cast<size_t>(kept);
  return end;
}

// The written text of item i when it is a code line without a marker in its written part, which
// the preview writes as that text and CR LF: true with the text and its length. An empty line
// (an item of one LF that is no code line) has an empty text so.
bool PlainCodeText(int i, const char** text, size_t* end) {
  const char* record = LineList.ItemAt(i);
  const char* t = record + LineList.m_nHeaderSize;
  if (reinterpret_cast<const LineRecord*>(record)->Kind != LINE_NORMAL) {
    if (CTextList::ItemLength(record) != 1 || t[0] != '\n') return false;
    *text = t;
    *end = 0;
    return true;
  }
  const int kept =
      static_cast<int>(TrimmedLength(t, static_cast<size_t>(CTextList::ItemLength(record))));
  if (FindSigil(t, 0, kept) < kept) return false;
  *text = t;
  *end = PlainCodeEnd(t, kept);
  return true;
}

// Appends the written bytes of item i to out: code lines expanded, every line ended in lineEnd
// (the preview: code and empty lines in CR LF, directives as stored).
// (i is an existing item.)
void ItemBytes(int i, bool preview, const char* lineEnd, std::string& out) {
  const char* record = LineList.ItemAt(i);
  const char* text = record + LineList.m_nHeaderSize;
  const int length = CTextList::ItemLength(record);
  if (reinterpret_cast<const LineRecord*>(record)->Kind != LINE_NORMAL) {
    if (preview && length == 1 && text[0] == '\n')
      out += "\r\n";
    else
      PutStoredLines(text, static_cast<size_t>(length), preview ? "\n" : lineEnd, out);
    return;
  }
  if (preview) lineEnd = "\r\n";
  const size_t endLength = lineEnd[0] == '\n' ? 1 : 2;
  // Trailing whitespace behind the last marker is code; a marker's own text stays as read, but
  // for the CRs that end it (a line comment's, say): the next run reads them as part of the line
  // end and drops them, unless a backslash in front of them continues the line.
  const int kept = static_cast<int>(TrimmedLength(text, static_cast<size_t>(length)));
  const int sigil = FindSigil(text, 0, kept);
  if (sigil >= kept) {
    // Without a marker (most lines) the bytes are the text's own, in one piece.
    out.append(text, PlainCodeEnd(text, kept)).append(lineEnd, endLength);
    return;
  }
  const size_t before = out.size();
  ExpandMarkers(text, kept, sigil, out);
  size_t end = out.size();
  while (end > before && out[end - 1] == '\r') --end;
  if (end < out.size() && !(end > before && out[end - 1] == '\\')) out.resize(end);
  out.append(lineEnd, endLength);
}

// Room for about what the lines will take written out (markers expand, line ends are added), so
// that neither the text nor the map is copied again while it grows.
void ReserveForImage(std::string* out, std::vector<int32_t>& map) {
  const int items = LineList.GetCount();
  map.reserve(static_cast<size_t>(items) + static_cast<size_t>(items) / 4);
  if (out == nullptr) return;
  size_t bytes = 0;
  for (int i = 0; i < items; ++i) bytes += static_cast<size_t>(LineList.LengthAt(i)) + 2;
  out->reserve(bytes + bytes / 8);
}

}  // namespace

namespace {

// For the lines behind the preview's cut, which are only counted: a code line without a marker
// in its written part is written as its own text and a line end, so its LFs are counted there.
// False for other items (they are written to be counted).
bool CountPlainCodeLine(int i, LineSink& sink) {
  const char* record = LineList.ItemAt(i);
  if (reinterpret_cast<const LineRecord*>(record)->Kind != LINE_NORMAL) return false;
  const char* text = record + LineList.m_nHeaderSize;
  const int kept = static_cast<int>(
      TrimmedLength(text, static_cast<size_t>(CTextList::ItemLength(record))));
  if (FindSigil(text, 0, kept) < kept) return false;
  size_t lineFeeds = 1;
  for (const char* p = text; (p = static_cast<const char*>(std::memchr(
                                  p, '\n', static_cast<size_t>(text + kept - p)))) != nullptr;
       ++p)
    ++lineFeeds;
  sink.CountLineFeeds(lineFeeds, 0);
  return true;
}

// The file form of every line appended to out, the map counted as it grows; after each line
// handOn(last) may pass the text on (false ends with a failure).
template <typename HandOn>
bool AppendFileLines(std::string& out, std::vector<int32_t>& map, HandOn handOn) {
  LineSink sink(map);
  const int count = LineList.GetCount();
  const char* lineEnd = FileLineEndIsCrLf ? "\r\n" : "\n";
  for (int i = 0; i < count; ++i) {
    const size_t start = out.size();
    ItemBytes(i, false, lineEnd, out);
    sink.CountLines(out.data() + start, out.size() - start, LineRecordAt(i)->SourceLine);
    if (!handOn(i + 1 == count)) return false;
  }
  return true;
}

}  // namespace

void BuildFileImage(std::string& out, std::vector<int32_t>& map) {
  out.clear();
  map.clear();
  ReserveForImage(&out, map);
  AppendFileLines(out, map, [](bool) { return true; });
}

bool WriteFileImage(FILE* stream, std::vector<int32_t>& map) {
  // Pieces of about this size go to the stream: the image is never held whole.
  constexpr size_t kPiece = 256 * 1024;
  map.clear();
  ReserveForImage(nullptr, map);
  std::string out;
  out.reserve(kPiece + 4096);
  return AppendFileLines(out, map, [&](bool last) {
    if (out.size() < kPiece && !last) return true;
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stream) != out.size()) return false;
    out.clear();
    return true;
  });
}

void BuildPreview(std::vector<int32_t>& map) {
  map.clear();
  ReserveForImage(nullptr, map);
  LineSink sink(map);
  // Each item is written on its own and goes straight into the buffer: no second image of the
  // preview is held beside it.
  std::string item;
  size_t length = 0;
  bool cut = false;
  const int count = LineList.GetCount();
  for (int i = 0; i < count; ++i) {
    if (cut && CountPlainCodeLine(i, sink)) continue;
    // A code line without a marker (most lines) or an empty line is written straight into the
    // buffer when it fits there below the mark; other items, and a line that makes the cut, go
    // the common way.
    const char* text = nullptr;
    size_t end = 0;
    if (!cut && length <= static_cast<size_t>(PREVIEW_CUT_MARK) && PlainCodeText(i, &text, &end) &&
        length + end + 2 <= static_cast<size_t>(PREVIEW_BUFFER_SIZE - 1)) {
      char* const to = PreviewBuffer + length;
      std::memcpy(to, text, end);
      to[end] = '\r';
      to[end + 1] = '\n';
      sink.CountLines(to, end + 2, LineRecordAt(i)->SourceLine);
      length += end + 2;
      continue;
    }
    item.clear();
    ItemBytes(i, true, "\r\n", item);
    // Stop behind the mark, and before an item that would not fit with the terminator.
    if (!cut && (length > static_cast<size_t>(PREVIEW_CUT_MARK) ||
                 length + item.size() > static_cast<size_t>(PREVIEW_BUFFER_SIZE - 1)))
      cut = true;
    if (cut) {
      sink.CountLines(item.data(), item.size(), 0);
      continue;
    }
    std::memcpy(PreviewBuffer + length, item.data(), item.size());
    length += item.size();
    sink.CountLines(item.data(), item.size(), LineRecordAt(i)->SourceLine);
  }
  PreviewBuffer[length] = '\0';
  PreviewLength = static_cast<int32_t>(length);
}

void InstallLineNumberMap(std::vector<int32_t>& map) {
  const size_t count = map.size();
  if (g_lineNumberMap.capacity() < count) {
    // The entries' own array becomes the map: no second copy of it is made. The replaced array
    // stays alive until the next growth, as a reader may still hold it.
    g_previousLineNumberMap.swap(g_lineNumberMap);
    g_lineNumberMap.swap(map);
    map.clear();
  } else {
    const size_t previous = static_cast<size_t>(LineNumberMapCount);
    if (g_lineNumberMap.size() < count) g_lineNumberMap.resize(count);
    if (count > 0) std::memcpy(g_lineNumberMap.data(), map.data(), count * sizeof(int32_t));
    for (size_t i = count; i < previous; ++i) g_lineNumberMap[i] = 0;
  }
  LineNumberMap = g_lineNumberMap.empty() ? nullptr : g_lineNumberMap.data();
  LineNumberMapCount = static_cast<int32_t>(count);
}

void FreeLineNumberMap() {
  std::vector<int32_t>().swap(g_lineNumberMap);
  std::vector<int32_t>().swap(g_previousLineNumberMap);
  LineNumberMap = nullptr;
  LineNumberMapCount = 0;
}
