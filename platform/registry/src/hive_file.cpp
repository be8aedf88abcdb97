// The hive file format: a magic line, then one record per key (in pre-order, with its depth)
// and per value, then an end record holding the counts and a CRC-32 of everything before it.
// All numbers are little-endian. The reader refuses anything that is not exactly this form.
#include "hive_file.h"

#include <cstring>
#include <set>

#include "platform/base/error.h"

namespace qfreg {

namespace {

constexpr char kMagic[8] = {'Q', 'F', 'H', 'I', 'V', 'E', '1', '\n'};
constexpr char kKeyTag = 'K';
constexpr char kValueTag = 'V';
constexpr char kEndTag = 'E';
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;
constexpr int kMaxDepth = 512;

DWORD Crc32(std::string_view bytes) {
  static DWORD table[256];
  static bool ready = [] {
    for (DWORD i = 0; i < 256; i++) {
      DWORD c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    return true;
  }();
  (void)ready;
  DWORD crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void Put16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, DWORD v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads fixed-size fields and never past the end; any short read makes the reader fail.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  bool Byte(unsigned char* v) {
    if (bytes_.size() - pos_ < 1) return false;
    *v = static_cast<unsigned char>(bytes_[pos_++]);
    return true;
  }
  bool U16(unsigned* v) {
    if (bytes_.size() - pos_ < 2) return false;
    *v = Get(0) | Get(1) << 8;
    pos_ += 2;
    return true;
  }
  bool U32(DWORD* v) {
    if (bytes_.size() - pos_ < 4) return false;
    *v = Get(0) | Get(1) << 8 | Get(2) << 16 | static_cast<DWORD>(Get(3)) << 24;
    pos_ += 4;
    return true;
  }
  bool Bytes(size_t n, std::string* out) {
    if (bytes_.size() - pos_ < n) return false;
    out->assign(bytes_.data() + pos_, n);
    pos_ += n;
    return true;
  }

 private:
  DWORD Get(size_t i) const { return static_cast<unsigned char>(bytes_[pos_ + i]); }
  std::string_view bytes_;
  size_t pos_ = 0;
};

bool ValidName(const std::string& name, size_t max, bool isKey) {
  if (name.size() > max) return false;
  if (name.find('\0') != std::string::npos) return false;
  if (isKey && name.find('\\') != std::string::npos) return false;
  return true;
}

}  // namespace

std::string FoldName(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') {
      c -= 0x20;
    } else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
      c -= 0x20;
    } else if (c == 0x9A || c == 0x9C || c == 0x9E) {
      c -= 0x10;
    } else if (c == 0xFF) {
      c = 0x9F;
    }
    ch = static_cast<char>(c);
  }
  return out;
}

std::string WriteHiveFile(const Tree& tree) {
  std::string out(kMagic, sizeof kMagic);
  DWORD valueCount = 0;
  for (const TreeKey& key : tree.keys) {
    out.push_back(kKeyTag);
    Put16(out, static_cast<unsigned>(key.depth));
    Put16(out, static_cast<unsigned>(key.name.size()));
    out += key.name;
    Put32(out, key.written.dwLowDateTime);
    Put32(out, key.written.dwHighDateTime);
    for (const TreeValue& value : key.values) {
      out.push_back(kValueTag);
      Put16(out, static_cast<unsigned>(value.name.size()));
      out += value.name;
      Put32(out, value.type);
      out.push_back(value.wide ? 1 : 0);
      Put32(out, static_cast<DWORD>(value.data.size()));
      out += value.data;
      valueCount++;
    }
  }
  DWORD crc = Crc32(out);
  out.push_back(kEndTag);
  Put32(out, static_cast<DWORD>(tree.keys.size()));
  Put32(out, valueCount);
  Put32(out, crc);
  return out;
}

LONG ReadHiveFile(std::string_view bytes, Tree* tree) {
  tree->keys.clear();
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return ERROR_NOT_REGISTRY_FILE;
  Reader in(bytes.substr(sizeof kMagic));
  Tree result;
  std::vector<int> path;                     // index of the open key at each depth
  std::vector<std::set<std::string>> names;  // folded subkey names per key
  std::vector<std::set<std::string>> valueNames;
  DWORD valueCount = 0;
  for (;;) {
    size_t recordStart = sizeof kMagic + in.pos();
    unsigned char tag;
    if (!in.Byte(&tag)) return ERROR_REGISTRY_CORRUPT;  // no end record
    if (tag == kKeyTag) {
      unsigned depth, len;
      TreeKey key;
      if (!in.U16(&depth) || !in.U16(&len) || !in.Bytes(len, &key.name) ||
          !in.U32(&key.written.dwLowDateTime) || !in.U32(&key.written.dwHighDateTime))
        return ERROR_REGISTRY_CORRUPT;
      if (!ValidName(key.name, kMaxKeyName, true)) return ERROR_REGISTRY_CORRUPT;
      if (result.keys.empty()) {
        if (depth != 0) return ERROR_REGISTRY_CORRUPT;
      } else {
        // A key is a child of the open key one level up; the saved key itself comes once.
        if (depth < 1 || depth > path.size() || static_cast<int>(depth) > kMaxDepth ||
            key.name.empty())
          return ERROR_REGISTRY_CORRUPT;
        path.resize(depth);
        key.parent = path.back();
        if (!names[key.parent].insert(FoldName(key.name)).second) return ERROR_REGISTRY_CORRUPT;
      }
      key.depth = static_cast<int>(depth);
      path.push_back(static_cast<int>(result.keys.size()));
      result.keys.push_back(std::move(key));
      names.emplace_back();
      valueNames.emplace_back();
    } else if (tag == kValueTag) {
      if (result.keys.empty()) return ERROR_REGISTRY_CORRUPT;
      unsigned len;
      unsigned char wide;
      DWORD size;
      TreeValue value;
      if (!in.U16(&len) || !in.Bytes(len, &value.name) || !in.U32(&value.type) || !in.Byte(&wide) ||
          !in.U32(&size) || !in.Bytes(size, &value.data))
        return ERROR_REGISTRY_CORRUPT;
      if (!ValidName(value.name, kMaxValueName, false) || wide > 1) return ERROR_REGISTRY_CORRUPT;
      value.wide = wide == 1;
      int owner = static_cast<int>(result.keys.size()) - 1;
      if (!valueNames[owner].insert(FoldName(value.name)).second) return ERROR_REGISTRY_CORRUPT;
      result.keys[owner].values.push_back(std::move(value));
      valueCount++;
    } else if (tag == kEndTag) {
      DWORD keys, values, crc;
      if (!in.U32(&keys) || !in.U32(&values) || !in.U32(&crc) || !in.AtEnd())
        return ERROR_REGISTRY_CORRUPT;
      if (result.keys.empty() || keys != result.keys.size() || values != valueCount ||
          crc != Crc32(bytes.substr(0, recordStart)))
        return ERROR_REGISTRY_CORRUPT;
      *tree = std::move(result);
      return ERROR_SUCCESS;
    } else {
      return ERROR_REGISTRY_CORRUPT;
    }
  }
}

}  // namespace qfreg
