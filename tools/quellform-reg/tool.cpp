// The commands of quellform-reg. Arguments arrive in UTF-8 and are turned into code page 1252,
// the store's text; output goes through the standard handles, which turn 1252 into UTF-8.
// Changes of delete and import run as one batch, so that a failure leaves the store unchanged.
#include "tool.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/kernel/file.h"
#include "platform/kernel/stream.h"
#include "platform/registry/registry.h"
#include "regfile.h"

namespace regtool {

namespace {

// 256 MiB, tested by ReadFileText while it reads, so that a huge file is given up early instead of
// being loaded whole.
constexpr size_t kMaxImportFile = 256u << 20;

void Write(DWORD which, const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
void Out(const std::string& text) {
  Write(STD_OUTPUT_HANDLE, text);
}
// Returns the exit code 1, so that a command can end with "return Fail(...)". Wrong usage gives 2
// and success 0.
int Fail(const std::string& message) {
  Write(STD_ERROR_HANDLE, "Fehler: " + message + "\n");
  return 1;
}

int Usage() {
  Write(STD_ERROR_HANDLE,
        "Aufruf:\n"
        "  quellform-reg query SCHL\xDC"
        "SSEL [/v NAME | /ve] [/s]\n"
        "  quellform-reg add SCHL\xDC"
        "SSEL [/v NAME | /ve] [/t TYP] [/d DATEN] [/f]\n"
        "  quellform-reg delete SCHL\xDC"
        "SSEL [/v NAME | /ve | /va] [/f]\n"
        "  quellform-reg export SCHL\xDC"
        "SSEL DATEI [/y]\n"
        "  quellform-reg import DATEI\n"
        "SCHL\xDC"
        "SSEL beginnt mit HKEY_CURRENT_USER (HKCU) oder HKEY_LOCAL_MACHINE (HKLM).\n"
        "TYP: REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY, REG_NONE.\n");
  return 2;
}

std::string RegError(LONG code) {
  switch (code) {
    case ERROR_ACCESS_DENIED:
      // The literal is split behind \xFC because a hex escape swallows every hex digit that
      // follows, and the b of the next part is one.
      return "Zugriff verweigert (HKEY_LOCAL_MACHINE und die \xFC"
             "brigen Stammschl\xFC"
             "ssel "
             "sind schreibgesch\xFC"
             "tzt).";
    case ERROR_BUSY:
      return "Die Registrierung ist von einem anderen Programm belegt.";
    case ERROR_REGISTRY_CORRUPT:
    case ERROR_NOT_REGISTRY_FILE:
      return "Die Datenbank der Registrierung ist besch\xE4"
             "digt.";
    default:
      return "Fehler " + std::to_string(code) + " beim Zugriff auf die Registrierung.";
  }
}

// An argument in UTF-8 as code page 1252; false when it has no 1252 form.
bool FromUtf8(const char* arg, std::string* out) {
  out->clear();
  int len = static_cast<int>(std::strlen(arg));
  // An empty argument is legal, for instance as the data of /d. It must not reach the conversions,
  // where a count of 0 is taken as a failure.
  if (len == 0) return true;
  // The first call only counts the UTF-16 units, the second fills the buffer. Malformed UTF-8 is
  // rejected by the flag instead of being replaced.
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, arg, len, nullptr, 0);
  if (units <= 0) return false;
  std::u16string wide(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, arg, len, wide.data(), units);
  // Code page 1252 has one byte per character, so as many bytes as there are units is enough.
  out->assign(static_cast<size_t>(units), '\0');
  BOOL usedDefault = FALSE;
  int n =
      WideCharToMultiByte(1252, 0, wide.data(), units, out->data(), units, nullptr, &usedDefault);
  // usedDefault tells that a character was replaced by the default one. Going on would address a
  // key or value other than the one typed.
  if (n <= 0 || usedDefault) return false;
  out->resize(static_cast<size_t>(n));
  return true;
}

// The has... flags separate an option that was given from its default, which lets each command
// refuse options that make no sense for it. With /v alone, add writes an empty REG_SZ from the
// defaults here.
struct Args {
  std::vector<std::string> positional;
  bool hasValue = false;  // /v NAME or /ve
  std::string valueName;
  bool allValues = false;  // /va
  bool hasType = false;
  std::string type = "REG_SZ";
  bool hasData = false;
  std::string data;
  bool recursive = false;  // /s
  bool overwrite = false;  // /y
};

bool IsOption(const std::string& a, const char* name) {
  // The length is compared first, which also makes sure that a[0] exists. Names are passed in
  // lower case; only the argument is folded, so /VE and -ve both match "ve".
  if (a.size() != std::strlen(name) + 1 || (a[0] != '/' && a[0] != '-')) return false;
  for (size_t i = 1; i < a.size(); i++) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != name[i - 1]) return false;
  }
  return true;
}

