// Reading and writing REGEDIT4 files. Strings are written as "text" when they hold no control
// character (the text without a terminator, exactly the bytes the program writes), every other
// string as hex(1); REG_DWORD of four bytes as dword:, binary data as hex:, the remaining types
// as hex(N): so that every value's bytes come back exactly on import.
#include "regfile.h"

#include <cstdio>
#include <cstring>

namespace regtool {

namespace {

// Both spellings are accepted on input, but SplitKeyPath hands back only the long one. The table
// must stay in upper case, because EqualNoCase folds just the other side.
struct RootName {
  const char* full;
  const char* brief;
  HKEY key;
};

const RootName* Roots(size_t* count) {
  static const RootName roots[] = {
      {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
      {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
      {"HKEY_USERS", "HKU", HKEY_USERS},
      {"HKEY_CURRENT_CONFIG", "HKCC", HKEY_CURRENT_CONFIG},
  };
  *count = sizeof roots / sizeof roots[0];
  return roots;
}

// Folds only a, and only ASCII letters, so b has to be upper case already: "hkcu" matches "HKCU",
// while a lower-case b would match nothing.
bool EqualNoCase(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (x != y) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads a quoted text with the escapes \\ and \" from the start of s; the rest stays in s.
bool ReadQuoted(std::string_view* s, std::string* out) {
  // On failure out may hold the part read so far and s is not moved, so callers must give up on
  // the line.
  out->clear();
  if (s->empty() || s->front() != '"') return false;
  for (size_t i = 1; i < s->size(); i++) {
    char c = (*s)[i];
    if (c == '"') {
      // The cut goes behind the closing quote: from "ab"=1 the caller is left with =1.
      s->remove_prefix(i + 1);
      return true;
    }
    if (c == '\\') {
      if (++i == s->size()) return false;
      c = (*s)[i];
      // Other escapes are refused instead of being taken literally, so a single backslash in a
      // path ("C:\tmp") is an error.
      if (c != '\\' && c != '"') return false;
    }
    out->push_back(c);
  }
  return false;
}

// Hex bytes "xx,xx,...". Sets *more when the line ends in '\' (a continuation follows).
bool ReadHexBytes(std::string_view s, std::string* out, bool* more) {
  // Bytes are appended and out is not cleared, which lets ParseRegFile call this once per
  // continuation line and gather one value.
  s = TrimRight(TrimLeft(s));
  *more = !s.empty() && s.back() == '\\';
  // The backslash has to go before the loop, which would take it for a bad digit or a missing
  // comma.
  if (*more) s = TrimRight(s.substr(0, s.size() - 1));
  bool expectByte = true;
  while (!s.empty()) {
    if (expectByte) {
      if (s.size() < 2) return false;
      int hi = HexDigit(s[0]), lo = HexDigit(s[1]);
      if (hi < 0 || lo < 0) return false;
      out->push_back(static_cast<char>(hi * 16 + lo));
      s.remove_prefix(2);
      expectByte = false;
    } else {
      if (s.front() != ',') return false;
      s = TrimLeft(s.substr(1));
      // A byte is due again after a comma. If the text ends here, the final test decides:
      // "01,02,\" passes since more follows, "01,02," does not, and an empty "hex:" passes because
      // out is empty.
      expectByte = true;
    }
    s = TrimLeft(s);
  }
  // A trailing comma is allowed only before a continuation.
  return !expectByte || *more || out->empty();
}

// The counterpart of ReadQuoted: a\b becomes a\\b, and a quote gets a backslash in front. Control
// characters are not handled, so ValueLines tests for them first.
void Escape(std::string_view text, std::string* out) {
  for (char c : text) {
    if (c == '\\' || c == '"') out->push_back('\\');
    out->push_back(c);
  }
}

bool HasControl(std::string_view text) {
  for (char c : text) {
    // Without the cast, a signed char would make \xFC negative and therefore a control character,
    // and texts with umlauts would be written as hex.
    if (static_cast<unsigned char>(c) < 0x20) return true;
  }
  return false;
}

}  // namespace

// The three results are set only on success. A root alone is valid and gives an empty rest.
bool SplitKeyPath(std::string_view path, HKEY* root, std::string* rootName, std::string* rest) {
  size_t cut = path.find('\\');
  std::string_view head = path.substr(0, cut);
  // Without a separator, npos + 1 would wrap to 0 and the root name itself would become the tail.
  std::string_view tail = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
  size_t count;
  const RootName* roots = Roots(&count);
  for (size_t i = 0; i < count; i++) {
    if (!EqualNoCase(head, roots[i].full) && !EqualNoCase(head, roots[i].brief)) continue;
    if (!tail.empty() && tail.back() == '\\') tail.remove_suffix(1);
    // Every name between the separators must be there and fit.
    size_t start = 0;
    // The comparison is <= so that an empty name behind the last separator is still looked at.
    // With "a\" start becomes 2, equal to the size, and the test end == start fails the path.
    while (start <= tail.size() && !tail.empty()) {
      size_t end = tail.find('\\', start);
      if (end == std::string_view::npos) end = tail.size();
      if (end == start || end - start > QF_REG_MAX_KEY_NAME) return false;
      start = end + 1;
    }
    *root = roots[i].key;
    *rootName = roots[i].full;
    *rest = std::string(tail);
    return true;
  }
  return false;
}

bool ParseRegFile(std::string_view text, std::vector<RegKeyBlock>* blocks, int* errorLine,
                  std::string* error) {
  blocks->clear();
  *errorLine = 0;
  auto fail = [&](int line, const char* message) {
    blocks->clear();
    *errorLine = line;
    *error = message;
    return false;
  };
  // Besides catching a cut-off file, this guarantees that the loop below finds a '\n' each time
  // and that lines[0] exists.
  if (text.empty() || text.back() != '\n')
    return fail(0, "Die Datei endet mitten in einer Zeile (abgeschnitten?).");
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  if (TrimRight(lines[0]) != "REGEDIT4") return fail(1, "Die Datei beginnt nicht mit REGEDIT4.");
  for (size_t i = 1; i < lines.size(); i++) {
    int number = static_cast<int>(i) + 1;
    std::string_view line = TrimLeft(lines[i]);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      line = TrimRight(line);
      // A lone "[" fails here too, so from this point the line has at least the two brackets and
      // size() - 2 cannot wrap.
      if (line.back() != ']') return fail(number, "Die Schl\xFCsselzeile endet nicht mit ].");
      RegKeyBlock block;
      block.line = number;
      std::string_view path = line.substr(1, line.size() - 2);
      if (!path.empty() && path.front() == '-') {
        block.remove = true;
        path.remove_prefix(1);
      }
      HKEY root;
      std::string rootName, rest;
      // Only the verdict is used here. The block keeps the path as written, and Import splits it
      // again, relying on this check.
      if (!SplitKeyPath(path, &root, &rootName, &rest))
        return fail(number, "Ung\xFCltiger Schl\xFCsselname.");
      block.path = std::string(path);
      blocks->push_back(std::move(block));
      continue;
    }
    if (blocks->empty()) return fail(number, "Ein Wert steht vor dem ersten Schl\xFCssel.");
    RegValue value;
    // The name stays empty for @, which is how the default value is marked throughout.
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (!ReadQuoted(&line, &value.name)) {
      return fail(number, "Ung\xFCltiger Wertname.");
    }
    if (value.name.size() > QF_REG_MAX_VALUE_NAME) return fail(number, "Der Wertname ist zu lang.");
    line = TrimLeft(line);
    if (line.empty() || line.front() != '=') return fail(number, "Das Zeichen = fehlt.");
    line = TrimLeft(line.substr(1));
    if (TrimRight(line) == "-") {
      value.remove = true;
    } else if (!line.empty() && line.front() == '"') {
      if (!ReadQuoted(&line, &value.data) || !TrimRight(line).empty())
        return fail(number, "Ung\xFCltige Zeichenkette.");
      value.type = REG_SZ;
    } else if (line.substr(0, 6) == "dword:") {
      std::string_view digits = TrimRight(line.substr(6));
      // Eight hex digits are exactly 32 bits, so the shifting below cannot lose any. Fewer digits
      // are accepted: dword:1f is 31.
      if (digits.empty() || digits.size() > 8) return fail(number, "Ung\xFCltiger DWORD-Wert.");
      DWORD v = 0;
      for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0) return fail(number, "Ung\xFCltiger DWORD-Wert.");
        v = v * 16 + static_cast<DWORD>(d);
      }
      value.type = REG_DWORD;
      // The low byte goes first, as the store holds it: dword:00000102 becomes 02 01 00 00.
      for (int k = 0; k < 4; k++) value.data.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    } else if (line.substr(0, 3) == "hex") {
      line.remove_prefix(3);
      value.type = REG_BINARY;
      if (!line.empty() && line.front() == '(') {
        size_t close = line.find(')');
        // The opening bracket is at index 0, so close from 2 to 9 means one to eight digits. In
        // "(7)" it is 2.
        if (close == std::string_view::npos || close < 2 || close > 9)
          return fail(number, "Ung\xFCltiger Datentyp.");
        DWORD type = 0;
        for (char c : line.substr(1, close - 1)) {
          int d = HexDigit(c);
          if (d < 0) return fail(number, "Ung\xFCltiger Datentyp.");
          type = type * 16 + static_cast<DWORD>(d);
        }
        value.type = type;
        line.remove_prefix(close + 1);
      }
      if (line.empty() || line.front() != ':') return fail(number, "Ung\xFCltiger Datentyp.");
      line.remove_prefix(1);
      bool more;
      // Moves the outer index i along with the continuation lines, so that the main loop resumes
      // behind them. The line number follows, and an error names the line that really holds it.
      for (;;) {
        if (!ReadHexBytes(line, &value.data, &more))
          return fail(number, "Ung\xFCltige Hexadezimalbytes.");
        if (!more) break;
        if (++i == lines.size()) return fail(number, "Die Fortsetzungszeile fehlt.");
        number = static_cast<int>(i) + 1;
        line = lines[i];
      }
    } else {
      return fail(number, "Unbekannter Datentyp.");
    }
    // Repeated names are all kept in file order; on import the later one is therefore written last
    // and wins.
    blocks->back().values.push_back(std::move(value));
  }
  return true;
}

std::string FileHeader() {
  return "REGEDIT4\r\n\r\n";
}

std::string KeyHeader(std::string_view fullPath) {
  // Built by appending: "[" + string trips a false -Wrestrict in GCC 12's optimised build.
  std::string header;
  header.reserve(fullPath.size() + 4);
  header.push_back('[');
  header.append(fullPath);
  header.append("]\r\n");
  return header;
}

// The name is tested before anything is appended, so out is unchanged when the result is false.
bool ValueLines(std::string_view name, DWORD type, std::string_view data, std::string* out) {
  if (HasControl(name)) return false;
  std::string line;
  if (name.empty()) {
    line = "@=";
  } else {
    line = "\"";
    Escape(name, &line);
    line += "\"=";
  }
  // A text stored with its terminator holds a zero byte and takes the hex branch: "ab" plus NUL
  // becomes hex(1):61,62,00, and the terminator survives the round trip.
  if (type == REG_SZ && !HasControl(data)) {
    line += '"';
    Escape(data, &line);
    line += '"';
  } else if (type == REG_DWORD && data.size() == 4) {
    DWORD v = 0;
    // Starts from the high byte at index 3, the reverse of the split in ParseRegFile. A REG_DWORD
    // of another length falls through to hex(4).
    for (int k = 3; k >= 0; k--) v = v << 8 | static_cast<unsigned char>(data[k]);
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", v);
    line += digits;
  } else {
    char prefix[24];
    if (type == REG_BINARY)
      std::snprintf(prefix, sizeof prefix, "hex:");
    else
      std::snprintf(prefix, sizeof prefix, "hex(%x):", type);
    line += prefix;
    static const char kHex[] = "0123456789abcdef";
    // Each byte needs up to three characters, and a line may reach 79 before the backslash. A
    // continuation line thus takes 2 + 25 * 3 = 77 characters, since another byte would make 80.
    for (size_t i = 0; i < data.size(); i++) {
      // Long data wraps as the registry editor does: a '\' ends the line, two blanks indent.
      if (line.size() + 3 > 79) {
        *out += line + "\\\r\n";
        line = "  ";
      }
      unsigned char b = static_cast<unsigned char>(data[i]);
      line.push_back(kHex[b >> 4]);
      line.push_back(kHex[b & 15]);
      // The last byte gets no comma, because ReadHexBytes refuses one that no continuation
      // follows.
      if (i + 1 < data.size()) line.push_back(',');
    }
  }
  *out += line + "\r\n";
  return true;
}

}  // namespace regtool