// Options are recognised by their exact names only, so a path such as /tmp/x.reg is an argument.
bool ParseArgs(const std::vector<std::string>& in, Args* args, std::string* error) {
  for (size_t i = 0; i < in.size(); i++) {
    const std::string& a = in[i];
    // Takes the following argument whatever it looks like, so "/d /s" makes /s the data. Advancing
    // i keeps the loop from reading it again as an option.
    auto next = [&](std::string* out) {
      if (i + 1 >= in.size()) {
        *error = "Zur Option " + a + " fehlt der Wert.";
        return false;
      }
      *out = in[++i];
      return true;
    };
    if (IsOption(a, "v")) {
      if (args->hasValue) {
        *error = "Der Wert ist schon genannt.";
        return false;
      }
      if (!next(&args->valueName)) return false;
      args->hasValue = true;
    } else if (IsOption(a, "ve")) {
      // The default value is simply the value with an empty name, so the commands need no separate
      // case for /ve.
      args->hasValue = true;
      args->valueName.clear();
    } else if (IsOption(a, "va")) {
      args->allValues = true;
    } else if (IsOption(a, "t")) {
      if (!next(&args->type)) return false;
      args->hasType = true;
    } else if (IsOption(a, "d")) {
      if (!next(&args->data)) return false;
      args->hasData = true;
    } else if (IsOption(a, "s")) {
      args->recursive = true;
    } else if (IsOption(a, "y")) {
      args->overwrite = true;
    } else if (IsOption(a, "f")) {
      // Nothing is ever asked, so forcing changes nothing.
    } else {
      // An unknown option lands here as well. The commands compare the number of positional
      // arguments with what they need, so a surplus one leads to the usage text.
      args->positional.push_back(a);
    }
  }
  return true;
}

struct Key {
  HKEY root = nullptr;
  std::string rootName;
  std::string rest;
  // Built from the long root name, so a key typed as HKCU\a is shown and exported as
  // HKEY_CURRENT_USER\a.
  std::string Full() const { return rest.empty() ? rootName : rootName + "\\" + rest; }
};

bool ParseKey(const std::string& text, Key* key) {
  return SplitKeyPath(text, &key->root, &key->rootName, &key->rest);
}

struct Value {
  std::string name;
  DWORD type = 0;
  std::string data;
};

// The value at an index; the data is read again when it grew in between.
LONG ReadValueAt(HKEY key, DWORD index, Value* v) {
  // Sized from the limit for names, so a retry needs to resize only the data.
  std::vector<char> name(QF_REG_MAX_VALUE_NAME + 2);
  for (;;) {
    DWORD nameLen = static_cast<DWORD>(name.size()), size = 0;
    LONG e = RegEnumValueA(key, index, name.data(), &nameLen, nullptr, &v->type, nullptr, &size);
    // ERROR_NO_MORE_ITEMS comes back this way too. Callers loop until it appears and treat any
    // other code as a real failure.
    if (e != ERROR_SUCCESS) return e;
    v->data.assign(size, '\0');
    // The first call has replaced nameLen by the length of the name, so the full buffer size must
    // be set again before the second.
    nameLen = static_cast<DWORD>(name.size());
    e = RegEnumValueA(key, index, name.data(), &nameLen, nullptr, &v->type,
                      reinterpret_cast<BYTE*>(v->data.data()), &size);
    if (e == ERROR_MORE_DATA) continue;
    if (e != ERROR_SUCCESS) return e;
    // The value may also have shrunk between the two calls; size then holds what was really read.
    v->data.resize(size);
    v->name.assign(name.data(), nameLen);
    return ERROR_SUCCESS;
  }
}

// Asks for the size, then for the data, and starts over if the value grew in between. A missing
// value comes back as ERROR_FILE_NOT_FOUND, which Query reports in its own words.
LONG ReadNamedValue(HKEY key, const std::string& name, Value* v) {
  v->name = name;
  for (;;) {
    DWORD size = 0;
    LONG e = RegQueryValueExA(key, name.c_str(), nullptr, &v->type, nullptr, &size);
    if (e != ERROR_SUCCESS) return e;
    v->data.assign(size, '\0');
    e = RegQueryValueExA(key, name.c_str(), nullptr, &v->type,
                         reinterpret_cast<BYTE*>(v->data.data()), &size);
    if (e == ERROR_MORE_DATA) continue;
    if (e == ERROR_SUCCESS) v->data.resize(size);
    return e;
  }
}

// The length goes in as the buffer size with room for the terminator and comes out without it. The
// name is left alone when the call fails.
LONG SubKeyAt(HKEY key, DWORD index, std::string* name) {
  char buf[QF_REG_MAX_KEY_NAME + 1];
  DWORD len = sizeof buf;
  LONG e = RegEnumKeyExA(key, index, buf, &len, nullptr, nullptr, nullptr, nullptr);
  if (e == ERROR_SUCCESS) name->assign(buf, len);
  return e;
}

const char* TypeName(DWORD type) {
  switch (type) {
    case REG_NONE:
      return "REG_NONE";
    case REG_SZ:
      return "REG_SZ";
    case REG_EXPAND_SZ:
      return "REG_EXPAND_SZ";
    case REG_BINARY:
      return "REG_BINARY";
    case REG_DWORD:
      return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN:
      return "REG_DWORD_BIG_ENDIAN";
    case REG_LINK:
      return "REG_LINK";
    case REG_MULTI_SZ:
      return "REG_MULTI_SZ";
    case REG_QWORD:
      return "REG_QWORD";
    default:
      // ShowValue prints the number of the type when there is no name for it.
      return nullptr;
  }
}

std::string Hex(const std::string& data) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned loop variable keeps b >> 4 between 0 and 15; a negative char would index outside
  // the table.
  for (unsigned char b : data) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

// One value as query shows it, in the manner of the registry tool of the platform.
std::string ShowValue(const Value& v) {
  std::string shown;
  char number[32];
  if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
    // Texts may be stored with or without a terminator. With none, find gives npos and substr
    // returns the whole text.
    shown = v.data.substr(0, v.data.find('\0'));
  } else if (v.type == REG_MULTI_SZ) {
    // The closing zeros are dropped and the inner ones shown as the two characters \0: the bytes a
    // 00 b 00 00 appear as a\0b, the form that add accepts for /d.
    std::string rest = v.data;
    while (!rest.empty() && rest.back() == '\0') rest.pop_back();
    for (char c : rest) {
      if (c == '\0')
        shown += "\\0";
      else
        shown.push_back(c);
    }
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    DWORD x = 0;
    // The low byte is stored first, so the loop runs from the last byte down: 01 02 00 00 gives
    // 0x201.
    for (int k = 3; k >= 0; k--) x = x << 8 | static_cast<unsigned char>(v.data[k]);
    std::snprintf(number, sizeof number, "0x%x", x);
    shown = number;
  } else if (v.type == REG_QWORD && v.data.size() == 8) {
    unsigned long long x = 0;
    for (int k = 7; k >= 0; k--) x = x << 8 | static_cast<unsigned char>(v.data[k]);
    std::snprintf(number, sizeof number, "0x%llx", x);
    shown = number;
  } else {
    // Numbers of an unexpected length end up here too and show their raw bytes.
    shown = Hex(v.data);
  }
  const char* type = TypeName(v.type);
  // The buffer can be used again because shown already holds its own copy of the number.
  std::snprintf(number, sizeof number, "0x%x", v.type);
  return "    " + (v.name.empty() ? std::string("(Standard)") : v.name) + "    " +
         (type ? type : number) + "    " + shown + "\n";
}

// Reads all values and subkey names of the key before printing, so a key whose reading fails
// leaves no partial listing of itself. Keys printed earlier in a recursive run remain on the
// output.
LONG ListKey(HKEY key, const std::string& path, bool recursive) {
  std::string text = path + "\n";
  Value v;
  LONG e;
  for (DWORD i = 0; (e = ReadValueAt(key, i, &v)) == ERROR_SUCCESS; i++) text += ShowValue(v);
  if (e != ERROR_NO_MORE_ITEMS) return e;
  std::vector<std::string> subKeys;
  std::string name;
  for (DWORD i = 0; (e = SubKeyAt(key, i, &name)) == ERROR_SUCCESS; i++) subKeys.push_back(name);
  if (e != ERROR_NO_MORE_ITEMS) return e;
  Out(text + "\n");
  for (const std::string& sub : subKeys) {
    // Without /s the direct subkeys are listed by path only and are not opened.
    if (!recursive) {
      Out(path + "\\" + sub + "\n");
      continue;
    }
    HKEY child;
    if ((e = RegOpenKeyExA(key, sub.c_str(), 0, KEY_READ, &child)) != ERROR_SUCCESS) return e;
    e = ListKey(child, path + "\\" + sub, true);
    RegCloseKey(child);
    if (e != ERROR_SUCCESS) return e;
  }
  return ERROR_SUCCESS;
}

// Also serves errors that arise after opening. Only "not found" is worded for the key, so a
// missing value has to be reported by the caller beforehand.
int OpenFailed(LONG e, const Key& key) {
  if (e == ERROR_FILE_NOT_FOUND)
    return Fail("Der Schl\xFCssel wurde nicht gefunden: " + key.Full());
  return Fail(RegError(e));
}

int Query(const Args& args) {
  if (args.positional.size() != 1 || args.allValues || args.hasType || args.hasData) return Usage();
  Key key;
  if (!ParseKey(args.positional[0], &key))
    return Fail("Ung\xFCltiger Schl\xFCssel: " + args.positional[0]);
  HKEY h;
  // The condition relies on ERROR_SUCCESS being 0; any other code enters the branch.
  if (LONG e = RegOpenKeyExA(key.root, key.rest.c_str(), 0, KEY_READ, &h))
    return OpenFailed(e, key);
  LONG e;
  if (args.hasValue) {
    Value v;
    e = ReadNamedValue(h, args.valueName, &v);
    if (e == ERROR_SUCCESS) Out(key.Full() + "\n" + ShowValue(v) + "\n");
  } else {
    e = ListKey(h, key.Full(), args.recursive);
  }
  RegCloseKey(h);
  if (e == ERROR_FILE_NOT_FOUND)
    return Fail("Der Wert wurde nicht gefunden: " +
                (args.valueName.empty() ? std::string("(Standard)") : args.valueName));
  return e == ERROR_SUCCESS ? 0 : Fail(RegError(e));
}

// Sets out only on success. max must be at least 15, so that max - d below cannot wrap; the
// callers pass 0xFF or more.
bool ParseNumber(const std::string& text, unsigned long long max, unsigned long long* out) {
  if (text.empty()) return false;
  unsigned long long v = 0;
  size_t i = 0;
  int base = 10;
  // "0x" without digits is not taken as hex; it is read as decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  for (; i < text.size(); i++) {
    char c = text[i];
    // 99 lies above both bases, so one comparison refuses foreign characters as well as a to f in
    // a decimal number.
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : 99;
    if (d >= base) return false;
    // Tests before multiplying, so v itself never overflows. With max 255 and base 16, v = 15 and
    // d = 15 pass (240 / 16 = 15) and give 255, while v = 16 and d = 0 are refused.
    if (v > (max - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  *out = v;
  return true;
}

// The data of add for its type: texts as they are (no terminator), REG_MULTI_SZ split at the
// two characters \0, numbers in decimal or 0x hex, binary data as pairs of hex digits.
bool MakeData(const std::string& typeText, const std::string& text, DWORD* type,
              std::string* data) {
  std::string t = typeText;
  for (char& c : t) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  data->clear();
  unsigned long long n;
  if (t == "REG_SZ" || t == "REG_EXPAND_SZ") {
    *type = t == "REG_SZ" ? REG_SZ : REG_EXPAND_SZ;
    *data = text;
  } else if (t == "REG_MULTI_SZ") {
    *type = REG_MULTI_SZ;
    // The text a\0b becomes a 00 b 00 and then the closing 00. An empty text skips the loop and
    // yields that single closing zero, an empty list.
    size_t start = 0;
    while (!text.empty()) {
      size_t cut = text.find("\\0", start);
      std::string part = text.substr(start, cut == std::string::npos ? cut : cut - start);
      if (part.empty()) return false;  // an empty string would end the list early
      *data += part;
      data->push_back('\0');
      if (cut == std::string::npos) break;
      start = cut + 2;
    }
    data->push_back('\0');
  } else if (t == "REG_DWORD") {
    *type = REG_DWORD;
    // A missing or empty /d counts as 0 for the number types.
    if (!ParseNumber(text.empty() ? "0" : text, 0xFFFFFFFFull, &n)) return false;
    for (int k = 0; k < 4; k++) data->push_back(static_cast<char>((n >> (8 * k)) & 0xFF));
  } else if (t == "REG_QWORD") {
    *type = REG_QWORD;
    if (!ParseNumber(text.empty() ? "0" : text, ~0ull, &n)) return false;
    for (int k = 0; k < 8; k++) data->push_back(static_cast<char>((n >> (8 * k)) & 0xFF));
  } else if (t == "REG_BINARY" || t == "REG_NONE") {
    *type = t == "REG_BINARY" ? REG_BINARY : REG_NONE;
    if (text.size() % 2) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
      // The prefix forces base 16, so the pair "10" is the byte 16. Blanks or commas between pairs
      // are refused.
      if (!ParseNumber("0x" + text.substr(i, 2), 0xFF, &n)) return false;
      data->push_back(static_cast<char>(n));
    }
  } else {
    *type = 0xFFFFFFFFu;
    // The mark set in type lets Add tell an unknown type from bad data; the known types set theirs
    // before looking at the text.
    return false;
  }
  return true;
}

int Add(const Args& args) {
  if (args.positional.size() != 1 || args.allValues) return Usage();
  // A type or data without /v or /ve has no value to belong to. With the key alone, the command
  // just creates the key.
  if ((args.hasType || args.hasData) && !args.hasValue) return Usage();
  Key key;
  if (!ParseKey(args.positional[0], &key))
    return Fail("Ung\xFCltiger Schl\xFCssel: " + args.positional[0]);
  DWORD type = REG_SZ;
  std::string data;
  // The data is built before the store is touched, so a mistyped number does not leave a new empty
  // key behind.
  if (args.hasValue && !MakeData(args.type, args.data, &type, &data)) {
    if (type == 0xFFFFFFFFu) return Fail("Unbekannter Typ: " + args.type);
    return Fail("Ung\xFCltige Daten f\xFCr " + args.type + ": " + args.data);
  }
  HKEY h;
  // Opens the key if it exists and creates it otherwise, so add works for both.
  LONG e = RegCreateKeyExA(key.root, key.rest.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                           nullptr);
  if (e != ERROR_SUCCESS) return Fail(RegError(e));
  if (args.hasValue) {
    e = RegSetValueExA(h, args.valueName.c_str(), 0, type,
                       reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
  }
  RegCloseKey(h);
  if (e != ERROR_SUCCESS) return Fail(RegError(e));
  Out("Der Vorgang wurde erfolgreich beendet.\n");
  return 0;
}

// Deletes a key with everything below it (the store deletes only keys without subkeys).
LONG DeleteTree(HKEY parent, const std::string& path) {
  HKEY key;
  if (LONG e = RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key)) return e;
  LONG e;
  std::string name;
  // The index stays 0 because each round removes the first subkey and the next one moves up.
  // Counting upwards would skip every second one.
  while ((e = SubKeyAt(key, 0, &name)) == ERROR_SUCCESS) {
    if ((e = DeleteTree(key, name)) != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  // Running out of subkeys is the one good end of the loop. Another code, also one from a deeper
  // level, stops the deletion; undoing what is already gone is left to the batch of the caller.
  if (e != ERROR_NO_MORE_ITEMS) return e;
  return RegDeleteKeyA(parent, path.c_str());
}

int Delete(const Args& args) {
  if (args.positional.size() != 1 || args.hasType || args.hasData ||
      (args.hasValue && args.allValues))
    return Usage();
  Key key;
  if (!ParseKey(args.positional[0], &key))
    return Fail("Ung\xFCltiger Schl\xFCssel: " + args.positional[0]);
  // With neither a value nor /va the command is aimed at the key itself and its whole subtree.
  bool wholeKey = !args.hasValue && !args.allValues;
  if (wholeKey && key.rest.empty())
    return Fail("Ein Stammschl\xFCssel kann nicht gel\xF6scht werden.");
  // From here on every way out has to end the batch: FALSE drops the changes, TRUE keeps them.
  if (LONG e = RegBeginBatch(key.root)) return Fail(RegError(e));
  LONG e;
  if (wholeKey) {
    e = DeleteTree(key.root, key.rest);
  } else {
    HKEY h;
    e = RegOpenKeyExA(key.root, key.rest.c_str(), 0, KEY_ALL_ACCESS, &h);
    if (e == ERROR_SUCCESS) {
      if (args.hasValue) {
        e = RegDeleteValueA(h, args.valueName.c_str());
        // Handled apart from the other errors, since OpenFailed below would claim that the key was
        // not found.
        if (e == ERROR_FILE_NOT_FOUND) {
          RegCloseKey(h);
          RegEndBatch(key.root, FALSE);
          return Fail("Der Wert wurde nicht gefunden: " +
                      (args.valueName.empty() ? std::string("(Standard)") : args.valueName));
        }
      } else {
        Value v;
        // Reads index 0 again and again for the same reason as in DeleteTree: the remaining values
        // move up after each deletion.
        while ((e = ReadValueAt(h, 0, &v)) == ERROR_SUCCESS) {
          if ((e = RegDeleteValueA(h, v.name.c_str())) != ERROR_SUCCESS) break;
        }
        if (e == ERROR_NO_MORE_ITEMS) e = ERROR_SUCCESS;
      }
      RegCloseKey(h);
    }
  }
  if (e != ERROR_SUCCESS) {
    RegEndBatch(key.root, FALSE);
    return OpenFailed(e, key);
  }
  // Keeping the changes can fail as well, so success is reported only after this call.
  if ((e = RegEndBatch(key.root, TRUE)) != ERROR_SUCCESS) return Fail(RegError(e));
  Out("Der Vorgang wurde erfolgreich beendet.\n");
  return 0;
}

// Appends the key and everything below it, subkeys in their enumeration order.
LONG ExportKey(HKEY key, const std::string& path, std::string* out, std::string* badValue) {
  *out += KeyHeader(path);
  Value v;
  LONG e;
  for (DWORD i = 0; (e = ReadValueAt(key, i, &v)) == ERROR_SUCCESS; i++) {
    if (!ValueLines(v.name, v.type, v.data, out)) {
      *badValue = path + "\\" + v.name;
      // This code together with a filled badValue tells Export that a name was the cause. The
      // store's own errors leave badValue empty.
      return ERROR_INVALID_DATA;
    }
  }
  if (e != ERROR_NO_MORE_ITEMS) return e;
  *out += "\r\n";
  std::string name;
  for (DWORD i = 0; (e = SubKeyAt(key, i, &name)) == ERROR_SUCCESS; i++) {
    HKEY child;
    if ((e = RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, &child)) != ERROR_SUCCESS) return e;
    // The child adds its text behind the parent's values, so a key header always precedes those of
    // its subkeys, and an import creates them in that order.
    e = ExportKey(child, path + "\\" + name, out, badValue);
    RegCloseKey(child);
    if (e != ERROR_SUCCESS) return e;
  }
  return e == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : e;
}

int Export(const Args& args) {
  if (args.positional.size() != 2 || args.hasValue || args.allValues || args.hasType ||
      args.hasData)
    return Usage();
  Key key;
  if (!ParseKey(args.positional[0], &key))
    return Fail("Ung\xFCltiger Schl\xFCssel: " + args.positional[0]);
  const std::string& file = args.positional[1];
  // Checked before the store is read, so a refused export costs nothing and opens no batch.
  if (!args.overwrite && GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES)
    return Fail("Die Datei " + file +
                " gibt es schon (/y \xFC"
                "berschreibt sie).");
  // A batch that is dropped afterwards holds one state of the store while it is read.
  bool batch = RegBeginBatch(key.root) == ERROR_SUCCESS;
  HKEY h;
  LONG e = RegOpenKeyExA(key.root, key.rest.c_str(), 0, KEY_READ, &h);
  std::string text = FileHeader(), badValue;
  // The whole text is put together in memory first. If reading the store fails, the target file
  // has not been opened yet.
  if (e == ERROR_SUCCESS) {
    e = ExportKey(h, key.Full(), &text, &badValue);
    RegCloseKey(h);
  }
  // Nothing was changed, so the batch is dropped. This is done before the file is written, so a
  // slow disk does not prolong it.
  if (batch) RegEndBatch(key.root, FALSE);
  if (e == ERROR_INVALID_DATA && !badValue.empty())
    return Fail("Der Name des Werts " + badValue + " passt nicht in eine REGEDIT4-Datei.");
  if (e != ERROR_SUCCESS) return OpenFailed(e, key);
  FILE* f = OpenReplaceStreamA(file.c_str());
  if (!f) return Fail("Die Datei " + file + " kann nicht geschrieben werden.");
  // A short write must go through the abort and not the commit, so that an incomplete export is
  // not passed off as finished.
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    AbortReplaceStream(f);
    return Fail("Die Datei " + file + " kann nicht geschrieben werden.");
  }
  if (!CommitReplaceStream(f)) return Fail("Die Datei " + file + " kann nicht geschrieben werden.");
  Out("Der Vorgang wurde erfolgreich beendet.\n");
  return 0;
}

bool ReadFileText(const std::string& file, std::string* text) {
  FILE* f = OpenStreamA(file.c_str(), "rb");
  if (!f) return false;
  text->clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text->append(buf, n);
    // Stops at most one buffer beyond the limit. The test below then refuses the file, while one
    // of exactly the limit is accepted.
    if (text->size() > kMaxImportFile) break;
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart, so a
  // half-read file is not imported.
  bool ok = !std::ferror(f) && text->size() <= kMaxImportFile;
  std::fclose(f);
  return ok;
}

LONG ApplyBlock(const RegKeyBlock& block, const Key& key) {
  if (block.remove) {
    // A root itself cannot be removed. A key that is already missing counts as removed, so the
    // same file can be imported twice.
    LONG e = key.rest.empty() ? ERROR_ACCESS_DENIED : DeleteTree(key.root, key.rest);
    return e == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : e;
  }
  HKEY h;
  // The key is created even when the block has no values, which brings back empty keys from an
  // export.
  LONG e = RegCreateKeyExA(key.root, key.rest.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                           nullptr);
  if (e != ERROR_SUCCESS) return e;
  for (const RegValue& v : block.values) {
    if (v.remove) {
      e = RegDeleteValueA(h, v.name.c_str());
      // As with keys, deleting a value that is not there is no error.
      if (e == ERROR_FILE_NOT_FOUND) e = ERROR_SUCCESS;
    } else {
      e = RegSetValueExA(h, v.name.c_str(), 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                         static_cast<DWORD>(v.data.size()));
    }
    if (e != ERROR_SUCCESS) break;
  }
  RegCloseKey(h);
  return e;
}

// Works in three stages: parse the whole file, check the root of each block, then apply everything
// in one batch. The first two do not touch the store, and a failure in the third drops the batch.
int Import(const Args& args) {
  if (args.positional.size() != 1 || args.hasValue || args.allValues || args.hasType ||
      args.hasData)
    return Usage();
  const std::string& file = args.positional[0];
  const std::string unchanged = " Es wurde nichts ge\xE4ndert.";
  std::string text;
  if (!ReadFileText(file, &text)) return Fail("Die Datei " + file + " kann nicht gelesen werden.");
  std::vector<RegKeyBlock> blocks;
  int line;
  std::string error;
  if (!ParseRegFile(text, &blocks, &line, &error)) {
    std::string where = line > 0 ? file + ", Zeile " + std::to_string(line) : file;
    return Fail(where + ": " + error + unchanged);
  }
  std::vector<Key> keys(blocks.size());
  for (size_t i = 0; i < blocks.size(); i++) {
    // The result needs no test: ParseRegFile has already put the same path through SplitKeyPath.
    ParseKey(blocks[i].path, &keys[i]);
    // One foreign root anywhere refuses the entire file, before the batch on HKEY_CURRENT_USER is
    // begun.
    if (keys[i].root != HKEY_CURRENT_USER) {
      return Fail(file + ", Zeile " + std::to_string(blocks[i].line) + ": " + keys[i].rootName +
                  " ist schreibgesch\xFCtzt." + unchanged);
    }
  }
  if (LONG e = RegBeginBatch(HKEY_CURRENT_USER)) return Fail(RegError(e) + unchanged);
  for (size_t i = 0; i < blocks.size(); i++) {
    // Blocks run in file order, so [-key] followed by [key] replaces a key with fresh contents.
    if (LONG e = ApplyBlock(blocks[i], keys[i])) {
      RegEndBatch(HKEY_CURRENT_USER, FALSE);
      return Fail(file + ", Zeile " + std::to_string(blocks[i].line) + ": " + RegError(e) +
                  unchanged);
    }
  }
  if (LONG e = RegEndBatch(HKEY_CURRENT_USER, TRUE)) return Fail(RegError(e) + unchanged);
  Out("Der Vorgang wurde erfolgreich beendet.\n");
  return 0;
}

}  // namespace

// All arguments are converted before any is interpreted, so one that code page 1252 cannot hold
// stops the run before a command starts. The result is the exit code of the process.
int RunTool(int argc, char** argv) {
  std::vector<std::string> in;
  for (int i = 1; i < argc; i++) {
    std::string arg;
    if (!FromUtf8(argv[i], &arg))
      return Fail("Das Argument " + std::to_string(i) +
                  " hat Zeichen au\xDF"
                  "erhalb von "
                  "Windows-1252.");
    in.push_back(arg);
  }
  if (in.empty()) return Usage();
  std::string command = in[0];
  for (char& c : command) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  // Only the arguments behind the command are left for ParseArgs, which would otherwise count the
  // command as positional.
  in.erase(in.begin());
  Args args;
  std::string error;
  if (!ParseArgs(in, &args, &error)) {
    if (!error.empty()) Fail(error);
    return Usage();
  }
  if (command == "query") return Query(args);
  if (command == "add") return Add(args);
  if (command == "delete") return Delete(args);
  if (command == "export") return Export(args);
  if (command == "import") return Import(args);
  return Usage();
}

}  // namespace regtool
